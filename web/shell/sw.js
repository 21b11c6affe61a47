// Keeps the game's files so that it starts without a network once it has loaded. The
// game's own files come from the cache first (a new build has a new version and a new
// cache); the server's API is never cached: the game keeps its events in its own log
// and sends them again until the server answers.
const VERSION = 'mirelux-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('mirelux-') && k !== VERSION).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || url.pathname.includes('/api/')) return;
  event.respondWith(
    caches.open(VERSION).then((cache) =>
      cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request).then((reply) => {
        if (reply.ok) cache.put(request, reply.clone());
        return reply;
      }))));
});
