#pragma once

#include <string>

namespace kuromine {

// Where a settings file's bytes are kept, read and replaced whole: on the desktop a file on disk
// (filebytes.cpp, QtCore), in the browser the page's storage (pagefile.cpp).

enum class FileState { Missing, Unreadable, Read };

// The whole file into `content`. Unreadable: something is there that cannot be read as a file
// (a folder, say), or reading it failed.
[[nodiscard]] FileState ReadFileBytes(const std::string &fileName, std::string &content);

// Makes the file's missing folders, then replaces the file whole, or leaves it as it was and
// returns false.
[[nodiscard]] bool ReplaceFileBytes(const std::string &fileName, const std::string &content);

} // namespace kuromine
