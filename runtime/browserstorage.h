#pragma once

#include <string>

namespace kuromine {

// In the browser a file lives in memory and is gone with the page. The settings file's folder is
// kept in the browser's storage for the page (IndexedDB); elsewhere these do nothing.
#ifdef __EMSCRIPTEN__

// Mounts the page's storage at the folder of `fileName` and waits until what it holds is
// loaded. Where the browser refuses storage (a private window that blocks it), the folder
// refuses writes, as a read-only folder would: a write fails and is reported, never lost.
void OpenKeptFolder(const std::string &fileName);

// Writes the folder of `fileName` through to the page's storage and waits; false when the
// browser refuses, after which the folder holds again what the storage holds.
[[nodiscard]] bool KeepFolder(const std::string &fileName);

#else

inline void OpenKeptFolder(const std::string &) {}
[[nodiscard]] inline bool KeepFolder(const std::string &)
{
    return true;
}

#endif

} // namespace kuromine
