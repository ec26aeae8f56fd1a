#include "runtime/browserstorage.h"

#include <emscripten.h>

#include <QDir>
#include <QFileInfo>

namespace kuromine {

namespace {

// IDBFS keeps a mounted folder in one IndexedDB database named after it; syncfs(true) loads it
// into memory, syncfs(false) writes memory's changes back. Both are asynchronous: asyncify lets
// the program wait for them. (No arrow functions: the macro's text turns "=>" into "= >".)
EM_JS(void, kuromine_define_sync, (), {
    Module.kuromineSync = function(populate)
    {
        return new Promise(function(resolve) {
            FS.syncfs(
                populate, function(error) { resolve(!error); });
        });
    };
});

EM_ASYNC_JS(int, kuromine_mount_kept, (const char *folder), {
    const path = UTF8ToString(folder);
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    const loaded = await Module.kuromineSync(true);
    if (!loaded) {
        console.warn('kuromine: the browser refuses storage; ' + path + ' is read-only');
        FS.chmod(path, 365); // 0555
    }
    return loaded ? 1 : 0;
});

EM_ASYNC_JS(int, kuromine_sync_kept, (), {
    const kept = await Module.kuromineSync(false);
    if (!kept) {
        // Memory back to what the storage holds, so that no score stands that was not kept.
        await Module.kuromineSync(true);
    }
    return kept ? 1 : 0;
});

std::string folderOf(const std::string &fileName)
{
    return QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString();
}

} // namespace

void OpenKeptFolder(const std::string &fileName)
{
    kuromine_define_sync();
    kuromine_mount_kept(folderOf(fileName).c_str());
}

bool KeepFolder(const std::string &)
{
    return kuromine_sync_kept() != 0;
}

} // namespace kuromine
