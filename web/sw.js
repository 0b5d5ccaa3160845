// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page's own files, so that it works offline once loaded. It asks nothing of any
// other server: every request it answers is for a file of the page.
'use strict';
const kCache = 'vx-page-@VERSION@';
const kFiles = ['./', 'index.html', 'app.js', 'app.css', 'vxcalc.js', 'vx.svg', 'VX_logo_small.svg', 'vx_zenna.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key !== kCache).map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The network first, so that a new build shows at once; the kept copy when offline.
  event.respondWith(fetch(event.request)
    .then((response) => {
      const copy = response.clone();
      caches.open(kCache).then((cache) => cache.put(event.request, copy));
      return response;
    })
    .catch(() => caches.match(event.request, {ignoreSearch: true})));
});
