// Measures the browser build in headless Chromium: what it downloads, file by file, and what of it the first
// frame waits for, and the zip; a new player's first visit (a browser of its own, a fresh profile, the cache
// off) from navigation to the first frame, and to the later pictures and the music being in, unthrottled and
// on 4G and 3G as Chromium's DevTools protocol emulates them, and then a second visit in a new tab, served by
// the service worker the first left; the bytes a first visit moves, the worker's included, from a host that
// lets the browser keep files and from one that does not; the time to the first frame next to a bare page
// built the same way that opens the same canvas (bench/web/BarePage.cpp); and the frame rate in play. Run by
// make bench-web after make web, with the real pictures; speed is measured here, never asserted.
// Usage: node bench/web/measure_web.mjs BUILD-WEB-DIR
//        (BENCH_STARTS, default 5: loads of each page and of each network)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launchChromium, picturePaths } from '../../tests/web/lib.mjs';

const build = path.resolve(process.argv[2] || 'build-web');
const starts = Number(process.env.BENCH_STARTS || 5);
const slices = 6;
const kb = bytes => `${(bytes / 1000).toFixed(1)} kB`;
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const seconds = values =>
  `${(median(values) / 1000).toFixed(2)} s (${values.map(v => (v / 1000).toFixed(2)).join(', ')})`;

// The networks of a first visit: Network.emulateNetworkConditions' latency in ms and throughputs in bytes a
// second, the same up as down (a page's requests are small).
const network = (name, latency, megabits) => ({
  name, conditions: { latency, downloadThroughput: (megabits * 1e6) / 8, uploadThroughput: (megabits * 1e6) / 8 }
});
const networks = [
  { name: 'unthrottled', conditions: null },
  network('4G, 9 Mbit/s, 60 ms', 60, 9),
  network('3G, 1.6 Mbit/s, 300 ms', 300, 1.6)
];

// The page's files, read from the build: what index.html's load(...) line downloads before the first frame,
// and what the game's script fetches after (files.js's names, as they stand in duskmere.js).
const page = fs.readFileSync(path.join(build, 'index.html'), 'utf8');
const loadLine = /^ *load\(\{[^\n]*\}\);$/m.exec(page);
if (!loadLine) throw new Error('the page no longer loads its files on one load({...}) line, as expected here');
const firstFrameFiles = ['index.html', ...[...loadLine[0].matchAll(/'([^']+)'/g)].map(match => match[1])];
const script = fs.readFileSync(path.join(build, 'duskmere.js'), 'utf8');
const fetchedLater = /duskmereFiles\s*=\s*\{([^}]*)\}/.exec(script);
if (!fetchedLater) throw new Error('duskmere.js no longer names the files it fetches in duskmereFiles');
const laterFiles = [...fetchedLater[1].matchAll(/["']([^"']+)["']/g)].map(match => match[1]);
const size = name => fs.statSync(path.join(build, name)).size;
const total = names => names.reduce((sum, name) => sum + size(name), 0);
// A visit's download: the page's files and the service worker, which keeps them.
const visitFiles = [...firstFrameFiles, ...laterFiles, 'sw.js'];
// What a browser fetches itself to install the page, which only the zip counts.
const installFiles = fs.readdirSync(build).filter(name => name === 'manifest.webmanifest' || /^duskmere-web-.*\.png$/.test(name));
const zip = fs.readdirSync(build).find(name => /^duskmere-web-.*\.zip$/.test(name));

// The bare page is the game's own page loading bare_page.js and its WebAssembly instead of the game's files.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'duskmere-bench-'));
for (const name of [...visitFiles, ...installFiles, 'bare_page.js', 'bare_page.wasm'])
  fs.copyFileSync(path.join(build, name), path.join(folder, name));
fs.writeFileSync(path.join(folder, 'bare.html'),
                 page.replace(loadLine[0], "  load({ script: 'bare_page.js', wasm: 'bare_page.wasm' });"));

