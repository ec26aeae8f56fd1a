#pragma once

#include <string>
#include <string_view>

namespace kuromine {

// A settings file, opened for one operation; its bytes are kept where filebytes.h says (on disk,
// or in the page's storage). Nothing stays open between calls.
class TIniFile {
public:
    explicit TIniFile(std::string fileName) : m_fileName(std::move(fileName)) {}

    // Never fails: a missing or unreadable file gives `defaultValue`, any other the key's value
    // as ini::integerValue reads it from the file's bytes.
    [[nodiscard]] int ReadInteger(std::string_view section, std::string_view key,
                                  int defaultValue) const;

    // Replaces the whole file with the key's value set (ReplaceFileBytes: on disk, its missing
    // folders made, atomically, a symbolic link written through to its target). Throws
    // PlatformError "<file> に書き込めません" when it cannot; when an existing file cannot be read
    // (its other lines would be lost); and when this object's earlier read found the file there
    // but could not read it (the value written would rest on a default, not on what the file
    // held).
    void WriteInteger(std::string_view section, std::string_view key, int value);

private:
    std::string m_fileName;
    mutable bool m_sawUnreadable = false;
};

} // namespace kuromine
