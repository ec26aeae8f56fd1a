// The settings file under any content a player, another program or a torn copy may leave in
// it. An input is an operation and the file's bytes: its first byte picks reading, recording a
// win or clearing (and whether the file exists at all), the next two the score of the win, the
// rest is the file. Each run goes through the game's own store on a real file and checks:
// - reading never throws, and gives 10000 or what the key's text converts to;
// - a win writes only a lower score; what was written reads back;
// - exactly one run of bytes changes: the old value, or a key line inserted at the end of the
//   first [Best] section, or a section appended at the end; every other byte stays;
// - the file stays readable by our reader, and no temporary file is left beside it.

#include "reference.h"

#include "game/bestscore.h"
#include "runtime/inifile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace kuromine;

namespace {

std::string g_dir;
std::string g_path;

void removeFolder()
{
    ::unlink(g_path.c_str());
    ::rmdir(g_dir.c_str());
}

// A private folder, on tmpfs when there is one: a write syncs the file to disk.
void makeFolder()
{
    const char *const bases[] = {"/dev/shm", std::getenv("TMPDIR"), "/tmp"};
    for (const char *base : bases) {
        if (!base)
            continue;
        std::string pattern = std::string(base) + "/kuromine-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            g_dir = pattern;
            g_path = g_dir + "/kuromine.ini";
            std::atexit(removeFolder);
            reference::beforeFailing = removeFolder;
            return;
        }
    }
    reference::fail("no folder for the settings file");
}

