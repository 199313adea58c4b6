// Duskmere's service worker: keeps the files a visit loads in a cache of its own and serves them from there,
// so that the game plays without a network; a new build installs beside the old one, fetching only the files
// that changed, and takes over once the player asks for it (offline.js).
'use strict';

// The kept files, beside this worker, each with the SHA-256 of its bytes, and the version they make, stamped
// in by stamp_worker.py as the build packs the page: this file changes whenever a kept file does, and never
// otherwise, which is how the browser learns of a new build.
var kept = {};
var version = '';

// One cache a version, named so that every cache of ours is known by its prefix.
var prefix = 'duskmere-';
var cacheName = prefix + version;
// Each kept file by the address the page asks for it at; the folder's own address is the page's.
var names = {};
Object.keys(kept).forEach(function (name) { names[new URL(name, location).href] = name; });
names[new URL('./', location).href] = 'index.html';

async function ourOtherCaches() {
  var all = await caches.keys();
  return all.filter(function (name) { return name.startsWith(prefix) && name !== cacheName; });
}

// The response for name that an older version kept with the bytes this version keeps, or null.
async function unchanged(name, olderCaches) {
  for (var older of olderCaches) {
    var response = await (await caches.open(older)).match(name);
    if (!response) continue;
    var digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
    var hex = Array.from(digest, function (byte) { return byte.toString(16).padStart(2, '0'); }).join('');
    if (hex === kept[name]) return response;
  }
  return null;
}

// Every kept file into this version's cache: copied where an older version kept the same bytes, else
// fetched. 'no-cache' revalidates with the host, which answers a file the page has just fetched with 304,
// and never takes a file of the old build from the browser's HTTP cache, where it may still count as fresh.
// The page is fetched by the folder's address, by which a visit (and the installed game) opens it, so that
// the HTTP cache holds it under that name.
// A file that cannot be fetched or stored (the storage refused or full) fails the install: the page plays
// on from the network, and the browser tries again on a later visit.
async function install() {
  var olderCaches = await ourOtherCaches();
  var cache = await caches.open(cacheName);
  await Promise.all(Object.keys(kept).map(async function (name) {
    var response = await unchanged(name, olderCaches);
    if (!response) {
      response = await fetch(name === 'index.html' ? './' : name, { cache: 'no-cache' });
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    }
    await cache.put(name, response);
  }));
}

self.addEventListener('install', function (event) { event.waitUntil(install()); });

// Once this version is the page's, what older ones kept goes: one copy of the game stays.
self.addEventListener('activate', function (event) {
  event.waitUntil(ourOtherCaches().then(function (older) { return Promise.all(older.map(caches.delete, caches)); }));
});

// A new version waits while a page of the old one is open, until that page asks it to take over.
self.addEventListener('message', function (event) {
  if (event.data === 'skipWaiting') self.skipWaiting();
});

// The kept files from the cache; anything else, and a kept file the cache lost, from the network.
self.addEventListener('fetch', function (event) {
  var name = event.request.method === 'GET' && names[event.request.url];
  if (!name) return;
  event.respondWith(caches.open(cacheName).then(function (cache) { return cache.match(name); }).then(function (response) {
    return response || fetch(event.request);
  }));
});
