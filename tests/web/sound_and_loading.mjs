// What the page does around the game, in headless Chromium: the music comes from its own file once the first
// frame is shown, and the buffer it decodes is as long as the track and loops with no silence and no click at
// its seam; a press before it came starts it as soon as it is decoded, a game that ends first stops it and
// drops its download, and a music file missing or cut off leaves the game silent and playable with nothing
// said; it is held while the tab is hidden and goes on when it shows; M and the speaker button mute and
// unmute it (the game never sees M), and the choice is kept for the next visit, or for this one only where
// storage is refused; the page's one key listener starts the music from a key and hands the game a held key
// once; the download of what the first frame waits for (the script, the WebAssembly and the first data file)
// shows its progress, and a file of it missing or cut off is said in words, with a "Try again" that loads the
// game once the file is back; the later pictures may come after the game started, each shown once it comes,
// and those a failed download never brings are left out as damaged ones are; a WebGL context the browser takes
// back is said in words too, with a "Play again" that draws the title anew.
// Usage: node sound_and_loading.mjs SITE-DIR OUT-DIR
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { serve, tally, flat, picturePaths } from './lib.mjs';
import { launch } from './drivers.mjs';
import { GamePage, desktop, screenDeadline, colourAt, hex, same } from './game_page.mjs';
import { keyPress, recordPresses } from './page_and_game.mjs';

const [site, out] = process.argv.slice(2).map(p => path.resolve(p));
const { pass, fail, check, runParts } = tally();

// Each case is served from a server of its own, and so from an origin of its own: once a visit's service
// worker is active, its origin's files come from the worker's cache, and a file the server then withholds
// would never be missed.
let served = await serve(site);
async function ownOrigin() {
  await served.stop();
  served = await serve(site);
}
const driver = await launch('chromium');
const game = new GamePage(driver, { pass, fail, check }, out);

// The state of the music's AudioContext, once there is one.
const sound = () => game.page.evaluate(() => Module.music && Module.music.context && Module.music.context.state);
const muteLabel = () => game.page.$eval('#mute', button => button.getAttribute('aria-label'));
// Waits until the music's context is in this state and the speaker button offers label.
async function expectSound(what, state, label) {
  const held = await game.holdsWithin(screenDeadline, (state, label) =>
    Module.music.context && Module.music.context.state === state &&
    document.getElementById('mute').getAttribute('aria-label') === label, state, label);
  check(held, what, `the music's context is ${await sound()}, the button says "${await muteLabel()}"`);
}

// The track's length in frames, as its score writes it.
const loopFrames = Number(execFileSync('/usr/bin/python3', ['-B', '-c', 'from music.score import LOOP; print(LOOP)'],
  { cwd: path.join(path.dirname(fileURLToPath(import.meta.url)), '../../tools') }));
// The browser decodes the whole track after the first frames; a few seconds on a loaded machine.
const decodeDeadline = 90;

// The title, then a press that starts the music.
async function startMusic(prepare) {
  await ownOrigin();
  await game.open(served.address, desktop, prepare);
  if (!(await game.expectFirstFrame('the game starts'))) return;
  await game.press('left', 512, 384);
  await game.holdsWithin(screenDeadline, () => Module.music.context && Module.music.source);
}

