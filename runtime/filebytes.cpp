#include "runtime/filebytes.h"

#include "runtime/error.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <chrono>
#include <thread>

namespace kuromine {

FileState ReadFileBytes(const std::string &fileName, std::string &content)
{
    const QString path = QString::fromStdString(fileName);
    const QFileInfo info(path);
    if (!info.exists())
        return FileState::Missing;
    // A folder, a pipe or a device in the file's place is nothing we may read or replace.
    if (!info.isFile())
        return FileState::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileState::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileState::Unreadable;
    content.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return FileState::Read;
}

// A temporary file in the same folder, renamed over the old one: a failure at any point leaves
// the old file whole. The explicit flush matters: commit() ignores a failure of the flush it
// does itself, and would then put a truncated file in place of the old one.
bool ReplaceFileBytes(const std::string &fileName, const std::string &content)
{
    const QString path = QString::fromStdString(fileName);
    // A player's data folder may not be there yet; the program's own folder always is.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const auto size = static_cast<qint64>(content.size());
    return file.open(QIODevice::WriteOnly) && file.write(content.data(), size) == size &&
           file.flush() && file.commit();
}

struct FileLock::Held {
    explicit Held(const QString &path) : file(path) {}
    QLockFile file;
};

// An operation holds the lock for milliseconds: one older than kStaleMs belongs to a copy that
// hangs or has gone (QLockFile also sees at once that the copy which made it is no longer
// running), and the wait outlasts that age, so any lock left behind is taken over within it.
namespace {
constexpr int kStaleMs = 10000;
constexpr int kWaitMs = 15000;
} // namespace

FileLock::FileLock(const std::string &fileName)
{
    const QString path = QString::fromStdString(fileName);
    // A player's data folder may not be there yet: the lock is made before the file's write.
    // One that cannot be made (under a regular file) is a refused write, said before QLockFile
    // would warn of the missing folder.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw notWritable(fileName);
    auto held = std::make_unique<Held>(path + ".lock");
    held->file.setStaleLockTime(kStaleMs);
    // Asked again every few milliseconds: QLockFile's own wait sleeps 100 ms and more at a time,
    // where the other copy holds the lock for about one millisecond.
    const QDeadlineTimer deadline(kWaitMs);
    while (!held->file.tryLock(0)) {
        if (held->file.error() != QLockFile::LockFailedError || deadline.hasExpired())
            throw notWritable(fileName);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_held = std::move(held);
}

// QLockFile's destructor removes the lock file.
FileLock::~FileLock() = default;

} // namespace kuromine
