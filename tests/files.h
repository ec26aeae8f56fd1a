#pragma once

// Whole files, read and written by the tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

// The file's bytes, or "<unreadable>" when it cannot be opened.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes the whole file; false when it cannot.
[[nodiscard]] inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A settings file in a temporary folder of its own, which goes with it: holding `content`, or
// not there at all when `content` is null.
struct SettingsFile {
    explicit SettingsFile(const QByteArray &content = QByteArray())
    {
        if (!content.isNull() && !writeFile(path, content))
            qFatal("cannot write %s", qPrintable(path));
    }

    QByteArray content() const { return readFile(path); }
    // What the folder holds: a write may leave nothing beside the file.
    QStringList folder() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    std::string name() const { return path.toStdString(); }

    // A path in the same folder under a regular file, where no file can be made, not even by
    // root.
    QString underARegularFile() const
    {
        if (!writeFile(dir.filePath("plain"), "not a folder\n"))
            qFatal("cannot write %s", qPrintable(dir.filePath("plain")));
        return dir.filePath("plain/kuromine.ini");
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("kuromine.ini");
};