// The buffer that loops, as the browser decoded it: the whole track, with its end running into its start as
// smoothly as anywhere else. A decoder that kept the encoder's delay or padding would lengthen it by silence.
async function seam() {
  console.log('# The music\'s seam');
  await startMusic();
  const decoded = await game.holdsWithin(decodeDeadline, () => Module.music.source && Module.music.source.buffer);
  check(decoded, 'the first press plays the decoded music', `no buffer after ${decodeDeadline} s`);
  if (!decoded) return;
  const fetched = await game.evaluate(() => {
    const request = performance.getEntriesByName(new URL(duskmereFiles.music, location.href).href)[0];
    return { file: duskmereFiles.music, requested: request && request.startTime, firstFrame: Module.firstFrameMs };
  });
  check(fetched.requested > fetched.firstFrame, 'it comes from a file of its own, asked for once the first frame was shown',
        JSON.stringify(fetched));
  const loop = await game.evaluate(() => {
    const source = Module.music.source;
    const buffer = source.buffer;
    const channels = [buffer.getChannelData(0), buffer.getChannelData(1)];
    const frames = buffer.length;
    const rate = buffer.sampleRate;
    // The longest run of near-silence (at most 8 in 16 bits) within a second either side of the seam.
    let longestQuiet = 0, quiet = 0;
    for (let i = frames - rate; i < frames + rate; ++i) {
      const at = i % frames;
      quiet = channels.every(channel => Math.abs(channel[at]) <= 8 / 32768) ? quiet + 1 : 0;
      longestQuiet = Math.max(longestQuiet, quiet);
    }
    // A click is a step across the seam steeper than all but the steepest tenth of a percent of the track's
    // own steps, counted in 16-bit levels.
    const level = sample => Math.round(Math.abs(sample) * 32768);
    const counts = new Uint32Array(65537);
    for (const channel of channels)
      for (let i = 1; i < frames; ++i) counts[Math.min(65536, level(channel[i] - channel[i - 1]))]++;
    let usualStep = 0, seen = counts[0];
    while (seen < 0.999 * 2 * (frames - 1)) seen += counts[++usualStep];
    const seamSteps = channels.map(channel => level(channel[0] - channel[frames - 1]));
    return { frames, rate, loops: source.loop && source.loopStart === 0 && source.loopEnd === 0, longestQuiet,
             usualStep, seamSteps };
  });
  check(loop.frames === loopFrames && loop.rate === 44100 && loop.loops,
        `the decoded loop is the whole track, ${loopFrames} frames at 44100 Hz`, JSON.stringify(loop));
  check(loop.longestQuiet < loop.rate / 1000, 'no silence at its seam', `${loop.longestQuiet} quiet frames in a row`);
  check(loop.seamSteps.every(step => step <= loop.usualStep), 'and no click',
        `steps of ${loop.seamSteps} across the seam, where the track's 99.9th percentile is ${loop.usualStep}`);
  await game.expectQuiet('as the music loops');
  await game.close();
}

// The server's lists of what was asked for and dropped come true within the deadline, or not.
async function serverSees(set, name) {
  const deadline = Date.now() + screenDeadline * 1000;
  while (!set.has(name) && Date.now() < deadline) await new Promise(resolve => setTimeout(resolve, 20));
  return set.has(name);
}

