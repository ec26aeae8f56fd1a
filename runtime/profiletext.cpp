#include "runtime/profiletext.h"

#include "runtime/conversions.h"

#include <vector>

namespace kuromine {

namespace ini {

namespace {

// Windows trims these around names and values; 0x1A is the DOS end-of-file mark.
bool isBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A;
}

char32_t asciiLower(char32_t c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

bool isShiftJisLead(char32_t c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool isShiftJisTrail(char32_t c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// The file's text as Windows reads it: after a UTF-16 byte-order mark, 16-bit units in its byte
// order; otherwise bytes, after a UTF-8 byte-order mark if there is one. Positions are in units.
class Text {
public:
    explicit Text(std::string_view bytes) : m_bytes(bytes)
    {
        const std::string_view mark = bytes.substr(0, 3);
        if (mark.substr(0, 2) == "\xFF\xFE" || mark.substr(0, 2) == "\xFE\xFF") {
            m_start = m_unit = 2;
            m_bigEndian = mark[0] == '\xFE';
        } else if (mark == "\xEF\xBB\xBF") {
            m_start = 3;
            m_utf8 = true;
        }
        m_size = (bytes.size() - m_start) / m_unit; // a stray last byte of UTF-16 is no unit
    }

    std::size_t size() const { return m_size; }

    char32_t operator[](std::size_t i) const
    {
        const std::size_t at = offset(i);
        if (m_unit == 1)
            return byte(at);
        return m_bigEndian ? byte(at) << 8 | byte(at + 1) : byte(at + 1) << 8 | byte(at);
    }

    // Where unit `i` starts in the file's bytes.
    std::size_t offset(std::size_t i) const { return m_start + i * m_unit; }

    // Read in the ANSI code page, Shift_JIS here: a file with no byte-order mark.
    bool isAnsi() const { return m_unit == 1 && !m_utf8; }

    // ASCII text in the file's encoding.
    std::string encode(std::string_view ascii) const
    {
        if (m_unit == 1)
            return std::string(ascii);
        std::string units;
        for (char c : ascii) {
            units += m_bigEndian ? '\0' : c;
            units += m_bigEndian ? c : '\0';
        }
        return units;
    }

    // Units [begin, end): an 8-bit file's own bytes, UTF-8 for UTF-16 (a lone surrogate as
    // U+FFFD). A unit is never cut to its low byte, which could read as a digit.
    std::string decode(std::size_t begin, std::size_t end) const
    {
        if (m_unit == 1)
            return std::string(m_bytes.substr(offset(begin), end - begin));
        std::string utf8;
        for (std::size_t i = begin; i < end; ++i) {
            char32_t c = (*this)[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < end && (*this)[i + 1] >= 0xDC00 &&
                (*this)[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + ((*this)[++i] - 0xDC00);
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;
            }
            appendUtf8(utf8, c);
        }
        return utf8;
    }

private:
    char32_t byte(std::size_t at) const { return static_cast<unsigned char>(m_bytes[at]); }

    static void appendUtf8(std::string &out, char32_t c)
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    std::string_view m_bytes;
    std::size_t m_start = 0;
    std::size_t m_unit = 1;
    std::size_t m_size = 0;
    bool m_bigEndian = false;
    bool m_utf8 = false;
};

// Units [begin, end) of the text.
struct Range {
    std::size_t begin;
    std::size_t end;
};

// The end first: an empty value is written right after its "=", before any blanks.
Range trimmed(const Text &text, Range r)
{
    while (r.end > r.begin && isBlank(text[r.end - 1]))
        --r.end;
    while (r.begin < r.end && isBlank(text[r.begin]))
        ++r.begin;
    return r;
}

bool equalsIgnoringCase(const Text &text, Range r, std::string_view ascii)
{
    if (r.end - r.begin != ascii.size())
        return false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (asciiLower(text[r.begin + i]) != asciiLower(static_cast<unsigned char>(ascii[i])))
            return false;
    }
    return true;
}

// One line: its text is [begin, textEnd), its ending ("\r\n", "\n", "\r" or none) up to end.
struct Line {
    std::size_t begin;
    std::size_t textEnd;
    std::size_t end;
};

std::vector<Line> splitLines(const Text &text)
{
    std::vector<Line> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        const std::size_t textEnd = i;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.push_back({begin, textEnd, i + 1});
        begin = i + 1;
    }
    if (begin < text.size())
        lines.push_back({begin, text.size(), text.size()});
    return lines;
}

// The last "]" of a section line. In the ANSI code page the second byte of a Shift_JIS character
// may be "]" (ゾ is 83 5D), and is no bracket to Windows.
std::optional<std::size_t> closingBracket(const Text &text, Range line)
{
    std::optional<std::size_t> close;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        if (text.isAnsi() && isShiftJisLead(text[i]) && i + 1 < line.end &&
            isShiftJisTrail(text[i + 1]))
            ++i;
        else if (text[i] == ']')
            close = i;
    }
    return close;
}

// Where the key lives, or failing that, where its section ends.
struct Location {
    std::vector<Line> lines;
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t> sectionLast; // last non-blank line of the section
};

// Looks only in the first section of the name: Windows reads and writes no other.
Location locate(const Text &text, std::string_view section, std::string_view key)
{
    Location found{splitLines(text), {}, {}};
    bool inSection = false;
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const Range line = trimmed(text, {found.lines[i].begin, found.lines[i].textEnd});
        if (line.begin == line.end)
            continue;
        if (text[line.begin] == '[') {
            if (const std::optional<std::size_t> close = closingBracket(text, line)) {
                if (inSection)
                    break;
                inSection =
                    equalsIgnoringCase(text, trimmed(text, {line.begin + 1, *close}), section);
                if (inSection)
                    found.sectionLast = i;
                continue;
            }
        }
        if (!inSection)
            continue;
        found.sectionLast = i;
        std::size_t equals = line.begin;
        while (equals < line.end && text[equals] != '=')
            ++equals;
        if (equalsIgnoringCase(text, trimmed(text, {line.begin, equals}), key)) {
            found.keyLine = i;
            break;
        }
    }
    return found;
}

// The trimmed text after a key line's first "=", or nothing for a bare key.
std::optional<Range> valueOf(const Text &text, const Line &line)
{
    for (std::size_t i = line.begin; i < line.textEnd; ++i) {
        if (text[i] == '=')
            return trimmed(text, {i + 1, line.textEnd});
    }
    return std::nullopt;
}

// The file's first line ending, as bytes; Windows's own when there is none.
std::string lineEnding(std::string_view content, const Text &text, const std::vector<Line> &lines)
{
    for (const Line &line : lines) {
        if (line.end > line.textEnd) {
            const std::size_t at = text.offset(line.textEnd);
            return std::string(content.substr(at, text.offset(line.end) - at));
        }
    }
    return text.encode("\r\n");
}

} // namespace

std::optional<std::string> findValue(std::string_view content, std::string_view section,
                                     std::string_view key)
{
    const Text text(content);
    const Location found = locate(text, section, key);
    if (!found.keyLine)
        return std::nullopt;
    std::optional<Range> value = valueOf(text, found.lines[*found.keyLine]);
    if (!value)
        return std::string();
    if (value->end - value->begin >= 2) {
        const char32_t quote = text[value->begin];
        if ((quote == '"' || quote == '\'') && text[value->end - 1] == quote) {
            ++value->begin;
            --value->end;
        }
    }
    return text.decode(value->begin, value->end);
}

std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value)
{
    const Text text(content);
    const Location found = locate(text, section, key);
    std::string result(content);

    if (found.keyLine) {
        const Line &line = found.lines[*found.keyLine];
        if (const std::optional<Range> old = valueOf(text, line)) {
            const std::size_t at = text.offset(old->begin);
            return result.replace(at, text.offset(old->end) - at, text.encode(value));
        }
        // A bare key: give it its "=".
        const Range name = trimmed(text, {line.begin, line.textEnd});
        return result.insert(text.offset(name.end), text.encode("=" + std::string(value)));
    }

    const std::string eol = lineEnding(content, text, found.lines);
    const std::string keyLine = text.encode(std::string(key) + "=" + std::string(value));
    if (found.sectionLast) {
        const Line &last = found.lines[*found.sectionLast];
        const std::string inserted = last.end > last.textEnd ? keyLine + eol : eol + keyLine;
        return result.insert(text.offset(last.end), inserted);
    }

    std::string appended;
    if (!found.lines.empty() && found.lines.back().end == found.lines.back().textEnd)
        appended = eol;
    appended += text.encode("[" + std::string(section) + "]") + eol + keyLine + eol;
    // At the end of the text: a stray last byte of a UTF-16 file stays last, the units whole.
    return result.insert(text.offset(text.size()), appended);
}

int integerValue(std::string_view content, std::string_view section, std::string_view key,
                 int defaultValue)
{
    std::optional<std::string> text = findValue(content, section, key);
    if (!text)
        return defaultValue;
    if (text->size() > 2 && (*text)[0] == '0' && ((*text)[1] == 'x' || (*text)[1] == 'X'))
        text->replace(0, 2, "$");
    return TryStrToInt(*text).value_or(defaultValue);
}

} // namespace ini

} // namespace kuromine
