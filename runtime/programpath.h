#pragma once

#include <string>
#include <string_view>

namespace kuromine {

// The running program's own full path (UTF-8), with the system's separators ("\" on
// Windows). Needs the application object.
[[nodiscard]] std::string ProgramPath();

// `fileName` with the extension of its last path component (from its last "." on) replaced
// by `extension`, or `extension` appended when that component has no ".".
[[nodiscard]] std::string ChangeFileExt(std::string_view fileName, std::string_view extension);

// Where the settings file lies. The portable program keeps it beside itself; a copy installed
// by a package, whose folder the player may not write to, keeps it in the player's data folder.
enum class SettingsPlace { BesideProgram, PerUser };

// The place this build was made for (the build option KUROMINE_SCORE_PER_USER).
[[nodiscard]] SettingsPlace BuildSettingsPlace();

// The settings file's full path, with the system's separators: beside the program, its own
// path with the extension replaced by ".ini"; per user, kuromine/kuromine.ini in the user's
// data folder ($XDG_DATA_HOME or ~/.local/share; %APPDATA% on Windows), whose missing folders
// the first write makes. Needs the application object.
[[nodiscard]] std::string SettingsFileName(SettingsPlace place = BuildSettingsPlace());

} // namespace kuromine
