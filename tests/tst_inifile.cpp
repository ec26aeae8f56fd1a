#include "runtime/error.h"
#include "runtime/inifile.h"

#include "files.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace kuromine;

namespace {

// The other sections of a Windows program's file: Shift_JIS names and values, whose second
// bytes include "\" and "]".
const QByteArray kShiftJisSection = "[\x90\xDD\x92\xE8]\r\n"            // [設定]
                                    "Name=\x83\x5C\x83\x74\x83\x67\r\n" // ソフト
                                    "Path=C:\\\x95\x5C\r\n";            // C:\表

// Several megabytes of other lines.
QByteArray manyLines()
{
    QByteArray lines = "[Notes]\r\n";
    for (int i = 0; lines.size() < 5 * 1024 * 1024; ++i)
        lines += "Line" + QByteArray::number(i) + "=" + QByteArray(90, 'x') + "\r\n";
    return lines;
}

} // namespace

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
    void fullDiskLeavesOldFile();
};

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("content"); // a null array: no file at all
    QTest::addColumn<int>("value");

    QTest::newRow("no file") << QByteArray() << 10000;
    QTest::newRow("empty file") << QByteArray("") << 10000;
    QTest::newRow("CRLF") << QByteArray("[Best]\r\nScore=7\r\n") << 7;
    QTest::newRow("LF") << QByteArray("[Best]\nScore=7\n") << 7;
    QTest::newRow("CR only") << QByteArray("[Best]\rScore=7\r") << 7;
    QTest::newRow("no final line ending") << QByteArray("[Best]\nScore=7") << 7;
    QTest::newRow("names in another case") << QByteArray("[bEST]\nSCORE=12\n") << 12;
    QTest::newRow("blanks around") << QByteArray("  [ Best ]  \n\t Score \t=  15 \t\n") << 15;
    QTest::newRow("comments and blank lines")
        << QByteArray("; kuromine\n\n[Best]\n; Score=3\n\nScore=8\n") << 8;
    QTest::newRow("other sections in Shift_JIS")
        << kShiftJisSection + "Score=2\r\n[Best]\r\nScore=9\r\n"
        << 9;
    QTest::newRow("hexadecimal 0x") << QByteArray("[Best]\nScore=0x1F\n") << 31;
    QTest::newRow("hexadecimal 0X") << QByteArray("[Best]\nScore=0X1f\n") << 31;
    QTest::newRow("0x alone") << QByteArray("[Best]\nScore=0x\n") << 10000;
    QTest::newRow("dollar hexadecimal") << QByteArray("[Best]\nScore=$10\n") << 16;
    QTest::newRow("not a number") << QByteArray("[Best]\nScore=abc\n") << 10000;
    QTest::newRow("empty value") << QByteArray("[Best]\nScore=\n") << 10000;
    QTest::newRow("bare key") << QByteArray("[Best]\nScore\n") << 10000;
    QTest::newRow("beyond 32 bits") << QByteArray("[Best]\nScore=4294967296\n") << 10000;
    QTest::newRow("key outside the section") << QByteArray("Score=5\n[Best]\nOther=1\n") << 10000;
    QTest::newRow("key in another section") << QByteArray("[Other]\nScore=5\n") << 10000;
    QTest::newRow("first key wins") << QByteArray("[Best]\nScore=3\nScore=4\n") << 3;
    QTest::newRow("section repeated") << QByteArray("[Best]\nA=1\n[X]\n[Best]\nScore=4\n") << 4;
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF[Best]\r\nScore=6\r\n") << 6;
    QTest::newRow("binary garbage") << QByteArray("\x00\xFF[Be\x00st]\x01\x02=\x80", 12) << 10000;
    QTest::newRow("several megabytes before the section") << manyLines() + "[Best]\r\nScore=7\r\n"
                                                          << 7;
    QTest::newRow("NUL bytes in other lines")
        << QByteArray("[Other]\nA=\0\0\n[Best]\nScore=7\n", 28) << 7;
    QTest::newRow("NUL in the section name") << QByteArray("[Be\0st]\nScore=7\n", 16) << 10000;
    QTest::newRow("NUL after the value") << QByteArray("[Best]\nScore=7\0\n", 16) << 10000;
    QTest::newRow("line of 100 000 characters before the key")
        << "[Best]\n; " + QByteArray(100000, 'x') + "\nScore=7\n"
        << 7;
    QTest::newRow("value of 100 000 digits") << "[Best]\nScore=" + QByteArray(100000, '1') << 10000;
    QTest::newRow("UTF-8 BOM, LF, no final line ending")
        << QByteArray("\xEF\xBB\xBF[Best]\nScore=6") << 6;
    QTest::newRow("BOM bytes after the start are text")
        << QByteArray("[Other]\n\xEF\xBB\xBF[Best]\nScore=6\n") << 10000;
    QTest::newRow("mixed line endings") << QByteArray("[A]\r\nx=1\n[Best]\rScore=9\r\nz=2") << 9;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, content);
    QFETCH(int, value);

    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
    if (!content.isNull())
        QVERIFY(writeFile(path, content));
    QCOMPARE(TIniFile(path.toStdString()).ReadInteger("Best", "Score", 10000), value);
}

