// Plays the browser build in headless Chromium as a person would: the page, the title, the instructions,
// all three stages (the sleeping creature found and woken, its light disc, a right-click reveal), the end,
// playing again, Escape, a held key taken as one press, and a smaller window whose clicks still land where
// they look. The pictures are flat colours, so screenshots tell the layers apart. Every wait is for something
// seen, with a deadline that names what it waited for. Saves the title, instructions and revealed first stage
// as web-*.png.
// With the damaged site, whose title picture is damaged, whose instructions and music are missing, the game
// draws plain white screens where the pictures would be and plays in silence. Pictures decoded late are
// left out until they come, and then shown.
// Usage: node play_through.mjs SITE-DIR DAMAGED-SITE-DIR OUT-DIR
import fs from 'node:fs';
import path from 'node:path';
import { serve, launchChromium, watchConsole, decodePng, wakeCreature as wakeCreatureBy } from './lib.mjs';

const [site, damagedSite, out] = process.argv.slice(2).map(p => path.resolve(p));
const screenDeadline = 30;
let passes = 0, failures = 0;
const started = Date.now();
const pass = what => { console.log(`ok: ${what} (${((Date.now() - started) / 1000).toFixed(1)} s)`); passes++; };
const fail = what => { console.log(`FAIL: ${what}`); failures++; };
const check = (holds, what, otherwise) => (holds ? pass(what) : fail(`${what}: ${otherwise}`));

const { server, address } = await serve(site);
const damaged = await serve(damagedSite);
const browser = await launchChromium();
let page, complaints, canvas;

// The canvas as the player sees it, in its own pixels on screen.
async function shot(save) {
  const png = await canvas.screenshot();
  if (save) fs.writeFileSync(path.join(out, save), png);
  return { ...decodePng(png), png };
}
const colourAt = (image, x, y) => {
  const i = (Math.round(y) * image.width + Math.round(x)) * 4;
  return [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
};
const hex = colour => [1, 3, 5].map(i => parseInt(colour.slice(i, i + 2), 16));
const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);
// Pixels of any of these colours, and where their middle lies.
function countOf(image, colours) {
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
// One animation frame of the page: the pace of polling, never a guess at how long something takes.
const nextFrame = () => page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve())));

let waitedFor = '';
// Takes screenshots until check holds for one, or the deadline passes; resolves to that screenshot or null.
async function waitUntil(what, seconds, check) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const image = await shot();
    if (check(image)) return image;
    if (Date.now() > deadline) {
      waitedFor = `gave up after ${seconds} s waiting for ${what}`;
      return null;
    }
    await nextFrame();
  }
}
// The scale from the game's 1024 by 768 pixels to the canvas on screen, and the canvas's place.
async function canvasBox() {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, scale: r.width / 1024 };
  });
}
// Game pixels to page pixels, as a player's pointer would be.
async function press(button, x, y) {
  const box = await canvasBox();
  await page.mouse.click(box.x + x * box.scale, box.y + y * box.scale, { button });
}
async function expectColour(what, x, y, ...colours) {
  const box = await canvasBox();
  const wanted = colours.map(hex);
  const seen = await waitUntil(what, screenDeadline,
                               image => wanted.some(c => same(colourAt(image, x * box.scale, y * box.scale), c)));
  check(seen, what, `${waitedFor}; last ${colourAt(await shot(), x * box.scale, y * box.scale)} at (${x}, ${y})`);
  return seen;
}
// Wakes the sleeping creature by the scripts' helper (wakeCreature in lib.mjs), pressing with the mouse,
// until its light disc opens onto one of the colours given; with away given, a last press of each try sends
// it there, so that it does not wander about the presses and onto the stage's light by chance.
async function wakeCreature(what, colours, away) {
  const woke = await wakeCreatureBy(file => canvas.screenshot({ path: file }), async points => {
    for (const point of points) await press('left', point.x, point.y);
  }, { shows: colours, then: away });
  check(woke > 0, woke > 0 ? `${what} (try ${woke})` : what, 'the creature stayed asleep through every try');
  return woke > 0;
}
const framesShown = () => page.evaluate(() => (window.Module && Module.framesShown) || 0);

