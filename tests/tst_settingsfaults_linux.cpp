// Faults of the settings file that only a POSIX system has, each needing another process or
// another user: a file or folder the player may not use (as "nobody" when the tests run as
// root), a symbolic link, and a disk that is full (a tmpfs in a private mount namespace). In
// each the player gets the right score or "<file> に書き込めません", and the old file stays
// whole. Built on Linux only; tst_settingsfaults_windows has Windows' own mechanisms.

#include "game/bestscore.h"
#include "runtime/error.h"

#include "files.h"
#include "settingsfaults.h"

#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kuromine;

namespace {

// What a symbolic link holds, as written; empty when `path` is no link.
QString linkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(size)));
}

// The command that runs a program as "nobody", for root ignores permissions.
QStringList asNobody()
{
    const passwd *nobody = getpwnam("nobody");
    return {"setpriv", "--reuid=" + QString::number(nobody->pw_uid),
            "--regid=" + QString::number(nobody->pw_gid), "--clear-groups", "--"};
}

} // namespace

class TestSettingsFaultsLinux : public QObject {
    Q_OBJECT

private slots:
    void permissions_data();
    void permissions();
    void symbolicLink_data();
    void symbolicLink();
    void fullDisk();
    void fileSizeLimit();
};

void TestSettingsFaultsLinux::permissions_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode"); // -1: no file
    QTest::addColumn<int>("score");    // what the player is told is stored

    QTest::newRow("file without read permission") << 0755 << 0200 << 10000;
    QTest::newRow("read-only file") << 0755 << 0444 << 9;
    QTest::newRow("folder that refuses writes") << 0555 << 0644 << 9;
    QTest::newRow("folder that refuses writes, no file yet") << 0555 << -1 << 10000;
}

// Run as an unprivileged user: a win and a clear are refused with the path (the lock beside the
// file cannot be made either), the stored score is still told right, a win that is no better
// passes in silence, and the file and its folder are as they were.
void TestSettingsFaultsLinux::permissions()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(int, score);

    OpenFolder base;
    const bool root = geteuid() == 0;
    if (root && (!getpwnam("nobody") || QStandardPaths::findExecutable("setpriv").isEmpty()))
        QSKIP("running as root, with no user \"nobody\" or no setpriv to become it");
    Probe probe{base.filePath("settingsprobe"), root ? asNobody() : QStringList()};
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
    // A win that is no better has nothing to write, so nothing to refuse either.
    QCOMPARE(probe.run({"win", "10000", path}),
             (QStringList{"best " + QString::number(score), "ok"}));

    QVERIFY(setMode(folder, 0755)); // for reading back and removing it
    QCOMPARE(entries(folder), before);
    if (fileMode >= 0) {
        QCOMPARE(QFile::permissions(path), permissions);
        QVERIFY(setMode(path, 0644));
        QCOMPARE(readFile(path), kFile);
    }
}

void TestSettingsFaultsLinux::symbolicLink_data()
{
    QTest::addColumn<QString>("linkText"); // what the settings file links to
    QTest::addColumn<QString>("target");   // the file that holds the score, under the folder
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("link to a file in another folder") << "<base>/saves/scores.ini"
                                                      << "saves/scores.ini" << true;
    QTest::newRow("relative link") << "../saves/scores.ini"
                                   << "saves/scores.ini" << true;
    QTest::newRow("link to a link") << "middle.ini"
                                    << "saves/scores.ini" << true;
    QTest::newRow("link to a file not made yet") << "../saves/new.ini"
                                                 << "saves/new.ini" << false;
}

// A settings file that is a symbolic link (a player keeping scores elsewhere): a win is written
// through the link into its target, the link stays a link, and nothing is left behind.
void TestSettingsFaultsLinux::symbolicLink()
{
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
}

// A disk with no room left: a tmpfs of its own, filled to the last page, in a private mount
// namespace (as root, or in a user namespace without privileges). Where the machine allows
// neither, fileSizeLimit stands in.
void TestSettingsFaultsLinux::fullDisk()
{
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
            output = outputLines(shell.readAllStandardOutput());
            how = namespaces.join(' ');
            break;
        }
    }
    if (output.isEmpty())
        QSKIP("this machine allows no private tmpfs (no mount namespace); fileSizeLimit stands "
              "in for a full disk");
    qInfo("a full tmpfs in a namespace made by unshare %s", qPrintable(how));
    QCOMPARE(output, (QStringList{"free 0", "best 9", refused(path), refused(path),
                                  "old file whole", "files filler kuromine.ini "}));
}

// A file size limit makes every write past it fail as a full disk would, without privileges or
// a namespace: the same failed write, as EFBIG rather than ENOSPC.
void TestSettingsFaultsLinux::fileSizeLimit()
{
    const QByteArray before = "[Other]\nNote=" + QByteArray(4000, 'x') + "\n[Best]\nScore=10000\n";
    const SettingsFile file(before);

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool threw = false;
    try {
        BestScoreStore(file.name()).RecordWin(5);
    } catch (const PlatformError &) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(threw);
    QCOMPARE(file.content(), before);
    QCOMPARE(file.folder(), QStringList{"kuromine.ini"});
}

QTEST_GUILESS_MAIN(TestSettingsFaultsLinux)
#include "tst_settingsfaults_linux.moc"
