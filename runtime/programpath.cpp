#include "runtime/programpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace kuromine {

namespace {

// The folder the player's own data goes in.
QString userDataFolder()
{
#ifdef _WIN32
    // The roaming profile, which follows the player to another machine of the same network.
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (!roaming.isEmpty())
        return roaming;
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

std::string ProgramPath()
{
    // Qt gives "/" everywhere; a Windows player expects "\" in the path an error report shows.
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString();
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

SettingsPlace BuildSettingsPlace()
{
#ifdef KUROMINE_SCORE_PER_USER
    return SettingsPlace::PerUser;
#else
    return SettingsPlace::BesideProgram;
#endif
}

std::string SettingsFileName(SettingsPlace place)
{
    if (place == SettingsPlace::BesideProgram)
        return ChangeFileExt(ProgramPath(), ".ini");
    return QDir::toNativeSeparators(userDataFolder() + QStringLiteral("/kuromine/kuromine.ini"))
        .toStdString();
}

} // namespace kuromine
