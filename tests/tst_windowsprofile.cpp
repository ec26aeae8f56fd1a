// Windows as the oracle. profileoracle, built with MinGW-w64, calls Windows' own profile functions
// under Wine in the Japanese ANSI code page 932. For every file of tests/ini/ the game and Windows
// must read the same score (or the one scores.txt gives Windows, where the game differs on
// purpose). Then the game writes a new score into each, and Windows must read that score and
// every other key as before, exactly as after its own WritePrivateProfileStringA.
// Wine runs in a prefix of the build folder; the test ends its wineserver when it is done.

#include "files.h"
#include "inicases.h"
#include "runtime/error.h"
#include "runtime/inifile.h"

#include <QtTest>

using namespace kuromine;

namespace {

constexpr int kNewScore = 37;

bool inCi()
{
    const QString ci = qEnvironmentVariable("CI");
    return !ci.isEmpty() && ci != "0" && ci.compare("false", Qt::CaseInsensitive) != 0;
}

// CI has every tool installed by scripts/setup.sh and must run the comparison; a developer
// without them is told what is missing.
#define REQUIRE_TOOL(condition, what)                                                              \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            if (inCi())                                                                            \
                QFAIL(qPrintable(QString(what)));                                                  \
            QSKIP(qPrintable(QString(what) + " (scripts/setup.sh installs it)"));                  \
        }                                                                                          \
    } while (false)

// What Windows reads of a dump besides Score of [Best]: every section of another name, and
// every other key as "[section] key=value".
QStringList otherKeys(const QStringList &dump)
{
    QStringList kept;
    QString section;
    for (const QString &line : dump) {
        if (line.startsWith('[')) {
            section = line;
            if (section.compare("[Best]", Qt::CaseInsensitive) != 0)
                kept << section;
        } else if (section.compare("[Best]", Qt::CaseInsensitive) != 0 ||
                   line.section('=', 0, 0).compare("Score", Qt::CaseInsensitive) != 0) {
            kept << section + " " + line;
        }
    }
    return kept;
}

} // namespace

