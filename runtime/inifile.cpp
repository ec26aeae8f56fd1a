#include "runtime/inifile.h"

#include "runtime/conversions.h"
#include "runtime/error.h"
#include "runtime/filebytes.h"
#include "runtime/profiletext.h"

#include <chrono>
#include <thread>

namespace kuromine {

namespace {

// On Windows a file that another program holds open (another copy of the game reading it, say)
// can be neither opened nor replaced for that moment: a failure there is tried again for a
// while before it counts.
#ifdef _WIN32
constexpr int kAttempts = 25;
#else
constexpr int kAttempts = 1;
#endif

void pauseBeforeAttempt(int attempt)
{
    if (attempt > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

FileState readWhole(const std::string &fileName, std::string &content)
{
    FileState state = FileState::Unreadable;
    for (int attempt = 0; attempt < kAttempts && state == FileState::Unreadable; ++attempt) {
        pauseBeforeAttempt(attempt);
        state = ReadFileBytes(fileName, content);
    }
    return state;
}

} // namespace

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    std::string content;
    const FileState state = readWhole(m_fileName, content);
    m_sawUnreadable = m_sawUnreadable || state == FileState::Unreadable;
    if (state != FileState::Read)
        return defaultValue;
    return ini::integerValue(content, section, key, defaultValue);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    // A value read from a file that was there but could not be read is no ground for a write:
    // it would replace whatever that file held (a better score) without looking at it.
    for (int attempt = 0; attempt < kAttempts && !m_sawUnreadable; ++attempt) {
        pauseBeforeAttempt(attempt);
        std::string old;
        if (ReadFileBytes(m_fileName, old) == FileState::Unreadable)
            continue; // its other lines would be lost
        if (ReplaceFileBytes(m_fileName, ini::withValue(old, section, key, IntToStr(value))))
            return;
    }
    throw notWritable(m_fileName);
}

} // namespace kuromine
