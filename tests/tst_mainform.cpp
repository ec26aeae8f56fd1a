/*
 * Runs the real main window and checks its layout, its look, its menu, a whole game, a refused
 * settings write, the focus moves and the resizing. Each test makes its own Window, so no game
 * state passes from one test or data row to the next; Qt Test runs a _data slot first, then calls
 * its namesake once for each row. The first answer is 3861. The message boxes a guess opens come
 * back as a list, while rows() gives the history as guess:marks with | between rows, so what was
 * shown and what was written are checked apart.
 */
#include "ui/mainform.h"

#include "files.h"
#include "gamewindow.h"
#include "layouts.h"
#include "messageboxes.h"
#include "windowtest.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

using namespace kuromine;

class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void windowAndGrid();
    void menu();
    void wholeGameToWinAndRestart();
    void refusedSettingsWriteAtWin();
    void focusRing_data();
    void focusRing();
    void tabOrderAndKeys();
    void enteringABox_data();
    void enteringABox();
    void changingOneDigitAtATimeWithArrows();
    void resizing();
};

void TestMainForm::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // Each control of the client area where the layout starts it: FormCreate moves the boxes and
    // the grid to their startGeometry; the rest stay where the layout puts them.
    for (const LaidOut &control : laidOut(QStringLiteral(LAYOUTS "/mainform.ui"))) {
        // Only direct children of the client area get a row: their start is relative to it, as
        // pos() is in layout(). The rows come from the layout file itself, so a control added
        // there is tested with no change here.
        if (control.parent == "centralwidget")
            QTest::newRow(qPrintable(control.name)) << control.name << control.start;
    }
}

void TestMainForm::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    Window game;
    QWidget *control = game.get(name);
    QCOMPARE(control->pos(), geometry.topLeft());
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // Labels are sized to their text: at least the designed width, never clipped.
        QCOMPARE(label->height(), geometry.height());
        QVERIFY(label->width() >= geometry.width());
        QVERIFY(label->width() >= label->sizeHint().width());
    } else {
        QCOMPARE(control->size(), geometry.size());
    }
    // Catches a label that has grown with its text past the edge of the client area. The geometry
    // is relative to the central widget, whose rect() starts at 0,0, so the two compare directly.
    QVERIFY(game.form.centralWidget()->rect().contains(control->geometry()));
}

void TestMainForm::windowAndGrid()
{
    Window game;
    QCOMPARE(game.form.windowTitle(), "クロミネ");
    QVERIFY(!game.form.windowIcon().isNull());
    const QWidget *client = game.form.centralWidget();
    QCOMPARE(client->palette().color(QPalette::Window), QColor(0, 128, 0));
    QVERIFY(client->autoFillBackground());
    QCOMPARE(client->font().pixelSize(), 12);
    QCOMPARE(game.get<QLabel>("Label5")->font().pixelSize(), 19);
    // The legend shows the marks the core writes into the history.
    QVERIFY(game.get<QLabel>("Label1")->text().startsWith(QString::fromUtf8(kHitMark)));
    QVERIFY(game.get<QLabel>("Label2")->text().startsWith(QString::fromUtf8(kGrazeMark)));

    for (int p = 0; p < 4; ++p) {
        QLineEdit *box = game.box(p);
        QCOMPARE(box->text(), QString());
        // With room for one character, a full box takes a new digit only while the old one is
        // selected; enteringABox() rests on this.
        QCOMPARE(box->maxLength(), 1);
        QCOMPARE(box->font().pixelSize(), 24);
        QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 255, 0));
        QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
        QVERIFY(!box->accessibleName().isEmpty());
        QVERIFY(!box->testAttribute(Qt::WA_InputMethodEnabled)); // typed digits stay "0"-"9"
        // Room for one digit.
        QVERIFY(box->contentsRect().width() >= box->fontMetrics().horizontalAdvance("8"));
    }

    QTableWidget *grid = game.grid();
    QCOMPARE(grid->columnCount(), 2);
    // The grid starts with one blank row and the first guess fills it: after 1463,
    // wholeGameToWinAndRestart() sees one row, not two. An empty history therefore reads ":".
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->columnWidth(0), 64);
    QCOMPARE(grid->columnWidth(1), 64);
    QCOMPARE(grid->rowHeight(0), 24);
    QVERIFY(!grid->horizontalHeader()->isVisible());
    QVERIFY(!grid->verticalHeader()->isVisible());
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // A bit test, so StrongFocus would fail too, as it includes TabFocus. Were the grid a tab
    // stop, it would break the Tab ring that tabOrderAndKeys() expects.
    QVERIFY(!(grid->focusPolicy() & Qt::TabFocus));
    QVERIFY(!grid->accessibleName().isEmpty());
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), "予想");   // the hidden headers name the
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), "マーク"); // columns for a screen reader

    QVERIFY(game.lockOn()->isEnabled());
    QVERIFY(!game.restart()->isEnabled());
    // changingOneDigitAtATimeWithArrows() starts typing here without setting the focus itself.
    QCOMPARE(QApplication::focusWidget(), game.box(0));
    // The count is the number of the guess about to be made, not of those done, so a win on the
    // first guess scores 1.
    QCOMPARE(game.form.game().tryCount(), 1);
}

