// Hostile typing in the digit boxes: whatever a player types or pastes, the game neither
// crashes nor says anything but its own messages, and its try count and history stay right.

#include "gamewindow.h"
#include "messageboxes.h"
#include "windowtest.h"

#include <QClipboard>
#include <QRandomGenerator>

using namespace kuromine;

namespace {

const QString kDuplicate = "数字が重複しています\nもう一度数字を書きなおしてください";

QString notAnInteger(const QString &text)
{
    return "'" + text + "' は整数ではありません.";
}

// One key press whose text is `text`, as a keyboard delivers a character (one outside the
// Basic Multilingual Plane arrives as one event holding its surrogate pair).
void typeText(QWidget *widget, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
}

// Selects what the box holds and pastes `text` over it, as a player does with Ctrl+A, Ctrl+V.
void pasteOver(QLineEdit *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The game's answer to Lock On! with these box texts, worked out from the rules alone.
struct Verdict {
    QString message;
    bool scored = false;
    QString marks;
    bool win = false;
};

Verdict judge(const QStringList &texts, const std::array<int, 4> &answer)
{
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            if (texts[a] == texts[b])
                return {kDuplicate, false, {}, false};
        }
    }
    for (const QString &text : texts) {
        if (text.size() != 1 || text[0] < QLatin1Char('0') || text[0] > QLatin1Char('9'))
            return {notAnInteger(text), false, {}, false};
    }
    int hits = 0, grazes = 0;
    for (int p = 0; p < 4; ++p) {
        const int digit = texts[p][0].unicode() - '0';
        if (digit == answer[p])
            ++hits;
        else if (std::find(answer.begin(), answer.end(), digit) != answer.end())
            ++grazes;
    }
    const QString message = hits == 4 ? "Bingo!" : QString("%1Hit!%2Graze!").arg(hits).arg(grazes);
    return {message, true, QString("○").repeated(hits) + QString("●").repeated(grazes), hits == 4};
}

} // namespace

class TestTyping : public QObject {
    Q_OBJECT

private slots:
    void lockOnAnswersWhatTheBoxesHold_data();
    void lockOnAnswersWhatTheBoxesHold();
    void randomPlay_data();
    void randomPlay();
};

void TestTyping::lockOnAnswersWhatTheBoxesHold_data()
{
    QTest::addColumn<QString>("boxes"); // typed first: "1123" a digit per box, "1,,a,3" each text
    QTest::addColumn<QString>("how");   // then into Edit1: "type", "paste" or nothing
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("holds"); // what Edit1 then holds
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("row"); // the history row Lock On! adds; none for a refusal

    // clang-format off
    const QString emoji = QString::fromUtf8("😀");  // outside the Basic Multilingual Plane
    const QString yoshi = QString::fromUtf8("𠮷"); // likewise, and found in Japanese names
    const QString nul(QChar(0));
    // The answer is 3861; 0, 2 and 4 are not in it.
    QTest::newRow("repeated digit") << "1123" << "" << "" << "1" << kDuplicate << "";
    QTest::newRow("all boxes empty") << ",,," << "" << "" << "" << kDuplicate << "";
    QTest::newRow("repeat beside a letter") << "7,a,7,2" << "" << "" << "7" << kDuplicate << "";
    QTest::newRow("one empty box") << "1,2,,3" << "" << "" << "1" << notAnInteger("") << "";
    QTest::newRow("a letter") << "a,1,2,3" << "" << "" << "a" << notAnInteger("a") << "";
    QTest::newRow("full-width digit")
        << ",0,2,4" << "type" << "１" << "１" << notAnInteger("１") << "";
    QTest::newRow("kanji numeral") << ",0,2,4" << "type" << "三" << "三" << notAnInteger("三") << "";
    QTest::newRow("Arabic-Indic digit")
        << ",0,2,4" << "type" << "٣" << "٣" << notAnInteger("٣") << "";
    QTest::newRow("minus sign") << ",0,2,4" << "type" << "-" << "-" << notAnInteger("-") << "";
    QTest::newRow("plus sign") << ",0,2,4" << "type" << "+" << "+" << notAnInteger("+") << "";
    QTest::newRow("hexadecimal prefix")
        << ",0,2,4" << "type" << "$" << "$" << notAnInteger("$") << "";
    QTest::newRow("space") << ",0,2,4" << "type" << " " << " " << notAnInteger(" ") << "";
    QTest::newRow("zero-width space")
        << ",0,2,4" << "type" << "\u200B" << "\u200B" << notAnInteger("\u200B") << "";
    const QString empty = notAnInteger("");
    QTest::newRow("control character typed") << ",0,2,4" << "type" << "\x01" << "" << empty << "";
    QTest::newRow("escape typed") << ",0,2,4" << "type" << "\x1B" << "" << empty << "";
    QTest::newRow("delete typed") << ",0,2,4" << "type" << "\x7F" << "" << empty << "";
    QTest::newRow("emoji typed: refused whole") << ",0,2,4" << "type" << emoji << "" << empty << "";
    QTest::newRow("𠮷 typed: refused whole") << ",0,2,4" << "type" << yoshi << "" << empty << "";
    QTest::newRow("digit typed into a full box clicked into")
        << "9,0,2,4" << "type" << "5" << "9" << "0Hit!0Graze!" << "9024:";
    QTest::newRow("long text pasted: cut to its first digit")
        << ",0,2,4" << "paste" << "9" + QString(99999, '5') << "9" << "0Hit!0Graze!" << "9024:";
    QTest::newRow("long text pasted over a digit")
        << "3,0,2,4" << "paste" << "a" + QString(99999, 'b') << "a" << notAnInteger("a") << "";
    QTest::newRow("emoji first in a pasted text: refused whole")
        << ",0,2,4" << "paste" << emoji + "123" << "" << empty << "";
    QTest::newRow("emoji pasted over a digit: the digit stays")
        << "3,0,2,4" << "paste" << emoji << "3" << "1Hit!0Graze!" << "3024:○";
    QTest::newRow("digit with a combining keycap")
        << ",0,2,4" << "paste" << "1\u20E3" << "1" << "0Hit!1Graze!" << "1024:●";
    QTest::newRow("control character pasted")
        << ",0,2,4" << "paste" << "\x01" << "\x01" << notAnInteger("\x01") << "";
    QTest::newRow("line break pasted")
        << ",0,2,4" << "paste" << "\r\n5" << "\r" << notAnInteger("\r") << "";
    // The report once ended at the NUL: "'".
    QTest::newRow("NUL pasted") << ",0,2,4" << "paste" << nul + "7" << nul << notAnInteger(nul) << "";
    // clang-format on
}

