// The game's page as the browser tests play it, in any engine through its driver (drivers.mjs): opened at a
// window or phone size, looked at through screenshots of its canvas (in CSS pixels, whatever the device's
// scale), pressed with a mouse or (in Chromium's phone emulation) a finger at the game's own pixels, and its
// console held to silence. The pictures are flat colours, so screenshots tell the layers apart. Every wait
// is for something seen, with a deadline that names what it waited for.
import fs from 'node:fs';
import path from 'node:path';
import { decodePng, findCreature, flat, wakeCreature } from './lib.mjs';

export const screenDeadline = 30;

export const desktop = { width: 1024, height: 768 };
// Phones as Chromium emulates them: touch, no mouse, three device pixels to a CSS pixel.
export const phonePortrait = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
export const phoneLandscape = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

export const hex = colour => [1, 3, 5].map(i => parseInt(colour.slice(i, i + 2), 16));
export const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);
export const colourAt = (image, x, y) => {
  const i = (Math.round(y) * image.width + Math.round(x)) * 4;
  return [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
};
// Pixels of any of these colours, and where their middle lies.
export function countOf(image, colours) {
  const p = image.pixels;
  let count = 0, sumX = 0, sumY = 0;
  for (let i = 0; i < image.width * image.height; ++i) {
    for (const c of colours) {
      if (Math.abs(p[i * 4] - c[0]) <= 2 && Math.abs(p[i * 4 + 1] - c[1]) <= 2 && Math.abs(p[i * 4 + 2] - c[2]) <= 2) {
        count++;
        sumX += i % image.width;
        sumY += Math.floor(i / image.width);
        break;
      }
    }
  }
  return { count, x: sumX / Math.max(count, 1), y: sumY / Math.max(count, 1) };
}
// The brightest channel of any pixel: under the black veil of the flat pictures, the sleeping creature's,
// whose sprites are drawn more opaque the more it glows.
export function brightest(image) {
  let most = 0;
  for (let i = 0; i < image.pixels.length; i += 4)
    most = Math.max(most, image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]);
  return most;
}

export class GamePage {
  // driver: drivers.mjs's; tally: lib.mjs's; out: where screenshots are written.
  constructor(driver, tally, out) {
    this.driver = driver;
    this.tally = tally;
    this.out = out;
    this.waitedFor = '';
  }

  // prepare(page), when given, runs before the page loads (puppeteer's drivers only).
  async open(address, viewport = desktop, prepare = null) {
    this.viewport = viewport;
    await this.driver.open(address, viewport, prepare);
  }

  // Puppeteer's page, for what only Chromium's emulation does: touches, a second tab.
  get page() {
    return this.driver.page;
  }

  evaluate(fn, ...args) {
    return this.driver.evaluate(fn, ...args);
  }

  async close() {
    await this.driver.closePage();
  }

  // The canvas as the player sees it, one pixel to a CSS pixel.
  async shot(save) {
    const png = await this.driver.canvasShot();
    if (save) fs.writeFileSync(path.join(this.out, save), png);
    return { ...decodePng(png), png };
  }

