// Plays the browser build by touch alone, in Chromium emulating a phone held upright (390 by 844) and on
// its side (844 by 390): the layout, the title with "tap to continue" over its line, the instructions for
// touch, and on each stage the sleeping creature brightened with "Brighter", found and woken by a tap, sent
// across by a drag and the scene revealed by a touch held still (on stage 2, or 3 if stage 2 revealed
// itself, by a two-finger tap), to the end. Every gesture is checked to give the game exactly the presses it
// stands for, no more, as the page hands them over; the page neither scrolls nor zooms, even after a double
// tap, and its console stays quiet. Saves each phone's title and instructions as phone-*-title.png and
// phone-*-instructions.png.
// Usage: node touch_play_through.mjs SITE-DIR OUT-DIR
import path from 'node:path';
import { serve, tally, decodePng, flat, stageColours } from './lib.mjs';
import { launch } from './drivers.mjs';
import { GamePage, phonePortrait, phoneLandscape, screenDeadline, brightest } from './game_page.mjs';
import { glut, titleLine, click, keyPress, recordPresses } from './page_and_game.mjs';

const [site, out] = process.argv.slice(2).map(p => path.resolve(p));
const { pass, fail, check, step, runParts } = tally();

const { server, address } = await serve(site);
const driver = await launch('chromium');
const game = new GamePage(driver, { pass, fail, check }, out);

// What passes between the page and the game: presses, in the order the page hands them over
// (recordPresses). And the mouse events that reach the canvas, which touches must not bring: neither the
// browser's nor any made up by emscripten's GLUT.
async function listen() {
  await game.page.evaluate(() => {
    window.mouseEventsOnCanvas = [];
    for (const type of ['mousedown', 'mouseup', 'click'])
      window.addEventListener(type, event => {
        if (event.target === Module.canvas) mouseEventsOnCanvas.push(`${type}${event.isTrusted ? '' : ' (made up)'}`);
      }, true);
  });
  await recordPresses(game.page);
}
const left = click(glut.leftButton);
const right = click(glut.rightButton);
const up = keyPress('ArrowUp');

// Runs gesture and checks that the game got exactly these presses: it waits for as many as expected, then
// three frames more for any that should not come.
async function expectPresses(what, gesture, expected) {
  await game.page.evaluate(() => { presses.length = 0; });
  await gesture();
  await game.holdsWithin(screenDeadline, n => presses.length >= n, expected.length);
  for (let i = 0; i < 3; ++i) await game.nextFrame();
  const got = await game.page.evaluate(() => presses);
  check(JSON.stringify(got) === JSON.stringify(expected), what, `got ${JSON.stringify(got)}`);
}