// After a first guess, Lock On! with what the boxes hold: a refusal says the same each time and
// leaves the history, the try count and Lock On! as they were; a scored guess adds its row.
void TestTyping::lockOnAnswersWhatTheBoxesHold()
{
    QFETCH(QString, boxes);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, holds);
    QFETCH(QString, message);
    QFETCH(QString, row);

    Window game;
    game.guess("1463");
    game.type(boxes);
    QLineEdit *box = game.box(0);
    // Clicked into, as a player does: the caret placed, nothing selected.
    QTest::mouseClick(box, Qt::LeftButton);
    if (how == "paste")
        pasteOver(box, input);
    else if (how == "type")
        typeText(box, input);
    QCOMPARE(box->text(), holds);

    const bool refused = row.isEmpty();
    const bool report = refused && message != kDuplicate;
    for (int attempt = 0; attempt < (refused ? 2 : 1); ++attempt) {
        const QList<SeenBox> seen = game.lockOnClick();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, "クロミネ");
        QCOMPARE(seen[0].text, message);
        QCOMPARE(seen[0].icon, report ? QMessageBox::Critical : QMessageBox::NoIcon);
        QCOMPARE(seen[0].buttons, QStringList{"OK"});
        QCOMPARE(game.rows(), refused ? "1463:○●●" : "1463:○●●|" + row);
        QCOMPARE(game.form.game().tryCount(), refused ? 2 : 3);
        QVERIFY(game.lockOn()->isEnabled());
    }
}

void TestTyping::randomPlay_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2") << 2u;
    QTest::newRow("seed 20240917") << 20240917u;
}

