#include "runtime/pagefile.h"

#include "runtime/filebytes.h"

namespace kuromine {

namespace {

// The page has one settings file; whatever the name, this is it.
struct PageFile {
    PageFileState state = PageFileState::Missing;
    std::string bytes;
    bool written = false;
};

PageFile &pageFile()
{
    static PageFile file;
    return file;
}

} // namespace

void OpenPageFile(PageFileState state, std::string bytes)
{
    pageFile() = {state, std::move(bytes), false};
}

bool PageFileWritten()
{
    return pageFile().written;
}

const std::string &PageFileBytes()
{
    return pageFile().bytes;
}

FileState ReadFileBytes(const std::string &, std::string &content)
{
    const PageFile &file = pageFile();
    switch (file.state) {
    case PageFileState::Missing:
        return FileState::Missing;
    case PageFileState::Refused:
        return FileState::Unreadable;
    case PageFileState::Stored:
        break;
    }
    content = file.bytes;
    return FileState::Read;
}

// The page reads, decides and writes within one storage transaction: one copy at a time already.
struct FileLock::Held {};

FileLock::FileLock(const std::string &) {}

FileLock::~FileLock() = default;

bool ReplaceFileBytes(const std::string &, const std::string &content)
{
    PageFile &file = pageFile();
    if (file.state == PageFileState::Refused)
        return false;
    file = {PageFileState::Stored, content, true};
    return true;
}

} // namespace kuromine