async function tapButton(label) {
  const button = await game.page.$(`#controls button[aria-label="${label}"]`);
  const box = await button.boundingBox();
  await game.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A finger put down at from (game pixels), moved in steps to to, and lifted there.
async function drag(from, to) {
  const start = await game.toPage(from.x, from.y);
  const end = await game.toPage(to.x, to.y);
  await game.page.touchscreen.touchStart(start.x, start.y);
  for (let step = 1; step <= 8; ++step)
    await game.page.touchscreen.touchMove(start.x + (end.x - start.x) * step / 8, start.y + (end.y - start.y) * step / 8);
  await game.page.touchscreen.touchEnd();
}

// A finger held still until the page has made the right press, then lifted; the ring fills around it meanwhile,
// in the half second a hold takes.
async function holdStill(at) {
  const point = await game.toPage(at.x, at.y);
  await game.page.touchscreen.touchStart(point.x, point.y);
  const ring = await game.page.evaluate(() => {
    const r = document.getElementById('hold').getBoundingClientRect();
    return { state: document.getElementById('hold').className, x: r.left + r.width / 2, y: r.top + r.height / 2,
             fills: getComputedStyle(document.querySelector('#hold .arc')).animationDuration };
  });
  check(ring.state === 'filling' && Math.hypot(ring.x - point.x, ring.y - point.y) < 1 && ring.fills === '0.5s',
        'a ring fills around the held finger', JSON.stringify(ring));
  await game.holdsWithin(screenDeadline, () => presses.length >= 2);
  await game.page.touchscreen.touchEnd();
}

async function twoFingerTap(a, b) {
  const first = await game.toPage(a.x, a.y);
  const second = await game.toPage(b.x, b.y);
  const session = await game.page.createCDPSession();
  await session.send('Input.dispatchTouchEvent', {
    type: 'touchStart', touchPoints: [{ x: first.x, y: first.y, id: 0 }, { x: second.x, y: second.y, id: 1 }]
  });
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

// The page stays put: no scroll, no zoom.
async function expectStill(what) {
  const seen = await game.page.evaluate(() => [scrollX, scrollY, document.documentElement.scrollTop, visualViewport.scale]);
  check(seen.join() === '0,0,0,1', what, `scroll and scale ${seen.join()}`);
}

// Double taps on the canvas, where they are two presses, and beside it, where they are nothing.
async function doubleTaps() {
  const canvas = await game.canvasBox();
  const height = await game.page.evaluate(() => innerHeight);
  for (const [x, y] of [[canvas.x + canvas.width / 2, canvas.y + canvas.height / 2], [2, height - 2]]) {
    await game.page.touchscreen.tap(x, y);
    await game.page.touchscreen.tap(x, y);
  }
  await expectStill('a double tap on the canvas or beside it neither scrolls nor zooms');
}

// Each stage: its pictures' colours (dark, source, full), which the light disc opens onto, and where it hides
// its light, in game pixels (the game's table of source points, in playfield units, mapped to the window).
const stages = [
  { colours: stageColours(1), light: { x: 365, y: 117 } },
  { colours: stageColours(2), light: { x: 567, y: 205 } },
  { colours: stageColours(3), light: { x: 638, y: 547 } }
];

// How close the segment from a to b comes to point p.
function distanceFromSegment(p, a, b) {
  const dx = b.x - a.x, dy = b.y - a.y;
  const along = Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(a.x + along * dx - p.x, a.y + along * dy - p.y);
}
// Where to drag the creature from at: across the screen, to the corner whose way passes farthest from the
// stage's light, so that the creature does not start the reveal on its way there or wandering about it.
function across(at, light) {
  const corners = [{ x: 150, y: 150 }, { x: 874, y: 150 }, { x: 150, y: 618 }, { x: 874, y: 618 }]
    .filter(corner => Math.hypot(corner.x - at.x, corner.y - at.y) > 400);
  return corners.reduce((best, corner) =>
    (distanceFromSegment(light, at, corner) > distanceFromSegment(light, at, best) ? corner : best));
}

// Plays stage number by touch, on the phone named; reveal is 'hold' or 'two fingers'. The creature may
// reach the stage's light by itself, asleep or flying where the taps sent it, and start the reveal before the
// player asks for it (unseen behind the veil while it sleeps); such a stage cannot be played on, and
// resolves to false. Each step has a deadline of its own, and the first that fails stops the run: a tap that
// no longer lands shows within minutes, by the step's name.
async function playStage(phone, number, stage, reveal) {
  const named = what => `${phone}, stage ${number}: ${what}`;
  const revealedItself = async (when) => {
    if (!(await game.revealedOrPast(number))) return false;
    pass(`stage ${number}'s creature reached its light ${when}, as the game lets it: on to the next stage`);
    return true;
  };
  await step(named('"Brighter" brightens the sleeping creature'), 90, async () => {
    await game.expectColour(`stage ${number} starts under the veil`, 5, 5, flat.background);
    await game.nextFrame();
    const before = brightest(await game.shot());
    for (let i = 0; i < 4; ++i) await expectPresses(`a tap of Brighter is one press of Up (${i + 1})`, () => tapButton('Brighter'), up);
    await game.nextFrame();
    const after = brightest(await game.shot());
    check(after > before, `"Brighter" brightens stage ${number}'s sleeping creature`,
          `its brightest pixel went from ${before} to ${after}`);
  });
  if (await revealedItself('asleep')) return false;
  await step(named('a tap wakes the creature'), 150, () =>
    game.wakeCreature(`a tap wakes stage ${number}'s creature`, stage.colours, null, () => game.revealedOrPast(number)));
  if (await revealedItself('as it woke')) return false;
  const arrived = await step(named('a drag sends the creature across'), 60, async () => {
    const from = await game.findCreature();
    const to = across(from, stage.light);
    await expectPresses('a drag is one left press, where the finger lifts', () => drag(from, to), left);
    return game.expectDiscAround(`a drag sends stage ${number}'s creature where the finger lifts`, to,
                                 stage.colours[0], () => game.revealedOrPast(number));
  });
  if (!arrived && (await revealedItself('on its way across'))) return false;
  if (number === 1) await step(named('double taps'), 30, doubleTaps);
  await step(named(reveal === 'hold' ? 'a touch held still reveals the stage' : 'a two-finger tap reveals the stage'), 60,
             async () => {
               if (reveal === 'hold') {
                 await expectPresses('a touch held still is one right press, and no left press as it lifts',
                                     () => holdStill({ x: 512, y: 384 }), right);
               } else {
                 await expectPresses('a two-finger tap is one right press, and no left press',
                                     () => twoFingerTap({ x: 400, y: 384 }, { x: 624, y: 384 }), right);
               }
               await game.expectColour(`stage ${number} is revealed`, 5, 5, stage.colours[2]);
             });
  return true;
}

// "tap to continue" over the title's line for a mouse (titleLine, from the title's artwork), seen in a
// screenshot at the phone's own pixels: its letters (the only near-white pixels there, over the flat red
// title) centred on the line and within its height, the line's own place covered (no red left there), and
// nothing there that would take a tap from the canvas.
async function expectTapHint(name) {
  const shown = await game.holdsWithin(screenDeadline, () => !document.getElementById('tap-hint').hidden);
  const box = await game.canvasBox();
  const scale = game.viewport.deviceScaleFactor;
  const [left, top, right, bottom] = titleLine.ink;
  const margin = titleLine.size;
  const clip = { x: box.x + (left - margin) * box.scale, y: box.y + (top - margin) * box.scale,
                 width: (right - left + 2 * margin) * box.scale, height: (bottom - top + 2 * margin) * box.scale };
  const image = decodePng(await game.page.screenshot({ clip: { ...clip, scale: 1 } }));
  // A pixel of the screenshot in the title's own pixels.
  const toTitle = (x, y) => [(clip.x + x / scale - box.x) / box.scale, (clip.y + y / scale - box.y) / box.scale];
  const letters = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
  let red = 0;
  for (let y = 0; y < image.height; ++y) {
    for (let x = 0; x < image.width; ++x) {
      const i = (y * image.width + x) * 4;
      const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
      const [tx, ty] = toTitle(x + 0.5, y + 0.5);
      if (Math.min(r, g, b) > 200) {
        letters.left = Math.min(letters.left, tx);
        letters.right = Math.max(letters.right, tx);
        letters.top = Math.min(letters.top, ty);
        letters.bottom = Math.max(letters.bottom, ty);
      }
      if (r > 200 && g < 60 && b < 60 && tx >= left && tx <= right && ty >= top && ty <= bottom) red++;
    }
  }
  // In the title's pixels: the centre within 3, the letters no higher than the line's and no lower than
  // its baseline by more than a descender, 0.3 of the size.
  const seen = { letters, red, line: titleLine.ink };
  const inPlace = Math.abs((letters.left + letters.right) / 2 - titleLine.x) <= 3 && letters.top >= top - 2 &&
    letters.bottom <= titleLine.baseline + 0.3 * titleLine.size && letters.bottom - letters.top >= 0.5 * (bottom - top);
  check(shown && inPlace, 'the title says "tap to continue" in the place of its line', JSON.stringify(seen));
  check(red === 0, 'and covers the line', `${red} pixels of the title show through its line's place`);
  const under = await game.page.evaluate((x, y) => document.elementFromPoint(x, y).id,
                                         box.x + titleLine.x * box.scale, box.y + (top + bottom) / 2 * box.scale);
  check(under === 'canvas', 'a tap there reaches the canvas', `the element there is #${under}`);
  await game.page.screenshot({ path: path.join(out, `phone-${name.replace(/ /g, '-')}-title.png`) });
}

async function phone(name, viewport) {
  console.log(`# A phone ${name}, by touch alone`);
  const named = what => `${name}: ${what}`;
  await step(named('the title and the layout'), 90, async () => {
    await game.startGame(address, viewport);
    await listen();
    const layout = await game.expectLayout('the buttons lie outside the canvas, which is the largest 4:3 box');
    const glow = layout.buttons.filter(b => b.label === 'Brighter' || b.label === 'Dimmer');
    check(glow.length === 2 && glow.every(b => b.width >= 48 && b.height >= 48),
          'a touch screen gets "Brighter" and "Dimmer", each at least 48 by 48', JSON.stringify(layout.buttons));
    check(layout.beside === (name === 'on its side'), `the buttons go ${name === 'on its side' ? 'beside' : 'below'} the canvas`,
          JSON.stringify(layout));
  });
  const page = game.page;

  await step(named('the title says "tap to continue"'), 60, () => expectTapHint(name));
  await step(named('a tap on the title shows the instructions for touch'), 60, async () => {
    await expectPresses('a tap on the title, on its "tap to continue", is one left press: the words take no pointer',
                        () => game.tap(titleLine.x, (titleLine.ink[1] + titleLine.ink[3]) / 2), left);
    // The words for touch show while the game's frame shows the instructions' picture, and hide the canvas.
    const shown = await game.holdsWithin(screenDeadline, () => !document.getElementById('touch-help').hidden);
    check(await page.evaluate(() => document.getElementById('tap-hint').hidden),
          '"tap to continue" leaves with the title', 'it stays over the instructions');
    const help = await page.evaluate(() => {
      const words = document.getElementById('touch-help');
      const box = words.getBoundingClientRect(), canvas = document.getElementById('canvas').getBoundingClientRect();
      const sizes = [...words.querySelectorAll('*')].filter(e => e.children.length === 0)
        .map(e => parseFloat(getComputedStyle(e).fontSize));
      return { text: words.innerText, smallest: Math.min(...sizes), fits: words.scrollHeight <= words.clientHeight,
               over: [box.left, box.top, box.width, box.height].join() === [canvas.left, canvas.top, canvas.width, canvas.height].join() };
    });
    check(shown && /Tap/.test(help.text) && /Touch and hold/.test(help.text) && /Brighter \/ Dimmer/.test(help.text),
          'the instructions tell how to play by touch', JSON.stringify(help));
    check(help.over && help.fits && help.smallest >= 12, 'they lie over the canvas, whole and at least 12 pixels high',
          JSON.stringify(help));
    await page.screenshot({ path: path.join(out, `phone-${name.replace(/ /g, '-')}-instructions.png`) });
  });
  await step(named('a tap on the instructions starts play'), 60, async () => {
    await expectPresses('a tap on the instructions is one left press', () => game.tap(512, 384), left);
    await game.expectColour('play starts', 40, 40, flat.background);
    check(await page.evaluate(() => document.getElementById('touch-help').hidden), 'the words for touch leave with the instructions',
          'they stay over play');
  });

  // Stage 2 is revealed by two fingers, or stage 3 if stage 2 revealed itself. Once a reveal has run 1.5 s
  // a tap moves on; one that comes too early changes nothing.
  let twoFingers = false;
  for (const [index, stage] of stages.entries()) {
    const number = index + 1;
    const reveal = number > 1 && !twoFingers ? 'two fingers' : 'hold';
    if (await playStage(name, number, stage, reveal)) twoFingers ||= reveal === 'two fingers';
    await step(named(`a tap leaves stage ${number}`), 60, async () =>
      check(await game.pressUntil(512, 384, () => game.reached(number + 1)), `a tap leaves stage ${number}`,
            `still there after ${screenDeadline} s of taps`));
  }
  await step(named('a tap after stage 3 ends the game'), 60, async () => {
    await game.expectEnd('a tap after stage 3 ends the game');
    await expectStill('the page never scrolled or zoomed');
    const mouse = await page.evaluate(() => mouseEventsOnCanvas);
    check(mouse.length === 0, 'no touch brought a mouse event to the canvas', mouse.join());
  });
  await game.expectQuiet('through a game by touch');
  await game.close();
}

// DUSKMERE_WEB_PARTS=landscape,... runs only those parts, while working on them.
const parts = { portrait: () => phone('upright', phonePortrait), landscape: () => phone('on its side', phoneLandscape) };
await runParts(parts, out, async () => {
  await driver.close();
  server.close();
});
