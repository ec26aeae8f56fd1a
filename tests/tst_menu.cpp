/*
 * Starts the program with its windows wired together and checks that the menu items open the right
 * ones, that these leave the main window usable, and that Exit1 ends the message loop while they
 * are still open. Each test and data row has its own Started, so windows opened in one are not
 * seen in another.
 */
#include "gamewindow.h"
#include "messageboxes.h"
#include "startedprogram.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace kuromine;

namespace {

// The program started with the answer 3861 and no settings file yet.
struct Started : StartedProgram {
    Started() : StartedProgram({}, cycling({3, 8, 6, 1})) {}
    void choose(const QString &item) { control<QAction>(&Form1, item)->trigger(); }
};

} // namespace

class TestMenu : public QObject {
    Q_OBJECT

private slots:
    void itemsShowTheirWindows_data();
    void itemsShowTheirWindows();
    void allOpenTogetherAndMainStaysUsable();
    void closingMainEndsTheProgram();
};

void TestMenu::itemsShowTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");

    // clang-format off
    QTest::newRow("high score") << "H1" << "ハイスコア";
    QTest::newRow("rules") << "R1" << "やり方";
    QTest::newRow("version") << "About1" << "バージョン情報";
    // clang-format on
}

void TestMenu::itemsShowTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, title);

    Started program;
    const QList<QWidget *> windows{&program.Form2, &program.Form3, &program.AboutBox};
    for (QWidget *window : windows)
        QVERIFY(!window->isVisible()); // created at start-up, hidden

    program.choose(item);
    QWidget *shown = nullptr;
    for (QWidget *window : windows) {
        if (window->isVisible())
            shown = window;
    }
    // Stops here when the item opened nothing, before the pointer is used; the title then tells
    // whether it was the right window.
    QVERIFY(shown);
    QCOMPARE(shown->windowTitle(), title);
    QCOMPARE(shown->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());

    shown->close(); // only hides it
    QVERIFY(!shown->isVisible());
    // The same window must come back: it is a member of the program, so closing it must not delete
    // it.
    program.choose(item);
    QVERIFY(shown->isVisible());
}

void TestMenu::allOpenTogetherAndMainStaysUsable()
{
    Started program;
    for (const char *item : {"H1", "R1", "About1"})
        program.choose(item);
    QVERIFY(program.Form2.isVisible() && program.Form3.isVisible() && program.AboutBox.isVisible());

    // The game goes on beside them.
    const char *digits[] = {"0", "1", "2", "3"};
    for (int p = 0; p < 4; ++p) {
        control<QLineEdit>(&program.Form1, QString("Edit%1").arg(p + 1))->setText(digits[p]);
    }
    const QList<SeenBox> boxes = collectBoxes([&] {
        QTest::mouseClick(control<QPushButton>(&program.Form1, "Button1"), Qt::LeftButton);
    });
    QCOMPARE(boxes.size(), 1);
    // In 0123 the 1 and the 3 belong to 3861 but stand elsewhere: two grazes, no hit.
    QCOMPARE(boxes[0].text, "0Hit!2Graze!");
    QCOMPARE(program.Form1.game().tryCount(), 2);
}

void TestMenu::closingMainEndsTheProgram()
{
    Started program;
    // The other windows stay open, so the loop must end without the player closing them first.
    program.choose("H1");
    program.choose("R1");
    program.choose("About1");

    bool timedOut = false;
    // Fires only once exec() is running; a quit before that would have no effect and the loop
    // would go on.
    QTimer::singleShot(0, [&] { program.choose("Exit1"); });
    QTimer::singleShot(5000, [&] {
        timedOut = true;
        QApplication::quit();
    });
    QApplication::exec(); // the message loop, as the program runs it
    QVERIFY2(!timedOut, "the loop went on with the main window closed");
    QVERIFY(!program.Form1.isVisible());
}

KUROMINE_WINDOW_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