void TestMainForm::menu()
{
    Window game;
    const QList<QAction *> top = game.form.menuBar()->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0]->text(), "メニュー(&M)");
    QCOMPARE(top[1]->text(), "ヘルプ(&H)");
    QStringList items;
    for (QAction *menu : top) {
        for (QAction *item : menu->menu()->actions())
            items << item->objectName() + "=" + item->text();
    }
    // Name and text are joined so that one comparison fixes the items, their object names and
    // their order across both menus.
    QCOMPARE(items, (QStringList{"H1=ハイスコア(&H)", "Exit1=終了(&X)", "R1=ルール(&R)",
                                 "About1=バージョン情報(&V)"}));

    // Comes last, because it closes the window that the checks above look at.
    game.get<QAction>("Exit1")->trigger();
    QVERIFY(!game.form.isVisible());
}

void TestMainForm::wholeGameToWinAndRestart()
{
    Window game;

    // Against 3861 the 6 is in its place, one hit; the 1 and the 3 are in the answer but
    // elsewhere, two grazes; the 4 is not in it.
    QList<SeenBox> boxes = game.guess("1463");
    // QCOMPARE leaves the test when the values differ, so boxes[0] below is reached only when
    // there is a box.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, "クロミネ");
    QCOMPARE(boxes[0].text, "1Hit!2Graze!");
    QCOMPARE(boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxes[0].buttons, QStringList{"OK"});
    QVERIFY(boxes[0].modal);
    QVERIFY(boxes[0].centred);
    QCOMPARE(boxes[0].note, ":"); // the row is written only after the box is closed
    QCOMPARE(game.rows(), "1463:○●●");
    QCOMPARE(game.form.game().tryCount(), 2);

    // value(0) gives an empty SeenBox when no box came, so a missing box fails here as a wrong
    // text instead of an index out of range.
    QCOMPARE(game.guess("5209").value(0).text, "0Hit!0Graze!");
    // 5209 shares no digit with 3861, yet it still gets its row, with nothing after the colon.
    QCOMPARE(game.rows(), "1463:○●●|5209:");
    QCOMPARE(game.descriptions(), "1 ヒット 2 グレイズ|0 ヒット 0 グレイズ");

    boxes = game.guess("3861");
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, "Bingo!");
    // The winning row is not there while the Bingo! box is up. The settings write comes between
    // the two, as refusedSettingsWriteAtWin() shows: when it fails, the row never appears.
    QCOMPARE(boxes[0].note, "1463:○●●|5209:");
    QCOMPARE(game.rows(), "1463:○●●|5209:|3861:○○○○");
    // The score is the number of the winning guess: 1463, 5209 and 3861 make 3.
    QCOMPARE(readFile(game.settings), QByteArray("[Best]\r\nScore=3\r\n"));
    QVERIFY(!game.lockOn()->isEnabled());
    QVERIFY(game.restart()->isEnabled());
    QCOMPARE(game.box(0)->text() + game.box(1)->text() + game.box(2)->text() + game.box(3)->text(),
             "3861");

    QTest::mouseClick(game.restart(), Qt::LeftButton);
    QCOMPARE(game.rows(), ":");
    QCOMPARE(game.descriptions(), "");
    QVERIFY(game.lockOn()->isEnabled());
    QVERIFY(!game.restart()->isEnabled());
    QCOMPARE(game.form.game().tryCount(), 1);
    QCOMPARE(game.box(0)->text(), "3"); // the boxes keep their digits

    // The next game's answer is 0472; a first-guess win scores 1 and beats 3.
    QCOMPARE(game.guess("0472").value(0).text, "Bingo!");
    QCOMPARE(game.rows(), "0472:○○○○");
    // This also proves that the restart reset the count: one carried on from the first game would
    // be no better than 3, and the file would keep its old score.
    QCOMPARE(readFile(game.settings), QByteArray("[Best]\r\nScore=1\r\n"));
}