// The music held back at the server until the player pressed, then let come: the press made its context, and
// it plays once decoded. Then held until the game ended: the end stops it before it ever played, and drops
// its download, of which the browser's own word is all the console says.
async function musicLate() {
  const music = 'duskmere-music.mp3';
  console.log('# Music that comes after the first press');
  await ownOrigin();
  served.failing.set(music, 'held');
  served.requested.clear();
  await game.open(served.address);
  if (!(await game.expectFirstFrame('the game starts while its music is held back'))) return;
  check(await serverSees(served.requested, music), 'the page asks for the music', `${music} was never asked for`);
  await game.press('left', 512, 384);
  await game.expectColour('the first press leads to the instructions', 512, 384, flat.instructions);
  const waiting = await game.evaluate(() => ({ state: Module.music.state, context: !!Module.music.context,
                                               source: !!Module.music.source }));
  check(waiting.state === 'coming' && waiting.context && !waiting.source,
        'the press made the music\'s AudioContext, and it waits for the music', JSON.stringify(waiting));
  served.failing.delete(music);
  const playing = await game.holdsWithin(decodeDeadline, () =>
    Module.music.state === 'playing' && Module.music.source.loop && Module.music.context.state === 'running');
  check(playing, 'once it came and was decoded it plays, looping', JSON.stringify(await game.evaluate(() => Module.music)));
  await game.expectQuiet('as the music comes late');
  await game.close();

  console.log('# The game ends before its music comes');
  await ownOrigin();
  served.failing.set(music, 'held');
  served.requested.clear();
  served.dropped.clear();
  await game.open(served.address);
  if (!(await game.expectFirstFrame('the game starts while its music is held back'))) return;
  check(await serverSees(served.requested, music), 'the page asks for the music', `${music} was never asked for`);
  await game.page.keyboard.press('Escape');
  check(await game.holdsWithin(screenDeadline, () => Module.ended === true), 'Escape ends the game', 'it goes on');
  check(await serverSees(served.dropped, music), 'the end drops the music\'s download', 'the page still waits for it');
  // Escape, the first key, made the music's context as it ended the game.
  const stopped = await game.holdsWithin(screenDeadline, () => Module.music.state === 'stopped' &&
    !Module.music.source && (!Module.music.context || Module.music.context.state === 'closed'));
  check(stopped, 'and the music stops before it ever played', JSON.stringify(await game.evaluate(() => ({
    state: Module.music.state, source: !!Module.music.source, context: Module.music.context && Module.music.context.state
  }))));
  served.failing.delete(music);
  await game.expectQuiet('as the game ends, but for the browser\'s word on the dropped music', new RegExp(music));
  await game.close();
}

// The music's file missing, or cut off half way: the music is marked failed, and the game plays in silence.
async function musicMissing() {
  for (const how of ['missing', 'cut']) {
    console.log(`# The music ${how}`);
    await ownOrigin();
    served.failing.set('duskmere-music.mp3', how);
    await game.open(served.address);
    if (await game.expectFirstFrame('the game starts')) {
      const failed = await game.holdsWithin(decodeDeadline, () => Module.music.state === 'failed');
      check(failed, `a music file ${how} leaves the music failed`, await game.evaluate(() => Module.music.state));
      await game.press('left', 512, 384);
      await game.expectColour('the game plays on: the first press leads to the instructions', 512, 384, flat.instructions);
      await game.press('left', 512, 384);
      await game.expectColour('and to play', 40, 40, flat.background);
      const silent = await game.evaluate(() => !Module.music.context && !Module.music.source);
      check(silent, 'in silence: the presses made no AudioContext', 'music was set up');
      await game.expectQuiet(`with the music ${how}, but for the browser's word on its request`, /duskmere-music\.mp3/);
    }
    served.failing.delete('duskmere-music.mp3');
    await game.close();
  }
}

async function hiddenTab() {
  console.log('# A hidden tab');
  await startMusic();
  await expectSound('the first press starts the music', 'running', 'Mute');
  const other = await driver.browser.newPage();
  await other.bringToFront();
  await expectSound('hiding the tab holds the music', 'suspended', 'Mute');
  await game.page.bringToFront();
  await expectSound('showing it again plays on', 'running', 'Mute');
  await game.page.keyboard.press('m');
  await other.bringToFront();
  await game.page.bringToFront();
  await expectSound('a muted tab shown again stays silent', 'suspended', 'Unmute');
  await game.page.keyboard.press('m');
  await other.close();
  await game.expectQuiet('as the tab hides and shows');
  await game.close();
}

// Each way to mute, tried twice: muted, then sounding again.
const muters = [
  { name: 'M', act: () => game.page.keyboard.press('m') },
  { name: 'the speaker button', act: () => game.page.click('#mute') }
];

