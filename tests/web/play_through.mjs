// Plays the browser build in headless Chromium as a person with a mouse would: the page, the title, the
// instructions, all three stages (the sleeping creature found and woken, its light disc, a right-click
// reveal), the end, playing again, Escape, a held key taken as one press, the canvas and the page's buttons
// in windows of several sizes, and a smaller window whose clicks still land where they look. Saves the title, instructions and revealed first stage as web-*.png.
// With the damaged site, whose title picture is damaged, whose instructions and music are missing, the game
// draws plain white screens where the pictures would be and plays in silence. Pictures decoded late are
// left out until they come, and then shown.
// Usage: node play_through.mjs SITE-DIR DAMAGED-SITE-DIR OUT-DIR
import path from 'node:path';
import { serve, launchChromium, watchConsole, tally } from './lib.mjs';
import { GamePage, screenDeadline, brightest, colourAt, hex, same } from './game_page.mjs';

const [site, damagedSite, out] = process.argv.slice(2).map(p => path.resolve(p));
const { pass, fail, check, runParts } = tally();

const { server, address } = await serve(site);
const damaged = await serve(damagedSite);
const browser = await launchChromium();
const game = new GamePage(browser, { pass, fail, check }, out);

// A key held down repeats in a browser; the game takes it as one press. Up held through nine repeats raises
// the sleeping creature's glow from 0 by one step, 0.1, and its brightest sprite from 0.06 opaque to 0.13;
// a second step would make it 0.2, and ten steps fully opaque.
async function heldKeyStepsOnce() {
  await game.nextFrame();
  const before = brightest(await game.shot());
  for (let i = 0; i < 10; ++i) await game.page.keyboard.down('ArrowUp');
  await game.page.keyboard.up('ArrowUp');
  await game.nextFrame();
  await game.nextFrame();
  const after = brightest(await game.shot());
  check(after > before && after < 3 * before, 'a held arrow key raises the glow by one step',
        `the brightest pixel went from ${before} to ${after}`);
  await game.page.keyboard.press('ArrowDown');
}

// Window sizes and where the canvas lies in each, [left, top, width, height]: the largest 4:3 box that leaves
// the bar of buttons, 64 pixels across, room beside it, or below it in a window narrower than 4:3.
const layouts = [
  { window: [1088, 768], canvas: [0, 0, 1024, 768] },
  { window: [1024, 768], canvas: [0, 24, 960, 720] },
  { window: [1280, 1000], canvas: [16, 0, 1248, 936] },
  { window: [640, 400], canvas: [21.33, 0, 533.33, 400] },
  { window: [600, 800], canvas: [0, 143, 600, 450] }
];

async function windowSizes() {
  console.log('# Window sizes');
  await game.open(address);
  for (const layout of layouts) {
    const [width, height] = layout.window;
    await game.page.setViewport({ width, height });
    const seen = await game.expectLayout(`${width} by ${height}: every button lies outside the canvas, the largest 4:3 box`);
    const canvas = [seen.canvas.x, seen.canvas.y, seen.canvas.width, seen.canvas.height];
    check(canvas.every((v, i) => Math.abs(v - layout.canvas[i]) < 0.5), `${width} by ${height}: the canvas lies at ${layout.canvas}`,
          canvas.join());
  }
  game.expectQuiet('in windows of every size');
  await game.close();
}

// The window whose canvas is the game's own 1024 by 768, pixel for pixel.
const gameSized = { width: 1088, height: 768 };