void TestMainForm::refusedSettingsWriteAtWin()
{
    // Declared before the window, so it is destroyed after the window that uses its path.
    const SettingsFile file;
    const QString settings = file.underARegularFile();
    Window game(settings);
    // A guess that does not win gets its row although the settings cannot be written.
    game.guess("1463");

    for (int attempt = 0; attempt < 2; ++attempt) { // the win can be pressed again
        const QList<SeenBox> boxes = game.guess("3861");
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].text, "Bingo!");
        // The box shows the path and message of the failed write with a full stop added;
        // tst_inifile checks the message without it.
        QCOMPARE(boxes[1].text, settings + " に書き込めません.");
        QCOMPARE(boxes[1].icon, QMessageBox::Critical);
        QCOMPARE(boxes[1].title, "クロミネ");
        // The failed write must leave the game as it was before the press: no winning row, Lock
        // On! enabled, the count still 2. Had the count moved on, the second attempt would be
        // scored as a third guess.
        QVERIFY(game.lockOn()->isEnabled());
        QVERIFY(!game.restart()->isEnabled());
        QCOMPARE(game.rows(), "1463:○●●");
        QCOMPARE(game.form.game().tryCount(), 2);
    }
}

void TestMainForm::focusRing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("won"); // Lock On! disabled
    QTest::addColumn<QString>("to");

    QTest::newRow("Edit1 right") << "Edit1" << int(Qt::Key_Right) << false << "Edit2";
    QTest::newRow("Edit2 right") << "Edit2" << int(Qt::Key_Right) << false << "Edit3";
    QTest::newRow("Edit3 right") << "Edit3" << int(Qt::Key_Right) << false << "Edit4";
    QTest::newRow("Edit4 right to Lock On!") << "Edit4" << int(Qt::Key_Right) << false << "Button1";
    QTest::newRow("Lock On! right") << "Button1" << int(Qt::Key_Right) << false << "Edit1";
    QTest::newRow("Lock On! left") << "Button1" << int(Qt::Key_Left) << false << "Edit4";
    QTest::newRow("Edit4 left") << "Edit4" << int(Qt::Key_Left) << false << "Edit3";
    QTest::newRow("Edit3 left") << "Edit3" << int(Qt::Key_Left) << false << "Edit2";
    QTest::newRow("Edit2 left") << "Edit2" << int(Qt::Key_Left) << false << "Edit1";
    QTest::newRow("Edit1 left to Lock On!") << "Edit1" << int(Qt::Key_Left) << false << "Button1";
    // The win has also enabled the restart button, yet the arrows pass it over: the ring is the
    // four boxes and Lock On! alone.
    QTest::newRow("Edit1 left skips disabled Lock On!")
        << "Edit1" << int(Qt::Key_Left) << true << "Edit4";
    QTest::newRow("Edit4 right skips disabled Lock On!")
        << "Edit4" << int(Qt::Key_Right) << true << "Edit1";
    QTest::newRow("other keys ignored") << "Edit2" << int(Qt::Key_Up) << false << "Edit2";
    QTest::newRow("other keys on Lock On!") << "Button1" << int(Qt::Key_5) << false << "Button1";
}

