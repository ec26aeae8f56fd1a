// Windows' own reading and writing of a settings file, for tst_windowsprofile: a console program
// built with MinGW-w64 that calls the profile functions, run under Wine. It works on the files
// 0.ini .. <count - 1>.ini of a folder given as a Windows path. All it prints is ASCII: any
// other byte, and "\", as \xHH.
//
//   profileoracle codepage                          the ANSI code page
//   profileoracle score <folder> <count>            a line per file: the Score of [Best]
//                                                   converted as the game converts it (10000
//                                                   when it does not), a tab, the text Windows gave
//   profileoracle dump <folder> <count>             per file a line "file", then each section as
//                                                   "[name]" and each of its keys as "key=value"
//   profileoracle write <score> <folder> <count>    writes Score of [Best] into each file

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Large enough for the fixtures' longest value, 100 000 digits.
constexpr DWORD kBufferSize = 1 << 17;

void print(const char *text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\')
            std::putchar(c);
        else
            std::printf("\\x%02X", c);
    }
}

// The game's conversion, restated apart from its code: "0x" and more becomes "$"; then spaces,
// an optional sign and decimal digits, or "$" and hexadecimal digits, the rest of the text,
// within 32 bits.
bool convert(std::string text, int &value)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = "$" + text.substr(2);
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    const bool hex = at < text.size() && text[at] == '$';
    if (hex)
        ++at;
    if (at == text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > 2147483648LL)
            return false;
    }
    if (!negative && magnitude > 2147483647LL)
        return false;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// The strings of a list that ends with an empty one.
std::vector<std::string> strings(const char *list)
{
    std::vector<std::string> items;
    for (; *list; list += std::strlen(list) + 1)
        items.emplace_back(list);
    return items;
}

int score(std::vector<char> &buffer, const char *file)
{
    const DWORD size =
        GetPrivateProfileStringA("Best", "Score", "", buffer.data(), kBufferSize, file);
    if (size + 1 >= kBufferSize) {
        std::fprintf(stderr, "value too long in %s\n", file);
        return 1;
    }
    int value;
    if (!convert(std::string(buffer.data(), size), value))
        value = 10000;
    std::printf("%d\t", value);
    print(buffer.data(), size);
    std::putchar('\n');
    return 0;
}

int dump(std::vector<char> &buffer, const char *file)
{
    std::vector<char> names(kBufferSize), keys(kBufferSize);
    if (GetPrivateProfileSectionNamesA(names.data(), kBufferSize, file) + 2 >= kBufferSize) {
        std::fprintf(stderr, "section names too long in %s\n", file);
        return 1;
    }
    std::puts("file");
    for (const std::string &section : strings(names.data())) {
        std::putchar('[');
        print(section.data(), section.size());
        std::puts("]");
        const DWORD listed =
            GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(), kBufferSize, file);
        if (listed + 2 >= kBufferSize) {
            std::fprintf(stderr, "keys too long in %s\n", file);
            return 1;
        }
        keys[listed] = keys[listed + 1] = '\0';
        for (const std::string &key : strings(keys.data())) {
            const DWORD size = GetPrivateProfileStringA(section.c_str(), key.c_str(), "",
                                                        buffer.data(), kBufferSize, file);
            print(key.data(), key.size());
            std::putchar('=');
            print(buffer.data(), size);
            std::putchar('\n');
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    std::vector<char> buffer(kBufferSize);
    if (command == "codepage" && argc == 2) {
        std::printf("%u\n", GetACP());
        return 0;
    }
    const int folder = command == "write" ? 3 : 2;
    if (command == "score" || command == "dump" || command == "write") {
        if (argc != folder + 2) {
            std::fputs("wrong arguments\n", stderr);
            return 2;
        }
        const int count = std::atoi(argv[folder + 1]);
        for (int i = 0; i < count; ++i) {
            const std::string file = std::string(argv[folder]) + "\\" + std::to_string(i) + ".ini";
            if (command == "write") {
                if (!WritePrivateProfileStringA("Best", "Score", argv[2], file.c_str())) {
                    std::fprintf(stderr, "writing %s failed: error %lu\n", file.c_str(),
                                 GetLastError());
                    return 1;
                }
            } else if ((command == "score" ? score : dump)(buffer, file.c_str()) != 0) {
                return 1;
            }
        }
        return 0;
    }
    std::fputs("usage: profileoracle codepage | score <folder> <count> | dump <folder> <count> | "
               "write <score> <folder> <count>\n",
               stderr);
    return 2;
}
