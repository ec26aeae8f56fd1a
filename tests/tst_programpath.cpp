// The program's own paths: the settings file's name beside the program is the program's with
// its extension replaced.

#include "runtime/programpath.h"

#include <QtTest>

using namespace kuromine;

class TestProgramPath : public QObject {
    Q_OBJECT

private slots:
    void changeFileExt_data();
    void changeFileExt();
};

void TestProgramPath::changeFileExt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("changed");

    // clang-format off
    QTest::newRow("extension replaced") << "/opt/game/game.exe" << "/opt/game/game.ini";
    QTest::newRow("no extension") << "/opt/game/kuromine" << "/opt/game/kuromine.ini";
    QTest::newRow("dot in a folder name") << "/opt/v1.0/kuromine" << "/opt/v1.0/kuromine.ini";
    QTest::newRow("last dot counts") << "/opt/a.b.c" << "/opt/a.b.ini";
    QTest::newRow("trailing dot") << "/opt/kuromine." << "/opt/kuromine.ini";
    QTest::newRow("bare name") << "kuromine" << "kuromine.ini";
    QTest::newRow("japanese folder") << "/home/u/ゲーム フォルダ/kuromine"
                                     << "/home/u/ゲーム フォルダ/kuromine.ini";
#ifdef _WIN32
    // Windows separates with "\" as well, which elsewhere is part of a name.
    QTest::newRow("dot in a folder name, backslashes") << "C:\\Games\\v1.0\\kuromine"
                                                       << "C:\\Games\\v1.0\\kuromine.ini";
#endif
    // clang-format on
}

void TestProgramPath::changeFileExt()
{
    QFETCH(QString, path);
    QFETCH(QString, changed);
    QCOMPARE(QString::fromStdString(ChangeFileExt(path.toStdString(), ".ini")), changed);
}

QTEST_GUILESS_MAIN(TestProgramPath)
#include "tst_programpath.moc"
