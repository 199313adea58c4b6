// The page as an installed game, in headless Chromium: installable by Chromium's own verdict, its icons
// loading at the sizes the manifest states; a new build published at the same address reaching a returning
// player through the Update button, fetched only where its files changed (a new title picture: the first data
// file alone; a new page alone: the page alone), with one copy of the game kept after; "Play again" at the
// game's end taking the new build too; the fullscreen button hidden where the game opens fullscreen; and inside
// another site's frame, as on a game portal, no service worker and a quiet console; and with the worker or the
// storage it needs refused, the game playing from the network, with nothing said. (Offline play is
// play_through.mjs's, in every engine.)
// Usage: node installed.mjs SITE-DIR NEW-TITLE-SITE-DIR NEW-PAGE-SITE-DIR OUT-DIR   (the new-title site's title
// picture is the site's with its colours inverted; the new-page site is the new-title site with another
// index.html)
import fs from 'node:fs';
import path from 'node:path';
import { serve, tally, flat } from './lib.mjs';
import { launch } from './drivers.mjs';
import { GamePage, desktop, screenDeadline } from './game_page.mjs';

const [site, newTitleSite, newPageSite, out] = process.argv.slice(2).map(p => path.resolve(p));
const { pass, fail, check, runParts } = tally();

const served = await serve(site);
const driver = await launch('chromium');
const game = new GamePage(driver, { pass, fail, check }, out);
const inverted = colour => '#' + [1, 3, 5].map(i => (255 - parseInt(colour.slice(i, i + 2), 16)).toString(16)
  .padStart(2, '0')).join('');

// The page's files, which the worker keeps: those its stamp names.
const kept = Object.keys(JSON.parse(/var kept = (\{[^}]*\});/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1]));

// The kept files the server sent whole since the count given (served.sent's length then); the page is asked
// for by the folder's address too.
const fetchedSince = from => served.sent.slice(from).filter(answer => answer.status === 200)
  .map(answer => answer.name || 'index.html').filter(name => kept.includes(name));

