// Faults of the settings file that take more than one process or more than one user: a file or
// folder the player may not use, a program folder named in Japanese, a disk that is full, a
// symbolic link, and two copies of the game writing at once. In each the player gets the right
// score or "<file> に書き込めません", and the old file stays whole. (Faults of the file's
// content, and a folder in the file's place, are in tst_inifile.)

#include "game/bestscore.h"

#include "files.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace kuromine;

namespace {

// Other lines of a player's file, which every write must keep.
const QByteArray kOtherLines = "; クロミネ\r\n[Window]\r\nLeft=3\r\n";
const QByteArray kFile = kOtherLines + "[Best]\r\nScore=9\r\n";

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

#ifdef Q_OS_UNIX
// What a symbolic link holds, as written; empty when `path` is no link.
QString linkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(size)));
}
#endif

QString refused(const QString &path)
{
    return "error: " + path + " に書き込めません";
}

// The probe program (settingsprobe), copied into a folder any user may enter: the build tree
// may be private to its owner.
struct Probe {
    QString program;
    bool asOtherUser = false; // run as "nobody", for root ignores permissions

    QStringList run(const QStringList &arguments, const QStringList &environment = {}) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        process.setProcessEnvironment(env);
        if (asOtherUser) {
            const passwd *nobody = getpwnam("nobody");
            process.start("setpriv", QStringList{"--reuid=" + QString::number(nobody->pw_uid),
                                                 "--regid=" + QString::number(nobody->pw_gid),
                                                 "--clear-groups", "--", program} +
                                         arguments);
        } else {
            process.start(program, arguments);
        }
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            return {"probe failed: " + process.errorString() + " " +
                    QString::fromUtf8(process.readAllStandardOutput() +
                                      process.readAllStandardError())};
        }
        return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
};

// Copies the probe to `path`, executable by anyone.
bool installProbe(const QString &path)
{
    return QFile::copy(QStringLiteral(SETTINGSPROBE), path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
}

// A temporary folder that other users may enter.
struct OpenFolder {
    OpenFolder()
    {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther |
                                              QFile::ReadGroup | QFile::ExeGroup);
    }
    QString filePath(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

class TestSettingsFaults : public QObject {
    Q_OBJECT

private slots:
    void permissions_data();
    void permissions();
    void japaneseProgramFolder_data();
    void japaneseProgramFolder();
    void symbolicLink_data();
    void symbolicLink();
    void fullDisk();
    void twoCopiesWinAtOnce();
};

void TestSettingsFaults::permissions_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode"); // -1: no file
    QTest::addColumn<int>("score");    // what the player is told is stored

    QTest::newRow("file without read permission") << 0755 << 0200 << 10000;
    QTest::newRow("read-only file") << 0755 << 0444 << 9;
    QTest::newRow("folder that refuses writes") << 0555 << 0644 << 9;
    QTest::newRow("folder that refuses writes, no file yet") << 0555 << -1 << 10000;
}

// Run as an unprivileged user: a win and a clear are refused with the path, the stored score
// is still told right, and the file and its folder are as they were.
void TestSettingsFaults::permissions()
{
#ifdef Q_OS_UNIX
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(int, score);

    OpenFolder base;
    const bool root = geteuid() == 0;
    if (root && (!getpwnam("nobody") || QStandardPaths::findExecutable("setpriv").isEmpty()))
        QSKIP("running as root, with no user \"nobody\" or no setpriv to become it");
    Probe probe{base.filePath("settingsprobe"), root};
    QVERIFY(installProbe(probe.program));

    const QString folder = base.filePath("game");
    const QString path = folder + "/kuromine.ini";
    QVERIFY(QDir().mkdir(folder));
    if (fileMode >= 0)
        QVERIFY(writeFile(path, kFile));
    const auto setMode = [](const QString &file, int mode) {
        return ::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0;
    };
    if (root) { // the files are the other user's, as the player's own would be
        const passwd *nobody = getpwnam("nobody");
        const auto give = [nobody](const QString &file) {
            return ::chown(QFile::encodeName(file).constData(), nobody->pw_uid, nobody->pw_gid) ==
                   0;
        };
        QVERIFY(give(folder));
        if (fileMode >= 0)
            QVERIFY(give(path));
    }
    if (fileMode >= 0)
        QVERIFY(setMode(path, fileMode));
    QVERIFY(setMode(folder, folderMode));
    const QStringList before = entries(folder);
    const QFile::Permissions permissions = QFile::permissions(path);

    QCOMPARE(probe.run({"read", path}), QStringList{"score " + QString::number(score)});
    QCOMPARE(probe.run({"win", "3", path}),
             (QStringList{"best " + QString::number(score), refused(path)}));
    QCOMPARE(probe.run({"clear", path}), QStringList{refused(path)});

    QVERIFY(setMode(folder, 0755)); // for reading back and removing it
    QCOMPARE(entries(folder), before);
    if (fileMode >= 0) {
        QCOMPARE(QFile::permissions(path), permissions);
        QVERIFY(setMode(path, 0644));
        QCOMPARE(readFile(path), kFile);
    }
#else
    QSKIP("POSIX permissions");
#endif
}

void TestSettingsFaults::japaneseProgramFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("locale");

    // clang-format off
    QTest::newRow("ゲーム フォルダ, UTF-8 locale")
        << "ゲーム フォルダ" << "kuromine" << "kuromine.ini" << "C.UTF-8";
    QTest::newRow("ゲーム フォルダ, no locale") << "ゲーム フォルダ" << "kuromine" << "kuromine.ini" << "C";
    QTest::newRow("Japanese program name with an extension")
        << "ゲーム フォルダ/v1.0" << "クロミネ ゲーム.bin" << "クロミネ ゲーム.ini" << "C";
    // clang-format on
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
    Probe probe{base.filePath(folder + "/" + program)};
    QVERIFY(installProbe(probe.program));
    const QString path = base.filePath(folder + "/" + settings);
    const QStringList environment = {"LC_ALL=" + locale, "LANG=" + locale};

    QCOMPARE(probe.run({"path"}, environment), QStringList{path});
    QCOMPARE(probe.run({"win", "7"}, environment), (QStringList{"best 10000", "ok"}));
    QCOMPARE(readFile(path), QByteArray("[Best]\r\nScore=7\r\n"));
    QCOMPARE(probe.run({"read"}, environment), QStringList{"score 7"});
    QCOMPARE(probe.run({"win", "9"}, environment), (QStringList{"best 7", "ok"}));
    QCOMPARE(readFile(path), QByteArray("[Best]\r\nScore=7\r\n"));
    QCOMPARE(entries(base.filePath(folder)), (QStringList{program, settings}));
}

