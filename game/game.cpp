/*
 * Draws four different digits, scores guesses against them and writes each scored guess into a
 * history list. EvaluateGuess leaves the counts that AnswerText and BuildMarks read; RecordRow
 * then stores the marks and moves TryCount on. The constructor draws no digits, so GenerateAnswer
 * or RestartGame has to run before the first guess.
 */
#include "game/game.h"

#include "runtime/conversions.h"
#include "runtime/random.h"

namespace kuromine {

const char *toString(GuessResult result)
{
    switch (result) {
    case GuessResult::Duplicate:
        return "Duplicate";
    case GuessResult::Scored:
        return "Scored";
    }
    return "?";
}

namespace {

int occurrences(const std::string &text, const std::string &mark)
{
    int count = 0;
    // Resumes after the mark just found; an empty `mark` would keep the loop from ending.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + mark.size()))
        ++count;
    return count;
}

} // namespace

std::string marksInWords(const std::string &guess, const std::string &marks)
{
    if (guess.empty())
        return {};
    return IntToStr(occurrences(marks, kHitMark)) + " ヒット " +
           IntToStr(occurrences(marks, kGrazeMark)) + " グレイズ";
}

Game::Game(RandomSource random) : m_random(random ? std::move(random) : RandomSource(&Random)) {}

void Game::GenerateAnswer()
{
    for (std::size_t i = 0; i < Answer.size(); ++i) {
        Answer[i] = m_random(10);
        for (std::size_t j = 0; j < i;) {
            if (Answer[j] == Answer[i]) {
                Answer[i] = m_random(10);
                // The new digit has to pass every earlier one again: with 3 and 8 held, an 8
                // redrawn as 3 is caught only by going back to the start.
                j = 0;
            } else {
                ++j;
            }
        }
    }
}

GuessResult Game::EvaluateGuess(const GuessTexts &texts)
{
    for (std::size_t a = 0; a < texts.size(); ++a) {
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            if (texts[a] == texts[b])
                return GuessResult::Duplicate;
        }
    }

    HitFlags.fill(false);
    HitCount = 0;
    GrazeCount = 0;
    for (std::size_t p = 0; p < texts.size(); ++p) {
        if (StrToInt(texts[p]) == Answer[p]) {
            ++HitCount;
            HitFlags[p] = true;
        }
    }
    // Hits are skipped so that no position counts twice. Answer 3861, guess 1463: 6 is a hit, 1
    // and 3 are grazes.
    for (std::size_t p = 0; p < texts.size(); ++p) {
        if (HitFlags[p])
            continue;
        const int v = StrToInt(texts[p]);
        for (int digit : Answer) {
            if (v == digit)
                ++GrazeCount;
        }
    }
    return GuessResult::Scored;
}

void Game::BuildMarks()
{
    Marks.clear();
    for (int i = 0; i < HitCount; ++i)
        Marks += kHitMark;
    for (int i = 0; i < GrazeCount; ++i)
        Marks += kGrazeMark;
}

std::string Game::AnswerText() const
{
    if (isWin())
        return "Bingo!";
    return IntToStr(HitCount) + "Hit!" + IntToStr(GrazeCount) + "Graze!";
}

std::string Game::GuessText(const GuessTexts &texts)
{
    return texts[0] + texts[1] + texts[2] + texts[3];
}

void Game::RecordRow(HistoryList &history, const GuessTexts &texts)
{
    // The row is made before its cells are set: the third guess makes 3 rows and fills row 2.
    history.SetRowCount(TryCount);
    history.SetCell(0, TryCount - 1, GuessText(texts));
    history.SetCell(1, TryCount - 1, Marks);
    ++TryCount;
}

void Game::BuildMarksAndRecordRow(HistoryList &history, const GuessTexts &texts)
{
    BuildMarks();
    RecordRow(history, texts);
}

void Game::RestartGame()
{
    TryCount = 1;
    GenerateAnswer();
}

void Game::RestartGame(HistoryList &history)
{
    // Row 0 outlives the shrink below, so it would keep its old guess if not emptied.
    for (int row = 0; row < history.RowCount(); ++row) {
        history.SetCell(0, row, {});
        history.SetCell(1, row, {});
    }
    history.SetRowCount(1);
    RestartGame();
}

} // namespace kuromine
