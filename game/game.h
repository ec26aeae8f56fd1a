#pragma once

#include <array>
#include <functional>
#include <string>

namespace kuromine {

// The four box texts of one guess, position 0 first.
using GuessTexts = std::array<std::string, 4>;

// Draws an integer spread evenly over 0 .. range - 1.
using RandomSource = std::function<int(int range)>;

enum class GuessResult { Duplicate, Scored };

const char *toString(GuessResult result);

inline constexpr char kHitMark[] = "○";
inline constexpr char kGrazeMark[] = "●";

// A history row's marks as a screen reader tells them: "○●●" as "1 ヒット 2 グレイズ". Empty for
// a row that holds no guess (before the first guess, after Restart!).
[[nodiscard]] std::string marksInWords(const std::string &guess, const std::string &marks);

// What the player is told of a guess that repeats a digit, in two lines.
inline constexpr char kDuplicateMessage[] =
    "数字が重複しています\r\nもう一度数字を書きなおしてください";

// The history list the game writes its rows into: two columns, guess and marks.
class HistoryList {
public:
    virtual ~HistoryList() = default;
    virtual int RowCount() const = 0;
    virtual void SetRowCount(int rows) = 0;
    virtual void SetCell(int column, int row, const std::string &text) = 0;
};

// One game: the hidden answer, the score of the last guess and the try counter.
class Game {
public:
    // `random` defaults to the process's generator (Random).
    explicit Game(RandomSource random = {});

    // Fills the answer with four different digits.
    void GenerateAnswer();

    // Duplicate when two texts are equal, byte for byte, and nothing changes; otherwise scores
    // the guess. Throws PlatformError "'<text>' は整数ではありません" at the first text that is not
    // a decimal digit: the hit flags and counts may then be partly set (the next evaluation
    // starts them afresh), and TryCount is left alone.
    [[nodiscard]] GuessResult EvaluateGuess(const GuessTexts &texts);

    // "○" per hit, then "●" per graze, of the last scored guess.
    void BuildMarks();

    // What the player is told of the last scored guess: "Bingo!" for a win, otherwise the hits
    // and grazes, such as "1Hit!2Graze!".
    [[nodiscard]] std::string AnswerText() const;

    // The four texts joined in position order, such as "1463".
    [[nodiscard]] static std::string GuessText(const GuessTexts &texts);

    // Writes the guess and its marks into row TryCount - 1, then counts the try.
    void RecordRow(HistoryList &history, const GuessTexts &texts);

    // What Lock On! does with a scored guess once the player has been told: BuildMarks, then
    // RecordRow.
    void BuildMarksAndRecordRow(HistoryList &history, const GuessTexts &texts);

    // A new game: TryCount back to 1 and a new answer, without seeding again.
    void RestartGame();
    // Restart!: every cell of the history emptied, one row left, then RestartGame().
    void RestartGame(HistoryList &history);

    const std::array<int, 4> &answer() const { return Answer; }
    const std::array<bool, 4> &hitFlags() const { return HitFlags; }
    int grazeCount() const { return GrazeCount; }
    int hitCount() const { return HitCount; }
    int tryCount() const { return TryCount; }
    const std::string &marks() const { return Marks; }
    bool isWin() const { return HitCount == 4; }

private:
    RandomSource m_random;
    std::array<int, 4> Answer{};
    std::array<bool, 4> HitFlags{};
    int GrazeCount = 0;
    int HitCount = 0;
    int TryCount = 1;
    std::string Marks;
};

} // namespace kuromine