async function mute() {
  console.log('# Mute');
  await startMusic();
  await expectSound('the music plays', 'running', 'Mute');
  // Registered after the game's toolkit, this listener hears whatever the toolkit hears.
  await game.page.evaluate(() => {
    window.keysAfterThePage = [];
    for (const type of ['keydown', 'keyup'])
      window.addEventListener(type, event => keysAfterThePage.push(`${type} ${event.key}`), true);
  });
  for (const muter of muters) {
    await muter.act();
    await expectSound(`${muter.name} mutes`, 'suspended', 'Unmute');
    await muter.act();
    await expectSound(`${muter.name} again unmutes`, 'running', 'Mute');
  }
  const heard = await game.page.evaluate(() => keysAfterThePage);
  check(heard.length === 0, 'the game never sees M', heard.join());
  await game.expectQuiet('muting and unmuting');

  console.log('# Muted stays muted on the next visit');
  await game.page.keyboard.press('m');
  for (const [muted, state, label] of [[true, 'suspended', 'Unmute'], [false, 'running', 'Mute']]) {
    await game.page.reload();
    await game.page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: screenDeadline * 1000 });
    check(await muteLabel() === label, `after a reload the button says "${label}" before any press`, await muteLabel());
    await game.press('left', 512, 384);
    await expectSound(`the music, started by the first press, is ${muted ? 'muted' : 'playing'}`, state, label);
    if (muted) await game.page.keyboard.press('m');
  }
  await game.expectQuiet('over reloads');
  await game.close();

  console.log('# Storage refused');
  await startMusic(page => page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('refused', 'SecurityError'); } });
  }));
  await expectSound('with storage refused, the music plays', 'running', 'Mute');
  await game.page.keyboard.press('m');
  await expectSound('and M still mutes', 'suspended', 'Unmute');
  await game.expectQuiet('with storage refused');
  await game.close();
}

// Every key goes through the page's one listener (input.js): a key can be the press that starts the music; a
// key held down reaches the game once, from the page (the special keys) or from emscripten's GLUT, which
// hears what is left after the page (Escape, the ordinary keys); the special keys come from the page alone.
// With a mouse, the title keeps its own line.
async function keys() {
  console.log('# Keys');
  await ownOrigin();
  await game.open(served.address);
  if (!(await game.expectFirstFrame('the game starts'))) return;
  check(await game.page.evaluate(() => document.getElementById('tap-hint').hidden),
        'with a mouse the title keeps its own line: no "tap to continue"', 'the words for touch show');
  await recordPresses(game.page);
  // Registered after the game's toolkit, this listener hears whatever the toolkit hears.
  await game.page.evaluate(() => {
    window.keysAfterThePage = [];
    for (const type of ['keydown', 'keyup'])
      window.addEventListener(type, event => keysAfterThePage.push(`${type} ${event.key}`), true);
  });
  await game.page.keyboard.press('ArrowDown');
  await expectSound('a key, the first press, starts the music', 'running', 'Mute');
  await game.page.evaluate(() => { presses.length = 0; });
  for (const key of ['ArrowUp', 'a']) {
    for (let i = 0; i < 4; ++i) await game.page.keyboard.down(key);
    await game.page.keyboard.up(key);
  }
  for (let i = 0; i < 3; ++i) await game.nextFrame();
  const got = await game.page.evaluate(() => ({ presses, toolkit: keysAfterThePage }));
  check(JSON.stringify(got.presses) === JSON.stringify(keyPress('ArrowUp')),
        'Up held through three repeats is one press and release for the game', JSON.stringify(got.presses));
  check(got.toolkit.join() === 'keydown a,keyup a',
        'a held ordinary key reaches the toolkit once, and the special keys never', got.toolkit.join());
  await game.expectQuiet('with keys');
  await game.close();
}

