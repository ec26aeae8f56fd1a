#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kuromine {

// The text rules of a Windows profile file, on raw bytes: whatever encoding the file is in
// passes through untouched.
namespace ini {

// The trimmed value of `key` in `section` (both matched without regard to ASCII case), or
// nothing when the section or the key is missing.
[[nodiscard]] std::optional<std::string> findValue(std::string_view content,
                                                   std::string_view section, std::string_view key);

// `content` with the key's value set to `value`. Exactly one run of bytes changes: the old
// value, or the inserted key line (at the end of its section), or the appended section.
[[nodiscard]] std::string withValue(std::string_view content, std::string_view section,
                                    std::string_view key, std::string_view value);

} // namespace ini

// A settings file on disk, opened for one operation. Nothing stays open between calls.
class TIniFile {
public:
    explicit TIniFile(std::string fileName) : m_fileName(std::move(fileName)) {}

    const std::string &FileName() const { return m_fileName; }

    // Never fails: a missing or unreadable file, section or key, or a value that does not
    // convert gives `defaultValue`. "0x" followed by more text is read as hexadecimal.
    [[nodiscard]] int ReadInteger(std::string_view section, std::string_view key,
                                  int defaultValue) const;

    // Replaces the file atomically, so it is never left half written; a symbolic link is
    // written through (its target is replaced, the link stays). Throws PlatformError
    // "<file> に書き込めません" when it cannot, and when an existing file cannot be read (its
    // other lines would be lost).
    void WriteInteger(std::string_view section, std::string_view key, int value);

private:
    std::string m_fileName;
};

} // namespace kuromine
