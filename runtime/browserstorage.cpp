#include "runtime/browserstorage.h"

#include <emscripten.h>

namespace kuromine {

namespace {

// IDBFS writes memory's changes back with syncfs(false), and loads with syncfs(true), both
// asynchronous: asyncify lets the program wait. (No "=>" or "===": the macro's text spaces them
// out as "= >" and "== =".)
// clang-format off
EM_ASYNC_JS(int, kuromine_keep_file, (const char *fileName), {
    const path = UTF8ToString(fileName);
    const sync = function(populate)
    {
        return new Promise(function(resolve) {
            FS.syncfs(
                populate, function(error) { resolve(!error); });
        });
    };
    let kept = false;
    try {
        kept = FS.lookupPath(path).node.mount.type == IDBFS;
    } catch (error) {
    }
    if (!kept) {
        console.warn('kuromine: ' + path + ' is not in the browser storage');
        return 0;
    }
    kept = await sync(false);
    if (!kept) {
        // No score may stand in memory that the storage did not take.
        await sync(true);
    }
    return kept ? 1 : 0;
});
// clang-format on

} // namespace

bool KeepFile(const std::string &fileName)
{
    return kuromine_keep_file(fileName.c_str()) != 0;
}

} // namespace kuromine
