#pragma once

#include <string>
#include <string_view>

namespace kuromine {

// A settings file on disk, opened for one operation. Nothing stays open between calls.
class TIniFile {
public:
    explicit TIniFile(std::string fileName) : m_fileName(std::move(fileName)) {}

    // Never fails: a missing or unreadable file gives `defaultValue`, any other the key's value
    // as ini::integerValue reads it from the file's bytes.
    [[nodiscard]] int ReadInteger(std::string_view section, std::string_view key,
                                  int defaultValue) const;

    // Makes the file's missing folders, then replaces the file atomically, so it is never left
    // half written; a symbolic link is written through (its target is replaced, the link
    // stays). Throws PlatformError "<file> に書き込めません" when it cannot; when an existing
    // file cannot be read (its other lines would be lost); and when this object's earlier read
    // found the file there but could not read it (the value written would rest on a default,
    // not on what the file held).
    void WriteInteger(std::string_view section, std::string_view key, int value);

private:
    std::string m_fileName;
    mutable bool m_sawUnreadable = false;
};

} // namespace kuromine