async function loading() {
  console.log('# Loading');
  await ownOrigin();
  await game.open(served.address, desktop, page => page.evaluateOnNewDocument(() => {
    window.loadingSaid = [];
    new MutationObserver(() => {
      const message = document.getElementById('message');
      if (message) loadingSaid.push(message.textContent);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  }));
  await game.page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: screenDeadline * 1000 });
  const said = await game.page.evaluate(() => loadingSaid);
  const percents = said.map(text => /(\d+) %/.exec(text)).filter(Boolean).map(match => Number(match[1]));
  check(percents.length > 0 && percents.at(-1) === 100 && percents.every((p, i) => i === 0 || p >= percents[i - 1]),
        'the notice counts the download up to 100 %', said.join(' | '));
  await game.expectQuiet('while loading');
  await game.close();

  // How a file the first frame waits for fails: which, what the server does, and what the page then says.
  const missing = /could not be loaded: the server did not send its data \(error 404\)/;
  const cut = /could not be loaded: the connection was lost/;
  const failures = [
    { file: 'duskmere.data', how: 'missing', said: missing },
    { file: 'duskmere.data', how: 'cut', said: cut },
    { file: 'duskmere.js', how: 'missing', said: missing },
    { file: 'duskmere.wasm', how: 'cut', said: cut }
  ];
  for (const failure of failures) {
    console.log(`# ${failure.file} ${failure.how}`);
    await ownOrigin();
    served.failing.set(failure.file, failure.how);
    await game.open(served.address);
    const offered = await game.holdsWithin(screenDeadline, () => !document.getElementById('again').hidden);
    const notice = await game.page.evaluate(() => ({
      text: document.getElementById('message').textContent,
      button: document.getElementById('again').textContent,
      shown: !document.getElementById('notice').hidden
    }));
    check(offered && notice.shown && failure.said.test(notice.text) && notice.button === 'Try again',
          `${failure.file} ${failure.how} is said in words, with "Try again"`, JSON.stringify(notice));
    await game.expectQuiet(`but for the browser's word on ${failure.file}`, new RegExp(failure.file.replace('.', '\\.')));
    served.failing.delete(failure.file);
    await game.page.click('#again');
    if (await game.expectFirstFrame('once the file is back, "Try again" starts the game'))
      await game.expectColour('and its title shows', 512, 384, flat.titlescreen);
    check(await game.page.evaluate(() => document.getElementById('notice').hidden), 'and the notice is gone',
          'it stays over the game');
    await game.expectQuiet('once the file is back');
    await game.close();
  }
}

// The pictures of the later data file, which the game starts without. Held back at the server: the title shows,
// the instructions are left out while they are on their way (the splash screen's plain background shows), play
// starts with the first stage's pictures still to come, and once they come the stage shows, around the woken
// creature and revealed, as it would had they come first (a picture taken for missing would draw white).
// Missing, or cut off half way: what the download never brought ends left out, as a damaged picture is, never
// waiting for good.
async function laterPictures() {
  const later = 'duskmere-later.data';
  const states = () => game.evaluate(paths => paths.map(path => Module.pictureState(path)), picturePaths.slice(1));
  console.log('# The later pictures held back');
  await ownOrigin();
  served.failing.set(later, 'held');
  served.requested.clear();
  if (!(await game.startGame(served.address, desktop))) return;
  check(await serverSees(served.requested, later), 'the page asks for the later pictures', 'it never did');
  // The screen the game last said it shows, through the page's own hook.
  await game.evaluate(() => {
    const told = Module.screenShown;
    Module.screenShown = screen => {
      window.screenNow = screen;
      told(screen);
    };
  });
  await game.press('left', 512, 384);
  await game.expectColour('instructions still on their way are left out: the splash background shows', 512, 384,
                         '#ffffff');
  const waiting = await states();
  check(waiting.every(state => state === 1), 'every later picture may yet come', `states ${waiting}`);
  await game.press('left', 512, 384);
  check(await game.holdsWithin(screenDeadline, () => window.screenNow === 'playing'), 'play starts', 'it did not');
  const stage = await game.evaluate(() => Module.pictureState('./images/bg1-dark.png'));
  check(stage === 1, 'the first stage\'s picture is still on its way as play starts', `state ${stage}`);
  served.failing.delete(later);
  await game.wakeCreature('once it comes, the woken creature\'s disc shows it', [flat['bg1-dark']], { x: 800, y: 600 });
  await game.press('right', 512, 384);
  await game.expectColour('and a right press reveals the whole stage', 5, 5, flat['bg1-full']);
  await game.expectQuiet('as the later pictures come late');
  await game.close();

  for (const how of ['missing', 'cut']) {
    console.log(`# The later pictures ${how}`);
    await ownOrigin();
    served.failing.set(later, how);
    if (await game.startGame(served.address, desktop)) {
      const settled = await game.holdsWithin(screenDeadline, paths =>
        paths.every(path => Module.pictureState(path) !== 1), picturePaths.slice(1));
      const seen = await states();
      check(settled && seen.includes(0) && (how === 'missing') === !seen.includes(2),
            `what a later data file ${how} never brought is left out, as a damaged picture is`, `states ${seen}`);
      await game.press('left', 512, 384);
      await game.expectColour(`the game plays on: the instructions, ${how === 'cut' ? 'in the half that came' : 'white'}`,
                              512, 384, how === 'cut' ? flat.instructions : '#ffffff');
      await game.expectQuiet(`with the later pictures ${how}, but for the browser's word on their request`,
                             new RegExp(later.replace('.', '\\.')));
    }
    served.failing.delete(later);
    await game.close();
  }
}

