// Keeps the game's files so it starts without a network after the first visit. A new build has a
// new cache name (web.sh stamps it), and the old caches are dropped when it takes over.
const CACHE = "bulkrun-@BUILD@";
const FILES = ["./", "index.html", "bulkrun.js", "bulkrun.wasm", "bulkrun.data", "manifest.webmanifest",
               "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The cache first (the files of one build never change), the network for anything else.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  const key = url.pathname.endsWith("/") ? "./" : event.request;
  event.respondWith(caches.match(key, { ignoreSearch: true }).then((hit) => hit || fetch(event.request)));
});
