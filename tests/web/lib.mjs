// Shared by the browser tests and the benchmark: a static server for a folder that can also fail as a host
// or a connection does, Debian's headless Chromium through puppeteer-core, the page's console held to
// silence, PNG screenshots read as pixels, the tally of what passed, the test pictures' flat colours, and the
// creature woken by the scripts' one helper.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import zlib from 'node:zlib';
import { execFileSync, spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.mp3': 'audio/mpeg',
  '.webmanifest': 'application/manifest+json'
};

// Serves root on a free port of 127.0.0.1, with each file's length, as static hosts do; resolves to the
// server, its address, failing, a map from a file's name ('duskmere.data') to how it fails until deleted
// from the map ('missing' answers 404, 'cut' sends the first half and drops the connection, 'held' answers
// only once no longer held), the names of the files asked for (requested) and of those whose answer the
// browser gave up before it was whole (dropped), and each answer sent ({name, status, bytes}: the body's
// bytes) in sent. publish(folder) serves another folder at the same address from then on, as a host does a
// new build; stop() closes the server and every connection to it, as a host gone away, and start() opens
// it again on the same port. prelude, when given, goes first in every page's head (a driver's, drivers.mjs).
// With caching, every answer may be kept by the browser but must be revalidated, with an ETag and the
// file's date, and a file unchanged since is answered 304, as static hosts do; otherwise none may be kept.
export async function serve(root, { prelude = null, caching = false } = {}) {
  const failing = new Map();
  const requested = new Set();
  const dropped = new Set();
  const sent = [];
  const answer = (name, file, request, response) => {
    const failure = failing.get(name.slice(1));
    if (failure === 'missing' || !file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const type = types[path.extname(file)] || 'application/octet-stream';
    const stat = fs.statSync(file);
    const tag = `"${stat.size}-${Math.round(stat.mtimeMs)}"`;
    const kept = caching ? { 'Cache-Control': 'no-cache', ETag: tag, 'Last-Modified': stat.mtime.toUTCString() }
                         : { 'Cache-Control': 'no-store' };
    if (caching && request.headers['if-none-match'] === tag) {
      response.writeHead(304, kept);
      response.end();
      return;
    }
    if (prelude && path.extname(file) === '.html') {
      const page = Buffer.from(fs.readFileSync(file, 'utf8').replace(/<head[^>]*>/, head => `${head}\n${prelude}`));
      response.body = page.length;
      response.writeHead(200, { 'Content-Type': type, 'Content-Length': page.length, ...kept });
      response.end(page);
      return;
    }
    const size = response.body = stat.size;
    response.writeHead(200, { 'Content-Type': type, 'Content-Length': size, ...kept });
    if (failure === 'cut') {
      fs.createReadStream(file, { end: Math.floor(size / 2) })
        .on('end', () => response.destroy()).on('data', part => response.write(part));
      return;
    }
    fs.createReadStream(file).pipe(response);
  };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    requested.add(name.slice(1));
    let closed = false;
    response.on('close', () => {
      closed = true;
      if (!response.writableFinished && failing.get(name.slice(1)) !== 'cut') dropped.add(name.slice(1));
    });
    response.on('finish', () => sent.push({ name: name.slice(1), status: response.statusCode, bytes: response.body || 0 }));
    // A held answer waits, looking again every 20 ms, while the browser still waits for it.
    const answerWhenDue = () => {
      if (closed) return;
      if (failing.get(name.slice(1)) === 'held') setTimeout(answerWhenDue, 20);
      else answer(name, file, request, response);
    };
    answerWhenDue();
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  const port = server.address().port;
  const publish = folder => { root = folder; };
  const stop = () => {
    const closed = new Promise(resolve => server.close(resolve));
    server.closeAllConnections();
    return closed;
  };
  const start = () => new Promise(resolve => server.listen(port, '127.0.0.1', resolve));
  return { server, address: `http://127.0.0.1:${port}/`, failing, requested, dropped, sent, publish, stop, start };
}

// WebGL on the CPU, as the platform notes found it working here.
export function launchChromium(moreArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio', ...moreArgs],
    defaultViewport: { width: 1024, height: 768 }
  });
}

// The one message the page may print: emscripten's notice that it emulates the fixed-function pipeline.
export const knownNotice = /^WARNING: using emscripten GL (emulation|immediate mode emulation)/;

