// Faults of the settings file that take more than one process, on every system: where the file
// lies for the portable program and for an installed copy, a program folder named in Japanese,
// and two copies of the game writing at once. (The system's own
// mechanisms, such as permissions and links, are in tst_settingsfaults_linux and
// tst_settingsfaults_windows; faults of the file's content are in tst_inifile.)

#include "game/bestscore.h"

#include "files.h"
#include "settingsfaults.h"

using namespace kuromine;

namespace {

// Whether replacing a file fails while another process has it open: on Windows it does.
#ifdef Q_OS_WIN
constexpr bool kOpenFileBlocksReplace = true;
#else
constexpr bool kOpenFileBlocksReplace = false;
#endif

// Where the system says the player's data folder is.
#ifdef Q_OS_WIN
const QString kDataFolderVariable = QStringLiteral("APPDATA");
#else
const QString kDataFolderVariable = QStringLiteral("XDG_DATA_HOME");
#endif

} // namespace

class TestSettingsFaults : public QObject {
    Q_OBJECT

private slots:
    void settingsPlace_data();
    void settingsPlace();
    void japaneseProgramFolder_data();
    void japaneseProgramFolder();
    void twoCopiesWinAtOnce();
    void betterScoreSurvives();
    void lockLeftByACrash();
};

void TestSettingsFaults::settingsPlace_data()
{
    QTest::addColumn<QString>("place");    // as the build chooses it
    QTest::addColumn<bool>("dataRefused"); // the data folder lies under a regular file

    QTest::newRow("portable: beside the program") << "beside" << false;
    QTest::newRow("portable: beside the program, whatever the data folder") << "beside" << true;
    QTest::newRow("installed: per user, though the program's folder is writable")
        << "per-user" << false;
    QTest::newRow("installed: a refused data folder is the one named") << "per-user" << true;
}

// The portable program keeps its settings file beside itself, named after itself; an installed
// copy keeps it in the player's data folder, made at the first write, and never touches the
// other place.
void TestSettingsFaults::settingsPlace()
{
    QFETCH(QString, place);
    QFETCH(bool, dataRefused);

    OpenFolder base;
    QVERIFY(QDir().mkpath(base.filePath("game")));
    Probe probe{base.filePath("game/kuromine" PROGRAM_SUFFIX), {}};
    QVERIFY(installProbe(probe.program));
    if (dataRefused)
        QVERIFY(writeFile(base.filePath("home"), "not a folder\n"));
    const QString data = base.filePath("home/data");
    const QStringList environment = {kDataFolderVariable + "=" + QDir::toNativeSeparators(data)};
    const QString path =
        place == "beside" ? base.filePath("game/kuromine.ini") : data + "/kuromine/kuromine.ini";
    const bool refusal = place == "per-user" && dataRefused;
    const auto probeRun = [&](const QStringList &arguments) {
        return probe.run(QStringList{"--place=" + place} + arguments, environment);
    };

    QCOMPARE(probeRun({"path"}), QStringList{QDir::toNativeSeparators(path)});
    QCOMPARE(probeRun({"win", "7"}),
             (QStringList{"best 10000", refusal ? refused(QDir::toNativeSeparators(path)) : "ok"}));
    QCOMPARE(probeRun({"read"}), QStringList{refusal ? "score 10000" : "score 7"});
    if (!refusal)
        QCOMPARE(readFile(path), QByteArray("[Best]\r\nScore=7\r\n"));
    QStringList inProgramFolder{"kuromine" PROGRAM_SUFFIX};
    if (place == "beside")
        inProgramFolder << "kuromine.ini";
    QCOMPARE(entries(base.filePath("game")), inProgramFolder);
    QCOMPARE(QFileInfo::exists(data), place == "per-user" && !dataRefused);
    if (place == "per-user" && !refusal) // nor the lock beside it
        QCOMPARE(entries(QFileInfo(path).path()), QStringList{QFileInfo(path).fileName()});
}

void TestSettingsFaults::japaneseProgramFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("locale");

    // The program's own name as the system gives it: kuromine.exe on Windows.
    const QString kuromine = QStringLiteral("kuromine" PROGRAM_SUFFIX);
    QTest::newRow("ゲーム フォルダ, UTF-8 locale")
        << "ゲーム フォルダ" << kuromine << "kuromine.ini"
        << "C.UTF-8";
    QTest::newRow("ゲーム フォルダ, no locale") << "ゲーム フォルダ" << kuromine << "kuromine.ini"
                                                << "C";
    QTest::newRow("Japanese program name with an extension") << "ゲーム フォルダ/v1.0"
                                                             << "クロミネ ゲーム.bin"
                                                             << "クロミネ ゲーム.ini"
                                                             << "C";
}

