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

} // namespace kuromine
