// The faces the player gets: each font resolves to the face the game asks for, which has every
// character of its texts; the headings have a face of their own, or the plain texts' gothic where
// no round font is installed, never one the system picks for an unknown name. CTest runs this
// suite twice: on the machine's fonts, and with the gothic as the only font
// (fonts-gothic-only.conf, KUROMINE_FONTS=gothic-only).

#include "gui/look.h"
#include "ui/HelpDesk.h"
#include "ui/hiscore.h"
#include "ui/mainform.h"
#include "ui/program.h"
#include "ui/rule.h"

#include "windowtest.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

using namespace kuromine;

class TestLook : public QObject {
    Q_OBJECT

private slots:
    void fonts_data();
    void fonts();
    void layoutsNameKnownLooks();
};

void TestLook::fonts_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("round");

    QTest::newRow("plain text") << gothicFont(12) << 12 << false;
    QTest::newRow("digit box") << gothicFont(24) << 24 << false;
    QTest::newRow("heading") << roundFont(20) << 20 << true;
    QTest::newRow("underlined heading") << roundFont(20, true) << 20 << true;
}

void TestLook::fonts()
{
    QFETCH(QFont, font);
    QFETCH(int, pixelSize);
    QFETCH(bool, round);

    const QString face = QFontInfo(font).family();
    const QString plainFace = QFontInfo(gothicFont(12)).family();
    const bool gothicOnly = qEnvironmentVariable("KUROMINE_FONTS") == "gothic-only";
    qInfo("%s resolves to %s; the plain texts' face is %s", qPrintable(font.family()),
          qPrintable(face), qPrintable(plainFace));

    QCOMPARE(face, font.family()); // no substitute stands in
    QCOMPARE(font.pixelSize(), pixelSize);
    if (round && gothicOnly)
        QCOMPARE(face, plainFace);
    else if (round)
        QVERIFY2(face != plainFace, "the headings have no round face");
    const QFontMetrics metrics(font);
    for (const QChar c :
         QString("クロミネ現在のハイスコア数字が重複しています○●…０１２３456789！＼"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString("no %1 in %2").arg(c).arg(face)));
}

// Every face and colour a layout names is look.json's or the system's: a misspelt one would
// leave its control in the plain font or the system's colours.
void TestLook::layoutsNameKnownLooks()
{
    QTemporaryDir folder;
    const Program program(folder.filePath("kuromine.ini").toStdString());
    int named = 0;
    for (QWidget *window : QList<QWidget *>{program.Form1.get(), program.Form2.get(),
                                            program.AboutBox.get(), program.Form3.get()}) {
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (const QWidget *widget : widgets) {
            const QString where = window->objectName() + "." + widget->objectName() + ": ";
            const QVariant face = widget->property("face");
            if (face.isValid()) {
                ++named;
                QVERIFY2(!faceFont(face.toString(), 12).family().isEmpty(),
                         qPrintable(where + face.toString()));
            }
            for (const char *colour : {"textColour", "pageTextColour", "ground"}) {
                const QVariant name = widget->property(colour);
                if (name.isValid()) {
                    ++named;
                    QVERIFY2(namedColour(name.toString()).isValid(),
                             qPrintable(where + name.toString()));
                }
            }
        }
    }
    QVERIFY(named > 0);
}

KUROMINE_WINDOW_TEST_MAIN(TestLook)
#include "tst_look.moc"
