// The game's fonts: the Windows families where they are installed, the stand-ins where not, and
// for the headings the gothic where no round font is installed at all. CTest runs this suite
// twice: on the machine's fonts, and with the gothic as the only font (fonts-gothic-only.conf).

#include "gui/look.h"

#include "windowtest.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

using namespace kuromine;

namespace {

// The first of the families that is installed, or none.
QString firstInstalled(const QStringList &families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : families) {
        if (installed.contains(family))
            return family;
    }
    return {};
}

} // namespace

class TestLook : public QObject {
    Q_OBJECT

private slots:
    void fonts_data();
    void fonts();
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

// Each font is an installed family that has every character of the game's texts itself.
void TestLook::fonts()
{
    QFETCH(QFont, font);
    QFETCH(int, pixelSize);
    QFETCH(bool, round);

    const QString gothic = firstInstalled({"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic"});
    QVERIFY2(!gothic.isEmpty(), "no gothic font (Debian: fonts-ipafont-gothic)");
    const QString roundFamily =
        firstInstalled({"HG丸ｺﾞｼｯｸM-PRO", "HGMaruGothicMPRO", "MotoyaLMaru"});
    const QString expected = round && !roundFamily.isEmpty() ? roundFamily : gothic;
    qInfo("%s, on a machine whose round font is %s", qPrintable(font.family()),
          roundFamily.isEmpty() ? "missing" : qPrintable(roundFamily));

    QCOMPARE(font.family(), expected);
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(QFontInfo(font).family(), expected); // no substitute stands in
    const QFontMetrics metrics(font);
    for (const QChar c :
         QString("クロミネ現在のハイスコア数字が重複しています○●…０１２３456789！＼"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString("no %1 in %2").arg(c).arg(font.family())));
}

KUROMINE_WINDOW_TEST_MAIN(TestLook)
#include "tst_look.moc"