async function wholeGame() {
  console.log('# The page');
  await game.startGame(address, gameSized);
  const page = game.page;
  const layout = await page.evaluate(() => {
    const arrow = new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(arrow);
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 });
    document.getElementById('canvas').dispatchEvent(menu);
    return { background: getComputedStyle(document.body).backgroundColor,
             focused: document.activeElement && document.activeElement.id, arrowKept: arrow.defaultPrevented,
             menuKept: menu.defaultPrevented };
  });
  check(/^rgb\((\d{1,2}), (\d{1,2}), (\d{1,2})\)$/.test(layout.background), 'the page is dark', layout.background);
  check(layout.focused === 'canvas', 'the keyboard focus is on the canvas', layout.focused);
  check(layout.arrowKept && layout.menuKept, 'arrow keys do not scroll and a right press opens no menu',
        JSON.stringify(layout));
  const buttons = (await game.layout()).buttons.map(b => b.label).join();
  check(buttons === 'Mute,Fullscreen', 'a mouse gets no glow buttons, only mute and fullscreen', buttons);
  await game.shot('web-title.png');
  const silentBefore = await page.evaluate(() => !!Module.music && !Module.music.context);
  check(silentBefore, 'no music before the first press', 'music started without a gesture');

  console.log('# A whole game: title, instructions, three stages, the end');
  await game.press('right', 512, 384);
  await game.expectColour('any button leads to the instructions', 512, 384, '#00ff00');
  const music = await game.holdsWithin(screenDeadline,
    () => Module.music.context && Module.music.context.state === 'running' && Module.music.source);
  check(music, 'the first press starts the music, looping', 'no running music source');
  check(await page.evaluate(() => Module.music.source.loop), 'the music loops', 'it plays once');
  check(await page.evaluate(() => document.getElementById('touch-help').hidden),
        'a mouse reads the instructions of the picture, not those for touch', 'the words for touch show');
  await game.shot('web-instructions.png');
  await game.press('left', 512, 384);
  await game.expectColour('play starts under the veil', 40, 40, '#000000');
  await heldKeyStepsOnce();

  // Sent down and to the right, away from the stage's light up on the left, so that it cannot find it by
  // chance and start the reveal before the right press.
  await game.wakeCreature("the woken creature's disc shows the dark stage", ['#0000ff'], { x: 800, y: 600 });
  await game.expectColour('the veil covers the rest', 5, 5, '#000000');
  await game.press('right', 512, 384);
  await game.expectColour('a right press reveals stage 1', 5, 5, '#00ffff');
  await game.shot('web-revealed.png');
  await game.press('left', 300, 300);
  // Stages 2 and 3, each woken and revealed by a right press. Asleep, a creature may drift onto its stage's
  // light by itself and start the reveal, unseen behind the veil; such a stage is left as the game lets it,
  // and a press once the reveal has run 1.5 s moves on.
  for (const [number, colours] of [[2, ['#8000ff', '#ff8000', '#0080ff']], [3, ['#ff0080', '#80ff00', '#00ff80']]]) {
    await game.expectColour(`stage ${number} starts veiled with the creature asleep`, 5, 5, '#000000');
    const woke = await game.wakeCreature(`stage ${number}'s creature wakes onto its stage`, colours, null,
                                         () => game.revealedOrPast(number));
    if (woke === null) {
      pass(`stage ${number}'s creature reached its light by itself, as the game lets it: on to the next stage`);
    } else {
      await game.press('right', 512, 384);
      await game.expectColour(`stage ${number} is fully revealed`, 5, 5, colours[2]);
    }
    await game.pressUntil(512, 384, () => game.reached(number + 1));
  }
  await game.expectEnd('a press after stage 3 ends the game');
  check(await page.evaluate(() => Module.music.context.state === 'closed'), 'the music ends with the game',
        'still playing');
  game.expectQuiet('through a whole game');

  console.log('# Play again, then Escape');
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: screenDeadline * 1000 });
  await game.expectColour('playing again shows the title', 512, 384, '#ff0000');
  // Listening after the toolkit's own listener, the page sees whether the game ended inside the key press.
  await page.evaluate(() => {
    window.addEventListener('keydown', event => {
      if (event.key === 'Escape') window.endedInsideEscape = Module.ended === true;
    });
  });
  await page.keyboard.press('Escape');
  await game.expectEnd('Escape ends the game');
  const inside = await page.evaluate(() => window.endedInsideEscape);
  check(inside === false, 'the game ends on the frame after Escape, not inside the key press that asked',
        `ended inside the press: ${inside}`);
  game.expectQuiet('after playing again and Escape');
  await game.close();
}

