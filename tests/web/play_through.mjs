// Plays the browser build as a person with a mouse would, in the engine named: the page, the title, the
// instructions, the music and muting, all three stages (the sleeping creature found and woken, its light
// disc, a right-click reveal), the end, playing again, Escape, a held key taken as one press and the arrow
// keys kept from scrolling; then, with the server stopped, the game from its service worker's cache in a new
// page. Saves the title, instructions and revealed first stage as web-*.png.
// In Chromium alone, which play_through.sh also sets beside the desktop game's frames pixel for pixel: the
// canvas and the page's buttons in windows of several sizes, a smaller window whose clicks still land where
// they look, fullscreen, a browser without WebGL (a launch flag of Chromium's), the damaged site, whose title
// picture is damaged, whose instructions and music are missing, where the game draws plain white screens
// where the pictures would be and plays in silence, and pictures decoded late, left out until they come and
// then shown (held back by a script put in before the page, which puppeteer's CDP alone does here). These
// test the page's own code, which is the same in every engine; the whole game is what each engine must play.
// Usage: node play_through.mjs ENGINE SITE-DIR OUT-DIR [DAMAGED-SITE-DIR]   (ENGINE: chromium, firefox or
// webkit; the damaged site for the checks Chromium alone runs)
import path from 'node:path';
import { serve, launchChromium, watchConsole, tally, flat, stageColours } from './lib.mjs';
import { launch } from './drivers.mjs';
import { GamePage, screenDeadline, brightest, colourAt, hex, same } from './game_page.mjs';

const [engine, ...folders] = process.argv.slice(2);
const [site, out, damagedSite] = folders.map(p => path.resolve(p));
const { pass, fail, check, step, runParts, finish } = tally();

// A browser that cannot run here fails the test with its own words.
const driver = await launch(engine).catch(error => {
  fail(`${engine} cannot run here: ${error.message}`);
  finish();
});
const served = await serve(site, { prelude: driver.prelude });
const { address } = served;
const damaged = damagedSite && (await serve(damagedSite));
const game = new GamePage(driver, { pass, fail, check }, out);

// A key held down repeats in a browser; the game takes it as one press. Up held through nine repeats raises
// the sleeping creature's glow from 0 by one step, 0.1, and its brightest sprite from 0.06 opaque to 0.13;
// a second step would make it 0.2, and ten steps fully opaque. The page keeps the arrow keys from
// scrolling it: each comes to the last listener with its default prevented, and the page stays put.
async function heldKeyStepsOnce() {
  await game.evaluate(() => {
    window.arrowsLetThrough = 0;
    window.addEventListener('keydown', event => {
      if (event.key.startsWith('Arrow') && !event.defaultPrevented) ++arrowsLetThrough;
    });
  });
  await game.nextFrame();
  const before = brightest(await game.shot());
  if (!driver.keyRepeats) console.log(`# ${engine}'s driver sends no repeats of a key held down: one press of Up instead`);
  for (let i = 0; i < (driver.keyRepeats ? 10 : 1); ++i) await driver.keyDown('ArrowUp');
  await driver.keyUp('ArrowUp');
  await game.nextFrame();
  await game.nextFrame();
  const after = brightest(await game.shot());
  check(after > before && after < 3 * before, `${driver.keyRepeats ? 'a held' : 'an'} arrow key raises the glow by one step`,
        `the brightest pixel went from ${before} to ${after}`);
  await driver.keyPress('ArrowDown');
  const still = await game.evaluate(() => [arrowsLetThrough, scrollX, scrollY, document.documentElement.scrollTop]);
  check(still.join() === '0,0,0,0', 'the arrow keys never scroll the page',
        `arrows let through, scroll: ${still.join()}`);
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
  await game.expectQuiet('in windows of every size');
  await game.close();
}

// The window whose canvas is the game's own 1024 by 768, pixel for pixel.
const gameSized = { width: 1088, height: 768 };

// Whether this engine plays sound here: a bare AudioContext, made in the same press that starts the game's
// music, runs within its deadline (Firefox without a sound device keeps every one suspended). Call before
// the press; resolves once the press has come.
async function watchForSoundDevice() {
  await game.evaluate(() => {
    window.addEventListener('mousedown', () => {
      const probe = new AudioContext();
      window.soundDevice = Promise.race([probe.resume().then(() => probe.state === 'running'),
                                         new Promise(resolve => setTimeout(() => resolve(false), 10000))])
        .then(running => {
          probe.close().catch(() => {});
          return running;
        });
    }, { capture: true, once: true });
  });
  return async () => {
    const device = await game.evaluate(() => (window.soundDevice === undefined ? null : window.soundDevice));
    check(device !== null, 'the press reaches the page', 'no mousedown came to the window');
    return device === true;
  };
}

// The state of the music's AudioContext, the speaker button's label and the page's own muted setting.
const soundState = () => game.evaluate(() => ({
  state: Module.music.context && Module.music.context.state,
  label: document.getElementById('mute').getAttribute('aria-label'), muted: Module.muted === true
}));

