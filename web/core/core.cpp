#include "core.h"

#include "game/bestscore.h"
#include "game/game.h"
#include "runtime/error.h"
#include "runtime/pagefile.h"
#include "runtime/random.h"

#include <emscripten/emscripten.h>

#include <array>
#include <exception>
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
    std::string reply; // the marks in words, an error report's text
};

Page &page()
{
    static Page state;
    return state;
}

// What ended the last call by an exception other than those it reports itself.
std::string &fault()
{
    static std::string text;
    return text;
}

// The boundary of every call of the C interface: an exception must not reach JavaScript. One
// that the call does not report itself is kept as its fault, and `fallback` returned.
template <typename Result, typename Body>
Result guarded(Result fallback, Body body) noexcept
{
    try {
        fault().clear();
        return body();
    } catch (const std::exception &error) {
        fault() = *error.what() ? error.what() : "std::exception";
    } catch (...) {
        fault() = "an exception that is no std::exception";
    }
    return fallback;
}

template <typename Body>
void guarded(Body body) noexcept
{
    guarded(0, [&] {
        body();
        return 0;
    });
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
    guarded([] {
        Randomize();
        page().game.GenerateAnswer();
    });
}

int kuromine_lock_on(const char *box1, const char *box2, const char *box3, const char *box4)
{
    return guarded(0, [&] {
        Page &state = page();
        const GuessTexts texts{box1, box2, box3, box4};
        try {
            if (state.game.EvaluateGuess(texts) == GuessResult::Duplicate) {
                state.text = kDuplicateMessage;
                return int(KUROMINE_DUPLICATE);
            }
        } catch (const PlatformError &error) {
            state.text = error.message();
            return int(KUROMINE_FAILED);
        }
        state.lastGuess = texts;
        state.text = state.game.AnswerText();
        return int(state.game.isWin() ? KUROMINE_WON : KUROMINE_SCORED);
    });
}

const char *kuromine_text(void)
{
    return guarded("", [] { return page().text.c_str(); });
}

void kuromine_record_row(void)
{
    guarded([] {
        Page &state = page();
        state.game.BuildMarksAndRecordRow(state.history, state.lastGuess);
    });
}

void kuromine_restart(void)
{
    guarded([] {
        Page &state = page();
        state.game.RestartGame(state.history);
    });
}

int kuromine_history_rows(void)
{
    return guarded(0, [] { return page().history.RowCount(); });
}

const char *kuromine_history_cell(int column, int row)
{
    return guarded("", [&] { return page().history.cell(column, row).c_str(); });
}

const char *kuromine_history_words(int row)
{
    return guarded("", [&] {
        Page &state = page();
        state.reply = marksInWords(state.history.cell(0, row), state.history.cell(1, row));
        return state.reply.c_str();
    });
}

const char *kuromine_error_report(const char *message)
{
    return guarded("", [&] {
        Page &state = page();
        state.reply =
            errorReportText(message ? std::string(message) : std::string(kUnexpectedFailure));
        return state.reply.c_str();
    });
}

int kuromine_read_best_score(int file, const char *bytes, int length)
{
    return guarded(0, [&] {
        int best = kNoBestScore;
        onSettingsFile(file, bytes, length,
                       [&](BestScoreStore &store) { best = store.ReadBestScore(); });
        return best;
    });
}

int kuromine_record_win(int file, const char *bytes, int length)
{
    return guarded(0, [&] {
        return onSettingsFile(file, bytes, length, [](BestScoreStore &store) {
            store.RecordWin(page().game.tryCount());
        });
    });
}

int kuromine_clear_best_score(int file, const char *bytes, int length)
{
    return guarded(0, [&] {
        return onSettingsFile(file, bytes, length,
                              [](BestScoreStore &store) { store.ClearBestScore(); });
    });
}

const char *kuromine_settings(void)
{
    return guarded("", [] { return PageFileBytes().data(); });
}

int kuromine_settings_length(void)
{
    return guarded(0, [] { return static_cast<int>(PageFileBytes().size()); });
}

const char *kuromine_fault(void)
{
    return fault().c_str();
}

} // extern "C"