// The program copied into a folder whose name has Japanese characters and spaces finds its
// settings file beside itself, records a win there and reads it back.
void TestSettingsFaults::japaneseProgramFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, program);
    QFETCH(QString, settings);
    QFETCH(QString, locale);

    OpenFolder base;
    QVERIFY(QDir().mkpath(base.filePath(folder)));
    Probe probe{base.filePath(folder + "/" + program), {}};
    QVERIFY(installProbe(probe.program));
    const QString path = base.filePath(folder + "/" + settings);
    const QStringList environment = {"LC_ALL=" + locale, "LANG=" + locale};

    QCOMPARE(probe.run({"path"}, environment), QStringList{QDir::toNativeSeparators(path)});
    QCOMPARE(probe.run({"win", "7"}, environment), (QStringList{"best 10000", "ok"}));
    QCOMPARE(readFile(path), QByteArray("[Best]\r\nScore=7\r\n"));
    QCOMPARE(probe.run({"read"}, environment), QStringList{"score 7"});
    QCOMPARE(probe.run({"win", "9"}, environment), (QStringList{"best 7", "ok"}));
    QCOMPARE(readFile(path), QByteArray("[Best]\r\nScore=7\r\n"));
    QCOMPARE(entries(base.filePath(folder)), (QStringList{program, settings}));
}

// Two copies of the game in one folder, each winning and clearing again and again into the
// same file, while the file is read all the time: every read finds the whole file (one of the
// values written, every other line intact), and at the end it holds the value one of the two
// copies wrote last. POSIX replaces a file that others have open; Windows refuses while any
// process has it open (Qt opens files without FILE_SHARE_DELETE), and the player is told so.
void TestSettingsFaults::twoCopiesWinAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
    const QByteArray before = kOtherLines + "[Best]\r\nScore=10000\r\n; " + QByteArray(5000, '~') +
                              "\r\n[\x90\xDD\x92\xE8]\r\nName=\x83\x5C\r\n";
    QVERIFY(writeFile(path, before));
    const QByteArray head = kOtherLines + "[Best]\r\nScore=";
    const QByteArray tail = before.mid(before.indexOf("\r\n; "));

    const int rounds = 500;
    QProcess first, second;
    first.start(SETTINGSPROBE, {"race", path, QString::number(rounds), "100"});
    second.start(SETTINGSPROBE, {"race", path, QString::number(rounds), "200"});
    QVERIFY(first.waitForStarted() && second.waitForStarted());
    const auto stop = qScopeGuard([&] { // on a failure, before they are destroyed
        for (QProcess *copy : {&first, &second}) {
            copy->kill();
            copy->waitForFinished();
        }
    });

    // The value between the lines before and after it.
    const auto valueIn = [&](const QByteArray &content) {
        return content.mid(head.size(), content.size() - head.size() - tail.size());
    };
    const auto whole = [&](const QByteArray &content) {
        if (!content.startsWith(head) || !content.endsWith(tail))
            return false;
        const QByteArray value = valueIn(content);
        const int score = value.toInt();
        return QByteArray::number(score) == value &&
               (score == 10000 || (score >= 100 && score < 100 + 97) ||
                (score >= 200 && score < 200 + 97));
    };
    int reads = 0, unopened = 0;
    QSet<QByteArray> seen;
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        const QByteArray content = readFile(path);
        // Windows refuses to open a file while it is being replaced.
        if (kOpenFileBlocksReplace && content == "<unreadable>") {
            ++unopened;
        } else {
            QVERIFY2(whole(content), content.left(200).constData());
            seen << valueIn(content);
        }
        ++reads;
        first.waitForFinished(0);
        second.waitForFinished(0);
    }
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    const QStringList outFirst = outputLines(first.readAllStandardOutput());
    const QStringList outSecond = outputLines(second.readAllStandardOutput());
    qInfo("%d reads (%d found the file being replaced), %d different values, while two copies "
          "wrote up to %d times each; they ended with \"%s\" and \"%s\"",
          reads, unopened, int(seen.size()), 2 * rounds, qUtf8Printable(outFirst.join(", ")),
          qUtf8Printable(outSecond.join(", ")));
    for (const QStringList &out : {outFirst, outSecond}) {
        QCOMPARE(out.value(1).section(' ', 0, 0), "refused");
        const int refusals = out.value(1).section(' ', 1).toInt();
        if (kOpenFileBlocksReplace)
            QCOMPARE(out.mid(2), refusals > 0 ? QStringList{refused(path)} : QStringList{});
        else
            QCOMPARE(out.mid(1), QStringList{"refused 0"});
    }

    const QByteArray after = readFile(path);
    QVERIFY(whole(after));
    const QString value = "last " + QString::fromLatin1(valueIn(after));
    QVERIFY2(value == outFirst.value(0) || value == outSecond.value(0), qPrintable(value));
    QCOMPARE(entries(dir.path()), QStringList{"kuromine.ini"});
}

