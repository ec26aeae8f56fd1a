// Faults of the settings file through Windows' own mechanisms: the read-only attribute, a file
// another program holds open, and access control lists that refuse reading or new files. In
// each the player gets the right score or "<file> に書き込めません", and the old file stays
// whole. Built for Windows only; tst_settingsfaults_linux has the POSIX mechanisms.

#include "game/bestscore.h"
#include "runtime/error.h"

#include "files.h"
#include "settingsfaults.h"

#include <windows.h>

#include <sddl.h>

#include <string>
#include <vector>

using namespace kuromine;

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// What a player learns from a look at the high score, a win in 3 and a clear, as settingsprobe
// prints it.
QStringList play(const QString &path)
{
    BestScoreStore store(path.toStdString());
    QStringList seen{"score " + QString::number(store.ReadBestScore())};
    const auto attempt = [](const auto &write) {
        try {
            write();
            return QString("ok");
        } catch (const PlatformError &error) {
            return "error: " + QString::fromStdString(error.message());
        }
    };
    const QString won = attempt([&] { store.RecordWin(3); });
    seen << "best " + QString::number(store.bestScore()) << won;
    seen << attempt([&] { store.ClearBestScore(); });
    return seen;
}

QStringList refusedPlay(const QString &path, int score)
{
    return {"score " + QString::number(score), "best " + QString::number(score), refused(path),
            refused(path)};
}

// A file's or folder's access control list, put back when this goes.
class AclChange {
public:
    explicit AclChange(const QString &path) : m_path(path)
    {
        DWORD size = 0;
        GetFileSecurityW(native(path).c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
        m_saved.resize(size);
        m_read = size > 0 && GetFileSecurityW(native(path).c_str(), DACL_SECURITY_INFORMATION,
                                              m_saved.data(), size, &size);
    }
    ~AclChange()
    {
        if (m_read)
            SetFileSecurityW(native(m_path).c_str(), DACL_SECURITY_INFORMATION, m_saved.data());
    }

    // Replaces the list with the one in `sddl` (the security descriptor string format).
    bool set(const QString &sddl) const
    {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!m_read || !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                           native(sddl).c_str(), SDDL_REVISION_1, &descriptor, nullptr))
            return false;
        const bool done =
            SetFileSecurityW(native(m_path).c_str(), DACL_SECURITY_INFORMATION, descriptor);
        LocalFree(descriptor);
        return done;
    }

private:
    QString m_path;
    std::vector<char> m_saved;
    bool m_read = false;
};

} // namespace

class TestSettingsFaultsWindows : public QObject {
    Q_OBJECT

private slots:
    void readOnlyAttribute();
    void heldOpen_data();
    void heldOpen();
    void accessControl_data();
    void accessControl();
};

// The read-only attribute, as a player or a backup tool sets it.
void TestSettingsFaultsWindows::readOnlyAttribute()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
    QVERIFY(writeFile(path, kFile));
    QVERIFY(SetFileAttributesW(native(path).c_str(), FILE_ATTRIBUTE_READONLY));

    QCOMPARE(play(path), refusedPlay(path, 9));
    QVERIFY(GetFileAttributesW(native(path).c_str()) & FILE_ATTRIBUTE_READONLY);
    QVERIFY(SetFileAttributesW(native(path).c_str(), FILE_ATTRIBUTE_NORMAL));
    QCOMPARE(readFile(path), kFile);
    QCOMPARE(entries(dir.path()), QStringList{"kuromine.ini"});
}

void TestSettingsFaultsWindows::heldOpen_data()
{
    QTest::addColumn<int>("sharing"); // what the holder lets others do meanwhile
    QTest::addColumn<int>("score");

    QTest::newRow("held without sharing") << 0 << 10000;
    // How Qt itself, and so a second copy of the game reading the file, opens it.
    QTest::newRow("held open for reading by another copy")
        << int(FILE_SHARE_READ | FILE_SHARE_WRITE) << 9;
}

// Another program (an editor, a second copy of the game) has the file open: it cannot be
// replaced, and without sharing not even read.
void TestSettingsFaultsWindows::heldOpen()
{
    QFETCH(int, sharing);
    QFETCH(int, score);

    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
    QVERIFY(writeFile(path, kFile));
    const HANDLE holder = CreateFileW(native(path).c_str(), GENERIC_READ, DWORD(sharing), nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(holder != INVALID_HANDLE_VALUE);
    const QStringList seen = play(path);
    CloseHandle(holder);

    QCOMPARE(seen, refusedPlay(path, score));
    QCOMPARE(readFile(path), kFile);
    QCOMPARE(entries(dir.path()), QStringList{"kuromine.ini"});
}

void TestSettingsFaultsWindows::accessControl_data()
{
    QTest::addColumn<bool>("onFolder");  // else on the file
    QTest::addColumn<QString>("denied"); // rights refused to everyone, all others allowed
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("score");

    const QString newEntries = "0x46"; // FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD
    QTest::newRow("folder that refuses new files") << true << newEntries << true << 9;
    QTest::newRow("folder that refuses new files, no file yet")
        << true << newEntries << false << 10000;
    QTest::newRow("file that refuses reading") << false << "0x1" << true << 10000; // FILE_READ_DATA
}

// An access control list that refuses the player: the refusal is told with the path and
// nothing changes. Where the lists are kept but not enforced (Wine), the test is skipped.
void TestSettingsFaultsWindows::accessControl()
{
    QFETCH(bool, onFolder);
    QFETCH(QString, denied);
    QFETCH(bool, fileExists);
    QFETCH(int, score);

    QTemporaryDir dir;
    const QString folder = dir.filePath("game");
    const QString path = folder + "/kuromine.ini";
    QVERIFY(QDir().mkdir(folder));
    if (fileExists)
        QVERIFY(writeFile(path, kFile));
    const QStringList before = entries(folder);
    {
        AclChange change(onFolder ? folder : path);
        QVERIFY(change.set("D:P(D;;" + denied + ";;;WD)(A;;FA;;;WD)"));

        // Does the system hold to the list? Try what it refuses.
        const QString tried = onFolder ? folder + "/tried.ini" : path;
        const HANDLE handle = CreateFileW(
            native(tried).c_str(), onFolder ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ,
            nullptr, onFolder ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            if (onFolder)
                DeleteFileW(native(tried).c_str());
            QSKIP("this system keeps access control lists but does not enforce them (Wine)");
        }

        QCOMPARE(play(path), refusedPlay(path, score));
    }
    QCOMPARE(entries(folder), before);
    if (fileExists)
        QCOMPARE(readFile(path), kFile);
}

QTEST_GUILESS_MAIN(TestSettingsFaultsWindows)
#include "tst_settingsfaults_windows.moc"
