// Keeps every file of this version of the page for play without a network: all of them are
// fetched into one cache when the page is first visited, and the page's requests are answered
// from it. The cache's name changes with the files, so that a new version fills a cache of its
// own and, once active, deletes the old one whole. The build (make-offline.py) writes the two
// lines below; as they stand here, this is the worker of an unbuilt page.

const CACHE = 'kuromine';
const FILES = ['./'];

const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));

worker.addEventListener('install', (event) => {
  // Checked with the server rather than taken from the browser's cache as it stands, which may
  // hold the last version: a file the page has just loaded costs a "not modified".
  const requests = FILES.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests))
    .then(() => worker.skipWaiting()));
});

worker.addEventListener('activate', (event) => {
  const old = (/** @type {string[]} */ names) => names.filter((name) => name !== CACHE);
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(old(names).map((name) => caches.delete(name))))
    .then(() => worker.clients.claim()));
});

worker.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) {
    return;
  }
  // The page is kept as "./"; opened by another address of the same folder (index.html), it is
  // that page.
  const kept = (/** @type {Cache} */ cache) => cache.match(request, { ignoreSearch: true })
    .then((file) => file ?? (request.mode === 'navigate' ? cache.match('./') : undefined));
  event.respondWith(caches.open(CACHE).then(kept).then((file) => file ?? fetch(request)));
});