void TestSettingsFaults::symbolicLink_data()
{
    QTest::addColumn<QString>("linkText"); // what the settings file links to
    QTest::addColumn<QString>("target");   // the file that holds the score, under the folder
    QTest::addColumn<bool>("targetExists");

    // clang-format off
    QTest::newRow("link to a file in another folder")
        << "<base>/saves/scores.ini" << "saves/scores.ini" << true;
    QTest::newRow("relative link") << "../saves/scores.ini" << "saves/scores.ini" << true;
    QTest::newRow("link to a link") << "middle.ini" << "saves/scores.ini" << true;
    QTest::newRow("link to a file not made yet") << "../saves/new.ini" << "saves/new.ini" << false;
    // clang-format on
}

// A settings file that is a symbolic link (a player keeping scores elsewhere): a win is written
// through the link into its target, the link stays a link, and nothing is left behind.
void TestSettingsFaults::symbolicLink()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, linkText);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);

    QTemporaryDir base;
    QVERIFY(QDir(base.path()).mkpath("game") && QDir(base.path()).mkpath("saves"));
    const QString path = base.filePath("game/kuromine.ini");
    const QString targetPath = base.filePath(target);
    linkText.replace("<base>", base.path());
    if (linkText == "middle.ini")
        QVERIFY(QFile::link("../saves/scores.ini", base.filePath("game/middle.ini")));
    QVERIFY(QFile::link(linkText, path));
    const QStringList gameFolder = entries(base.filePath("game"));
    QFile::Permissions permissions;
    if (targetExists) {
        QVERIFY(writeFile(targetPath, kFile));
        QVERIFY(QFile::setPermissions(targetPath,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        permissions = QFile::permissions(targetPath);
    }

    BestScoreStore store(path.toStdString());
    QCOMPARE(store.ReadBestScore(), targetExists ? 9 : 10000);
    store.RecordWin(3);
    QCOMPARE(store.bestScore(), targetExists ? 9 : 10000);

    QCOMPARE(linkTarget(path), linkText);
    if (linkText == "middle.ini")
        QCOMPARE(linkTarget(base.filePath("game/middle.ini")), "../saves/scores.ini");
    QCOMPARE(readFile(targetPath),
             targetExists ? kOtherLines + "[Best]\r\nScore=3\r\n" : "[Best]\r\nScore=3\r\n");
    if (targetExists)
        QCOMPARE(QFile::permissions(targetPath), permissions);
    QCOMPARE(store.ReadBestScore(), 3);
    QCOMPARE(entries(base.filePath("game")), gameFolder);
    QCOMPARE(entries(base.filePath("saves")), QStringList{QFileInfo(targetPath).fileName()});
#else
    QSKIP("symbolic links as POSIX has them");
#endif
}

// A disk with no room left: a tmpfs of its own, filled to the last page, in a private mount
// namespace (as root, or in a user namespace without privileges). Where the machine allows
// neither, the file-size limit in tst_inifile stands in: the same failed write, as EFBIG.
void TestSettingsFaults::fullDisk()
{
#ifdef Q_OS_LINUX
    if (QStandardPaths::findExecutable("unshare").isEmpty())
        QSKIP("no unshare (util-linux) to make a private mount namespace");
    OpenFolder base;
    const QString probe = base.filePath("settingsprobe");
    QVERIFY(installProbe(probe));
    const QString old = base.filePath("old.ini");
    const QByteArray content = kOtherLines + QByteArray(3000, ';') + "\r\n[Best]\r\nScore=9\r\n";
    QVERIFY(writeFile(old, content));
    const QString disk = base.filePath("disk");
    QVERIFY(QDir().mkdir(disk));
    const QString path = disk + "/kuromine.ini";

    // In the namespace: mount, put the old file there, fill the disk, win, then report.
    const QString script = R"sh(
        mount -t tmpfs -o size=64k tmpfs "$1" || exit 3
        cp "$2" "$1/kuromine.ini"
        dd if=/dev/zero of="$1/filler" bs=1024 2>/dev/null
        df -k "$1" | awk 'NR == 2 { print "free " $4 }'
        "$3" win 3 "$1/kuromine.ini"
        "$3" clear "$1/kuromine.ini"
        cmp -s "$2" "$1/kuromine.ini" && echo "old file whole"
        echo "files $(ls -A "$1" | tr '\n' ' ')"
    )sh";
    QStringList output;
    QString how;
    for (const QStringList &namespaces :
         {QStringList{"--mount"}, QStringList{"--user", "--map-root-user", "--mount"}}) {
        QProcess shell;
        shell.start("unshare", namespaces + QStringList{"--propagation", "private", "--", "sh",
                                                        "-c", script, "sh", disk, old, probe});
        QVERIFY(shell.waitForFinished(60000));
        if (shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0) {
            output =
                QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            how = namespaces.join(' ');
            break;
        }
    }
    if (output.isEmpty())
        QSKIP("this machine allows no private tmpfs (no mount namespace); the file-size limit "
              "test in tst_inifile stands in for a full disk");
    qInfo("a full tmpfs in a namespace made by unshare %s", qPrintable(how));
    QCOMPARE(output, (QStringList{"free 0", "best 9", refused(path), refused(path),
                                  "old file whole", "files filler kuromine.ini "}));
#else
    QSKIP("needs Linux mount namespaces");
#endif
}