// The speaker button, then M, each muting or unmuting the page: its label, its setting, and where the
// engine has a sound device the music's context, held while muted.
async function muteAndUnmute(soundDevice) {
  const ways = [{ name: 'the speaker button', muted: true, act: () => game.clickElement('#mute') },
                { name: 'M', muted: false, act: () => driver.keyPress('m') }];
  for (const way of ways) {
    await way.act();
    const label = way.muted ? 'Unmute' : 'Mute', state = way.muted ? 'suspended' : 'running';
    const held = await game.holdsWithin(screenDeadline, (muted, label, state, device) =>
      Module.muted === muted && document.getElementById('mute').getAttribute('aria-label') === label &&
      (!device || Module.music.context.state === state), way.muted, label, state, soundDevice);
    check(held, `${way.name} ${way.muted ? 'mutes' : 'unmutes'} the page${soundDevice ? `, the music ${state}` : ''}`,
          JSON.stringify(await soundState()));
  }
}

// The whole game, in every engine: the page, the title, the instructions and the music, muting, all three
// stages woken and revealed, the end, playing again and Escape, the console quiet throughout. Each step has
// a deadline of its own and stops the run when it fails, naming itself.
async function wholeGame() {
  console.log(`# The page in ${engine}`);
  await step('the title shows', 90, () => game.startGame(address, gameSized));
  await step('the page keeps the arrow keys and the right button', 30, async () => {
    const layout = await game.evaluate(() => {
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
    const silentBefore = await game.evaluate(() => !!Module.music && !Module.music.context);
    check(silentBefore, 'no music before the first press', 'music started without a gesture');
  });

  console.log('# A whole game: title, instructions, three stages, the end');
  const soundDevice = await step('the first press leads to the instructions and starts the music', 90, async () => {
    const soundDeviceFound = await watchForSoundDevice();
    await game.press('right', 512, 384);
    await game.expectColour('any button leads to the instructions', 512, 384, flat.instructions);
    const device = await soundDeviceFound();
    if (device) {
      const music = await game.holdsWithin(screenDeadline,
        () => Module.music.context && Module.music.context.state === 'running' && Module.music.source);
      check(music, 'the first press starts the music, looping', `no running music source: ${JSON.stringify(await soundState())}`);
      check(await game.evaluate(() => Module.music.source && Module.music.source.loop), 'the music loops', 'it plays once');
    } else {
      console.log(`# ${engine} has no sound device here: no AudioContext runs, so the music's is not checked; ` +
                  'muting is checked by the button and the page\'s setting');
      check(await game.evaluate(() => !!Module.music.context), 'the first press makes the music\'s AudioContext',
            'none was made');
    }
    check(await game.evaluate(() => document.getElementById('touch-help').hidden),
          'a mouse reads the instructions of the picture, not those for touch', 'the words for touch show');
    await game.shot('web-instructions.png');
    return device;
  });
  await step('the speaker button and M mute and unmute', 60, () => muteAndUnmute(soundDevice));
  await step('play starts under the veil', 60, async () => {
    await game.press('left', 512, 384);
    await game.expectColour('play starts under the veil', 40, 40, flat.background);
  });
  await step('a held arrow key', 60, heldKeyStepsOnce);

  // Sent down and to the right, away from the stage's light up on the left, so that it cannot find it by
  // chance and start the reveal before the right press.
  await step("stage 1's creature wakes", 150, () =>
    game.wakeCreature("the woken creature's disc shows the dark stage", [flat['bg1-dark']], { x: 800, y: 600 }));
  await step('stage 1 is revealed', 90, async () => {
    await game.expectColour('the veil covers the rest', 5, 5, flat.background);
    await game.press('right', 512, 384);
    await game.expectColour('a right press reveals stage 1', 5, 5, flat['bg1-full']);
    await game.shot('web-revealed.png');
    await game.press('left', 300, 300);
  });
  // Stages 2 and 3, each woken and revealed by a right press. Asleep, a creature may drift onto its stage's
  // light by itself and start the reveal, unseen behind the veil; such a stage is left as the game lets it,
  // and a press once the reveal has run 1.5 s moves on.
  for (const number of [2, 3]) {
    const colours = stageColours(number);
    const woke = await step(`stage ${number}'s creature wakes`, 180, async () => {
      await game.expectColour(`stage ${number} starts veiled with the creature asleep`, 5, 5, flat.background);
      return game.wakeCreature(`stage ${number}'s creature wakes onto its stage`, colours, null,
                               () => game.revealedOrPast(number));
    });
    await step(`stage ${number} is revealed and left`, 90, async () => {
      if (woke === null) {
        pass(`stage ${number}'s creature reached its light by itself, as the game lets it: on to the next stage`);
      } else {
        await game.press('right', 512, 384);
        await game.expectColour(`stage ${number} is fully revealed`, 5, 5, colours[2]);
      }
      check(await game.pressUntil(512, 384, () => game.reached(number + 1)), `a press leaves stage ${number}`,
            `still there after ${screenDeadline} s of presses`);
    });
  }
  await step('the end', 60, async () => {
    await game.expectEnd('a press after stage 3 ends the game');
    check(await game.evaluate(() => Module.music.context.state === 'closed'), 'the music ends with the game',
          'still playing');
  });
  await game.expectQuiet('through a whole game');

  console.log('# Play again, then Escape');
  await step('play again, then Escape', 90, async () => {
    await game.playAgain('playing again, from the notice at the end, loads the game anew');
    await game.expectColour('playing again shows the title', 512, 384, flat.titlescreen);
    // Listening after the toolkit's own listener, the page sees whether the game ended inside the key press.
    await game.evaluate(() => {
      window.addEventListener('keydown', event => {
        if (event.key === 'Escape') window.endedInsideEscape = Module.ended === true;
      });
    });
    await driver.keyPress('Escape');
    await game.expectEnd('Escape ends the game');
    const inside = await game.evaluate(() => window.endedInsideEscape);
    check(inside === false, 'the game ends on the frame after Escape, not inside the key press that asked',
          `ended inside the press: ${inside}`);
  });
  await game.expectQuiet('after playing again and Escape');
  await game.close();
}

async function smallerWindow() {
  console.log('# A smaller window');
  await game.startGame(address, { width: 640, height: 400 });
  await game.press('left', 512, 384);
  await game.expectColour('the instructions show', 512, 384, flat.instructions);
  await game.press('left', 512, 384);
  await game.expectColour('play starts', 40, 40, flat.background);
  if (await game.wakeCreature('the creature wakes where it is seen', [flat['bg1-dark']])) {
    // Sent to a point, its disc comes to lie around that point on screen; presses taken in the page's pixels
    // would have sent it 45 units away.
    const to = { x: 850, y: 600 };
    await game.press('left', to.x, to.y);
    await game.expectDiscAround('a press sends the creature where the pointer is seen', to, flat['bg1-dark']);
  }
  await game.expectQuiet('in a smaller window');

  console.log('# Fullscreen');
  await game.page.click('#fullscreen');
  const full = await game.holdsWithin(screenDeadline,
    () => document.fullscreenElement && document.fullscreenElement.id === 'stage' &&
          document.getElementById('fullscreen').getAttribute('aria-label') === 'Leave fullscreen');
  check(full, 'the fullscreen button shows the page fullscreen and offers to leave it', 'no fullscreen');
  await game.expectLayout('fullscreen, the canvas is the largest 4:3 box beside the buttons');
  await game.expectQuiet('in fullscreen, its landscape lock refused by a desktop browser');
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
  await game.expectColour('play starts under the veil', 40, 40, flat.background);
  await game.wakeCreature('the game plays on', [flat['bg1-dark']]);
  const silent = await game.holdsWithin(screenDeadline, () => Module.music.state === 'failed' && !Module.music.source);
  check(silent, 'no music: it is marked failed, and nothing waits for it', JSON.stringify(await game.evaluate(() => Module.music)));
  await game.expectQuiet('over damaged and missing files, but for the browser\'s word on the missing music',
                         /duskmere-music\.mp3/);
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
  await game.expectColour('the title shows with the other pictures still to come', 512, 384, flat.titlescreen);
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
  await game.expectColour('the instructions show once decoded', 512, 384, flat.instructions);
  await game.press('left', 512, 384);
  await game.expectColour('play starts under the veil', 40, 40, flat.background);
  await game.wakeCreature("the creature's disc shows the dark stage", [flat['bg1-dark']]);
  await game.expectQuiet('with pictures decoded late');
  await game.close();
}

// After a visit the page's service worker keeps the game: with the server gone, a new page on the same address
// shows the title, and clicks lead on to play.
async function offline() {
  console.log('# Offline, after a visit');
  await game.open(address);
  check(await game.workerActive(), 'a visit leaves the page\'s service worker active', 'none became active');
  await game.close();
  await served.stop();
  await game.open(address);
  if (await game.expectFirstFrame('with the server stopped, a new page on the same address starts the game')) {
    await game.expectColour('its title shows', 512, 384, flat.titlescreen);
    check(await game.evaluate(() => !!navigator.serviceWorker.controller), 'from the service worker', 'no worker serves it');
    await game.press('left', 512, 384);
    await game.expectColour('a click leads to the instructions', 512, 384, flat.instructions);
    await game.press('left', 512, 384);
    await game.expectColour('and another to play', 40, 40, flat.background);
  }
  // Chromium asks for the manifest itself, which the worker leaves to the network, to see if the page installs.
  await game.expectQuiet('offline, but for the browser\'s word on the manifest it asked for', /manifest\.webmanifest/);
  await game.close();
}

// DUSKMERE_WEB_PARTS=smallerWindow,... runs only those parts, while working on them. Offline comes last: it
// stops the server.
const parts = engine === 'chromium'
  ? { wholeGame, latePictures, damagedFiles, windowSizes, smallerWindow, withoutWebGl, offline }
  : { wholeGame, offline };
await runParts(parts, out, async () => {
  await driver.close();
  served.server.close();
  if (damaged) damaged.server.close();
});