// Long seeded runs of typing, pasting, arrow keys, Lock On! and Restart! over many games. Each
// message is checked against the rules, and after every step the try count, the history, the
// buttons, the boxes and the settings file hold what the games so far make them.
void TestTyping::randomPlay()
{
    QFETCH(quint32, seed);
    QRandomGenerator dice(seed);
    auto answers = std::make_shared<QRandomGenerator>(seed + 1000);
    Window game({}, [answers](int range) { return int(answers->bounded(range)); });

    // clang-format off
    const QStringList characters = {
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "１", "９", "a", "Z", "-", "+", "$",
        " ", "\x01", "\x1B", "\x7F", "\u200B", "三", "٣", "\u0301", QString::fromUtf8("😀"),
        QString::fromUtf8("𠮷")};
    // clang-format on
    const auto any = [&](const QStringList &from) { return from[dice.bounded(int(from.size()))]; };

    QStringList rows; // the history the games so far must have written
    int best = kNoBestScore;
    int guesses = 0, refusals = 0, wins = 0;
    bool won = false;

    const auto boxTexts = [&] {
        QStringList texts;
        for (int p = 0; p < 4; ++p)
            texts << game.box(p)->text();
        return texts;
    };
    const auto pressLockOn = [&](const std::function<void()> &press) {
        const bool enabled = game.lockOn()->isEnabled();
        const QStringList texts = boxTexts();
        const Verdict verdict = judge(texts, game.form.game().answer());
        const int score = game.form.game().tryCount();
        const QList<SeenBox> seen = collectBoxes(press);
        game.reactivate();
        if (!enabled) {
            QCOMPARE(seen.size(), 0);
            return;
        }
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, "クロミネ");
        QCOMPARE(seen[0].text, verdict.message);
        QCOMPARE(seen[0].buttons, QStringList{"OK"});
        QCOMPARE(seen[0].icon, verdict.scored || verdict.message == kDuplicate
                                   ? QMessageBox::NoIcon
                                   : QMessageBox::Critical);
        if (verdict.scored) {
            rows << texts.join("") + ":" + verdict.marks;
            ++guesses;
        } else {
            ++refusals;
        }
        if (verdict.win) {
            won = true;
            ++wins;
            best = qMin(best, score);
        }
    };

    const auto play = [&] {
        const int roll = int(dice.bounded(100));
        QLineEdit *box = game.box(int(dice.bounded(4)));
        if (roll < 30) { // a key into a box the player clicked
            QTest::mouseClick(box, Qt::LeftButton);
            if (dice.bounded(4) == 0)
                QTest::keyClick(box, dice.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete);
            else
                typeText(box, any(characters));
        } else if (roll < 38) { // a paste, over the box's text or where the cursor is
            QString text;
            for (int n = int(dice.bounded(1, 6)); n > 0; --n)
                text += any(characters).repeated(int(dice.bounded(1, 3000)));
            QGuiApplication::clipboard()->setText(text);
            QTest::mouseClick(box, Qt::LeftButton);
            if (dice.bounded(2))
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (roll < 50) { // a whole guess: the answer, four digits, or a repeat
            QString guess;
            const int kind = int(dice.bounded(3));
            for (int p = 0; p < 4; ++p) {
                guess += QString::number(kind == 0   ? game.form.game().answer()[p]
                                         : kind == 1 ? (p * 3 + int(dice.bounded(3))) % 10
                                                     : int(dice.bounded(10)));
            }
            game.type(guess);
        } else if (roll < 65) { // an arrow key where the focus is: the ring moves it
            QWidget *from = QApplication::focusWidget();
            const bool left = dice.bounded(2);
            static const QStringList ring = {"Edit1", "Edit2", "Edit3", "Edit4", "Button1"};
            const int at = from ? int(ring.indexOf(from->objectName())) : -1;
            if (at < 0) { // Restart! or nothing: not in the ring
                game.box(0)->setFocus();
                return;
            }
            QString to = ring[(at + (left ? 4 : 1)) % 5];
            if (to == "Button1" && won) // a disabled Lock On! is skipped
                to = ring[(at + (left ? 3 : 2)) % 5];
            const QList<SeenBox> seen =
                collectBoxes([&] { QTest::keyClick(from, left ? Qt::Key_Left : Qt::Key_Right); });
            QCOMPARE(seen.size(), 0);
            QCOMPARE(QApplication::focusWidget()->objectName(), to);
        } else if (roll < 92) { // Lock On!, by mouse or by key when it has the focus
            if (QApplication::focusWidget() == game.lockOn() && dice.bounded(2)) {
                const Qt::Key key = dice.bounded(2) ? Qt::Key_Return : Qt::Key_Space;
                pressLockOn([&] { QTest::keyClick(game.lockOn(), key); });
            } else {
                pressLockOn([&] { QTest::mouseClick(game.lockOn(), Qt::LeftButton); });
            }
        } else { // Restart!
            const auto press = [&] { QTest::mouseClick(game.restart(), Qt::LeftButton); };
            QCOMPARE(collectBoxes(press).size(), 0);
            if (won)
                rows.clear();
            won = false;
        }

        // What must hold after every step.
        const Game &state = game.form.game();
        QCOMPARE(state.tryCount(), rows.size() + 1);
        QCOMPARE(game.rows(), rows.isEmpty() ? ":" : rows.join('|'));
        QCOMPARE(game.grid()->rowCount(), qMax(1, int(rows.size())));
        QVERIFY(state.hitCount() + state.grazeCount() <= 4);
        QCOMPARE(game.lockOn()->isEnabled(), !won);
        QCOMPARE(game.restart()->isEnabled(), won);
        for (const QString &text : boxTexts()) {
            QVERIFY2(text.size() <= 1 && QStringView(text).isValidUtf16(), qPrintable(text));
        }
        QFile settings(game.settings);
        if (best == kNoBestScore)
            QVERIFY(!settings.exists());
        else
            QVERIFY(settings.open(QIODevice::ReadOnly) &&
                    settings.readAll() == "[Best]\r\nScore=" + QByteArray::number(best) + "\r\n");
    };
    for (int step = 0; step < 1500; ++step) {
        play();
        if (QTest::currentTestFailed()) {
            qInfo("at step %d", step);
            return;
        }
    }
    qInfo("%d guesses scored, %d refused, %d games won", guesses, refusals, wins);
    QVERIFY2(wins >= 10, qPrintable(QString("only %1 games won").arg(wins)));
}

KUROMINE_WINDOW_TEST_MAIN(TestTyping)
#include "tst_typing.moc"
