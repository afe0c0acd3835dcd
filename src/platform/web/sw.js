// The site's service worker: after the first visit it holds every file of one
// build of the site, so the magazine opens and plays with the network gone.
// Each build has a cache of its own, filled whole or not at all with the
// bytes the build lists (checked by their SHA-256), and a page keeps the build
// it was loaded from until it is loaded again: an update is never half old,
// half new. The build writes the two lines below (site_version.cmake).
'use strict';
const BUILD = '@ZYN_BUILD@';
const FILES = @ZYN_FILES@;  // path in the site -> SHA-256 of its bytes

const PREFIX = 'zyn-build-';
const PAGES = 'zyn-pages';  // which build each open page was loaded from
const scope = new URL(self.registration.scope);
const pinned = new Map();   // the same, for this worker's life

const hex = buffer => Array.from(new Uint8Array(buffer), b => b.toString(16).padStart(2, '0')).join('');
const pageKey = id => new URL('?zyn-page=' + encodeURIComponent(id), scope).href;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    // Past the HTTP cache, so a stale copy of a file cannot slip into the build.
    const fetched = await Promise.all(Object.entries(FILES).map(async ([name, sha]) => {
      const url = new URL(name, scope).href;
      const r = await fetch(url, { cache: 'no-store' });
      if (!r.ok) throw new Error(name + ': HTTP ' + r.status);
      const bytes = await r.arrayBuffer();
      // A host in the middle of an update serves some files of either build: this one waits for the next visit.
      if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== sha) throw new Error(name + ' is not the one of build ' + BUILD);
      // Stored as the plain bytes, whatever encoding the host sent them in.
      const headers = { 'Content-Type': r.headers.get('Content-Type') || 'application/octet-stream',
        'Content-Length': String(bytes.byteLength) };
      return [url, new Response(bytes, { status: 200, headers })];
    }));
    const cache = await caches.open(PREFIX + BUILD);
    await Promise.all(fetched.map(([url, r]) => cache.put(url, r)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    await self.clients.claim();
    await prune();
  })());
});

// A page loaded afresh says so: the builds no open page uses go.
self.addEventListener('message', event => {
  if (event.data === 'loaded') event.waitUntil(prune());
});

self.addEventListener('fetch', event => {
  const req = event.request;
  if (req.method !== 'GET' && req.method !== 'HEAD') return;
  const url = new URL(req.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (name === '') name = 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;  // not the site's: as without a worker
  event.respondWith(answer(event, name));
});

async function answer(event, name) {
  const req = event.request;
  // A page loaded now gets the newest build whole; a page open already, the build it began with.
  const build = req.mode === 'navigate' ? await pin(event.resultingClientId, BUILD) : await buildOf(event.clientId);
  let r = null;
  if (await caches.has(PREFIX + build)) r = await (await caches.open(PREFIX + build)).match(new URL(name, scope).href);
  if (!r) return fetch(req);  // the browser cleared the cache: the network, as without a worker
  return req.method === 'HEAD' ? new Response(null, { status: r.status, headers: r.headers }) : r;
}

async function pin(id, build) {
  if (!id) return build;
  pinned.set(id, build);
  await (await caches.open(PAGES)).put(pageKey(id), new Response(build));
  return build;
}

async function buildOf(id) {
  if (!id) return BUILD;
  if (pinned.has(id)) return pinned.get(id);
  const r = await (await caches.open(PAGES)).match(pageKey(id));
  // A page that was open before any worker (the first visit) came with this build from the network.
  return r ? pin(id, await r.text()) : pin(id, BUILD);
}

// Drops the pins of pages gone and every build's cache but this one's and those open pages use.
async function prune() {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map(c => c.id));
  const pages = await caches.open(PAGES);
  const used = new Set([BUILD]);
  for (const key of await pages.keys()) {
    const id = new URL(key.url).searchParams.get('zyn-page');
    if (!open.has(id)) {
      pinned.delete(id);
      await pages.delete(key);
    } else {
      used.add(await (await pages.match(key)).text());
    }
  }
  for (const name of await caches.keys())
    if (name.startsWith(PREFIX) && !used.has(name.slice(PREFIX.length))) await caches.delete(name);
}
