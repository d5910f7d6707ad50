'use strict';
// The game's service worker: it keeps the site in the browser's cache, so a later visit starts
// from there without waiting for the network and a visit with no network plays as well.
//
// The build fills in the site's files: the game's own under content-hashed names (a new build
// gives new names, so a kept file is never stale and is served from the cache with no request)
// and the few with fixed names (the page, the manifest, the icons), which are asked of the
// network first and taken from the cache only when the network does not answer.
const kCache = 'carrom-@CARROM_SITE_HASH@';
const kHashed = @CARROM_HASHED_FILES@;
const kFixed = ['./', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  // The files usually come from the browser's HTTP cache: the page has just downloaded them.
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll([...kFixed, ...kHashed])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // Earlier builds' files go; this worker serves the open page at once.
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('carrom-') && n !== kCache).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  if (kHashed.includes(name)) {
    event.respondWith(caches.match(name, { cacheName: kCache }).then((kept) => kept || fetch(request)));
    return;
  }
  // The page (any address of it: its query string holds the game's options), then the rest.
  const key = request.mode === 'navigate' ? './' : request;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok && (request.mode === 'navigate' || kFixed.includes(name))) {
      const copy = response.clone();
      caches.open(kCache).then((cache) => cache.put(key, copy));
    }
    return response;
  }).catch(() => caches.match(key, { cacheName: kCache, ignoreSearch: true }).then((kept) => kept || Response.error())));
});