async function openPage(viewport = { width: 1024, height: 768 }, at = address) {
  page = await browser.newPage();
  await page.setViewport(viewport);
  complaints = watchConsole(page);
  await page.goto(at);
  canvas = await page.$('#canvas');
  // The fullscreen button floats over the canvas's corner; screenshots are of the game alone.
  await page.evaluate(() => { document.getElementById('fullscreen').style.visibility = 'hidden'; });
}
async function startGame(viewport) {
  await openPage(viewport);
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: screenDeadline * 1000 });
  return expectColour('the title shows', 512, 384, '#ff0000');
}
async function expectEnd(what) {
  const ended = await page.waitForFunction(() => window.Module && Module.ended === true, { timeout: screenDeadline * 1000 })
    .then(() => true, () => false);
  check(ended, what, 'the game did not end');
  if (!ended) return;
  const notice = await page.evaluate(() => ({
    shown: !document.getElementById('notice').hidden,
    text: document.getElementById('message').textContent,
    again: !document.getElementById('again').hidden
  }));
  check(notice.shown && /game has ended/i.test(notice.text) && notice.again,
        'the page says the game has ended and offers another', JSON.stringify(notice));
  const before = await framesShown();
  for (let i = 0; i < 10; ++i) await nextFrame();
  const after = await framesShown();
  check(after === before, 'no frame is drawn after the end', `${after - before} frames in ten animation frames`);
}
function expectQuiet(what) {
  check(complaints.length === 0, `the console stays quiet ${what}`, complaints.join(' | '));
  complaints.length = 0;
}

// The brightest channel of any pixel: under the black veil of the flat pictures, the sleeping creature's,
// whose sprites are drawn more opaque the more it glows.
function brightest(image) {
  let most = 0;
  for (let i = 0; i < image.pixels.length; i += 4)
    most = Math.max(most, image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]);
  return most;
}
// A key held down repeats in a browser; the game takes it as one press. Up held through nine repeats raises
// the sleeping creature's glow from 0 by one step, 0.1, and its brightest sprite from 0.06 opaque to 0.13;
// a second step would make it 0.2, and ten steps fully opaque.
async function heldKeyStepsOnce() {
  await nextFrame();
  const before = brightest(await shot());
  for (let i = 0; i < 10; ++i) await page.keyboard.down('ArrowUp');
  await page.keyboard.up('ArrowUp');
  await nextFrame();
  await nextFrame();
  const after = brightest(await shot());
  check(after > before && after < 3 * before, 'a held arrow key raises the glow by one step',
        `the brightest pixel went from ${before} to ${after}`);
  await page.keyboard.press('ArrowDown');
}