  // One animation frame of the page: the pace of polling, never a guess at how long something takes.
  nextFrame() {
    return this.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve())));
  }

  // Takes screenshots until check (which may return a promise) holds for one, or the deadline passes;
  // resolves to that screenshot or null.
  async waitUntil(what, seconds, check) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const image = await this.shot();
      if (await check(image)) return image;
      if (Date.now() > deadline) {
        this.waitedFor = `gave up after ${seconds} s waiting for ${what}`;
        return null;
      }
      await this.nextFrame();
    }
  }

  // Resolves to whether fn, run in the page, came true within the deadline.
  holdsWithin(seconds, fn, ...args) {
    return this.driver.waitFor(seconds, fn, ...args);
  }

  // Resolves to whether the promise fn returns in the page resolved to something true within the deadline,
  // asked every 100 ms: a driver's waitFor does not wait for a promise (WebDriver's).
  async settlesWithin(seconds, fn, ...args) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      if (await this.evaluate(fn, ...args).catch(() => false)) return true;
      if (Date.now() > deadline) return false;
      await new Promise(resolve => setTimeout(resolve, 100));
    }
  }

  // Whether the page's service worker is active within the deadline: its files are kept.
  workerActive(seconds = screenDeadline) {
    return this.settlesWithin(seconds, () => navigator.serviceWorker.getRegistration().then(registration =>
      !!(registration && registration.active && registration.active.state === 'activated')));
  }

  // The scale from the game's 1024 by 768 pixels to the canvas on screen, and the canvas's place.
  canvasBox() {
    return this.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height, scale: r.width / 1024 };
    });
  }

  // Game pixels to page pixels, as a player's pointer or finger would be there.
  async toPage(x, y) {
    const box = await this.canvasBox();
    return { x: box.x + x * box.scale, y: box.y + y * box.scale };
  }

  async press(button, x, y) {
    const at = await this.toPage(x, y);
    await this.driver.click(at.x, at.y, button);
  }

  // A click on the middle of the page's element by that CSS selector ('#mute').
  async clickElement(selector) {
    const at = await this.evaluate(selector => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, selector);
    await this.driver.click(at.x, at.y);
  }

  // "Play again" on the page's notice: checks that a new page shows its first frame within the deadline,
  // and resolves to whether it did.
  async playAgain(what) {
    await this.evaluate(() => { window.beforeAgain = true; });
    await this.clickElement('#again');
    const shown = await this.holdsWithin(screenDeadline, () => !window.beforeAgain && window.Module && Module.framesShown > 0);
    this.tally.check(shown, what, `no frame of a new page within ${screenDeadline} s`);
    return shown;
  }

  async tap(x, y) {
    const at = await this.toPage(x, y);
    await this.page.touchscreen.tap(at.x, at.y);
  }

  // What a player does to wake or send the creature: a left click, or on a phone a tap.
  leftPress(x, y) {
    return this.viewport.hasTouch ? this.tap(x, y) : this.press('left', x, y);
  }

  async expectColour(what, x, y, ...colours) {
    const box = await this.canvasBox();
    const wanted = colours.map(hex);
    const seen = await this.waitUntil(what, screenDeadline,
                                      image => wanted.some(c => same(colourAt(image, x * box.scale, y * box.scale), c)));
    this.tally.check(seen, what, seen || `${this.waitedFor}; last ${colourAt(await this.shot(), x * box.scale, y * box.scale)} ` +
                                        `at (${x}, ${y}); the page: ${await this.loadingState()}`);
    return seen;
  }

  // Where the creature shows over the black veil, in game pixels, by the scripts' helper (findCreature in
  // lib.mjs).
  async findCreature() {
    const file = path.join(this.out, 'creature.png');
    fs.writeFileSync(file, (await this.shot()).png);
    return findCreature(file);
  }

  // Wakes the sleeping creature by the scripts' helper (wakeCreature in lib.mjs), with a click or, on a
  // phone, a tap, until its light disc opens onto one of the colours given; with away given, a last press of
  // each try sends it there, so that it does not wander about the presses and onto the stage's light by
  // chance. No press once the game has ended, whose notice's button would start another. With unless given
  // (async, asked before each look), stops without a verdict once it comes true, and resolves to null.
  async wakeCreature(what, colours, away, unless = async () => false) {
    let stopped = false;
    const shoot = async file => {
      if ((stopped = await unless())) return false;
      fs.writeFileSync(file, (await this.shot()).png);
    };
    const press = async points => {
      for (const point of points) {
        if (await this.ended()) return;
        await this.leftPress(point.x, point.y);
      }
    };
    const woke = await wakeCreature(shoot, press, { shows: colours, then: away });
    if (stopped) return null;
    this.tally.check(woke > 0, woke > 0 ? `${what} (try ${woke})` : what, 'the creature stayed asleep through every try');
    return woke > 0;
  }

  // Waits until the creature's light disc, of the colour given, lies around the game pixel to, within the
  // 15 units the creature wanders about its target. With unless given (async, asked at each look), stops
  // without a verdict once it comes true, and resolves to false.
  async expectDiscAround(what, to, colour, unless = async () => false) {
    const box = await this.canvasBox();
    const near = image => {
      const lit = countOf(image, [hex(colour)]);
      return lit.count > 100 * box.scale * box.scale &&
             Math.hypot(lit.x / box.scale - to.x, lit.y / box.scale - to.y) < 154;
    };
    let stopped = false;
    const seen = await this.waitUntil(`the disc around (${to.x}, ${to.y})`, screenDeadline,
                                      async image => near(image) || (stopped = await unless()));
    if (stopped) return false;
    this.tally.check(seen, what, this.waitedFor);
    return true;
  }

  framesShown() {
    return this.evaluate(() => (window.Module && Module.framesShown) || 0);
  }

  async startGame(address, viewport) {
    await this.open(address, viewport);
    if (!(await this.expectFirstFrame('the game shows its first frame'))) return null;
    await this.watchPictures();
    return this.expectColour('the title shows', 512, 384, flat.titlescreen);
  }

  // Whether the game shows its first frame within the deadline.
  async expectFirstFrame(what) {
    const shown = await this.holdsWithin(screenDeadline, () => window.Module && Module.framesShown > 0);
    this.tally.check(shown, what, shown || `no frame within ${screenDeadline} s; ${await this.loadingState()}`);
    return shown;
  }

  // How far the page came in loading the game, and whether it could draw: a page out of sight gets no
  // animation frames, and so no game frames; a WebGL context the browser lost (as when its GPU process
  // ends) leaves the canvas blank while the game goes on counting frames.
  loadingState() {
    return this.evaluate(() => JSON.stringify({
      visibility: document.visibilityState, readyState: document.readyState,
      notice: document.getElementById('notice').hidden ? null : document.getElementById('message').textContent,
      scripts: [...document.scripts].map(script => script.src.replace(/.*\//, '')).filter(Boolean),
      calledRun: !!(window.Module && Module.calledRun), framesShown: window.Module && Module.framesShown,
      contextLost: !!(window.Module && Module.ctx && Module.ctx.isContextLost())
    })).catch(error => `the page did not answer: ${error.message}`);
  }

  // Presses (with leftPress) until done() resolves true, each after a look at the page: a stage is left, or
  // the game ended, only once its reveal has run 1.5 s, and a press before changes nothing. Each look waits
  // for a frame the game drew after the press, since a press on the next stage could wake its creature.
  // Resolves to whether done came true within the deadline.
  async pressUntil(x, y, done) {
    const deadline = Date.now() + screenDeadline * 1000;
    for (;;) {
      if (await done()) return true;
      if (Date.now() > deadline) return false;
      await this.leftPress(x, y);
      await this.gameFrame();
    }
  }

  // Resolves once the game has drawn a frame after this call, or has ended: a browser frame alone may come
  // before the game's, whose redisplay its idle callback asks for on a timer.
  async gameFrame() {
    const shown = await this.framesShown();
    await this.holdsWithin(screenDeadline, shown => Module.ended === true || Module.framesShown > shown, shown);
  }

  // Keeps the pictures the game's latest frame shows, as the game tells them, for revealedOrPast and reached.
  watchPictures() {
    return this.evaluate(() => {
      window.shownPictures = [];
      Module.picturesShown = paths => {
        shownPictures = paths;
      };
    });
  }

  // Whether stage number has gone out of the player's hands: its reveal has begun (the frames show its
  // source or full picture, even behind the veil), or a later stage or the end has come, as a press once the
  // reveal has run 1.5 s brings.
  revealedOrPast(number) {
    return this.evaluate(number => Module.ended === true || shownPictures.some(path => {
      const [, stage, kind] = /\/bg(\d)-(dark|source|full)\.png$/.exec(path) || [];
      return stage !== undefined && (Number(stage) > number || (Number(stage) === number && kind !== 'dark'));
    }), number);
  }

  // Whether the frames show stage number's dark picture, or the game has ended.
  reached(number) {
    return this.evaluate(number => Module.ended === true ||
      shownPictures.includes(`./images/bg${number}-dark.png`), number);
  }

  ended() {
    return this.evaluate(() => Module.ended === true);
  }

  // The game ends within the deadline, the page says so and offers "Play again", and no frame follows; resolves
  // to whether the page offers another game.
  async expectEnd(what) {
    const ended = await this.holdsWithin(screenDeadline, () => window.Module && Module.ended === true);
    this.tally.check(ended, what, 'the game did not end');
    if (!ended) return false;
    const notice = await this.evaluate(() => ({
      shown: !document.getElementById('notice').hidden,
      text: document.getElementById('message').textContent,
      again: !document.getElementById('again').hidden && document.getElementById('again').textContent
    }));
    const offered = notice.shown && /game has ended/i.test(notice.text) && notice.again === 'Play again';
    this.tally.check(offered, 'the page says the game has ended and offers another', JSON.stringify(notice));
    const before = await this.framesShown();
    for (let i = 0; i < 10; ++i) await this.nextFrame();
    const after = await this.framesShown();
    this.tally.check(after === before, 'no frame is drawn after the end', `${after - before} frames in ten animation frames`);
    return offered;
  }

  // No complaint from the page since the last look; with file given (a RegExp of a file's name), none but the
  // browser's own about that file's request, which the test made fail.
  async expectQuiet(what, file = null) {
    const complaints = (await this.driver.complaints()).filter(complaint => !(file && file.test(complaint)));
    this.tally.check(complaints.length === 0, `the console stays quiet ${what}`, complaints.join(' | '));
  }

  // Where the canvas and the page's buttons lie, and whether the page shows the canvas as the largest 4:3
  // box that leaves the buttons room outside it, in the bar beside it or below it.
  layout() {
    return this.evaluate(() => {
      const box = element => {
        const r = element.getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
      };
      const canvas = box(document.getElementById('canvas'));
      const bar = box(document.getElementById('controls'));
      const buttons = [...document.querySelectorAll('#controls button')]
        .filter(button => getComputedStyle(button).display !== 'none')
        .map(button => ({ label: button.getAttribute('aria-label'), ...box(button) }));
      const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      const inside = b => b.x >= 0 && b.y >= 0 && b.x + b.width <= innerWidth && b.y + b.height <= innerHeight;
      const beside = canvas.x + canvas.width <= bar.x;
      // The canvas fills the window's height beside the bar, or its width above it, or the room the bar leaves.
      const largest = beside
        ? Math.abs(canvas.height - innerHeight) < 1 || Math.abs(canvas.width + bar.width - innerWidth) < 1
        : Math.abs(canvas.width - innerWidth) < 1 || Math.abs(canvas.height + bar.height - innerHeight) < 1;
      return {
        canvas, bar, buttons, beside, window: [innerWidth, innerHeight],
        fourByThree: Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01,
        largest, buttonsOutside: buttons.every(b => apart(b, canvas) && inside(b))
      };
    });
  }

  // The page's layout in this window, checked: the canvas the largest 4:3 box leaving the bar room, beside
  // it in a window wider than 4:3, and every button outside the canvas.
  async expectLayout(what) {
    const seen = await this.layout();
    const [width, height] = seen.window;
    this.tally.check(seen.fourByThree && seen.largest && seen.buttonsOutside && seen.beside === width * 3 >= height * 4,
                     what, JSON.stringify(seen));
    return seen;
  }
}
