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

// The key's value as TIniFile::ReadInteger reads it: decimal, or hexadecimal after "$" or "0x";
// `defaultValue` when the section or the key is missing or the value does not convert.
[[nodiscard]] int integerValue(std::string_view content, std::string_view section,
                               std::string_view key, int defaultValue);

} // namespace ini

} // namespace kuromine
