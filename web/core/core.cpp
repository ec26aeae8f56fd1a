#include "core.h"

#include "game/bestscore.h"
#include "game/game.h"
#include "runtime/error.h"
#include "runtime/pagefile.h"
#include "runtime/random.h"

#include <emscripten/emscripten.h>

#include <array>
#include <vector>

using namespace kuromine;

// The random source the module was loaded with (core.js: loadCore's `random`), for a test's
// fixed answers; a normal page gives none.
// clang-format off
EM_JS(int, kuromine_has_given_random, (), { return typeof Module['random'] === 'function'; });
EM_JS(int, kuromine_given_random, (int range), { return Module['random'](range); });
// clang-format on

namespace {

// The page's settings file as the player knows it: the desktop program's name.
constexpr char kSettingsFileName[] = "kuromine.ini";

// The history as the game writes it; the page draws it from here.
class History : public HistoryList {
public:
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    void SetRowCount(int rows) override { m_rows.resize(static_cast<std::size_t>(rows)); }
    void SetCell(int column, int row, const std::string &text) override
    {
        m_rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
    }
    // An empty text for a cell that is not there.
    const std::string &cell(int column, int row) const
    {
        static const std::string none;
        if (row < 0 || row >= RowCount() || column < 0 || column > 1)
            return none;
        return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }

private:
    std::vector<std::array<std::string, 2>> m_rows{1};
};

// The answers' random source: the one given, or else the generator seeded from the clock.
RandomSource pageRandom()
{
    if (!kuromine_has_given_random())
        return {};
    return [](int range) { return kuromine_given_random(range); };
}

// The main window's state: the game, its history, the texts of the last guess.
struct Page {
    Game game{pageRandom()};
    History history;
    GuessTexts lastGuess;
    std::string text;
};

Page &page()
{
    static Page state;
    return state;
}

// Runs `operation` on the best-score store, its file as the storage holds it.
template <typename Operation>
int onSettingsFile(int file, const char *bytes, int length, Operation operation)
{
    const auto state = static_cast<PageFileState>(file);
    OpenPageFile(state, state == PageFileState::Stored
                            ? std::string(bytes, static_cast<std::size_t>(length))
                            : std::string());
    BestScoreStore store(kSettingsFileName);
    try {
        operation(store);
    } catch (const PlatformError &error) {
        page().text = error.message();
        return KUROMINE_FAILED;
    }
    return PageFileWritten() ? KUROMINE_WRITTEN : KUROMINE_UNCHANGED;
}

} // namespace

extern "C" {

void kuromine_start(void)
{
    Randomize();
    page().game.GenerateAnswer();
}

int kuromine_lock_on(const char *box1, const char *box2, const char *box3, const char *box4)
{
    Page &state = page();
    const GuessTexts texts{box1, box2, box3, box4};
    try {
        if (state.game.EvaluateGuess(texts) == GuessResult::Duplicate) {
            state.text = kDuplicateMessage;
            return KUROMINE_DUPLICATE;
        }
    } catch (const PlatformError &error) {
        state.text = error.message();
        return KUROMINE_FAILED;
    }
    state.lastGuess = texts;
    state.text = state.game.AnswerText();
    return state.game.isWin() ? KUROMINE_WON : KUROMINE_SCORED;
}

const char *kuromine_text(void)
{
    return page().text.c_str();
}

void kuromine_record_row(void)
{
    Page &state = page();
    state.game.BuildMarks();
    state.game.RecordRow(state.history, state.lastGuess);
}

void kuromine_restart(void)
{
    Page &state = page();
    for (int row = 0; row < state.history.RowCount(); ++row) {
        state.history.SetCell(0, row, {});
        state.history.SetCell(1, row, {});
    }
    state.history.SetRowCount(1);
    state.game.RestartGame();
}

int kuromine_history_rows(void)
{
    return page().history.RowCount();
}

const char *kuromine_history_cell(int column, int row)
{
    return page().history.cell(column, row).c_str();
}

int kuromine_read_best_score(int file, const char *bytes, int length)
{
    int best = kNoBestScore;
    onSettingsFile(file, bytes, length,
                   [&](BestScoreStore &store) { best = store.ReadBestScore(); });
    return best;
}

int kuromine_record_win(int file, const char *bytes, int length)
{
    return onSettingsFile(file, bytes, length,
                          [](BestScoreStore &store) { store.RecordWin(page().game.tryCount()); });
}

int kuromine_clear_best_score(int file, const char *bytes, int length)
{
    return onSettingsFile(file, bytes, length,
                          [](BestScoreStore &store) { store.ClearBestScore(); });
}

const char *kuromine_settings(void)
{
    return PageFileBytes().data();
}

int kuromine_settings_length(void)
{
    return static_cast<int>(PageFileBytes().size());
}

} // extern "C"
