// The settings file on disk: a read of what is there or not, a write that replaces the file
// whole, makes the folders it needs, keeps the file's permissions, and is refused without harm.
// (The text rules, on bytes, are in tst_profiletext.)

#include "runtime/error.h"
#include "runtime/inifile.h"

#include "files.h"

#include <QtTest>

using namespace kuromine;

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void readInteger_data();
    void readInteger();
    void writeInteger_data();
    void writeInteger();
    void writeKeepsPermissions();
    void refusedWrite_data();
    void refusedWrite();
    void noWriteOnAnUnreadRead();
};

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("content"); // a null array: no file at all
    QTest::addColumn<bool>("folder");        // a folder in the file's place
    QTest::addColumn<int>("value");

    QTest::newRow("no file") << QByteArray() << false << 10000;
    QTest::newRow("the file's score")
        << QByteArray("; x\r\n[Best]\r\nScore=0x1F\r\n") << false << 31;
    QTest::newRow("a folder in the file's place") << QByteArray() << true << 10000;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(int, value);

    const SettingsFile file(content);
    if (folder)
        QVERIFY(QDir().mkdir(file.path));
    QCOMPARE(TIniFile(file.name()).ReadInteger("Best", "Score", 10000), value);
}

void TestIniFile::writeInteger_data()
{
    QTest::addColumn<QString>("folders"); // missing folders between the temporary one and the file
    QTest::addColumn<QByteArray>("before"); // a null array: no file at all
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("no file") << QString() << QByteArray() << QByteArray("[Best]\r\nScore=5\r\n");
    QTest::newRow("a file replaced whole")
        << QString() << QByteArray("; クロミネ\n[Best]\nScore=7\n[X]\nA=1\n")
        << QByteArray("; クロミネ\n[Best]\nScore=5\n[X]\nA=1\n");
    QTest::newRow("missing folders made")
        << "share/kuromine" << QByteArray() << QByteArray("[Best]\r\nScore=5\r\n");
}

// The file holds what the text rules give, reads back, and nothing is left beside it.
void TestIniFile::writeInteger()
{
    QFETCH(QString, folders);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const SettingsFile file(before);
    const QString folder = folders.isEmpty() ? file.dir.path() : file.dir.filePath(folders);
    const QString path = folder + "/kuromine.ini";
    TIniFile ini(path.toStdString());
    ini.WriteInteger("Best", "Score", 5);
    QCOMPARE(readFile(path), after);
    QCOMPARE(ini.ReadInteger("Best", "Score", 10000), 5);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"kuromine.ini"}); // no temporary file left behind
}

void TestIniFile::writeKeepsPermissions()
{
    const SettingsFile file("[Best]\nScore=9\n");
    QVERIFY(
        QFile::setPermissions(file.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions before = QFile::permissions(file.path);

    TIniFile(file.name()).WriteInteger("Best", "Score", 5);
    QCOMPARE(QFile::permissions(file.path), before);
}

void TestIniFile::refusedWrite_data()
{
    QTest::addColumn<QString>("blocker"); // what stands where the file or its folder should be

    // Even root cannot create a file under a regular file, nor replace a folder with one.
    QTest::newRow("under a regular file") << "plain";
    QTest::newRow("folder in the file's place") << "kuromine.ini";
}

// The write fails with the path, reading still gives the default, and what was there stays.
void TestIniFile::refusedWrite()
{
    QFETCH(QString, blocker);

    const SettingsFile settings;
    const QString path = blocker == "plain" ? settings.underARegularFile() : settings.path;
    if (blocker != "plain")
        QVERIFY(QDir().mkpath(path + "/inside"));

    TIniFile file(path.toStdString());
    QCOMPARE(file.ReadInteger("Best", "Score", 10000), 10000);
    try {
        file.WriteInteger("Best", "Score", 5);
        QFAIL("the write succeeded");
    } catch (const PlatformError &error) {
        QCOMPARE(QString::fromStdString(error.message()), path + " に書き込めません");
    }
    if (blocker == "plain")
        QCOMPARE(readFile(settings.dir.filePath("plain")), QByteArray("not a folder\n"));
    else
        QVERIFY(QFileInfo(path + "/inside").isDir());
    QCOMPARE(settings.folder(), QStringList{blocker});
}

// A win compares its score with what it read. When the file was there but could not be read (on
// Windows: held open by another copy of the game while it replaced it), what was read is only the
// default: a write on that ground would put a worse score over a better one, so it is refused,
// even when the file can be read again by then.
void TestIniFile::noWriteOnAnUnreadRead()
{
    const SettingsFile file;
    QVERIFY(QDir().mkdir(file.path)); // nothing to read in the file's place
    TIniFile ini(file.name());
    QCOMPARE(ini.ReadInteger("Best", "Score", 10000), 10000);

    QVERIFY(QDir().rmdir(file.path));
    QVERIFY(writeFile(file.path, "[Best]\r\nScore=3\r\n"));
    try {
        ini.WriteInteger("Best", "Score", 5);
        QFAIL("the write succeeded");
    } catch (const PlatformError &error) {
        QCOMPARE(QString::fromStdString(error.message()), file.path + " に書き込めません");
    }
    QCOMPARE(file.content(), QByteArray("[Best]\r\nScore=3\r\n"));

    TIniFile again(file.name()); // the next operation reads it anew
    QCOMPARE(again.ReadInteger("Best", "Score", 10000), 3);
    again.WriteInteger("Best", "Score", 2);
    QCOMPARE(file.content(), QByteArray("[Best]\r\nScore=2\r\n"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
