// The settings file under any content a player, another program or a torn copy may leave in
// it. An input is an operation and the file's bytes: its first byte picks reading, recording a
// win or clearing (and whether the file exists at all), the next two the score of the win, the
// rest is the file. Each run goes through the game's own store on a real file and checks it
// against a model of the file as Windows reads it (8-bit with Shift_JIS characters, or UTF-16 in
// either byte order after its mark), built as a list of sections and lines:
// - reading never throws, and gives 10000 or what the first Score of the first [Best] converts
//   to, less one pair of matching quotes;
// - a win writes only a lower score; what was written reads back;
// - exactly one run of bytes changes, in the file's encoding: the old value, or a key line
//   inserted at the end of the first [Best] section, or a section appended at the end (before a
//   stray last byte of UTF-16); every other byte stays;
// - the file stays readable by our reader, and no temporary file is left beside it.

#include "reference.h"

#include "game/bestscore.h"
#include "runtime/profiletext.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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

// The file as Windows' profile functions see it, built in one pass into a list of sections and
// their lines; what must be read and written is then answered from that list alone, not by
// searching the text as the game's reader does.

// A character: its code (a byte, a UTF-16 unit; a Shift_JIS pair gets a code above 0xFFFF, so it
// is never "]"), and the bytes it takes in the file.
struct Char {
    char32_t code;
    std::size_t at, size;
};

struct Decoded {
    std::vector<Char> chars;
    std::size_t end = 0; // after the last whole character: a stray last byte of UTF-16 is none
    bool utf16 = false, bigEndian = false;

    // Where character `i` starts, or the end.
    std::size_t byteAt(std::size_t i) const { return i < chars.size() ? chars[i].at : end; }
};

Decoded decode(const std::string &file)
{
    Decoded text;
    const auto byte = [&](std::size_t i) -> char32_t {
        return static_cast<unsigned char>(file[i]);
    };
    if (file.size() >= 2 &&
        ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        text.utf16 = true;
        text.bigEndian = byte(0) == 0xFE;
        std::size_t at = 2;
        for (; at + 1 < file.size(); at += 2) {
            const char32_t unit =
                text.bigEndian ? byte(at) * 256 + byte(at + 1) : byte(at + 1) * 256 + byte(at);
            text.chars.push_back({unit, at, 2});
        }
        text.end = at;
        return text;
    }
    const bool utf8 = file.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::size_t at = utf8 ? 3 : 0;
    while (at < file.size()) {
        const char32_t c = byte(at);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (!utf8 && lead && at + 1 < file.size()) {
            const char32_t next = byte(at + 1);
            if ((next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFC)) {
                text.chars.push_back({0x10000 + c * 256 + next, at, 2});
                at += 2;
                continue;
            }
        }
        text.chars.push_back({c, at, 1});
        ++at;
    }
    text.end = file.size();
    return text;
}