async function smallerWindow() {
  console.log('# A smaller window');
  await game.startGame(address, { width: 640, height: 400 });
  await game.press('left', 512, 384);
  await game.expectColour('the instructions show', 512, 384, '#00ff00');
  await game.press('left', 512, 384);
  await game.expectColour('play starts', 40, 40, '#000000');
  if (await game.wakeCreature('the creature wakes where it is seen', ['#0000ff'])) {
    // Sent to a point, its disc comes to lie around that point on screen; presses taken in the page's pixels
    // would have sent it 45 units away.
    const to = { x: 850, y: 600 };
    await game.press('left', to.x, to.y);
    await game.expectDiscAround('a press sends the creature where the pointer is seen', to, '#0000ff');
  }
  game.expectQuiet('in a smaller window');

  console.log('# Fullscreen');
  await game.page.click('#fullscreen');
  const full = await game.holdsWithin(screenDeadline,
    () => document.fullscreenElement && document.fullscreenElement.id === 'stage' &&
          document.getElementById('fullscreen').getAttribute('aria-label') === 'Leave fullscreen');
  check(full, 'the fullscreen button shows the page fullscreen and offers to leave it', 'no fullscreen');
  await game.expectLayout('fullscreen, the canvas is the largest 4:3 box beside the buttons');
  game.expectQuiet('in fullscreen, its landscape lock refused by a desktop browser');
  await game.close();
}

async function withoutWebGl() {
  console.log('# A browser without WebGL');
  const noWebGl = await launchChromium(['--disable-3d-apis']);
  try {
    const page = await noWebGl.newPage();
    const complaints = watchConsole(page);
    await page.goto(address);
    const said = await page.evaluate(() => ({ shown: !document.getElementById('notice').hidden,
                                              text: document.getElementById('message').textContent }));
    check(said.shown && /needs WebGL/.test(said.text), 'a page without WebGL says so in words', JSON.stringify(said));
    check(complaints.length === 0, 'the console stays quiet without WebGL', complaints.join(' | '));
  } finally {
    await noWebGl.close();
  }
}

async function damagedFiles() {
  console.log('# A damaged picture, a missing one, no music');
  await game.open(damaged.address, gameSized);
  await game.page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: screenDeadline * 1000 });
  await game.expectColour('the damaged title draws white', 512, 384, '#ffffff');
  await game.press('left', 512, 384);
  await game.expectColour('the missing instructions draw white', 512, 384, '#ffffff');
  await game.press('left', 512, 384);
  await game.expectColour('play starts under the veil', 40, 40, '#000000');
  await game.wakeCreature('the game plays on', ['#0000ff']);
  check(await game.page.evaluate(() => !Module.music), 'no music, and nothing waits for it', 'music was set up');
  game.expectQuiet('over damaged and missing files');
  await game.close();
}

// Only the title holds up the first frame; the other pictures are decoded while the game runs. Here they
// are held back until the instructions are due: the game leaves them out meanwhile (an unfilled texture
// would draw black), and fills them in once they come, where a picture taken for damaged would stay white.
async function latePictures() {
  console.log('# Pictures decoded late');
  await game.open(address, gameSized, page => page.evaluateOnNewDocument(() => {
    const decode = window.createImageBitmap;
    let calls = 0;
    const held = new Promise(resolve => { window.releasePictures = resolve; });
    window.createImageBitmap = (...args) => (++calls === 1 ? decode(...args) : held.then(() => decode(...args)));
  }));
  const page = game.page;
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: screenDeadline * 1000 });
  await game.expectColour('the title shows with the other pictures still to come', 512, 384, '#ff0000');
  await game.press('left', 512, 384);
  const from = await game.framesShown();
  await page.waitForFunction(from => Module.framesShown > from + 10, { timeout: screenDeadline * 1000 }, from);
  const waiting = await page.evaluate(() => Module.pictureState('./images/instructions.png'));
  const box = await game.canvasBox();
  const meanwhile = colourAt(await game.shot(), 512 * box.scale, 384 * box.scale);
  check(waiting === 1 && same(meanwhile, hex('#ffffff')),
        'instructions still being decoded are left out: the splash background shows',
        `state ${waiting}, colour ${meanwhile} at (512, 384)`);
  await page.evaluate(() => window.releasePictures());
  await game.expectColour('the instructions show once decoded', 512, 384, '#00ff00');
  await game.press('left', 512, 384);
  await game.expectColour('play starts under the veil', 40, 40, '#000000');
  await game.wakeCreature("the creature's disc shows the dark stage", ['#0000ff']);
  game.expectQuiet('with pictures decoded late');
  await game.close();
}

// DUSKMERE_WEB_PARTS=smallerWindow,... runs only those parts, while working on them.
await runParts({ wholeGame, latePictures, damagedFiles, windowSizes, smallerWindow, withoutWebGl }, out, async () => {
  await browser.close();
  server.close();
  damaged.server.close();
});
