#pragma once

#include <string>
#include <string_view>

namespace kuromine {

// The running program's own full path (UTF-8), with the system's separators ("\" on
// Windows). Needs the application object.
[[nodiscard]] std::string ProgramPath();

// The user's own folder for the program's data (UTF-8, the system's separators), which need
// not exist yet. Needs the application object.
[[nodiscard]] std::string PerUserFolder();

// `fileName` with the extension of its last path component (from its last "." on) replaced
// by `extension`, or `extension` appended when that component has no ".".
[[nodiscard]] std::string ChangeFileExt(std::string_view fileName, std::string_view extension);

} // namespace kuromine
