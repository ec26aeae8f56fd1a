#pragma once

// What the settings-file fault suites share: a player's file with other lines to keep, and the
// probe program (settingsprobe) run as a process of its own.

#include "timelimits.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// Other lines of a player's file, which every write must keep.
inline const QByteArray kOtherLines = "; クロミネ\r\n[Window]\r\nLeft=3\r\n";
inline const QByteArray kFile = kOtherLines + "[Best]\r\nScore=9\r\n";

inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

inline QString refused(const QString &path)
{
    return "error: " + path + " に書き込めません";
}

// The probe's output lines; on Windows its lines end in "\r\n".
inline QStringList outputLines(const QByteArray &output)
{
    return QString::fromUtf8(output).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
}

// The probe program, copied into a folder any user may enter: the build tree may be private to
// its owner. `launcher`, when given, runs it (as another user, say).
struct Probe {
    QString program;
    QStringList launcher;

    QStringList run(const QStringList &arguments, const QStringList &environment = {}) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        process.setProcessEnvironment(env);
        if (launcher.isEmpty())
            process.start(program, arguments);
        else
            process.start(launcher.first(), launcher.mid(1) + QStringList{program} + arguments);
        if (!process.waitForFinished(timeLimitMs(60000)) ||
            process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            return {"probe failed: " + process.errorString() + " " +
                    QString::fromUtf8(process.readAllStandardOutput() +
                                      process.readAllStandardError())};
        }
        return outputLines(process.readAllStandardOutput());
    }
};

// Copies the probe to `path`, executable by anyone.
inline bool installProbe(const QString &path)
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
