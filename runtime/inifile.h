#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kuromine {

// The text rules of a Windows profile file. A file that starts with a UTF-16 byte-order mark
// (either byte order) is read as 16-bit units, any other by its bytes; whatever the encoding,
// the bytes not written pass through untouched. Section, key and value given are ASCII.
namespace ini {

// The value of `key` in the first section named `section` (both matched without regard to ASCII
// case), trimmed of blanks and 0x1A and then of one pair of matching quotes; or nothing when the
// section or the key is missing. The file's own bytes, or UTF-8 for a UTF-16 file.
[[nodiscard]] std::optional<std::string> findValue(std::string_view content,
                                                   std::string_view section, std::string_view key);

// `content` with the key's value set to `value`, in the file's encoding. Exactly one run of
// bytes changes: the old value (with its quotes), or the inserted key line (at the end of the
// first such section), or the appended section.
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