// Collects every error and warning the page gives, every uncaught exception and every failed request.
export function watchConsole(page) {
  const complaints = [];
  page.on('console', message => {
    if ((message.type() === 'error' || message.type() === 'warn') && !knownNotice.test(message.text()))
      complaints.push(`console ${message.type()}: ${message.text()} (${message.location().url})`);
  });
  page.on('pageerror', error => complaints.push(`uncaught: ${error.message}`));
  page.on('error', error => complaints.push(`the page crashed: ${error.message}`));
  page.on('requestfailed', request => complaints.push(`request failed: ${request.url()}`));
  page.on('response', response => {
    if (response.status() >= 400) complaints.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return complaints;
}

// A PNG as Chromium writes its screenshots (8-bit RGB or RGBA, not interlaced), as RGBA pixels.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0 || (colourType !== 2 && colourType !== 6))
        throw new Error('unexpected screenshot format');
      channels = colourType === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = value & 255;
    }
  }
  const pixels = Buffer.alloc(width * height * 4, 255);
  for (let i = 0; i < width * height; ++i)
    for (let k = 0; k < channels; ++k) pixels[i * 4 + k] = rows[i * channels + k];
  return { width, height, pixels };
}

// RGBA pixels as a PNG (8-bit RGBA, unfiltered), for a picture cut out of a larger one.
export function encodePng({ width, height, pixels }) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const chunk = (type, body) => {
    const typed = Buffer.concat([Buffer.from(type, 'ascii'), body]);
    let crc = 0xffffffff;
    for (const byte of typed) crc = crcTable[(crc ^ byte) & 255] ^ (crc >>> 8);
    const length = Buffer.alloc(4), sum = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    sum.writeUInt32BE((crc ^ 0xffffffff) >>> 0);
    return Buffer.concat([length, typed, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y)
    pixels.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows, { level: 1 })), chunk('IEND', Buffer.alloc(0))]);
}

// The part of a picture (decodePng's) inside box ({x, y, width, height}, rounded to whole pixels).
export function cropPicture(picture, box) {
  const left = Math.round(box.x), top = Math.round(box.y);
  const width = Math.min(Math.round(box.width), picture.width - left);
  const height = Math.min(Math.round(box.height), picture.height - top);
  const pixels = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y)
    picture.pixels.copy(pixels, y * width * 4, ((top + y) * picture.width + left) * 4, ((top + y) * picture.width + left + width) * 4);
  return { width, height, pixels };
}

// What passed and what failed, printed as it happens ("ok: ..." or "FAIL: ..."), with the seconds since the start.
export function tally() {
  const started = Date.now();
  const counts = { passes: 0, failures: 0 };
  const pass = what => {
    console.log(`ok: ${what} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    counts.passes++;
  };
  const fail = what => {
    console.log(`FAIL: ${what} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    counts.failures++;
  };
  const check = (holds, what, otherwise) => (holds ? pass(what) : fail(`${what}: ${otherwise}`));
  // Prints the counts and ends the process, with status 0 only if nothing failed.
  const finish = () => {
    console.log(`${counts.passes} passed, ${counts.failures} failed`);
    process.exit(counts.failures === 0 ? 0 : 1);
  };
  // Runs fn, one step of a play-through, which must end within seconds. Each step builds on the one before
  // (no creature to send before it woke), so a step that runs over its deadline, or whose checks failed,
  // stops the run there, naming the step: a fault shows within a step's deadline, not at ctest's timeout.
  // Resolves to what fn resolved to.
  const step = async (name, seconds, fn) => {
    const failedBefore = counts.failures;
    let timer = null;
    const overrun = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new StepFailure(`the step "${name}" ran over its ${seconds} s`)), seconds * 1000);
    });
    let result;
    try {
      result = await Promise.race([fn(), overrun]);
    } catch (error) {
      if (error instanceof StepFailure) throw error;
      throw new StepFailure(`the step "${name}" stopped: ${error.stack || error}`);
    } finally {
      clearTimeout(timer);
    }
    if (counts.failures > failedBefore) throw new StepFailure(`the step "${name}" failed`);
    return result;
  };
  // Runs the parts (named async functions) one after another, writing into the folder out, or only those
  // DUSKMERE_WEB_PARTS names (comma-separated) while working on them. A part that throws stops the run as a
  // failure; cleanup runs however it ends; then finish.
  const runParts = async (parts, out, cleanup) => {
    const chosen = process.env.DUSKMERE_WEB_PARTS ? process.env.DUSKMERE_WEB_PARTS.split(',') : Object.keys(parts);
    try {
      fs.mkdirSync(out, { recursive: true });
      for (const part of chosen) await parts[part]();
    } catch (error) {
      fail(`the run stopped: ${error instanceof StepFailure ? error.message : error.stack || error}`);
    } finally {
      await cleanup();
    }
    finish();
  };
  return { pass, fail, check, step, runParts, finish };
}

