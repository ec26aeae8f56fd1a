#pragma once

#include <memory>
#include <string>

namespace kuromine {

// Where a settings file's bytes are kept, read and replaced whole: on the desktop a file on disk
// (filebytes.cpp, QtCore), in the browser the page's storage (pagefile.cpp).

enum class FileState { Missing, Unreadable, Read };

// The whole file into `content`. Unreadable: something is there that cannot be read as a file
// (a folder, say), or reading it failed.
[[nodiscard]] FileState ReadFileBytes(const std::string &fileName, std::string &content);

// Makes the file's missing folders, then replaces the file whole, or leaves it as it was and
// returns false.
[[nodiscard]] bool ReplaceFileBytes(const std::string &fileName, const std::string &content);

// Held, by every copy of the program alike, while one operation reads the file, decides and
// writes, so that no other copy writes in between (which would lose the better score). On disk
// a lock file beside the file, "<file>.lock", removed again at the end: it is waited for for a
// bounded time, and one that a copy left behind when it crashed is taken over. In the page
// there is nothing to hold: the page writes within one storage transaction.
// Throws PlatformError "<file> に書き込めません" when the lock cannot be had in that time or
// cannot be made (a folder that may not be written), as a write that fails does.
class FileLock {
public:
    explicit FileLock(const std::string &fileName);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

} // namespace kuromine