async function wholeGame() {
  console.log('# The page');
  await startGame();
  const layout = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const arrow = new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(arrow);
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 });
    document.getElementById('canvas').dispatchEvent(menu);
    return { rect: [r.left, r.top, r.width, r.height], background: getComputedStyle(document.body).backgroundColor,
             focused: document.activeElement && document.activeElement.id, arrowKept: arrow.defaultPrevented,
             menuKept: menu.defaultPrevented };
  });
  check(layout.rect.join() === '0,0,1024,768', 'the canvas fills a 1024 by 768 window', layout.rect.join());
  check(/^rgb\((\d{1,2}), (\d{1,2}), (\d{1,2})\)$/.test(layout.background), 'the page is dark', layout.background);
  check(layout.focused === 'canvas', 'the keyboard focus is on the canvas', layout.focused);
  check(layout.arrowKept && layout.menuKept, 'arrow keys do not scroll and a right press opens no menu',
        JSON.stringify(layout));
  await shot('web-title.png');
  const silentBefore = await page.evaluate(() => !!Module.music && !Module.music.context);
  check(silentBefore, 'no music before the first press', 'music started without a gesture');

  console.log('# A whole game: title, instructions, three stages, the end');
  await press('right', 512, 384);
  await expectColour('any button leads to the instructions', 512, 384, '#00ff00');
  const music = await page.waitForFunction(
    () => Module.music.context && Module.music.context.state === 'running' && Module.music.source,
    { timeout: screenDeadline * 1000 }).then(() => true, () => false);
  check(music, 'the first press starts the music, looping', 'no running music source');
  check(await page.evaluate(() => Module.music.source.loop), 'the music loops', 'it plays once');
  await shot('web-instructions.png');
  await press('left', 512, 384);
  await expectColour('play starts under the veil', 40, 40, '#000000');
  await heldKeyStepsOnce();

  // Sent down and to the right, away from the stage's light up on the left, so that it cannot find it by
  // chance and start the reveal before the right press.
  await wakeCreature("the woken creature's disc shows the dark stage", ['#0000ff'], { x: 800, y: 600 });
  await expectColour('the veil covers the rest', 5, 5, '#000000');
  await press('right', 512, 384);
  await expectColour('a right press reveals stage 1', 5, 5, '#00ffff');
  await shot('web-revealed.png');
  await press('left', 300, 300);
  await expectColour('stage 2 starts veiled with the creature asleep', 5, 5, '#000000');
  await wakeCreature("stage 2's creature wakes onto its stage", ['#8000ff', '#ff8000', '#0080ff']);
  await press('right', 512, 384);
  await expectColour('stage 2 is fully revealed', 5, 5, '#0080ff');
  await press('left', 512, 384);
  await expectColour('stage 3 starts veiled with the creature asleep', 5, 5, '#000000');
  await wakeCreature("stage 3's creature wakes onto its stage", ['#ff0080', '#80ff00', '#00ff80']);
  await press('right', 512, 384);
  await expectColour('stage 3 is fully revealed', 5, 5, '#00ff80');
  // The stage is complete once its reveal has run 1.5 s: press until the game ends, each press after a
  // look at the page; one that comes too early changes nothing.
  const deadline = Date.now() + screenDeadline * 1000;
  while (!(await page.evaluate(() => Module.ended === true)) && Date.now() < deadline) {
    await press('left', 512, 384);
    await nextFrame();
  }
  await expectEnd('a press after stage 3 ends the game');
  check(await page.evaluate(() => Module.music.context.state === 'closed'), 'the music ends with the game',
        'still playing');
  expectQuiet('through a whole game');

  console.log('# Play again, then Escape');
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  canvas = await page.$('#canvas');
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: screenDeadline * 1000 });
  await expectColour('playing again shows the title', 512, 384, '#ff0000');
  // Listening after the toolkit's own listener, the page sees whether the game ended inside the key press.
  await page.evaluate(() => {
    window.addEventListener('keydown', event => {
      if (event.key === 'Escape') window.endedInsideEscape = Module.ended === true;
    });
  });
  await page.keyboard.press('Escape');
  await expectEnd('Escape ends the game');
  const inside = await page.evaluate(() => window.endedInsideEscape);
  check(inside === false, 'the game ends on the frame after Escape, not inside the key press that asked',
        `ended inside the press: ${inside}`);
  expectQuiet('after playing again and Escape');
  await page.close();
}

async function smallerWindow() {
  console.log('# A smaller window');
  await startGame({ width: 640, height: 400 });
  const small = await canvasBox();
  check(Math.abs(small.width - 533.33) < 1 && Math.abs(small.height - 400) < 1 && Math.abs(small.x - 53.33) < 1,
        'the canvas is the largest 4:3 box, centred', JSON.stringify(small));
  await press('left', 512, 384);
  await expectColour('the instructions show', 512, 384, '#00ff00');
  await press('left', 512, 384);
  await expectColour('play starts', 40, 40, '#000000');
  if (await wakeCreature('the creature wakes where it is seen', ['#0000ff'])) {
    // Sent to a point, its disc comes to lie around that point on screen, within the 15 units the creature
    // wanders about its target; presses taken in the page's pixels would have sent it 45 units away.
    const to = { x: 850, y: 600 };
    await press('left', to.x, to.y);
    const near = image => {
      const lit = countOf(image, [hex('#0000ff')]);
      return lit.count > 100 && Math.hypot(lit.x / small.scale - to.x, lit.y / small.scale - to.y) < 154;
    };
    const arrived = await waitUntil('the disc around the pressed point', screenDeadline, near);
    check(arrived, 'a press sends the creature where the pointer is seen', waitedFor);
  }
  expectQuiet('in a smaller window');

  console.log('# Fullscreen');
  await page.evaluate(() => { document.getElementById('fullscreen').style.visibility = ''; });
  await page.click('#fullscreen');
  const full = await page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === 'stage',
                                          { timeout: screenDeadline * 1000 }).then(() => true, () => false);
  const fullBox = await canvasBox();
  const fullView = await page.evaluate(() => [innerWidth, innerHeight]);
  check(full && Math.abs(fullBox.width / fullBox.height - 4 / 3) < 0.01 &&
        (Math.abs(fullBox.width - fullView[0]) < 1 || Math.abs(fullBox.height - fullView[1]) < 1),
        'the fullscreen button shows the game fitted to the screen at 4:3', JSON.stringify([full, fullBox, fullView]));
  expectQuiet('in fullscreen');
  await page.close();
}

