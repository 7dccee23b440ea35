// SPDX-License-Identifier: BSD-3-Clause
//
// The site's service worker: the first visit keeps every file of the site in
// the browser, so that the page opens and computes with the network gone; a
// site served with other files (a new version) is a new worker, which keeps
// the new files, takes over at once and drops the old ones, and the page
// offers a reload. It answers only for the site's own files and asks no
// other origin for anything.

// The version and the files: written by the build (scripts/web.sh).
const BUILD = { version: 'development', files: ['./', 'index.html'] };
const CACHE = `veskarn-${BUILD.version}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // From the server, not from the browser's HTTP cache: an old file under a
    // new version would mix versions.
    await cache.addAll(BUILD.files.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith('veskarn-') && name !== CACHE)
      .map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
