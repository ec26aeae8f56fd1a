#include "runtime/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

} // namespace kuromine