// Set before the page loads: when every picture is decoded and when the music is decoded, as seen each
// animation frame (pictureState's and music's answers, contract.md).
function watchArrivals(paths) {
  const look = () => {
    const now = performance.now();
    if (window.Module && Module.pictureState && window.picturesInMs === undefined &&
        paths.every(path => Module.pictureState(path) === 2)) window.picturesInMs = now;
    if (window.Module && Module.music && Module.music.state !== 'coming' && window.musicInMs === undefined)
      window.musicInMs = Module.music.state === 'ready' ? now : -1;
    if (window.picturesInMs === undefined || window.musicInMs === undefined) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// A tab on a network ({conditions}, or none), its HTTP cache off if asked, before it loads anything.
async function tabOn(browser, network, cacheDisabled) {
  const tab = await browser.newPage();
  const session = await tab.createCDPSession();
  await session.send('Network.enable');
  if (cacheDisabled) await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (network.conditions) await session.send('Network.emulateNetworkConditions', { offline: false, ...network.conditions });
  return tab;
}

// Resolves once the page's service worker is active.
const workerActive = tab => tab.waitForFunction(() => navigator.serviceWorker.getRegistration().then(registration =>
  !!(registration && registration.active && registration.active.state === 'activated')), { timeout: 180000, polling: 100 });

// The answers a first visit in a fresh browser, its HTTP cache on, got from a host ({caching} for serve), up
// to its service worker's being active: the bytes of the files sent whole, and each answer.
async function firstVisitBytes(caching) {
  const host = await serve(folder, { caching });
  const browser = await launchChromium();
  try {
    const tab = await browser.newPage();
    await tab.goto(host.address);
    await workerActive(tab);
    const answers = host.sent.filter(answer => [...visitFiles, ''].includes(answer.name));
    const bytes = answers.filter(answer => answer.status === 200).reduce((sum, answer) => sum + answer.bytes, 0);
    return `${kb(bytes)} in ${answers.length} answers: ` +
           answers.map(answer => `${answer.name || 'index.html'} ${answer.status}`).join(', ');
  } finally {
    await browser.close();
    await host.stop();
  }
}

const { server, address } = await serve(folder);
try {
  console.log(`download: ${kb(total(visitFiles))} (${visitFiles.map(name => `${name} ${size(name)} bytes`).join(', ')})`);
  console.log(`the first frame waits for ${kb(total(firstFrameFiles))}: ${firstFrameFiles.join(', ')}`);
  console.log(`the zip, ${zip}: ${kb(fs.statSync(path.join(build, zip)).size)}, with the manifest and icons ` +
              `(${kb(total(installFiles))} of them unpacked: ${installFiles.join(', ')})`);

  console.log('# The bytes of a first visit, until its service worker is active');
  console.log(`a host that lets the browser keep files (ETag, no-cache): ${await firstVisitBytes(true)}`);
  console.log(`a host that lets it keep none (no-store): ${await firstVisitBytes(false)}`);

  console.log(`# A first visit, median of ${starts}: a new browser each, its cache off, from navigation; then, once ` +
              'its service worker is active, a second visit in a new tab on the same network, from the cache');
  for (const network of networks) {
    const times = { firstFrame: [], pictures: [], music: [], again: [] };
    for (let i = 0; i < starts; ++i) {
      const browser = await launchChromium();
      try {
        const tab = await tabOn(browser, network, true);
        await tab.evaluateOnNewDocument(watchArrivals, picturePaths);
        await tab.goto(address, { waitUntil: 'domcontentloaded', timeout: 120000 });
        await tab.waitForFunction(() => window.picturesInMs !== undefined && window.musicInMs !== undefined,
                                  { timeout: 180000, polling: 100 });
        const seen = await tab.evaluate(() => [Module.firstFrameMs, picturesInMs, musicInMs]);
        if (seen[2] < 0) throw new Error(`the music failed on ${network.name}`);
        times.firstFrame.push(seen[0]);
        times.pictures.push(seen[1]);
        times.music.push(seen[2]);
        await workerActive(tab);
        await tab.close();
        const again = await tabOn(browser, network, true);
        await again.goto(address, { waitUntil: 'domcontentloaded', timeout: 120000 });
        await again.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 120000, polling: 'raf' });
        if (!(await again.evaluate(() => !!navigator.serviceWorker.controller)))
          throw new Error('the second visit was not served by the worker');
        times.again.push(await again.evaluate(() => Module.firstFrameMs));
      } finally {
        await browser.close();
      }
    }
    console.log(`${network.name}: first frame ${seconds(times.firstFrame)}; every picture in ${seconds(times.pictures)}; ` +
                `the music decoded ${seconds(times.music)}; a second visit's first frame ${seconds(times.again)}`);
  }

  const browser = await launchChromium();
  try {
    // Navigation to the first frame shown, each page loaded afresh in turn with the other, in one browser.
    const firstFrame = { game: [], bare: [] };
    for (let i = 0; i < starts; ++i) {
      for (const [which, url] of [['game', address], ['bare', address + 'bare.html']]) {
        const tab = await browser.newPage();
        await tab.setCacheEnabled(false);
        // Every load a first visit: a worker an earlier one left serves none of it.
        const session = await tab.createCDPSession();
        await session.send('Network.setBypassServiceWorker', { bypass: true });
        await tab.goto(url);
        await tab.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000, polling: 'raf' });
        firstFrame[which].push(await tab.evaluate(() => Module.firstFrameMs));
        await tab.close();
      }
    }
    const game = median(firstFrame.game), bare = median(firstFrame.bare);
    console.log(`first frame after navigation in one browser, median of ${starts}: game ${game.toFixed(0)} ms, bare page ` +
                `${bare.toFixed(0)} ms, difference ${(game - bare).toFixed(0)} ms`);
    console.log(`  game: ${firstFrame.game.map(v => v.toFixed(0)).join(', ')}; bare: ${firstFrame.bare.map(v => v.toFixed(0)).join(', ')}`);

    // Frames in play, the creature asleep under the veil: frames shown over a few seconds of the page's clock.
    const tab = await browser.newPage();
    await tab.goto(address);
    await tab.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000 });
    await tab.mouse.click(512, 384);
    await tab.mouse.click(512, 384);
    // In slices, for the music is decoded and the last pictures uploaded in the first seconds of play.
    const rates = [];
    for (let i = 0; i < slices; ++i) {
      rates.push(await tab.evaluate(() => new Promise(resolve => {
        const from = Module.framesShown, start = performance.now();
        setTimeout(() => resolve((Module.framesShown - from) * 1000 / (performance.now() - start)), 2000);
      })));
    }
    console.log(`frames in play (asleep, veiled), median of ${slices} slices of 2 s: ${median(rates).toFixed(1)} per ` +
                `second (${rates.map(v => v.toFixed(1)).join(', ')})`);
  } finally {
    await browser.close();
  }
} finally {
  server.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