void TestMainForm::focusRing()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(bool, won);
    QFETCH(QString, to);

    Window game;
    if (won)
        game.guess("3861");
    // Each box needs a digit: in an empty one the cursor would be at 0 already, and the cursor
    // check at the end would prove nothing.
    game.type("5,6,7,8");
    QWidget *start = game.get(from);
    start->setFocus();
    // A disabled control would not take the focus, and the key press below would then say nothing
    // about the ring.
    QCOMPARE(QApplication::focusWidget(), start);

    const QList<SeenBox> boxes = collectBoxes([&] { QTest::keyClick(start, Qt::Key(key)); });
    QCOMPARE(boxes.size(), 0); // never an error report
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    // A digit box still gets its arrow: the cursor moved from behind its digit.
    if (auto *box = qobject_cast<QLineEdit *>(start); box && key == Qt::Key_Left)
        QCOMPARE(box->cursorPosition(), 0);
}

void TestMainForm::tabOrderAndKeys()
{
    Window game;
    game.type("1463");
    QStringList visited;
    // Five stops and one step more, to see the ring close on Edit1. The restart button is disabled
    // here, so Tab skips it.
    for (int step = 0; step < 6; ++step) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, (QStringList{"Edit1", "Edit2", "Edit3", "Edit4", "Button1", "Edit1"}));

    // Enter in a digit box presses nothing.
    QCOMPARE(collectBoxes([&] { QTest::keyClick(game.box(3), Qt::Key_Return); }).size(), 0);
    // A guess would have raised this to 2.
    QCOMPARE(game.form.game().tryCount(), 1);

    // Enter and Space press a focused Lock On!.
    game.lockOn()->setFocus();
    QCOMPARE(collectBoxes([&] { QTest::keyClick(game.lockOn(), Qt::Key_Return); }).value(0).text,
             "1Hit!2Graze!");
    QCOMPARE(collectBoxes([&] { QTest::keyClick(game.lockOn(), Qt::Key_Space); }).value(0).text,
             "1Hit!2Graze!");
    // The same guess made twice is counted and written twice.
    QCOMPARE(game.rows(), "1463:○●●|1463:○●●");
}

void TestMainForm::enteringABox_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QKeySequence>("keys"); // none: a click into the box
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("afterTyping5");

    // From the keyboard the digit is selected and a typed one replaces it; a click selects
    // nothing, and the full box refuses the key.
    const QKeySequence click;
    QTest::newRow("Right") << "Edit1" << QKeySequence(Qt::Key_Right) << "Edit2" << true << "5";
    QTest::newRow("Left") << "Edit3" << QKeySequence(Qt::Key_Left) << "Edit2" << true << "5";
    QTest::newRow("Tab") << "Edit1" << QKeySequence(Qt::Key_Tab) << "Edit2" << true << "5";
    QTest::newRow("Shift+Tab") << "Edit3" << QKeySequence(Qt::SHIFT | Qt::Key_Tab) << "Edit2"
                               << true << "5";
    QTest::newRow("Right from Lock On!")
        << "Button1" << QKeySequence(Qt::Key_Right) << "Edit1" << true << "5";
    QTest::newRow("Left from Lock On!")
        << "Button1" << QKeySequence(Qt::Key_Left) << "Edit4" << true << "5";
    // Edit2 holds the 2 of 1234 and is full, so the 5 is dropped and the 2 stays.
    QTest::newRow("click") << "Edit1" << click << "Edit2" << false << "2";
}

