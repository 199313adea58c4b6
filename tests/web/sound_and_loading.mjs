// What the page does around the game, in headless Chromium: the music it decodes is as long as the track and
// loops with no silence and no click at its seam; it is held while the tab is hidden and goes on when it
// shows; M and the speaker button mute and unmute it (the game never sees M), and the choice is kept for the
// next visit, or for this one only where storage is refused; the page's one key listener starts the music from
// a key and hands the game a held key once; the data file's download shows its progress, and a missing or
// cut-off one is said in words, with a "Try again" that loads the game once the file is back; a WebGL context
// the browser takes back is said in words too, with a "Play again" that draws the title anew.
// Usage: node sound_and_loading.mjs SITE-DIR OUT-DIR
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { serve, tally, flat } from './lib.mjs';
import { launch } from './drivers.mjs';
import { GamePage, desktop, screenDeadline } from './game_page.mjs';
import { keyPress, recordPresses } from './page_and_game.mjs';

const [site, out] = process.argv.slice(2).map(p => path.resolve(p));
const { pass, fail, check, runParts } = tally();

const served = await serve(site);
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

  // How the data file fails: what the server does, and what the page then says.
  const failures = [
    { how: 'missing', said: /could not be loaded: the server did not send its data \(error 404\)/ },
    { how: 'cut', said: /could not be loaded: the connection was lost/ }
  ];
  for (const failure of failures) {
    console.log(`# The data file ${failure.how}`);
    served.failing.set('duskmere.data', failure.how);
    await game.open(served.address);
    const offered = await game.holdsWithin(screenDeadline, () => !document.getElementById('again').hidden);
    const notice = await game.page.evaluate(() => ({
      text: document.getElementById('message').textContent,
      button: document.getElementById('again').textContent,
      shown: !document.getElementById('notice').hidden
    }));
    check(offered && notice.shown && failure.said.test(notice.text) && notice.button === 'Try again',
          `a data file ${failure.how} is said in words, with "Try again"`, JSON.stringify(notice));
    const complaints = await driver.complaints();
    check(complaints.every(complaint => /duskmere\.data/.test(complaint)),
          'nothing but the data file complains', complaints.join(' | '));
    served.failing.delete('duskmere.data');
    await game.page.click('#again');
    if (await game.expectFirstFrame('once the file is back, "Try again" starts the game'))
      await game.expectColour('and its title shows', 512, 384, flat.titlescreen);
    check(await game.page.evaluate(() => document.getElementById('notice').hidden), 'and the notice is gone',
          'it stays over the game');
    await game.expectQuiet('once the file is back');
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
await runParts({ seam, hiddenTab, mute, keys, loading, lostDrawing }, out, async () => {
  await driver.close();
  served.server.close();
});
