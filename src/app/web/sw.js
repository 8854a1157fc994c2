// Keeps the game's files so that it starts offline, as an app on the home screen. The
// cache is named after the contents of every file listed (the build fills both in): a
// build that changes any of them gets a worker of its own, which fills its cache and
// drops the old one, and the next start runs the new page.
"use strict";
const CACHE = "kickabout-@BUILD_ID@";
const FILES = [@FILES@];

self.addEventListener("install", (event) => {
  // Past the browser's HTTP cache, which a server's caching headers may have filled with
  // the files of the build before; "no-cache" asks the server, which answers "not
  // modified" for what is current.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files from the cache first; anything else (the deployment's config.json,
// the promoted games' feed and pictures) from the network as usual.
self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
