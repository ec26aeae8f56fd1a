#include "runtime/inifile.h"

#include "runtime/conversions.h"
#include "runtime/error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace kuromine {

namespace ini {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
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

std::vector<Line> splitLines(std::string_view content)
{
    std::vector<Line> lines;
    std::size_t pos = content.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
    while (pos < content.size()) {
        const std::size_t eol = content.find_first_of("\r\n", pos);
        if (eol == std::string_view::npos) {
            lines.push_back({pos, content.size(), content.size()});
            break;
        }
        std::size_t next = eol + 1;
        if (content[eol] == '\r' && next < content.size() && content[next] == '\n')
            ++next;
        lines.push_back({pos, eol, next});
        pos = next;
    }
    return lines;
}

// Where the key lives, or failing that, where its section ends.
struct Location {
    std::vector<Line> lines;
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t> sectionLast; // last non-blank line of the first such section
};

Location locate(std::string_view content, std::string_view section, std::string_view key)
{
    Location found{splitLines(content), {}, {}};
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const Line &line = found.lines[i];
        const std::string_view text =
            trimmed(content.substr(line.begin, line.textEnd - line.begin));
        if (text.empty())
            continue;
        const std::size_t close = text.rfind(']');
        if (text.front() == '[' && close != std::string_view::npos) {
            inSection = equalsIgnoringCase(trimmed(text.substr(1, close - 1)), section);
            inFirstSection = inSection && !found.sectionLast;
            if (inFirstSection)
                found.sectionLast = i;
            continue;
        }
        if (inFirstSection)
            found.sectionLast = i;
        if (inSection && equalsIgnoringCase(trimmed(text.substr(0, text.find('='))), key)) {
            found.keyLine = i;
            break;
        }
    }
    return found;
}

std::string_view lineEnding(std::string_view content, const std::vector<Line> &lines)
{
    for (const Line &line : lines) {
        if (line.end > line.textEnd)
            return content.substr(line.textEnd, line.end - line.textEnd);
    }
    return "\r\n";
}

} // namespace

std::optional<std::string> findValue(std::string_view content, std::string_view section,
                                     std::string_view key)
{
    const Location found = locate(content, section, key);
    if (!found.keyLine)
        return std::nullopt;
    const Line &line = found.lines[*found.keyLine];
    const std::string_view text = content.substr(line.begin, line.textEnd - line.begin);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::string();
    return std::string(trimmed(text.substr(equals + 1)));
}

std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value)
{
    const Location found = locate(content, section, key);
    const std::string_view eol = lineEnding(content, found.lines);
    std::string result(content);

    if (found.keyLine) {
        const Line &line = found.lines[*found.keyLine];
        const std::string_view text = content.substr(line.begin, line.textEnd - line.begin);
        std::size_t valueBegin;
        std::size_t valueEnd = text.size();
        while (valueEnd > 0 && isBlank(text[valueEnd - 1]))
            --valueEnd;
        std::string replacement(value);
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            // A bare key: give it its "=".
            valueBegin = valueEnd;
            replacement.insert(0, 1, '=');
        } else {
            valueBegin = equals + 1;
            while (valueBegin < valueEnd && isBlank(text[valueBegin]))
                ++valueBegin;
        }
        return result.replace(line.begin + valueBegin, valueEnd - valueBegin, replacement);
    }

    const std::string keyLine = std::string(key) + "=" + std::string(value);
    if (found.sectionLast) {
        const Line &last = found.lines[*found.sectionLast];
        const std::string inserted =
            last.end > last.textEnd ? keyLine + std::string(eol) : std::string(eol) + keyLine;
        return result.insert(last.end, inserted);
    }

    const bool unterminated =
        !found.lines.empty() && found.lines.back().end == found.lines.back().textEnd;
    if (unterminated)
        result += eol;
    result += "[" + std::string(section) + "]" + std::string(eol) + keyLine + std::string(eol);
    return result;
}

} // namespace ini

namespace {

enum class FileState { Missing, Unreadable, Read };

FileState readWhole(const QString &path, QByteArray &content)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileState::Missing;
    // A folder, a pipe or a device in the file's place is nothing we may read or replace.
    if (!info.isFile())
        return FileState::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileState::Unreadable;
    content = file.readAll();
    return file.error() == QFileDevice::NoError ? FileState::Read : FileState::Unreadable;
}

} // namespace

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    QByteArray content;
    if (readWhole(QString::fromStdString(m_fileName), content) != FileState::Read)
        return defaultValue;
    std::optional<std::string> text =
        ini::findValue(std::string_view(content.constData(), content.size()), section, key);
    if (!text)
        return defaultValue;
    if (text->size() > 2 && (*text)[0] == '0' && ((*text)[1] == 'x' || (*text)[1] == 'X'))
        text->replace(0, 2, "$");
    return TryStrToInt(*text).value_or(defaultValue);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    const QString path = QString::fromStdString(m_fileName);
    QByteArray old;
    if (readWhole(path, old) == FileState::Unreadable)
        throw PlatformError(m_fileName + " に書き込めません");

    const std::string updated = ini::withValue(std::string_view(old.constData(), old.size()),
                                               section, key, IntToStr(value));
    // A temporary file in the same folder, renamed over the old one: a failure at any point
    // leaves the old file whole. The explicit flush matters: commit() ignores a failure of the
    // flush it does itself, and would then put a truncated file in place of the old one.
    QSaveFile file(path);
    const auto size = static_cast<qint64>(updated.size());
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(updated.data(), size) == size && file.flush() && file.commit();
    if (!saved)
        throw PlatformError(m_fileName + " に書き込めません");
}

} // namespace kuromine
