// The page's service worker: it keeps the page's files, so that after the
// first visit the page opens with no network. web/assemble_page.py writes
// the list of files and the cache's name, which is the files' content hash:
// a new release is a new worker, which the browser installs on the next
// visit; it takes over at once and deletes the old release's files, so the
// visit after shows the new page.
const CACHE = '{{cache}}';
const FILES = {{files}};

self.addEventListener('install', (event) => {
  // Straight from the server, not from the HTTP cache, which may hold
  // another release's files.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin)
    return;
  // The page's address is its folder: a link's inputs ride in the fragment,
  // which never reaches here.
  const key = url.pathname === new URL('./', self.location).pathname
    ? new URL('index.html', self.location).href : url.href;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
