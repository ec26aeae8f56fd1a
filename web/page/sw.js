// Keeps every file of this version of the page for play without a network: all of them are
// fetched into one cache, named after the version and its files, when the worker installs; the
// page's requests are answered from it. The build (make-offline.py) writes the two lines below; as
// they stand here, this is the worker of an unbuilt page.
//
// A new version never takes over a page that is open, nor one that is loading: a page is answered
// from one cache from its document to its last font, the version its document came from. Each
// load takes the newest version whose cache is complete, so the next load after a new version
// has installed is that version, whichever worker answers it. The new worker itself waits, as a
// worker does, until no page is left to the one before it (it never skips the wait, nor claims
// the pages open: a worker that did so while a page loaded could leave that load waiting on it,
// for minutes). Once it is active, no page can use an older cache, and it deletes them.

const CACHE = 'kuromine';
const FILES = ['./'];

const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));

/** @type {Map<string, string>} the cache each page is answered from, by its client's id. The
 * browser stops an idle worker soon, and with it this; a page that asks for a file after that (a
 * font's second part) gets the newest version's, where at worst a character the newer page no
 * longer shows falls back to another face. */
const pages = new Map();

worker.addEventListener('install', (event) => {
  // Checked with the server rather than taken from the browser's cache as it stands, which may
  // hold the last version: a file the page has just loaded costs a "not modified". addAll stores
  // all of them or none, so a cache that holds the page holds every file.
  const requests = FILES.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)));
});

worker.addEventListener('activate', (event) => {
  // The caches made before this one (the browser lists them in the order they were made); a
  // newer one may be being filled by a worker installing now.
  const older = (/** @type {string[]} */ names) => names.slice(0, Math.max(0, names.indexOf(CACHE)));
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(older(names).map((name) => caches.delete(name)))));
});

/** @returns {Promise<string | undefined>} the newest cache that holds a whole version */
async function newestVersion() {
  const names = await caches.keys();
  for (const name of names.reverse()) {
    if (await caches.match('./', { cacheName: name })) {
      return name;
    }
  }
  return undefined;
}

/**
 * A file from the cache of the version its page came from, else from the network. A page is
 * opened by the site's folder ("./", as it is kept) or by another address of it (index.html).
 * @param {FetchEvent} event
 */
async function respond(event) {
  const request = event.request;
  const opening = request.mode === 'navigate';
  const cacheName = (opening ? undefined : pages.get(event.clientId)) ?? await newestVersion();
  if (opening && cacheName && event.resultingClientId) {
    pages.set(event.resultingClientId, cacheName);
  }
  const kept = cacheName === undefined ? undefined
    : await caches.match(request, { cacheName, ignoreSearch: true }) ??
      (opening ? await caches.match('./', { cacheName }) : undefined);
  return kept ?? fetch(request);
}

worker.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) {
    return;
  }
  event.respondWith(respond(event));
});
