#include "runtime/programpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace kuromine {

std::string ProgramPath()
{
    // Qt gives "/" everywhere; a Windows player expects "\" in the path an error report shows.
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString();
}

std::string PerUserFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder); // fails quietly where the folder refuses; the write then reports it
    return QDir::toNativeSeparators(folder).toStdString();
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension)
{
#ifdef _WIN32
    constexpr std::string_view delimiters = "/\\:";
#else
    constexpr std::string_view delimiters = "/";
#endif
    const std::size_t nameStart = fileName.find_last_of(delimiters) + 1; // npos + 1 == 0
    const std::size_t dot = fileName.rfind('.');
    const std::size_t stemEnd =
        (dot == std::string_view::npos || dot < nameStart) ? fileName.size() : dot;
    return std::string(fileName.substr(0, stemEnd)) + std::string(extension);
}

} // namespace kuromine