class TestWindowsProfile : public QObject {
    Q_OBJECT

public:
    ~TestWindowsProfile() override { stopWine(); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void read_data();
    void read();
    void write_data();
    void write();

private:
    // Runs profileoracle under Wine in the work folder; its output lines, or the failure.
    bool oracle(const QStringList &arguments, QStringList &lines, int timeout = 120000);
    // Runs wine.sh with `arguments`; false on a failure, which `output` then tells.
    bool wineScript(const QStringList &arguments, QString &output) const;
    // Splits a dump into the lines of each file.
    static QList<QStringList> perFile(const QStringList &lines);
    void stopWine();

    QProcessEnvironment m_environment;
    bool m_serverStarted = false;
    QTemporaryDir m_work;
    QList<IniCase> m_cases;
    QStringList m_scores;          // Windows' "score<TAB>text" of each file
    QStringList m_scoresAfterOurs; // the same after the game's write
    QStringList m_ourWriteErrors;
    QList<QStringList> m_before;
    QList<QStringList> m_afterOurs;
    QList<QStringList> m_afterWindows;
};

bool TestWindowsProfile::oracle(const QStringList &arguments, QStringList &lines, int timeout)
{
    QProcess wine;
    wine.setProcessEnvironment(m_environment);
    wine.setWorkingDirectory(m_work.path());
    wine.start("bash",
               QStringList{QStringLiteral(WINE_SCRIPT), "run", QStringLiteral(PROFILE_ORACLE)} +
                   arguments);
    const bool ran = wine.waitForFinished(timeout) && wine.exitStatus() == QProcess::NormalExit &&
                     wine.exitCode() == 0;
    if (!ran) {
        wine.kill();
        wine.waitForFinished();
        lines =
            QStringList{"profileoracle " + arguments.join(' ') + " failed: " + wine.errorString() +
                        " " + QString::fromLocal8Bit(wine.readAllStandardError())};
        return false;
    }
    lines = QString::fromLatin1(wine.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (QString &line : lines) {
        if (line.endsWith('\r')) // the C runtime's text mode
            line.chop(1);
    }
    return true;
}

bool TestWindowsProfile::wineScript(const QStringList &arguments, QString &output) const
{
    QProcess script;
    script.setProcessEnvironment(m_environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start("bash", QStringList{QStringLiteral(WINE_SCRIPT)} + arguments);
    const bool ran = script.waitForFinished(600000) &&
                     script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    output = "wine.sh " + arguments.join(' ') + ": " + QString::fromLocal8Bit(script.readAll());
    return ran;
}

QList<QStringList> TestWindowsProfile::perFile(const QStringList &lines)
{
    QList<QStringList> files;
    for (const QString &line : lines) {
        if (line == "file")
            files.append(QStringList());
        else if (!files.isEmpty())
            files.last() << line;
    }
    return files;
}

void TestWindowsProfile::stopWine()
{
    if (!m_serverStarted)
        return;
    m_serverStarted = false;
    // Ends this prefix's server and every Wine process of it, and nothing else.
    QString said;
    wineScript({"stop", QStringLiteral(WINE_FOLDER)}, said);
}

void TestWindowsProfile::initTestCase()
{
    REQUIRE_TOOL(QFileInfo(QStringLiteral(PROFILE_ORACLE)).isFile(),
                 "no profileoracle.exe: MinGW-w64 (g++-mingw-w64-x86-64-posix) was not found "
                 "when the build was configured");
    REQUIRE_TOOL(!QStandardPaths::findExecutable("wine").isEmpty() &&
                     !QStandardPaths::findExecutable("wineserver").isEmpty(),
                 "no Wine (wine, wine64)");
    QVERIFY(m_work.isValid());

    // The Japanese locale (code page 932) and the prefix, as the Windows build's tests have
    // them (wine.sh), with no display: nothing of Wine's on the developer's screen.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.remove("DISPLAY");
    m_environment.remove("WAYLAND_DISPLAY");
    m_environment.insert("KUROMINE_WINE_STATE", QStringLiteral(WINE_FOLDER));
    const bool newPrefix = !QFileInfo::exists(QStringLiteral(WINE_FOLDER "/prefix/system.reg"));
    QElapsedTimer started;
    started.start();
    QString prepared;
    REQUIRE_TOOL(wineScript({"prepare", QStringLiteral(WINE_FOLDER)}, prepared), prepared);
    m_serverStarted = true;

    QStringList lines;
    QVERIFY2(oracle({"codepage"}, lines, 600000), qPrintable(lines.join('\n')));
    qInfo("Wine %s in %.1f s", newPrefix ? "prefix created and started" : "started",
          started.elapsed() / 1000.0);
    QCOMPARE(lines, QStringList{"932"});

    QString error;
    m_cases = iniCases(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString count = QString::number(m_cases.size());
    QDir work(m_work.path());
    for (const char *sub : {"original", "ours", "windows"})
        QVERIFY(work.mkdir(sub));
    for (qsizetype i = 0; i < m_cases.size(); ++i) {
        const QString name = QString::number(i) + ".ini";
        for (const char *sub : {"original", "ours", "windows"})
            QVERIFY(writeFile(work.filePath(QString(sub) + "/" + name), m_cases[i].content));
        try {
            TIniFile(work.filePath("ours/" + name).toStdString())
                .WriteInteger("Best", "Score", kNewScore);
            m_ourWriteErrors << QString();
        } catch (const PlatformError &writeError) {
            m_ourWriteErrors << QString::fromStdString(writeError.message());
        }
    }

    started.restart();
    QVERIFY2(oracle({"score", ".\\original", count}, m_scores), qPrintable(m_scores.join('\n')));
    QVERIFY2(oracle({"dump", ".\\original", count}, lines), qPrintable(lines.join('\n')));
    m_before = perFile(lines);
    QVERIFY2(oracle({"score", ".\\ours", count}, m_scoresAfterOurs),
             qPrintable(m_scoresAfterOurs.join('\n')));
    QVERIFY2(oracle({"dump", ".\\ours", count}, lines), qPrintable(lines.join('\n')));
    m_afterOurs = perFile(lines);
    QVERIFY2(oracle({"write", QString::number(kNewScore), ".\\windows", count}, lines),
             qPrintable(lines.join('\n')));
    QVERIFY2(oracle({"dump", ".\\windows", count}, lines), qPrintable(lines.join('\n')));
    m_afterWindows = perFile(lines);
    qInfo("%d files read, written and read again by Windows in %.1f s", int(m_cases.size()),
          started.elapsed() / 1000.0);

    for (const auto size : {m_scores.size(), m_scoresAfterOurs.size(), m_before.size(),
                            m_afterOurs.size(), m_afterWindows.size()})
        QCOMPARE(size, m_cases.size());
}

void TestWindowsProfile::cleanupTestCase()
{
    stopWine();
}

void TestWindowsProfile::read_data()
{
    QTest::addColumn<int>("index");
    for (qsizetype i = 0; i < m_cases.size(); ++i)
        QTest::newRow(qPrintable(m_cases[i].name)) << int(i);
}

// The same score from both, or the one scores.txt says Windows reads.
void TestWindowsProfile::read()
{
    QFETCH(int, index);
    const IniCase &file = m_cases[index];
    const QString path = m_work.filePath("original/" + QString::number(index) + ".ini");
    QCOMPARE(TIniFile(path.toStdString()).ReadInteger("Best", "Score", 10000), file.score);

    const QString windows = m_scores[index];
    QVERIFY2(windows.section('\t', 0, 0).toInt() == file.windowsScore,
             qPrintable(QString("Windows read %1 (text \"%2\"), the table says %3")
                            .arg(windows.section('\t', 0, 0), windows.section('\t', 1),
                                 QString::number(file.windowsScore))));
}

void TestWindowsProfile::write_data()
{
    read_data();
}

// After the game's write Windows reads the new score and every other key as it was, and all it
// reads is what it reads after writing that score itself.
void TestWindowsProfile::write()
{
    QFETCH(int, index);
    const IniCase &file = m_cases[index];
    if (file.windowsScore != file.score)
        QSKIP("a file Windows reads otherwise on purpose (scores.txt)");
    QVERIFY2(m_ourWriteErrors[index].isEmpty(), qPrintable(m_ourWriteErrors[index]));
    QCOMPARE(m_scoresAfterOurs[index].section('\t', 0, 0), QString::number(kNewScore));
    QCOMPARE(otherKeys(m_afterOurs[index]), otherKeys(m_before[index]));
    QCOMPARE(m_afterOurs[index], m_afterWindows[index]);
}

QTEST_GUILESS_MAIN(TestWindowsProfile)
#include "tst_windowsprofile.moc"