// ASCII in the file's encoding.
std::string encoded(const Decoded &text, const std::string &ascii)
{
    if (!text.utf16)
        return ascii;
    std::string bytes;
    for (char c : ascii)
        bytes += text.bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

// A line after trimming. A key line's value is its text after the first "=", trimmed, quotes
// and all; a line with no "=" is a bare key.
struct Line {
    std::u32string text; // trimmed
    std::size_t valueAt; // bytes of the value; for a bare key, both where its name ends
    std::size_t valueEnd;
    std::size_t after; // the byte after the line's ending
    bool terminated;
};

struct Section {
    std::u32string name; // trimmed; the lines before the first section line have none
    bool named = false;
    std::size_t after = 0; // after the section line's ending
    bool terminated = true;
    std::vector<Line> lines;
};

struct Model {
    Decoded text;
    std::vector<Section> sections;
    std::string eol;         // the file's first line ending, as bytes, or Windows's
    bool endsInLine = false; // the last line has no ending
};

bool blank(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A;
}

Model parse(const std::string &file)
{
    Model model{decode(file), {Section{}}, {}, false};
    const std::vector<Char> &chars = model.text.chars;
    std::size_t i = 0;
    while (i < chars.size()) {
        std::size_t stop = i;
        while (stop < chars.size() && chars[stop].code != '\r' && chars[stop].code != '\n')
            ++stop;
        std::size_t next = stop;
        if (next < chars.size()) {
            const bool crlf =
                chars[next].code == '\r' && next + 1 < chars.size() && chars[next + 1].code == '\n';
            next += crlf ? 2 : 1;
        }
        const bool terminated = next > stop;
        const std::size_t after = model.text.byteAt(next);
        if (terminated && model.eol.empty())
            model.eol = file.substr(chars[stop].at, after - chars[stop].at);
        model.endsInLine = !terminated;

        std::size_t first = i, last = stop;
        while (first < last && blank(chars[first].code))
            ++first;
        while (last > first && blank(chars[last - 1].code))
            --last;
        std::u32string text;
        for (std::size_t k = first; k < last; ++k)
            text += chars[k].code;

        const std::size_t close = text.rfind(U']');
        if (!text.empty() && text[0] == U'[' && close != std::u32string::npos) {
            std::size_t from = first + 1, to = first + close;
            while (from < to && blank(chars[from].code))
                ++from;
            while (to > from && blank(chars[to - 1].code))
                --to;
            Section section;
            for (std::size_t k = from; k < to; ++k)
                section.name += chars[k].code;
            section.named = true;
            section.after = after;
            section.terminated = terminated;
            model.sections.push_back(section);
        } else {
            Line line{text, 0, 0, after, terminated};
            const std::size_t equals = text.find(U'=');
            if (equals == std::u32string::npos) {
                line.valueAt = line.valueEnd = model.text.byteAt(last);
            } else {
                std::size_t from = first + equals + 1, to = last;
                while (from < to && blank(chars[from].code))
                    ++from;
                line.valueAt = model.text.byteAt(from);
                line.valueEnd = model.text.byteAt(to);
            }
            model.sections.back().lines.push_back(line);
        }
        i = next;
    }
    if (model.eol.empty())
        model.eol = encoded(model.text, "\r\n");
    return model;
}

bool sameName(const std::u32string &name, std::string_view ascii)
{
    if (name.size() != ascii.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char32_t c = name[i] >= U'A' && name[i] <= U'Z' ? name[i] + 32 : name[i];
        const char32_t a = ascii[i] >= 'A' && ascii[i] <= 'Z' ? ascii[i] + 32 : ascii[i];
        if (c != a)
            return false;
    }
    return true;
}

// Windows reads the first [Best] only, and in it the first Score.
const Section *bestSection(const Model &model)
{
    for (const Section &section : model.sections) {
        if (section.named && sameName(section.name, "Best"))
            return &section;
    }
    return nullptr;
}

const Line *scoreLine(const Section &section)
{
    for (const Line &line : section.lines) {
        const std::size_t equals = line.text.find(U'=');
        std::u32string name = line.text.substr(0, equals);
        while (!name.empty() && blank(name.back()))
            name.pop_back();
        if (!line.text.empty() && sameName(name, "Score"))
            return &line;
    }
    return nullptr;
}

// What reading must give: 10000 unless the value, less one pair of matching quotes, converts;
// "0x" introduces hexadecimal.
int expectedScore(const std::optional<std::string> &content)
{
    if (!content)
        return kNoBestScore;
    const Model model = parse(*content);
    const Section *best = bestSection(model);
    const Line *line = best ? scoreLine(*best) : nullptr;
    if (!line || line->text.find(U'=') == std::u32string::npos)
        return kNoBestScore;
    std::u32string value = line->text.substr(line->text.find(U'=') + 1);
    while (!value.empty() && blank(value.front()))
        value.erase(0, 1);
    if (value.size() >= 2 && (value[0] == U'"' || value[0] == U'\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    std::string text;
    for (char32_t c : value)
        text += c < 0x80 ? static_cast<char>(c) : '\x80'; // no digit, whatever it was
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    return reference::strToInt(text).value_or(kNoBestScore);
}

// The file after writing `value`: the one run of bytes that may change, changed.
std::string expectedAfterWrite(const std::optional<std::string> &before, int value)
{
    const std::string number = std::to_string(value);
    if (!before)
        return "[Best]\r\nScore=" + number + "\r\n";
    const std::string &old = *before;
    const Model model = parse(old);
    const std::string keyLine = encoded(model.text, "Score=" + number);

    if (const Section *best = bestSection(model)) {
        if (const Line *line = scoreLine(*best)) {
            const bool bare = line->text.find(U'=') == std::u32string::npos;
            return old.substr(0, line->valueAt) + encoded(model.text, (bare ? "=" : "") + number) +
                   old.substr(line->valueEnd);
        }
        // After the section's last line that is not blank, or its section line.
        std::size_t after = best->after;
        bool terminated = best->terminated;
        for (const Line &line : best->lines) {
            if (!line.text.empty()) {
                after = line.after;
                terminated = line.terminated;
            }
        }
        const std::string inserted = terminated ? keyLine + model.eol : model.eol + keyLine;
        return old.substr(0, after) + inserted + old.substr(after);
    }
    const std::string appended = (model.endsInLine ? model.eol : "") +
                                 encoded(model.text, "[Best]") + model.eol + keyLine + model.eol;
    return old.substr(0, model.text.end) + appended + old.substr(model.text.end);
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
