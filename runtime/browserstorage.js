// Linked into the browser build before the program (--pre-js). The user's home folder, where
// the program keeps its per-user files, lives in the browser's storage for the page (IndexedDB,
// through Emscripten's IDBFS) and is loaded before main() runs. Where the browser refuses
// storage (a private window that blocks it), the home folder is made read-only, so that a write
// there fails and is reported as for any folder that refuses it, rather than kept in memory
// only and lost with the page.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var home = '/home/web_user';
  FS.mkdirTree(home);
  FS.mount(IDBFS, {}, home);
  addRunDependency('kuromine-storage');
  FS.syncfs(true, function (error) {
    if (error) {
      console.warn('kuromine: the browser refuses storage (' + error + '); ' + home +
                   ' is read-only');
      FS.chmod(home, 365); // 0555
    }
    removeRunDependency('kuromine-storage');
  });
});
