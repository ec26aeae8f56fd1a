/*
 * Checks the rules window: the text, place and look of each label, then the window's size before
 * and after it is closed and opened again. The last test takes the example numbers out of the
 * label texts, plays them through Game and compares the resulting marks with what other labels
 * tell the player. Labels are looked up by number, Label1 to Label24, so the order of the table
 * and the numbers in the last test belong together.
 */
#include "game/game.h"
#include "ui/rule.h"

#include "windowtest.h"

#include <QLabel>
#include <QtTest>

using namespace kuromine;

namespace {

// "３８６１" as the four one-character texts "3", "8", "6", "1".
GuessTexts halfWidthDigits(const QString &text)
{
    GuessTexts digits;
    std::size_t next = 0;
    for (QChar c : text) {
        // Only full-width digits count; the rest of the sentence is skipped, as are digits beyond
        // the size of GuessTexts. Subtracting '０' gives the digit's value: '３' becomes 3, then
        // "3".
        if (c.unicode() >= u'０' && c.unicode() <= u'９' && next < digits.size())
            digits[next++] = std::string(1, char('0' + (c.unicode() - u'０')));
    }
    return digits;
}

} // namespace

class TestRule : public QObject {
    Q_OBJECT

private slots:
    void captions_data();
    void captions();
    void windowSize();
    void workedExampleHoldsForTheRules();
};

void TestRule::captions_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize");

    const struct {
        int x, y, size;
        const char *caption;
    } labels[] = {
        {8, 8, 20, "クロミネ"},
        {24, 48, 20, "ルール"},
        {24, 80, 16, "コンピュータが提示する４つの数字を"},
        {24, 104, 16, "場所も当ててしまう単純なゲームです。"},
        {24, 152, 20, "知らない人のために"},
        {24, 184, 16, "例えば、コンピュータが３８６１という"},
        {24, 208, 16, "数字を内蔵したとしましょう。"},
        {24, 232, 16, "ここでこちらが１４６３と宣言すると"},
        {24, 256, 16, "１と３は数字は使われていますが場所が"},
        {24, 280, 16, "違いますね。"},
        {24, 304, 16, "この場合はリストに●が２つ表示されます。"},
        {24, 328, 16, "あとはがんばって場所を当てにいきましょう。"},
        {24, 352, 16, "そして運良く、６の場所が一緒ですね。"},
        {24, 376, 16, "この時はリストに○が１つ表示されます。"},
        {24, 400, 16, "よってリストには○●●と出てきます。"},
        {24, 424, 16, "あと、同じ数字は使いません。"},
        {24, 448, 16, "必ず４つとも別の数字です。"},
        {24, 472, 16, "でないとまず当たりませんからねぇ。"},
        {24, 496, 16, "最終的にコンピュータの提示した数字と場所を"},
        {24, 520, 16, "一致させるのが目的です。"},
        {24, 544, 16, "最短回数はハイスコアとして残ります。"},
        {24, 568, 16, "では、がんばってくださ～い！ ＼(^^＼)"},
        {24, 608, 20, "リスタート"},
        {24, 640, 16, "リスタートはBingo！のあとに行います。"},
    };
    // The number comes from the place in the table, so a row inserted in the middle renames all
    // labels after it.
    int number = 1;
    for (const auto &label : labels) {
        QTest::addRow("Label%d", number)
            << number << QPoint(label.x, label.y) << QString::fromUtf8(label.caption) << label.size;
        ++number;
    }
}

void TestRule::captions()
{
    QFETCH(int, number);
    QFETCH(QPoint, position);
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);

    TForm3 form;
    form.show(); // labels are fitted to their text when the window first shows
    const auto *label = control<QLabel>(&form, QString("Label%1").arg(number));
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->pos(), position);
    QCOMPARE(label->font().pixelSize(), pixelSize);
    // Only the first label, the title, is underlined.
    QCOMPARE(label->font().underline(), number == 1);
    QCOMPARE(label->palette().color(QPalette::WindowText),
             QGuiApplication::palette().color(QPalette::Base));
    QVERIFY(label->width() >= label->sizeHint().width()); // the whole text shows
    QVERIFY(form.rect().contains(label->geometry()));
}

void TestRule::windowSize()
{
    TForm3 form;
    QCOMPARE(form.windowTitle(), "やり方");
    QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 128, 0));
    QVERIFY(!form.windowIcon().isNull());
    const QSize designed(402, 683); // the designed 410 x 710 less a Windows frame
    QCOMPARE(form.size(), designed);

    form.show();
    form.close();
    QVERIFY(!form.isVisible());
    form.show(); // a second opening looks the same
    QCOMPARE(form.size(), designed);
}

void TestRule::workedExampleHoldsForTheRules()
{
    TForm3 form;
    auto text = [&](int number) {
        return control<QLabel>(&form, QString("Label%1").arg(number))->text();
    };

    const GuessTexts answer = halfWidthDigits(text(6)); // ３８６１
    const GuessTexts guess = halfWidthDigits(text(8));  // １４６３
    QCOMPARE(QString::fromStdString(Game::GuessText(answer)), "3861");
    QCOMPARE(QString::fromStdString(Game::GuessText(guess)), "1463");

    std::size_t next = 0;
    // Stands in for the random source: it ignores its argument and hands out 3, 8, 6, 1 in turn,
    // so GenerateAnswer() arrives at the answer in the text. It refers to answer and next, which
    // must outlive game.
    Game game([&](int) { return answer[next++][0] - '0'; });
    game.GenerateAnswer();
    QCOMPARE(toString(game.EvaluateGuess(guess)), "Scored");
    game.BuildMarks();

    // For 1463 against 3861, 1 and 3 occur in other places and 4 not at all, which makes two
    // grazes; 6 is third in both, one hit. '０' + 2 gives the full-width '２' of the caption.
    QVERIFY(text(11).contains(QString("●が%1つ").arg(QChar(u'０' + game.grazeCount()))));
    QVERIFY(text(14).contains(QString("○が%1つ").arg(QChar(u'０' + game.hitCount()))));
    QVERIFY(text(15).contains(QString::fromStdString(game.marks())));
    // The hit comes first although the 1, a graze, stands before the 6 in the guess: the marks do
    // not show which digit earned them.
    QCOMPARE(QString::fromStdString(game.marks()), "○●●");
}

KUROMINE_WINDOW_TEST_MAIN(TestRule)
#include "tst_rule.moc"