// Two copies of the game in one folder, each winning and clearing again and again into the
// same file, while the file is read all the time: every read finds the whole file (one of the
// values written, every other line intact), and at the end it holds the value one of the two
// copies wrote last.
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
    int reads = 0;
    QSet<QByteArray> seen;
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        const QByteArray content = readFile(path);
        QVERIFY2(whole(content), content.left(200).constData());
        seen << valueIn(content);
        ++reads;
        first.waitForFinished(0);
        second.waitForFinished(0);
    }
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    const QString lastFirst = QString::fromUtf8(first.readAllStandardOutput()).trimmed();
    const QString lastSecond = QString::fromUtf8(second.readAllStandardOutput()).trimmed();
    qInfo("%d reads, %d different values, while two copies wrote up to %d times each; "
          "they ended with \"%s\" and \"%s\"",
          reads, int(seen.size()), 2 * rounds, qPrintable(lastFirst), qPrintable(lastSecond));

    const QByteArray after = readFile(path);
    QVERIFY(whole(after));
    const QString value = "last " + QString::fromLatin1(valueIn(after));
    QVERIFY2(value == lastFirst || value == lastSecond, qPrintable(value));
    QCOMPARE(entries(dir.path()), QStringList{"kuromine.ini"});
}

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "tst_settingsfaults.moc"
