// Measures the browser build in headless Chromium: what it downloads, the time from navigation to its first
// frame next to a bare page built the same way that opens the same canvas (bench/web/BarePage.cpp), and
// its frame rate in play. Run by make bench-web after make web; speed is measured here, never asserted.
// Usage: node bench/web/measure_web.mjs BUILD-WEB-DIR   (BENCH_STARTS, default 5: loads of each page)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launchChromium } from '../../tests/web/lib.mjs';

const build = path.resolve(process.argv[2] || 'build-web');
const starts = Number(process.env.BENCH_STARTS || 5);
const slices = 6;
const download = ['index.html', 'duskmere-data.js', 'duskmere.js', 'duskmere.wasm', 'duskmere.data'];
const kb = bytes => `${(bytes / 1000).toFixed(0)} kB`;

// The bare page is the game's own page loading bare_page.js instead of the game and its data.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'duskmere-bench-'));
for (const name of [...download, 'bare_page.js', 'bare_page.wasm']) fs.copyFileSync(path.join(build, name), path.join(folder, name));
const page = fs.readFileSync(path.join(build, 'index.html'), 'utf8');
const barePage = page.replace("load('duskmere.data', ['duskmere-data.js', 'duskmere.js'])", "load(null, ['bare_page.js'])");
if (barePage === page) throw new Error('the page no longer names its scripts as this benchmark expects');
fs.writeFileSync(path.join(folder, 'bare.html'), barePage);

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const { server, address } = await serve(folder);
const browser = await launchChromium();
try {
  let total = 0;
  for (const name of download) total += fs.statSync(path.join(build, name)).size;
  console.log(`download: ${kb(total)} (${download.map(n => `${n} ${kb(fs.statSync(path.join(build, n)).size)}`).join(', ')})`);

  // Navigation to the first frame shown, each page loaded afresh in turn with the other.
  const firstFrame = { game: [], bare: [] };
  for (let i = 0; i < starts; ++i) {
    for (const [which, url] of [['game', address], ['bare', address + 'bare.html']]) {
      const tab = await browser.newPage();
      await tab.setCacheEnabled(false);
      await tab.goto(url);
      await tab.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000, polling: 'raf' });
      firstFrame[which].push(await tab.evaluate(() => Module.firstFrameMs));
      await tab.close();
    }
  }
  const game = median(firstFrame.game), bare = median(firstFrame.bare);
  console.log(`first frame after navigation, median of ${starts}: game ${game.toFixed(0)} ms, bare page ` +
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
  server.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