// nullopt: no file.
std::optional<std::string> readFile()
{
    const int fd = ::open(g_path.c_str(), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    REQUIRE(got == 0, "reading back failed");
    return content;
}

void writeFile(const std::optional<std::string> &content)
{
    ::unlink(g_path.c_str());
    if (!content)
        return;
    const int fd = ::open(g_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    REQUIRE(fd >= 0 &&
            ::write(fd, content->data(), content->size()) == static_cast<ssize_t>(content->size()));
    ::close(fd);
}

std::vector<std::string> folderEntries()
{
    std::vector<std::string> names;
    if (DIR *dir = ::opendir(g_dir.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    return names;
}

// The file format as a player reads it in a text editor.

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A line: text from `begin` to `textEnd`, then its ending ("\r\n", "\n", "\r" or none).
struct Line {
    std::size_t begin, textEnd, end;
};

std::vector<Line> linesOf(std::string_view content)
{
    std::vector<Line> lines;
    std::size_t at = content.substr(0, 3) == kBom ? 3 : 0;
    while (at < content.size()) {
        std::size_t stop = at;
        while (stop < content.size() && content[stop] != '\r' && content[stop] != '\n')
            ++stop;
        std::size_t next = stop;
        if (next < content.size()) {
            const bool crlf = content.substr(next, 2) == "\r\n";
            next += crlf ? 2 : 1;
        }
        lines.push_back({at, stop, next});
        at = next;
    }
    return lines;
}

// Where Score of [Best] is: the first such key line in any [Best] section; and the last
// non-blank line of the first [Best] section, after which a missing key goes.
struct Found {
    std::vector<Line> lines;
    std::optional<std::size_t> key;
    std::optional<std::size_t> sectionEnd;
};

Found find(std::string_view content)
{
    Found found{linesOf(content), {}, {}};
    bool inBest = false, inFirstBest = false;
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const Line &line = found.lines[i];
        const std::string_view text = trim(content.substr(line.begin, line.textEnd - line.begin));
        if (text.empty())
            continue;
        if (text.front() == '[' && text.find(']') != std::string_view::npos) {
            const std::string_view name = trim(text.substr(1, text.rfind(']') - 1));
            inBest = sameName(name, "Best");
            inFirstBest = inBest && !found.sectionEnd;
            if (inFirstBest)
                found.sectionEnd = i;
            continue;
        }
        if (inFirstBest)
            found.sectionEnd = i;
        if (inBest && sameName(trim(text.substr(0, text.find('='))), "Score")) {
            found.key = i;
            return found;
        }
    }
    return found;
}

// The key's value as the reader should see it, or nothing when there is no key.
std::optional<std::string> valueText(std::string_view content)
{
    const Found found = find(content);
    if (!found.key)
        return std::nullopt;
    const Line &line = found.lines[*found.key];
    const std::string_view text = content.substr(line.begin, line.textEnd - line.begin);
    const std::size_t equals = text.find('=');
    return std::string(equals == std::string_view::npos ? std::string_view()
                                                        : trim(text.substr(equals + 1)));
}

// What reading must give: 10000 unless the key's text converts; "0x" introduces hexadecimal.
int expectedScore(const std::optional<std::string> &content)
{
    if (!content)
        return kNoBestScore;
    std::optional<std::string> text = valueText(*content);
    if (!text)
        return kNoBestScore;
    if (text->size() > 2 && (*text)[0] == '0' && ((*text)[1] == 'x' || (*text)[1] == 'X'))
        text->replace(0, 2, "$");
    return reference::strToInt(*text).value_or(kNoBestScore);
}

// The file after writing `value`: the one run of bytes that may change, changed.
std::string expectedAfterWrite(const std::optional<std::string> &before, int value)
{
    const std::string keyLine = "Score=" + std::to_string(value);
    if (!before)
        return "[Best]\r\n" + keyLine + "\r\n";
    const std::string &old = *before;
    const Found found = find(old);

    std::string eol = "\r\n"; // the file's first line ending, or Windows's
    for (const Line &line : found.lines) {
        if (line.end > line.textEnd) {
            eol = old.substr(line.textEnd, line.end - line.textEnd);
            break;
        }
    }

    if (found.key) {
        const Line &line = found.lines[*found.key];
        std::size_t valueEnd = line.textEnd;
        while (valueEnd > line.begin && isBlank(old[valueEnd - 1]))
            --valueEnd;
        const std::size_t equals = old.find('=', line.begin);
        if (equals >= line.textEnd) // a bare key gets its "="
            return old.substr(0, valueEnd) + "=" + std::to_string(value) + old.substr(valueEnd);
        std::size_t valueBegin = equals + 1;
        while (valueBegin < valueEnd && isBlank(old[valueBegin]))
            ++valueBegin;
        return old.substr(0, valueBegin) + std::to_string(value) + old.substr(valueEnd);
    }
    if (found.sectionEnd) {
        const Line &last = found.lines[*found.sectionEnd];
        if (last.end == last.textEnd) // the last line of the file, without an ending
            return old + eol + keyLine;
        return old.substr(0, last.end) + keyLine + eol + old.substr(last.end);
    }
    const bool unterminated =
        !found.lines.empty() && found.lines.back().end == found.lines.back().textEnd;
    return old + (unterminated ? eol : "") + "[Best]" + eol + keyLine + eol;
}

std::string show(const std::optional<std::string> &content)
{
    return content ? "'" + *content + "'" : "(no file)";
}

void checkWritten(const std::optional<std::string> &before, int value)
{
    const std::optional<std::string> after = readFile();
    REQUIRE(after.has_value(), "the write left no file");
    const std::string expected = expectedAfterWrite(before, value);
    REQUIRE(*after == expected, "before: " + show(before) + "\nafter: " + show(after) +
                                    "\nexpected: '" + expected + "'");
    // Readable by our own reader, as the value written; writing it again changes nothing.
    REQUIRE(ini::findValue(*after, "Best", "Score") == std::to_string(value), *after);
    REQUIRE(BestScoreStore(g_path).ReadBestScore() == value, *after);
    REQUIRE(ini::withValue(*after, "Best", "Score", std::to_string(value)) == *after, *after);
    REQUIRE(folderEntries() == std::vector<std::string>{"kuromine.ini"}, "a file left beside it");
}

void checkUntouched(const std::optional<std::string> &before)
{
    const std::optional<std::string> after = readFile();
    REQUIRE(after == before, "before: " + show(before) + "\nafter: " + show(after));
    REQUIRE(folderEntries().size() == (before ? 1u : 0u), "a file left beside it");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    makeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return -1; // not an input of this target; kept out of the corpus
    const int operation = data[0] & 3;
    const bool noFile = data[0] & 4;
    const int score = 1 + ((data[1] << 8) | data[2]) % 12000;
    std::optional<std::string> before;
    if (!noFile)
        before.emplace(reinterpret_cast<const char *>(data) + 3, size - 3);
    writeFile(before);

    const int stored = expectedScore(before);
    BestScoreStore store(g_path);
    try {
        switch (operation) {
        case 1: // a won game
            store.RecordWin(score);
            REQUIRE(store.bestScore() == stored, show(before));
            if (score < stored)
                checkWritten(before, score);
            else
                checkUntouched(before);
            break;
        case 2: // the high score window's clear
            store.ClearBestScore();
            checkWritten(before, kNoBestScore);
            break;
        default:
            REQUIRE(store.ReadBestScore() == stored, show(before));
            checkUntouched(before);
        }
    } catch (const std::exception &error) {
        reference::fail("no operation may fail on a writable folder", error.what());
    }
    return 0;
}