void TestIniFile::writeInteger_data()
{
    QTest::addColumn<QByteArray>("before"); // a null array: no file at all
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("no file") << QByteArray() << QByteArray("[Best]\r\nScore=5\r\n");
    QTest::newRow("empty file") << QByteArray("") << QByteArray("[Best]\r\nScore=5\r\n");
    QTest::newRow("value replaced, LF kept")
        << QByteArray("[Best]\nScore=7\n") << QByteArray("[Best]\nScore=5\n");
    QTest::newRow("case and blanks kept") << QByteArray("[best]\r\n  SCORE = 10000  \r\n")
                                          << QByteArray("[best]\r\n  SCORE = 5  \r\n");
    QTest::newRow("key added at the end of its section")
        << QByteArray("[Best]\r\nName=x\r\n\r\n[Other]\r\nA=1\r\n")
        << QByteArray("[Best]\r\nName=x\r\nScore=5\r\n\r\n[Other]\r\nA=1\r\n");
    QTest::newRow("key added to a section at the end without line ending")
        << QByteArray("[Best]") << QByteArray("[Best]\r\nScore=5");
    QTest::newRow("section added at the end in the file's line ending")
        << QByteArray("[Other]\nA=1\n") << QByteArray("[Other]\nA=1\n[Best]\nScore=5\n");
    QTest::newRow("section added after a last line without ending")
        << QByteArray("[Other]\nA=1") << QByteArray("[Other]\nA=1\n[Best]\nScore=5\n");
    QTest::newRow("Shift_JIS sections untouched")
        << kShiftJisSection + "[Best]\r\nScore=9\r\n; \x83\x5C\r\n"
        << kShiftJisSection + "[Best]\r\nScore=5\r\n; \x83\x5C\r\n";
    QTest::newRow("mixed line endings kept") << QByteArray("[A]\r\nx=1\n[Best]\rScore=9\r\nz=2")
                                             << QByteArray("[A]\r\nx=1\n[Best]\rScore=5\r\nz=2");
    QTest::newRow("bare key gets its value")
        << QByteArray("[Best]\nScore\n") << QByteArray("[Best]\nScore=5\n");
    QTest::newRow("UTF-8 BOM kept") << QByteArray("\xEF\xBB\xBF[Best]\r\nScore=6\r\n")
                                    << QByteArray("\xEF\xBB\xBF[Best]\r\nScore=5\r\n");
    QTest::newRow("only the first of two keys")
        << QByteArray("[Best]\nScore=3\nScore=4\n") << QByteArray("[Best]\nScore=5\nScore=4\n");
    QTest::newRow("several megabytes around the key kept")
        << manyLines() + "[Best]\r\nScore=9\r\n" + manyLines()
        << manyLines() + "[Best]\r\nScore=5\r\n" + manyLines();
    QTest::newRow("NUL bytes kept") << QByteArray("[Other]\nA=\0\0\n[Best]\nScore=7\n", 28)
                                    << QByteArray("[Other]\nA=\0\0\n[Best]\nScore=5\n", 28);
    QTest::newRow("value with a NUL replaced")
        << QByteArray("[Best]\nScore=7\0\n", 16) << QByteArray("[Best]\nScore=5\n");
    QTest::newRow("line of 100 000 characters kept")
        << "[Best]\r\nScore=9\r\n; " + QByteArray(100000, 'x') + "\r\n"
        << "[Best]\r\nScore=5\r\n; " + QByteArray(100000, 'x') + "\r\n";
    QTest::newRow("value of 100 000 digits replaced")
        << "[Best]\nScore=" + QByteArray(100000, '1') + "\n"
        << QByteArray("[Best]\nScore=5\n");
    QTest::newRow("UTF-8 BOM alone")
        << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBF[Best]\r\nScore=5\r\n");
    QTest::newRow("UTF-8 BOM, section added in the file's LF")
        << QByteArray("\xEF\xBB\xBF[Other]\nA=1\n")
        << QByteArray("\xEF\xBB\xBF[Other]\nA=1\n[Best]\nScore=5\n");
    QTest::newRow("mixed line endings, key added in the first one")
        << QByteArray("[Best]\nA=1\r\n[Other]\rB=2\r\n")
        << QByteArray("[Best]\nA=1\r\nScore=5\n[Other]\rB=2\r\n");
    QTest::newRow("no final line ending after the value")
        << QByteArray("[Best]\r\nScore=9") << QByteArray("[Best]\r\nScore=5");
}

void TestIniFile::writeInteger()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
    if (!before.isNull())
        QVERIFY(writeFile(path, before));
    TIniFile file(path.toStdString());
    file.WriteInteger("Best", "Score", 5);
    QCOMPARE(readFile(path), after);
    QCOMPARE(file.ReadInteger("Best", "Score", 10000), 5);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"kuromine.ini"}); // no temporary file left behind
}

void TestIniFile::writeKeepsPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
    QVERIFY(writeFile(path, "[Best]\nScore=9\n"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions before = QFile::permissions(path);

    TIniFile(path.toStdString()).WriteInteger("Best", "Score", 5);
    QCOMPARE(QFile::permissions(path), before);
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

    QTemporaryDir dir;
    const QString path = dir.filePath(blocker == "plain" ? "plain/kuromine.ini" : "kuromine.ini");
    if (blocker == "plain")
        QVERIFY(writeFile(dir.filePath("plain"), "not a folder\n"));
    else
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
        QCOMPARE(readFile(dir.filePath("plain")), QByteArray("not a folder\n"));
    else
        QVERIFY(QFileInfo(path + "/inside").isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{blocker});
}

void TestIniFile::fullDiskLeavesOldFile()
{
#ifdef Q_OS_UNIX
    // A file size limit makes every write past it fail as a full disk would, without privileges.
    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
    const QByteArray before = "[Other]\nNote=" + QByteArray(4000, 'x') + "\n[Best]\nScore=10000\n";
    QVERIFY(writeFile(path, before));

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool threw = false;
    try {
        TIniFile(path.toStdString()).WriteInteger("Best", "Score", 5);
    } catch (const PlatformError &) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(threw);
    QCOMPARE(readFile(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"kuromine.ini"});
#else
    QSKIP("needs a file size limit");
#endif
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