// A step of a play-through that failed or ran over: its message says which, and is all there is to say.
class StepFailure extends Error {}

const sourceRoot = path.join(path.dirname(fileURLToPath(import.meta.url)), '../..');
const creatureHelper = path.join(sourceRoot, 'tools/creature.py');

// The game's pictures in load order, each as its table row gives it, as its one reader outside C++ does
// (tools/picture_table.py): "list path role covers".
const pictureRows = execFileSync('/usr/bin/python3', [path.join(sourceRoot, 'tools/picture_table.py')]).toString()
  .trim().split('\n').map(row => row.split(' '));
// Each picture's path as the game names it ('./images/titlescreen.png'), in load order.
export const picturePaths = pictureRows.map(row => row[1]);

// The test colours of the whole-playfield pictures, which e2e/lib.sh paints the site's pictures in, by picture
// ('titlescreen', 'bg1-dark', ...) as '#rrggbb': support/FlatColours.inc's, one each in the load order of the
// game's table.
export const flat = (() => {
  const colours = fs.readFileSync(path.join(sourceRoot, 'tests/support/FlatColours.inc'), 'utf8')
    .match(/0x[0-9a-f]{6}/g).map(hex => `#${hex.slice(2)}`);
  // The picture's file name without its folder and extension, where it covers the playfield.
  const covering = pictureRows.filter(row => row[3] === 'yes').map(row => path.basename(row[1], '.png'));
  return Object.fromEntries(covering.map((name, index) => [name, colours[index]]));
})();
// Stage number's colours, which its light disc opens onto: its dark, source and full pictures'.
export const stageColours = number => ['dark', 'source', 'full'].map(kind => flat[`bg${number}-${kind}`]);

// Where the creature shows over the black veil in a screenshot of the game's frame, at any scale, as {x, y}
// in the frame's pixels, by the helper that every script uses (tools/creature.py).
export function findCreature(file) {
  const [x, y] = execFileSync('/usr/bin/python3', [creatureHelper, 'find', '--whole', file]).toString().trim()
    .split(' ').map(Number);
  return { x, y };
}

// Wakes the sleeping creature by the helper that every script uses (tools/creature.py), which holds the
// tries, the presses and the waits: it asks for a screenshot of the game's frame, shoot(file) saves one as a
// PNG of any scale (or resolves to false to stop waking), and for presses at the frame's pixels,
// press([{x, y}, ...]) makes them. Options: shows, colours ('#rrggbb') its light must show; single, one press
// a try and no ring; then, {x, y} pressed after each try's presses. Resolves to the try it woke on, or 0.
export async function wakeCreature(shoot, press, { shows = [], single = false, then = null } = {}) {
  const args = [creatureHelper, 'stdio'];
  if (single) args.push('--single');
  if (shows.length) args.push('--shows', ...shows);
  if (then) args.push('--then', String(Math.round(then.x)), String(Math.round(then.y)));
  const helper = spawn('/usr/bin/python3', args, { stdio: ['pipe', 'pipe', 'inherit'] });
  const ended = new Promise(resolve => helper.once('close', resolve));
  let woke = 0;
  try {
    for await (const line of readline.createInterface({ input: helper.stdout })) {
      const [word, ...rest] = line.split(' ');
      if (word === 'shoot') {
        if ((await shoot(rest.join(' '))) === false) break;
      } else if (word === 'press') {
        const numbers = rest.map(Number);
        const points = [];
        for (let i = 0; i + 1 < numbers.length; i += 2) points.push({ x: numbers[i], y: numbers[i + 1] });
        await press(points);
      } else {
        if (word === 'woke') woke = Number(rest[0]);
        continue;
      }
      helper.stdin.write('ok\n');
    }
  } finally {
    helper.stdin.end();
    if (helper.exitCode === null) helper.kill();
    await ended;
  }
  return woke;
}
