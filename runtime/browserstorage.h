#pragma once

#include <string>

namespace kuromine {

// In the browser a file lives in memory and is gone with the page. The user's home folder is
// kept in the browser's storage for the page (IndexedDB), loaded before main() runs
// (browserstorage.js); a file written there must be written through.

#ifdef __EMSCRIPTEN__
// Writes the page's kept folders through to the browser's storage and waits; false when the
// browser refuses, after which memory holds again what the storage holds, or when `fileName`
// is not in a kept folder at all.
[[nodiscard]] bool KeepFile(const std::string &fileName);
#else
// Elsewhere a file is kept once it is written.
[[nodiscard]] inline bool KeepFile(const std::string &)
{
    return true;
}
#endif

} // namespace kuromine
