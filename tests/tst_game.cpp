/*
 * Plays the game's rules without a window: drawing the answer, scoring guesses, refusing bad ones,
 * and filling the history. A scripted random source fixes the answer, and an in-memory history
 * takes the rows. The order within a turn is EvaluateGuess, then the marks, then the row; the try
 * count goes up with the recording, not with the scoring. Refused guesses must leave score, count
 * and history as they were.
 */
#include "game/game.h"
#include "runtime/error.h"

#include "guess.h"

#include <QtTest>

#include <random>
#include <set>

using namespace kuromine;

namespace {

// A source that hands out the given digits in order, checking each draw is Random(10).
RandomSource scripted(std::vector<int> digits)
{
    // Shared so that copies of the source go on from the same position; a counter held by value
    // would start over in each copy.
    auto next = std::make_shared<std::size_t>(0);
    return [digits = std::move(digits), next](int range) {
        // Running past the script throws instead of inventing a digit, so a draw too many fails
        // the test.
        if (range != 10 || *next >= digits.size())
            throw std::logic_error("unexpected draw");
        return digits[(*next)++];
    };
}

// The digits must all differ: a repeat would be redrawn, and the script has no fifth digit to
// give.
Game gameWithAnswer(const QString &answer)
{
    std::vector<int> digits;
    for (QChar c : answer)
        digits.push_back(c.digitValue());
    Game game(scripted(digits));
    game.GenerateAnswer();
    return game;
}

// Needs four boxes. Commas separate them where one is empty or not a plain digit: in "1,2,,3" the
// third box is empty.
GuessTexts texts(const QString &guess)
{
    const QStringList boxes = guessBoxes(guess);
    return {boxes[0].toStdString(), boxes[1].toStdString(), boxes[2].toStdString(),
            boxes[3].toStdString()};
}

// Starts with one blank row, which the first guess fills; a history of one row may therefore hold
// no guess or one.
struct FakeHistory : HistoryList {
    std::vector<std::array<std::string, 2>> rows{1};
    int RowCount() const override { return static_cast<int>(rows.size()); }
    // Growing adds blank rows and shrinking cuts from the end, so a shrink to one row leaves that
    // row's text in place.
    void SetRowCount(int count) override { rows.resize(static_cast<std::size_t>(count)); }
    void SetCell(int column, int row, const std::string &text) override
    {
        // at() throws for a row not yet added, so the row count has to be raised before the cell
        // is set.
        rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
    }
};

} // namespace

class TestGame : public QObject {
    Q_OBJECT

private slots:
    void scoring_data();
    void scoring();
    void duplicateChangesNothing_data();
    void duplicateChangesNothing();
    void nonDigitFailsWithMessage_data();
    void nonDigitFailsWithMessage();
    void answerRedrawsRepeats();
    void answersAreFourDifferentDigits();
    void historyAndTryCountThroughGames();
    void marksToldInWords_data();
    void marksToldInWords();
};

void TestGame::scoring_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("guess");
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("grazes");
    QTest::addColumn<QString>("marks");
    // One character for each guess position, x for a hit. Against 3861 the guess 1463 has its 6 in
    // the right place, giving "..x.", while 1 and 3 are grazes. The marks do not follow positions:
    // hits come first, "○●●".
    QTest::addColumn<QString>("hitFlags");
    QTest::addColumn<QString>("answerText"); // what Lock On! tells

    // clang-format off
    QTest::newRow("worked example") << "3861" << "1463" << 1 << 2 << "○●●" << "..x." << "1Hit!2Graze!";
    // A win is told as Bingo! instead of the counts.
    QTest::newRow("all four in place") << "3861" << "3861" << 4 << 0 << "○○○○" << "xxxx" << "Bingo!";
    QTest::newRow("answer reversed") << "3861" << "1683" << 0 << 4 << "●●●●" << "...." << "0Hit!4Graze!";
    QTest::newRow("permutation with hits") << "3861" << "3816" << 2 << 2 << "○○●●" << "xx.." << "2Hit!2Graze!";
    QTest::newRow("no common digit") << "3861" << "0247" << 0 << 0 << "" << "...." << "0Hit!0Graze!";
    QTest::newRow("zero in front") << "0472" << "0274" << 2 << 2 << "○○●●" << "x.x." << "2Hit!2Graze!";
    QTest::newRow("three hits") << "3861" << "3864" << 3 << 0 << "○○○" << "xxx." << "3Hit!0Graze!";
    // The 0 is the answer's first digit, so it must count like the others; an answer kept as a
    // number would lose it.
    QTest::newRow("graze only") << "0472" << "9013" << 0 << 1 << "●" << "...." << "0Hit!1Graze!";
    // clang-format on
}