// When the browser takes the game's WebGL context back (as when its GPU process ends), the canvas stays blank
// for good. Lost as the game makes it, before the title was ever drawn (lost inside getContext, once in
// this tab, so that the page loaded anew keeps its own), or lost with the title shown: either way the page
// says so, and its "Play again" loads a page that draws the title.
const losses = [
  { when: 'as the game makes it', prepare: page => page.evaluateOnNewDocument(() => {
    const make = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (...args) {
      const context = make.apply(this, args);
      if (this.id === 'canvas' && context && !sessionStorage.getItem('contextLostOnce')) {
        sessionStorage.setItem('contextLostOnce', 'yes');
        context.getExtension('WEBGL_lose_context').loseContext();
      }
      return context;
    };
  }) },
  { when: 'with the title shown', lose: () => game.evaluate(() => {
    const lose = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
    lose.loseContext();
  }) }
];

async function lostDrawing() {
  for (const loss of losses) {
    console.log(`# The drawing lost ${loss.when}`);
    await ownOrigin();
    if (loss.lose) {
      if (!(await game.startGame(served.address, desktop))) return;
      await loss.lose();
    } else {
      await game.open(served.address, desktop, loss.prepare);
    }
    const offered = await game.holdsWithin(screenDeadline, () =>
      !document.getElementById('notice').hidden && !document.getElementById('again').hidden);
    const notice = await game.evaluate(() => ({
      text: document.getElementById('message').textContent, button: document.getElementById('again').textContent,
      lost: !!(window.Module && Module.ctx && Module.ctx.isContextLost())
    }));
    check(offered && notice.lost && /drawing was lost/.test(notice.text) && notice.button === 'Play again',
          `a drawing lost ${loss.when} is said in words, with "Play again"`,
          `${JSON.stringify(notice)}; ${await game.loadingState()}`);
    await game.expectQuiet(`with the drawing lost ${loss.when}`);
    if (offered && (await game.playAgain('"Play again" loads the game anew'))) {
      await game.expectColour('and it draws the title', 512, 384, flat.titlescreen);
      check(await game.evaluate(() => document.getElementById('notice').hidden), 'with no notice over it',
            'the notice stays over the game');
      await game.expectQuiet('once the game drew again');
    }
    await game.close();
  }
}

// DUSKMERE_WEB_PARTS=mute,... runs only those parts, while working on them.
await runParts({ seam, musicLate, musicMissing, hiddenTab, mute, keys, loading, laterPictures, lostDrawing }, out,
               async () => {
  await driver.close();
  served.server.close();
});