void TestMainForm::enteringABox()
{
    QFETCH(QString, from);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, box);
    QFETCH(bool, selected);
    QFETCH(QString, afterTyping5);

    Window game;
    game.type("1234");
    QWidget *start = game.get(from);
    // For the click row too, the focus must start in another box, so that the click really enters
    // the target.
    start->setFocus();
    if (keys.isEmpty())
        QTest::mouseClick(game.get(box), Qt::LeftButton);
    else
        QTest::keyClick(start, keys[0].key(), keys[0].keyboardModifiers());
    auto *entered = game.get<QLineEdit>(box);
    QCOMPARE(QApplication::focusWidget(), entered);
    QCOMPARE(entered->selectedText(), selected ? entered->text() : QString());

    QTest::keyClick(entered, Qt::Key_5);
    QCOMPARE(entered->text(), afterTyping5);
}

// Presses each key of `keys` on the control with the focus: R and L are Right and Left, a
// digit types it, a space is Space; returns the text of the message box they opened.
static QString pressKeys(const QString &keys)
{
    // The focus is looked up again for each key, since an arrow may have moved it. When no box
    // opens, the result is an empty string.
    const QList<SeenBox> boxes = collectBoxes([&] {
        for (QChar key : keys) {
            QWidget *focus = QApplication::focusWidget();
            if (key == 'R')
                QTest::keyClick(focus, Qt::Key_Right);
            else if (key == 'L')
                QTest::keyClick(focus, Qt::Key_Left);
            else
                QTest::keyClick(focus, key.toLatin1());
        }
    });
    return boxes.value(0).text;
}

void TestMainForm::changingOneDigitAtATimeWithArrows()
{
    Window game; // the answer is 3861
    // From the first box, each guess changing one digit of the one before, then Lock On!.
    QStringList answers;
    // The first run ends on Lock On!, where the next ones begin. "R3L " goes right to Edit1, types
    // 3 over the 1 and steps back; "RR8LL " changes Edit2; "L1R " takes the short way left to
    // Edit4.
    for (const char *keys : {"1R4R6R2R ", "R3L ", "RR8LL ", "L1R "}) {
        answers << pressKeys(keys);
        game.reactivate();
    }
    // 1462 has the 6 in place and the 1 elsewhere; 3462, 3862 and 3861 then each put one more
    // digit in place.
    QCOMPARE(answers, (QStringList{"1Hit!1Graze!", "2Hit!0Graze!", "3Hit!0Graze!", "Bingo!"}));
    QCOMPARE(game.rows(), "1462:○●|3462:○○|3862:○○○|3861:○○○○");
}

void TestMainForm::resizing()
{
    Window game;
    QList<QRect> before;
    const QList<QWidget *> controls =
        game.form.centralWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls)
        before << control->geometry();

    const QSize designed = game.form.size();
    QCOMPARE(game.form.minimumSize(), designed); // no smaller size can hide a control
    game.form.resize(designed + QSize(200, 150));
    // The window system may apply a new size later, so the test waits for it before it compares
    // positions.
    QTRY_COMPARE_WITH_TIMEOUT(game.form.size(), designed + QSize(200, 150), windowTimeoutMs());
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), before[i]);

    // No two controls overlap.
    for (int i = 0; i < controls.size(); ++i) {
        // Starting at i + 1 takes each pair once and never sets a control against itself. Controls
        // that only touch do not intersect.
        for (int j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                QFAIL(qPrintable(controls[i]->objectName() + " overlaps " +
                                 controls[j]->objectName()));
        }
    }
}

KUROMINE_WINDOW_TEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
