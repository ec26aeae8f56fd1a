/*
 * Checks the version box against its design: frame, colours, positions, icon pixels and label
 * texts, and that OK closes it by click or by Enter. Each test builds its own box and finds the
 * controls by object name. What depends on the display, such as the centring and the fitted
 * labels, is looked at only after the box is shown.
 */
#include "ui/HelpDesk.h"

#include "windowtest.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

class TestHelpDesk : public QObject {
    Q_OBJECT

private slots:
    void frameAndLook();
    void labels_data();
    void labels();
    void okHides_data();
    void okHides();
};

void TestHelpDesk::frameAndLook()
{
    TAboutBox box;
    QCOMPARE(box.windowTitle(), "バージョン情報");
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
    QCOMPARE(box.size(), QSize(298, 213));
    // Minimum and maximum equal to the size are what keep the user from resizing the box.
    QCOMPARE(box.minimumSize(), QSize(298, 213));
    QCOMPARE(box.maximumSize(), QSize(298, 213));
    QCOMPARE(box.palette().color(QPalette::Window), QColor(0, 128, 0));
    QVERIFY(!box.windowIcon().isNull());
    QVERIFY(!box.isModal());

    const auto *panel = control<QFrame>(&box, "Panel1");
    QCOMPARE(panel->geometry(), QRect(8, 8, 281, 161));
    QCOMPARE(panel->frameShadow(), QFrame::Sunken); // a lowered outer and raised inner bevel
    QCOMPARE(panel->frameShape(), QFrame::Box);
    const auto *icon = control<QLabel>(&box, "ProgramIcon");
    QCOMPARE(icon->parentWidget(), panel);
    // Relative to the panel, which itself starts at (8, 8), so the icon sits at (32, 24) in the
    // window.
    QCOMPARE(icon->geometry(), QRect(24, 16, 32, 32));

    const auto *ok = control<QPushButton>(&box, "OKButton");
    QCOMPARE(ok->text(), "OK");
    // Centred across the box: (298 - 75) / 2 is 111 in whole pixels.
    QCOMPARE(ok->geometry(), QRect(111, 180, 75, 25));
    QVERIFY(ok->isDefault());

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, windowTimeoutMs()));
    // The picture is the program icon: green 数 on a clear ground.
    const QImage picture = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // The loop below reads 32 by 32 pixels, so the size has to be right first.
    QCOMPARE(picture.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            colours.insert(picture.pixel(x, y));
    }
    // Exactly two colours: a smoothed edge would add half-transparent greens and fail.
    QCOMPARE(colours, (QSet<QRgb>{qRgba(0, 255, 0, 255), qRgba(0, 0, 0, 0)}));
    const QPoint offset = box.frameGeometry().center() - box.screen()->availableGeometry().center();
    // The length is the sum of both distances; 2 leaves room for the rounding of each centre to
    // whole pixels.
    QVERIFY2(offset.manhattanLength() <= 2, "centred on the screen");
}

void TestHelpDesk::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QColor>("colour");

    // clang-format off
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    // Two labels take the palette's base colour, read at run time so the row holds under any
    // theme; the version is fixed white.
    QTest::newRow("product") << "ProductName" << "クロミネ" << QPoint(88, 16) << 20 << window;
    QTest::newRow("version") << "Version" << "Version1.0.0.0" << QPoint(88, 40) << 16 << QColor(255, 255, 255);
    QTest::newRow("maker") << "Copyright" << "(C) クロミネ作者一同" << QPoint(8, 80) << 13 << window;
    // clang-format on
}

void TestHelpDesk::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QPoint, position);
    QFETCH(int, pixelSize);
    QFETCH(QColor, colour);

    TAboutBox box;
    box.show(); // labels are fitted to their text when the window first shows
    const auto *label = control<QLabel>(&box, name);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), position);
    QCOMPARE(label->parentWidget()->objectName(), "Panel1");
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    // The label must be wide enough not to cut its text, yet stay inside the panel.
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
}

void TestHelpDesk::okHides_data()
{
    QTest::addColumn<bool>("byKey"); // Enter presses the default button
    QTest::newRow("click") << false;
    QTest::newRow("enter") << true;
}

void TestHelpDesk::okHides()
{
    QFETCH(bool, byKey);

    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, windowTimeoutMs()));
    // Enter goes to the box, not the button, so it closes only if the default button answers for
    // the window.
    if (byKey)
        QTest::keyClick(&box, Qt::Key_Return);
    else
        QTest::mouseClick(control<QPushButton>(&box, "OKButton"), Qt::LeftButton);
    // No wait is needed, as the simulated input is handled before the call returns.
    QVERIFY(!box.isVisible());
}

KUROMINE_WINDOW_TEST_MAIN(TestHelpDesk)
#include "tst_helpdesk.moc"