async function withoutWebGl() {
  console.log('# A browser without WebGL');
  const noWebGl = await launchChromium(['--disable-3d-apis']);
  try {
    page = await noWebGl.newPage();
    complaints = watchConsole(page);
    await page.goto(address);
    const said = await page.evaluate(() => ({ shown: !document.getElementById('notice').hidden,
                                              text: document.getElementById('message').textContent }));
    check(said.shown && /needs WebGL/.test(said.text), 'a page without WebGL says so in words', JSON.stringify(said));
    expectQuiet('without WebGL');
  } finally {
    await noWebGl.close();
  }
}

async function damagedFiles() {
  console.log('# A damaged picture, a missing one, no music');
  await openPage(undefined, damaged.address);
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: screenDeadline * 1000 });
  await expectColour('the damaged title draws white', 512, 384, '#ffffff');
  await press('left', 512, 384);
  await expectColour('the missing instructions draw white', 512, 384, '#ffffff');
  await press('left', 512, 384);
  await expectColour('play starts under the veil', 40, 40, '#000000');
  await wakeCreature('the game plays on', ['#0000ff']);
  check(await page.evaluate(() => !Module.music), 'no music, and nothing waits for it', 'music was set up');
  expectQuiet('over damaged and missing files');
  await page.close();
}

// Only the title holds up the first frame; the other pictures are decoded while the game runs. Here they
// are held back until the instructions are due: the game leaves them out meanwhile (an unfilled texture
// would draw black), and fills them in once they come, where a picture taken for damaged would stay white.
async function latePictures() {
  console.log('# Pictures decoded late');
  page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  complaints = watchConsole(page);
  await page.evaluateOnNewDocument(() => {
    const decode = window.createImageBitmap;
    let calls = 0;
    const held = new Promise(resolve => { window.releasePictures = resolve; });
    window.createImageBitmap = (...args) => (++calls === 1 ? decode(...args) : held.then(() => decode(...args)));
  });
  await page.goto(address);
  canvas = await page.$('#canvas');
  await page.evaluate(() => { document.getElementById('fullscreen').style.visibility = 'hidden'; });
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: screenDeadline * 1000 });
  await expectColour('the title shows with the other pictures still to come', 512, 384, '#ff0000');
  await press('left', 512, 384);
  const from = await framesShown();
  await page.waitForFunction(from => Module.framesShown > from + 10, { timeout: screenDeadline * 1000 }, from);
  const waiting = await page.evaluate(() => Module.pictureState('./images/instructions.png'));
  const meanwhile = colourAt(await shot(), 512, 384);
  check(waiting === 1 && same(meanwhile, hex('#ffffff')),
        'instructions still being decoded are left out: the splash background shows',
        `state ${waiting}, colour ${meanwhile} at (512, 384)`);
  await page.evaluate(() => window.releasePictures());
  await expectColour('the instructions show once decoded', 512, 384, '#00ff00');
  await press('left', 512, 384);
  await expectColour('play starts under the veil', 40, 40, '#000000');
  await wakeCreature("the creature's disc shows the dark stage", ['#0000ff']);
  expectQuiet('with pictures decoded late');
  await page.close();
}

// DUSKMERE_WEB_PARTS=smallerWindow,... runs only those parts, while working on them.
const parts = { wholeGame, latePictures, damagedFiles, smallerWindow, withoutWebGl };
const chosen = process.env.DUSKMERE_WEB_PARTS ? process.env.DUSKMERE_WEB_PARTS.split(',') : Object.keys(parts);
try {
  fs.mkdirSync(out, { recursive: true });
  for (const part of chosen) await parts[part]();
} catch (error) {
  fail(`the play-through stopped: ${error.stack || error}`);
} finally {
  await browser.close();
  server.close();
  damaged.server.close();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