void TestGame::scoring()
{
    QFETCH(QString, answer);
    QFETCH(QString, guess);
    QFETCH(int, hits);
    QFETCH(int, grazes);
    QFETCH(QString, marks);
    QFETCH(QString, hitFlags);
    QFETCH(QString, answerText);

    Game game = gameWithAnswer(answer);
    QCOMPARE(toString(game.EvaluateGuess(texts(guess))), "Scored");
    QCOMPARE(game.hitCount(), hits);
    QCOMPARE(game.grazeCount(), grazes);
    QCOMPARE(game.isWin(), hits == 4);
    QString flags;
    for (bool hit : game.hitFlags())
        flags += hit ? 'x' : '.';
    QCOMPARE(flags, hitFlags);
    // Takes no guess: the marks come from the score that EvaluateGuess left in the game.
    game.BuildMarks();
    QCOMPARE(QString::fromStdString(game.marks()), marks);
    QCOMPARE(QString::fromStdString(game.AnswerText()), answerText);
}

void TestGame::duplicateChangesNothing_data()
{
    QTest::addColumn<QString>("guess");

    QTest::newRow("repeated digit") << "1123";
    QTest::newRow("last pair repeated") << "1233";
    QTest::newRow("first and last repeated") << "1231";
    // Boxes are compared as text before they are read as numbers. Two empty ones are equal, hence
    // a duplicate, while the single empty box in "1,2,,3" is a conversion error.
    QTest::newRow("two empty boxes") << "1,,,3";
    QTest::newRow("repeat beside a letter") << "7,a,7,2";
    QTest::newRow("repeat beside an empty box") << ",4,4,2";
    QTest::newRow("same full-width digit") << "１,１,2,3";
}

void TestGame::duplicateChangesNothing()
{
    QFETCH(QString, guess);

    Game game = gameWithAnswer("3861");
    FakeHistory history;
    // A scored and recorded guess comes first, so that there are counts other than the starting
    // ones to lose: 1 hit, 2 grazes, try 2.
    QCOMPARE(toString(game.EvaluateGuess(texts("1463"))), "Scored");
    game.BuildMarks();
    game.RecordRow(history, texts("1463"));

    QCOMPARE(toString(game.EvaluateGuess(texts(guess))), "Duplicate");
    QCOMPARE(game.hitCount(), 1);
    QCOMPARE(game.grazeCount(), 2);
    QCOMPARE(game.tryCount(), 2);
    QCOMPARE(history.RowCount(), 1);
}

void TestGame::nonDigitFailsWithMessage_data()
{
    QTest::addColumn<QString>("guess");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("one empty box") << "1,2,,3" << "'' は整数ではありません";
    QTest::newRow("a letter") << "1,a,2,3" << "'a' は整数ではありません";
    // The boxes are read from left to right, so x is named and y is not reached.
    QTest::newRow("first failing box is reported") << "x,2,y,3" << "'x' は整数ではありません";
    QTest::newRow("a sign") << "1,2,3,-" << "'-' は整数ではありません";
    QTest::newRow("a space") << "1, ,3,4" << "' ' は整数ではありません";
    QTest::newRow("full-width digit") << "１,2,3,4" << "'１' は整数ではありません";
    // clang-format on
}