// What the page's caches hold: each cache's name and the files in it.
const cachesHeld = () => game.evaluate(async () => Promise.all((await caches.keys()).map(async name =>
  [name, (await (await caches.open(name)).keys()).map(request => request.url.replace(/.*\//, ''))])));

async function installable() {
  console.log('# Installable');
  if (!(await game.startGame(served.address, desktop))) return;
  check(await game.workerActive(), 'once the game\'s files are in, the page\'s service worker is active', 'none became active');
  const session = await game.page.createCDPSession();
  const manifest = await session.send('Page.getAppManifest');
  check(manifest.url.endsWith('/manifest.webmanifest') && manifest.errors.length === 0,
        'Chromium reads the manifest without an error', JSON.stringify({ url: manifest.url, errors: manifest.errors }));
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, 'and finds nothing that keeps the page from being installed',
        JSON.stringify(installabilityErrors));
  await session.detach();
  // Each icon the manifest states, and Safari's, loaded as the browser would, at its stated size.
  const icons = JSON.parse(manifest.data).icons.map(icon => ({ src: icon.src, sizes: icon.sizes }));
  icons.push({ src: await game.evaluate(() => document.querySelector('link[rel="apple-touch-icon"]').getAttribute('href')),
               sizes: '180x180' });
  const loaded = await game.evaluate(icons => Promise.all(icons.map(icon => new Promise(resolve => {
    const image = new Image();
    image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}`);
    image.onerror = () => resolve('not loaded');
    image.src = icon.src;
  }))), icons);
  check(icons.length === 4 && icons.every((icon, i) => loaded[i] === icon.sizes), 'every icon loads at its stated size',
        icons.map((icon, i) => `${icon.src}: ${icon.sizes} stated, ${loaded[i]}`).join(', '));
  const held = await cachesHeld();
  check(held.length === 1 && held[0][1].sort().join() === [...kept].sort().join(),
        'the worker keeps the page\'s files, once each, in a cache of its own', JSON.stringify(held));
  await game.expectQuiet('as the page installs');
  await game.close();
}

// A returning player's visit once a new build is published at the same address: the old build plays, and
// the Update button shows once the new one has installed. What was fetched for it since it was published are
// the files named.
async function newBuildOffered(folder, build, title, changed) {
  served.publish(folder);
  const from = served.sent.length;
  await game.open(served.address, desktop);
  if (!(await game.expectFirstFrame('the game starts'))) return false;
  await game.evaluate(() => { window.sameVisit = true; });
  const offered = await game.holdsWithin(screenDeadline, () => !document.getElementById('update').hidden);
  check(offered, `with ${build} published, the Update button shows`, 'it stays hidden');
  const button = await game.evaluate(() => {
    const update = document.getElementById('update');
    const r = update.getBoundingClientRect();
    return { label: update.getAttribute('aria-label'), title: update.title, width: r.width, height: r.height,
             last: update === document.getElementById('controls').lastElementChild };
  });
  check(button.label === 'Update' && button.title && button.width === 48 && button.height === 48 && button.last,
        'a 48 px button, named, last in the bar', JSON.stringify(button));
  await game.expectColour('meanwhile the old build plays on, undisturbed', 512, 384, title);
  check(await game.evaluate(() => window.sameVisit === true), 'never reloaded by itself', 'the page reloaded');
  const fetched = fetchedSince(from);
  check(fetched.sort().join() === changed.join(), `the new build fetched only ${changed.join(', ')}`, fetched.join(', '));
  return offered;
}

// One copy of the game kept, of the build given: the cache holds each of the page's files once, and the page
// is the one in folder.
async function expectOneCopy(folder) {
  const held = await cachesHeld();
  check(held.length === 1 && held[0][1].sort().join() === [...kept].sort().join(),
        'one copy of the game stays kept, in one cache', JSON.stringify(held));
  const page = await game.evaluate(async () => (await fetch('index.html')).text());
  check(page === fs.readFileSync(path.join(folder, 'index.html'), 'utf8'), 'the new build\'s', 'the old page is kept');
}

async function update() {
  console.log('# A new title, through the Update button');
  if (await newBuildOffered(newTitleSite, 'a build with a new title', flat.titlescreen, ['duskmere.data'])) {
    await game.clickElement('#update');
    const reloaded = await game.holdsWithin(screenDeadline, () => !window.sameVisit && window.Module && Module.framesShown > 0);
    check(reloaded, 'a press on it loads the page anew', 'it did not');
    await game.expectColour('with the new title', 512, 384, inverted(flat.titlescreen));
    await expectOneCopy(newTitleSite);
  }
  await game.expectQuiet('as the new build comes');
  await game.close();

  console.log('# A new page alone, through "Play again"');
  if (await newBuildOffered(newPageSite, 'a build with a new page alone', inverted(flat.titlescreen), ['index.html'])) {
    // The game ends on the frame after Escape; "Play again" is there only once it has.
    await game.page.keyboard.press('Escape');
    if ((await game.expectEnd('Escape ends the old build\'s game')) &&
        (await game.playAgain('"Play again" at the game\'s end loads the page anew')))
      await expectOneCopy(newPageSite);
  }
  await game.expectQuiet('as the new page comes');
  await game.close();
  served.publish(site);
}

// The installed game opens fullscreen, where the page's own fullscreen button has nothing to do. Chromium
// cannot emulate the display mode: the page's question is answered as the installed game's would be.
async function installedFullscreen() {
  console.log('# Opened as the installed game');
  await game.open(served.address, desktop, page => page.evaluateOnNewDocument(() => {
    const ask = window.matchMedia;
    window.matchMedia = query => (query === '(display-mode: fullscreen)' ? { matches: true } : ask.call(window, query));
  }));
  if (await game.expectFirstFrame('the game starts'))
    check(await game.evaluate(() => document.getElementById('fullscreen').hidden), 'with no fullscreen button',
          'the button shows');
  await game.close();
}

// Inside a frame of another site, as on a game portal, and in a sandboxed one as portals often use: the game
// plays, with all its files in, and the page never asks for its worker, which it would ask for within a few
// frames of the music's coming.
const frames = [
  { name: 'a frame', attributes: '' },
  { name: 'a sandboxed frame', attributes: 'sandbox="allow-scripts allow-same-origin"' }
];

async function inFrames() {
  for (const frame of frames) {
    console.log(`# Inside ${frame.name} of another site`);
    const own = await serve(site);
    const folder = fs.mkdtempSync(path.join(out, 'portal-'));
    fs.writeFileSync(path.join(folder, 'index.html'), `<!doctype html><title>A portal</title><link rel="icon" href="data:,">
<iframe src="${own.address}" ${frame.attributes} width="1024" height="768" allow="fullscreen"></iframe>`);
    const portal = await serve(folder);
    try {
      await game.open(portal.address.replace('127.0.0.1', 'localhost'), { width: 1100, height: 850 });
      let inner = null;
      const deadline = Date.now() + screenDeadline * 1000;
      while (!(inner = game.page.frames().find(f => f.url().startsWith(own.address))) && Date.now() < deadline)
        await new Promise(resolve => setTimeout(resolve, 50));
      const settled = inner && (await inner.waitForFunction(() => window.Module && Module.music && Module.music.state !== 'coming',
        { timeout: 90000 }).then(() => true, () => false));
      check(settled, 'the game loads every file in it', inner ? 'the music never came' : 'no frame of the game');
      const asked = async () => own.requested.has('sw.js');
      const until = Date.now() + 2000;
      while (!(await asked()) && Date.now() < until) await new Promise(resolve => setTimeout(resolve, 50));
      check(!(await asked()), 'and never asks for its service worker', 'it asked for sw.js');
      await game.expectQuiet(`inside ${frame.name}`);
    } finally {
      await game.close();
      await own.stop();
      await portal.stop();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
}

// Where the browser refuses the worker (as private modes and some settings do) or the storage it needs (too
// little of it left): the game plays on and loads again from the network, with nothing said.
const refusals = [
  { name: 'the worker refused', prepare: page => page.evaluateOnNewDocument(() => {
    ServiceWorkerContainer.prototype.register = () => Promise.reject(new DOMException('refused', 'SecurityError'));
  }) },
  { name: 'too little storage', quota: 100000, prepare: page => page.evaluateOnNewDocument(() => {
    const register = ServiceWorkerContainer.prototype.register;
    ServiceWorkerContainer.prototype.register = function (...args) {
      return register.apply(this, args).then(registration => {
        window.workerInstalling = registration.installing;
        return registration;
      });
    };
  }) }
];

async function storageRefused() {
  for (const refusal of refusals) {
    console.log(`# With ${refusal.name}`);
    const own = await serve(site);
    try {
      await game.open(own.address, desktop, async page => {
        await refusal.prepare(page);
        if (refusal.quota) {
          const session = await page.createCDPSession();
          await session.send('Storage.overrideQuotaForOrigin', { origin: own.address.slice(0, -1), quotaSize: refusal.quota });
        }
      });
      if (!(await game.expectFirstFrame('the game starts'))) continue;
      const came = await game.holdsWithin(90, () => Module.music.state === 'ready');
      // Where the storage is refused, the worker registers and fails to install.
      const settled = came && (!refusal.quota || (await game.holdsWithin(screenDeadline, () =>
        window.workerInstalling && window.workerInstalling.state === 'redundant')));
      check(settled && !(await game.evaluate(() => navigator.serviceWorker.controller)),
            'every file comes, and no worker keeps them', came ? 'a worker was left' : 'the music never came');
      await game.press('left', 512, 384);
      await game.expectColour('the game plays on', 512, 384, flat.instructions);
      await game.expectQuiet(`with ${refusal.name}`);
      await game.close();
      own.requested.clear();
      await game.open(own.address, desktop, refusal.prepare);
      if (await game.expectFirstFrame('a new page starts the game again'))
        check(own.requested.has('duskmere.wasm'), 'from the network', 'the server was never asked');
      await game.expectQuiet(`with ${refusal.name}, loaded again`);
    } finally {
      await game.close();
      await own.stop();
    }
  }
}

// DUSKMERE_WEB_PARTS=update,... runs only those parts, while working on them; update needs installable first.
await runParts({ installable, update, installedFullscreen, inFrames, storageRefused }, out, async () => {
  await driver.close();
  await served.stop();
});
