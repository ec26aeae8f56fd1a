/*
 * Checks the high score window: its look, the score it shows, and its clear and close buttons.
 * Each test gives the form a settings file of its own, and drives it through real clicks. The
 * score is read when the window goes from hidden to shown, so the label can lag behind the file
 * while the window stays open. A clear that cannot be written is reported in a message box.
 */
#include "gui/showing.h"
#include "ui/hiscore.h"

#include "files.h"
#include "messageboxes.h"
#include "windowtest.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace kuromine;

namespace {

// Ties a form to one settings file and reaches its controls by object name.
struct Window {
    explicit Window(const QString &settingsFile) : form(settingsFile.toStdString()) {}

    // Looked up anew on each call, so it gives the label's text as it is now.
    QString shown() const { return control<QLabel>(&form, "Label2")->text(); }
    QPushButton *button(const char *name) const { return control<QPushButton>(&form, name); }

    TForm2 form;
};

} // namespace

class TestHiScore : public QObject {
    Q_OBJECT

private slots:
    void look();
    void showsStoredScore_data();
    void showsStoredScore();
    void readsOnlyWhenShownFromHidden();
    void clearWritesButKeepsLabel();
    void refusedClear();
};

void TestHiScore::look()
{
    const SettingsFile file;
    Window window(file.path);
    TForm2 &form = window.form;
    QCOMPARE(form.windowTitle(), "ハイスコア");
    // It must be a window of its own, not a child drawn inside another.
    QVERIFY(form.isWindow());
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 128, 0));
    QCOMPARE(form.size(), QSize(295, 124)); // the designed 303 x 151 less a Windows frame

    const auto *label1 = control<QLabel>(&form, "Label1");
    QCOMPARE(label1->text(), "現在のハイスコア");
    QCOMPARE(label1->pos(), QPoint(13, 13));
    QCOMPARE(label1->font().pixelSize(), 20);
    QCOMPARE(label1->palette().color(QPalette::WindowText),
             QGuiApplication::palette().color(QPalette::Base));
    const auto *label2 = control<QLabel>(&form, "Label2");
    QCOMPARE(label2->pos(), QPoint(64, 38));
    QCOMPARE(label2->font().pixelSize(), 13);

    QCOMPARE(window.button("Button1")->text(), "ハイスコアのクリア(&C)");
    QCOMPARE(window.button("Button1")->geometry(), QRect(13, 70, 116, 20));
    QCOMPARE(window.button("Button2")->text(), "閉じる(&X)");
    QCOMPARE(window.button("Button2")->geometry(), QRect(154, 70, 60, 20));
    // The Tab order starts at the clear button and goes on to the close button.
    QCOMPARE(form.nextInFocusChain(), window.button("Button1"));
    QCOMPARE(window.button("Button1")->nextInFocusChain(), window.button("Button2"));
}

void TestHiScore::showsStoredScore_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("shown");

    // With no file the window shows 10000, the same as after a clear, so the two cannot be told
    // apart here.
    QTest::newRow("no file") << QByteArray() << "10000";
    QTest::newRow("after a first win") << QByteArray("[Best]\r\nScore=7\r\n") << "7";
    QTest::newRow("hexadecimal") << QByteArray("[Best]\nScore=0x1F\n") << "31";
    QTest::newRow("not a number") << QByteArray("[Best]\nScore=abc\n") << "10000";
    QTest::newRow("cleared") << QByteArray("[Best]\nScore=10000\n") << "10000";
}

void TestHiScore::showsStoredScore()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, shown);

    const SettingsFile file(content);
    Window window(file.path);
    window.form.show();
    QCOMPARE(window.shown(), shown);
    const auto *label = control<QLabel>(&window.form, "Label2");
    QVERIFY(label->width() >= label->sizeHint().width()); // sized to its text
}

void TestHiScore::readsOnlyWhenShownFromHidden()
{
    const SettingsFile file("[Best]\nScore=7\n");
    Window window(file.path);
    Show(&window.form);
    QCOMPARE(window.shown(), "7");

    // Changing the file behind the open window makes a second read visible: the label would turn
    // to 3.
    QVERIFY(writeFile(file.path, "[Best]\nScore=3\n"));
    Show(&window.form); // already open: brought forward, not read again
    QCOMPARE(window.shown(), "7");

    QTest::mouseClick(window.button("Button2"), Qt::LeftButton); // 閉じる hides it
    QVERIFY(!window.form.isVisible());
    // The form was only hidden, so the same object is shown again, and this time it reads the 3.
    Show(&window.form);
    QCOMPARE(window.shown(), "3");
}

void TestHiScore::clearWritesButKeepsLabel()
{
    const SettingsFile file("[Best]\nScore=7\n");
    Window window(file.path);
    window.form.show();

    // A clear that succeeds does so silently, with no question and no confirmation.
    QCOMPARE(
        collectBoxes([&] { QTest::mouseClick(window.button("Button1"), Qt::LeftButton); }).size(),
        0);
    QCOMPARE(file.content(), QByteArray("[Best]\nScore=10000\n"));
    // The file already holds 10000, but the label keeps the 7 it read on showing; it would change
    // only after a hide and a new show.
    QCOMPARE(window.shown(), "7");
    QVERIFY(window.form.isVisible());
}

void TestHiScore::refusedClear()
{
    const SettingsFile file;
    // Writing here must fail, while reading only finds no score, so the window still opens and
    // shows 10000.
    const QString path = file.underARegularFile();
    Window window(path);
    window.form.show();

    const QList<SeenBox> boxes =
        collectBoxes([&] { QTest::mouseClick(window.button("Button1"), Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    // The box shows the report text, so the message ends in a dot that the thrown error does not
    // carry.
    QCOMPARE(boxes[0].text, path + " に書き込めません.");
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].title, "クロミネ");
    // The failure must end with the message box: the form stays open and its label unchanged.
    QVERIFY(window.form.isVisible());
    QCOMPARE(window.shown(), "10000");
}

KUROMINE_WINDOW_TEST_MAIN(TestHiScore)
#include "tst_hiscore.moc"