void TestGame::nonDigitFailsWithMessage()
{
    QFETCH(QString, guess);
    QFETCH(QString, message);

    Game game = gameWithAnswer("3861");
    FakeHistory history;
    try {
        (void)game.EvaluateGuess(texts(guess));
        QFAIL("the guess was scored");
    } catch (const PlatformError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
    // The failed guess must not use up a try.
    QCOMPARE(game.tryCount(), 1);
    QCOMPARE(history.RowCount(), 1);
    QCOMPARE(QString::fromStdString(history.rows[0][0]), QString());
}

void TestGame::answerRedrawsRepeats()
{
    // 0; 0 again is redrawn as 4; then 0 and 4 are redrawn until 7; then 2.
    Game game(scripted({0, 0, 4, 0, 4, 7, 2}));
    game.GenerateAnswer();
    QCOMPARE(game.answer(), (std::array<int, 4>{0, 4, 7, 2}));

    // A repeat of an earlier position found late restarts the check from position 0.
    Game late(scripted({1, 2, 3, 3, 2, 1, 9}));
    // The fourth digit is drawn as 3, which repeats the third, then as 2, which repeats the
    // second, then as 1, which repeats the first, and last as 9. Going on from the position
    // reached, without the restart, would accept the 2.
    late.GenerateAnswer();
    QCOMPARE(late.answer(), (std::array<int, 4>{1, 2, 3, 9}));
}

void TestGame::answersAreFourDifferentDigits()
{
    // A fixed seed keeps the engine's output the same from run to run. The game's source refers to
    // this engine, so it must outlive the game.
    std::mt19937 engine(20261215);
    Game game(
        [&engine](int range) { return std::uniform_int_distribution<int>(0, range - 1)(engine); });
    std::set<int> leading;
    for (int draw = 0; draw < 5000; ++draw) {
        game.RestartGame();
        const auto &answer = game.answer();
        const std::set<int> distinct(answer.begin(), answer.end());
        QCOMPARE(distinct.size(), std::size_t{4});
        // A set is sorted, so its first and last elements are the smallest and largest digit.
        QVERIFY(*distinct.begin() >= 0 && *distinct.rbegin() <= 9);
        leading.insert(answer[0]);
    }
    // With 5000 even draws the chance of one leading digit never turning up is negligible.
    QCOMPARE(leading.size(), std::size_t{10}); // 0 included
}

void TestGame::historyAndTryCountThroughGames()
{
    // Digits for two games: 3861 now, and 0472 when RestartGame draws again.
    Game game(scripted({3, 8, 6, 1, 0, 4, 7, 2}));
    game.GenerateAnswer();
    FakeHistory history;

    const QStringList guesses{"1463", "0247", "3861"};
    for (int i = 0; i < guesses.size(); ++i) {
        QCOMPARE(game.tryCount(), i + 1);
        QCOMPARE(toString(game.EvaluateGuess(texts(guesses[i]))), "Scored");
        game.BuildMarksAndRecordRow(history, texts(guesses[i]));
        QCOMPARE(game.tryCount(), i + 2);
        // The first guess fills the blank row; each later one adds a row.
        QCOMPARE(history.RowCount(), i + 1);
        QCOMPARE(QString::fromStdString(history.rows[i][0]), guesses[i]);
    }
    QCOMPARE(QString::fromStdString(history.rows[0][1]), "○●●");
    QCOMPARE(QString::fromStdString(history.rows[1][1]), "");
    QCOMPARE(QString::fromStdString(history.rows[2][1]), "○○○○");
    QVERIFY(game.isWin());

    game.RestartGame(history);
    QCOMPARE(history.RowCount(), 1);
    QCOMPARE(QString::fromStdString(history.rows[0][0] + history.rows[0][1]), QString());
    QCOMPARE(game.tryCount(), 1);
    QCOMPARE(game.answer(), (std::array<int, 4>{0, 4, 7, 2}));
    QCOMPARE(toString(game.EvaluateGuess(texts("0472"))), "Scored");
    QVERIFY(game.isWin()); // a first guess that wins scores 1
    // Still 1 because this guess was scored but not recorded.
    QCOMPARE(game.tryCount(), 1);
}

void TestGame::marksToldInWords_data()
{
    QTest::addColumn<QString>("guess");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("words");

    QTest::newRow("hits and grazes") << "1463"
                                     << "○●●"
                                     << "1 ヒット 2 グレイズ";
    QTest::newRow("a win") << "3861"
                           << "○○○○"
                           << "4 ヒット 0 グレイズ";
    QTest::newRow("neither") << "0247"
                             << ""
                             << "0 ヒット 0 グレイズ";
    QTest::newRow("grazes only") << "1386"
                                 << "●●●●"
                                 << "0 ヒット 4 グレイズ";
    // Empty marks alone are ambiguous: for the guess 0247 they mean no hit and no graze, but with
    // no guess there is nothing to tell.
    QTest::newRow("a row with no guess") << ""
                                         << ""
                                         << "";
}

void TestGame::marksToldInWords()
{
    QFETCH(QString, guess);
    QFETCH(QString, marks);
    QFETCH(QString, words);

    QCOMPARE(QString::fromStdString(marksInWords(guess.toStdString(), marks.toStdString())), words);
}

QTEST_GUILESS_MAIN(TestGame)
#include "tst_game.moc"
