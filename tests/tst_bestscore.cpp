/*
 * Exercises the store that keeps the best score in a settings file: reading it, recording a win
 * and clearing it. The data rows hold the file's exact bytes before and after, so line endings,
 * comments and foreign keys are checked along with the score. A null array means no file
 * beforehand, or no write expected afterwards. The last test points the store at a path that
 * cannot be written and checks that the error gets out while the value read earlier stays.
 */
#include "game/bestscore.h"
#include "runtime/error.h"

#include "files.h"

#include <QtTest>

using namespace kuromine;

namespace {

// Far enough from the present that a rewrite shows as a changed time even when the bytes come out
// the same.
const QDateTime kLongAgo(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

} // namespace

class TestBestScore : public QObject {
    Q_OBJECT

private slots:
    void recordWin_data();
    void recordWin();
    void clear_data();
    void clear();
    void refusedWriteKeepsWhatWasRead();
};

void TestBestScore::recordWin_data()
{
    QTest::addColumn<QByteArray>("before"); // a null array: no file
    QTest::addColumn<int>("score");
    // What bestScore() gives after the win is recorded: the value read before it, not the new one.
    // When 5 beats a stored 7 it is still 7.
    QTest::addColumn<int>("best");
    QTest::addColumn<QByteArray>("after"); // a null array: the file is left as it was

    QTest::newRow("first win ever creates the file")
        << QByteArray() << 7 << 10000 << QByteArray("[Best]\r\nScore=7\r\n");
    QTest::newRow("lower score is written")
        << QByteArray("[Best]\r\nScore=7\r\n") << 5 << 7 << QByteArray("[Best]\r\nScore=5\r\n");
    QTest::newRow("equal score writes nothing")
        << QByteArray("[Best]\r\nScore=7\r\n") << 7 << 7 << QByteArray();
    QTest::newRow("higher score writes nothing")
        << QByteArray("[Best]\r\nScore=7\r\n") << 9 << 7 << QByteArray();
    // With nothing stored the best counts as 10000, so 10000 only ties with it and no file
    // appears.
    QTest::newRow("10000 with nothing stored creates nothing")
        << QByteArray() << 10000 << 10000 << QByteArray();
    // 0x1F is 31, so 31 is a tie. Taken as no number, it would count as 10000 and 31 would be
    // written.
    QTest::newRow("hexadecimal best holds against 31")
        << QByteArray("[Best]\nScore=0x1F\n") << 31 << 31 << QByteArray();
    QTest::newRow("hexadecimal best beaten by 30")
        << QByteArray("[Best]\nScore=0x1F\n") << 30 << 31 << QByteArray("[Best]\nScore=30\n");
    QTest::newRow("value that is not a number counts as none")
        << QByteArray("[Best]\nScore=abc\n") << 12 << 10000 << QByteArray("[Best]\nScore=12\n");
    QTest::newRow("user's sections and keys survive")
        << QByteArray("; mine\n[Window]\nLeft=3\n[Best]\nScore=20\nName=me\n") << 4 << 20
        << QByteArray("; mine\n[Window]\nLeft=3\n[Best]\nScore=4\nName=me\n");
}

void TestBestScore::recordWin()
{
    QFETCH(QByteArray, before);
    QFETCH(int, score);
    QFETCH(int, best);
    QFETCH(QByteArray, after);

    const SettingsFile file(before);
    if (!before.isNull()) {
        // Setting the time needs an open file. ReadWrite keeps its bytes, where WriteOnly alone
        // would truncate them.
        QFile opened(file.path);
        QVERIFY(opened.open(QIODevice::ReadWrite));
        QVERIFY(opened.setFileTime(kLongAgo, QFileDevice::FileModificationTime));
    }

    BestScoreStore store(file.name());
    store.RecordWin(score);
    QCOMPARE(store.bestScore(), best);
    if (after.isNull()) {
        QCOMPARE(QFileInfo::exists(file.path), !before.isNull());
        if (!before.isNull()) {
            QCOMPARE(file.content(), before);
            QCOMPARE(QFileInfo(file.path).lastModified().toUTC(), kLongAgo); // not rewritten
        }
    } else {
        QCOMPARE(file.content(), after);
        // A fresh read sees the file just written: 5 over a stored 7 gives 5.
        QCOMPARE(store.ReadBestScore(), qMin(score, best));
    }
}

void TestBestScore::clear_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Clearing stores 10000 instead of removing the key, so it creates a file even where there was
    // none.
    QTest::newRow("no file") << QByteArray() << QByteArray("[Best]\r\nScore=10000\r\n");
    QTest::newRow("stored score") << QByteArray("[Best]\nScore=3\n[Other]\nA=1\n")
                                  << QByteArray("[Best]\nScore=10000\n[Other]\nA=1\n");
    QTest::newRow("already cleared")
        << QByteArray("[Best]\nScore=10000\n") << QByteArray("[Best]\nScore=10000\n");
}

void TestBestScore::clear()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const SettingsFile file(before);
    BestScoreStore store(file.name());
    store.ClearBestScore();
    QCOMPARE(file.content(), after);
    QCOMPARE(store.ReadBestScore(), 10000);
}

void TestBestScore::refusedWriteKeepsWhatWasRead()
{
    const SettingsFile file;
    const std::string path = file.underARegularFile().toStdString();

    BestScoreStore store(path);
    QCOMPARE(store.ReadBestScore(), 10000);
    // The two lambdas have different types; wrapping both in std::function lets one list hold
    // them.
    for (const auto &operation : {std::function<void()>([&] { store.RecordWin(3); }),
                                  std::function<void()>([&] { store.ClearBestScore(); })}) {
        try {
            operation();
            QFAIL("the write succeeded");
        } catch (const PlatformError &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QString::fromStdString(path) + " に書き込めません");
        }
    }
    // Neither refused operation may change the value held: the 3 that never reached the file must
    // not show up here.
    QCOMPARE(store.bestScore(), 10000);
}

QTEST_GUILESS_MAIN(TestBestScore)
#include "tst_bestscore.moc"
