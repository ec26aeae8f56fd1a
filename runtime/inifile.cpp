#include "runtime/inifile.h"

#include "runtime/conversions.h"
#include "runtime/error.h"
#include "runtime/profiletext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <chrono>
#include <thread>

namespace kuromine {

namespace {

// On Windows a file that another program holds open (another copy of the game reading it, say)
// can be neither opened nor replaced for that moment: a failure there is tried again for a
// while before it counts.
#ifdef _WIN32
constexpr int kAttempts = 25;
#else
constexpr int kAttempts = 1;
#endif

void pauseBeforeAttempt(int attempt)
{
    if (attempt > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

enum class FileState { Missing, Unreadable, Read };

FileState readOnce(const QString &path, QByteArray &content)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileState::Missing;
    // A folder, a pipe or a device in the file's place is nothing we may read or replace.
    if (!info.isFile())
        return FileState::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileState::Unreadable;
    content = file.readAll();
    return file.error() == QFileDevice::NoError ? FileState::Read : FileState::Unreadable;
}

FileState readWhole(const QString &path, QByteArray &content)
{
    FileState state = FileState::Unreadable;
    for (int attempt = 0; attempt < kAttempts && state == FileState::Unreadable; ++attempt) {
        pauseBeforeAttempt(attempt);
        state = readOnce(path, content);
    }
    return state;
}

// A temporary file in the same folder, renamed over the old one: a failure at any point leaves
// the old file whole. The explicit flush matters: commit() ignores a failure of the flush it
// does itself, and would then put a truncated file in place of the old one.
bool replaceWhole(const QString &path, const std::string &content)
{
    QSaveFile file(path);
    const auto size = static_cast<qint64>(content.size());
    return file.open(QIODevice::WriteOnly) && file.write(content.data(), size) == size &&
           file.flush() && file.commit();
}

} // namespace

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    QByteArray content;
    const FileState state = readWhole(QString::fromStdString(m_fileName), content);
    m_sawUnreadable = m_sawUnreadable || state == FileState::Unreadable;
    if (state != FileState::Read)
        return defaultValue;
    return ini::integerValue(std::string_view(content.constData(), content.size()), section, key,
                             defaultValue);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    // A value read from a file that was there but could not be read is no ground for a write:
    // it would replace whatever that file held (a better score) without looking at it.
    const QString path = QString::fromStdString(m_fileName);
    // A player's data folder may not be there yet; the program's own folder always is.
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (int attempt = 0; attempt < kAttempts && !m_sawUnreadable; ++attempt) {
        pauseBeforeAttempt(attempt);
        QByteArray old;
        if (readOnce(path, old) == FileState::Unreadable)
            continue; // its other lines would be lost
        const std::string updated = ini::withValue(std::string_view(old.constData(), old.size()),
                                                   section, key, IntToStr(value));
        if (replaceWhole(path, updated))
            return;
    }
    throw PlatformError(m_fileName + " に書き込めません");
}

} // namespace kuromine