namespace {

// The next line a probe writes, without its line break; empty when none comes in time.
QByteArray nextLine(QProcess &probe)
{
    QDeadlineTimer deadline(timeLimitMs(60000));
    while (!probe.canReadLine() && probe.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    return probe.readLine().trimmed();
}

} // namespace

// Two copies win at the same instant from a file that holds no score, one in 3 guesses and one
// in 7, round after round, each in turn woken first: the file always ends with 3, and every
// other byte of it is as it was. Each reads the file and decides before it writes; without one
// lock that all copies share, the copy with 7 could write over a 3 the other wrote after that
// read.
void TestSettingsFaults::betterScoreSurvives()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
    const QByteArray head = kOtherLines + "[Best]\r\nScore=";
    const QByteArray tail =
        "\r\n; " + QByteArray(5000, '~') + "\r\n[\x90\xDD\x92\xE8]\r\nName=\x83\x5C\r\n";

    QProcess better, worse;
    better.start(SETTINGSPROBE, {"duel", path, "3"});
    worse.start(SETTINGSPROBE, {"duel", path, "7"});
    const auto stop = qScopeGuard([&] { // on a failure, before they are destroyed
        for (QProcess *copy : {&better, &worse}) {
            copy->kill();
            copy->waitForFinished();
        }
    });
    QCOMPARE(nextLine(better), "ready");
    QCOMPARE(nextLine(worse), "ready");

    const int rounds = 200;
    int lost[2] = {0, 0}; // rounds that lost the better score, by which copy was woken first
    QByteArray firstLoss;
    for (int round = 0; round < rounds; ++round) {
        QVERIFY(writeFile(path, head + "10000" + tail));
        const bool betterFirst = round % 2 == 0;
        QProcess &first = betterFirst ? better : worse;
        QProcess &second = betterFirst ? worse : better;
        first.write("win\n");
        second.write("win\n");
        QVERIFY(first.waitForBytesWritten(timeLimitMs(60000)));
        QVERIFY(second.waitForBytesWritten(timeLimitMs(60000)));
        QCOMPARE(nextLine(first), "ok");
        QCOMPARE(nextLine(second), "ok");
        const QByteArray after = readFile(path);
        if (after != head + "3" + tail) {
            ++lost[betterFirst ? 0 : 1];
            if (firstLoss.isEmpty()) {
                const bool kept = after.startsWith(head) && after.endsWith(tail);
                firstLoss = "round " + QByteArray::number(round) + ": " +
                            (kept ? "Score=" + after.mid(head.size(),
                                                         after.size() - head.size() - tail.size())
                                  : "other bytes changed: " + after.left(200));
            }
        }
    }
    qInfo("%d rounds of 3 and 7 at once: the better score lost in %d of %d with 3 woken first, "
          "in %d of %d with 7 woken first",
          rounds, lost[0], rounds / 2, lost[1], rounds - rounds / 2);
    QVERIFY2(lost[0] + lost[1] == 0, firstLoss.constData());

    better.closeWriteChannel();
    worse.closeWriteChannel();
    for (QProcess *copy : {&better, &worse}) {
        QVERIFY(copy->waitForFinished(timeLimitMs(60000)));
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy->exitCode(), 0);
    }
    QCOMPARE(entries(dir.path()), QStringList{"kuromine.ini"});
}

// A copy that crashed while it held the lock leaves the lock file behind; the next win takes
// the lock over, writes, and leaves nothing beside the file.
void TestSettingsFaults::lockLeftByACrash()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
    QVERIFY(writeFile(path, kFile));
    const Probe probe{SETTINGSPROBE, {}};

    QCOMPARE(probe.run({"crash", path}), QStringList{});
    QCOMPARE(entries(dir.path()), (QStringList{"kuromine.ini", "kuromine.ini.lock"}));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(probe.run({"win", "3", path}), (QStringList{"best 9", "ok"}));
    qInfo("the lock left by the crashed copy was taken over, the win written in %lld ms",
          timer.elapsed());
    QCOMPARE(readFile(path), kOtherLines + "[Best]\r\nScore=3\r\n");
    QCOMPARE(entries(dir.path()), QStringList{"kuromine.ini"});
}

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "tst_settingsfaults.moc"
