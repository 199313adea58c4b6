// The browsers the page is played in, behind one small interface: Chromium and Firefox ESR through
// puppeteer-core, WebKitGTK through its WebDriver (WebKitWebDriver) and selenium-webdriver. A driver opens
// the page at a window size, evaluates functions in it, waits for one to come true, clicks and presses keys
// at page pixels, takes a picture of the canvas and hands over what the console complained of. What one
// engine alone can do (Chromium's touch emulation, a second tab) stays with its puppeteer page, `driver.page`.
//
// Every driver:
//   open(address, viewport[, prepare])  a fresh page at that size ({width, height} in CSS pixels, and in
//                                        Chromium isMobile, hasTouch, deviceScaleFactor); prepare(page) runs
//                                        before it loads, with puppeteer only
//   closePage(), close()                 the page; the whole browser
//   evaluate(fn, ...args)                fn run in the page (it may return a promise), its result
//   waitFor(seconds, fn, ...args)        whether fn, run in the page, came true within the deadline
//   click(x, y, button)                  a press and release of 'left' or 'right' at page pixel (x, y)
//   keyPress(key), keyDown(key), keyUp(key)   keys by the browser's names ('ArrowUp', 'm', 'Escape')
//   keyRepeats                           whether keyDown on a key already down repeats it, as holding does
//   canvasShot()                         a PNG of the canvas, one pixel to a CSS pixel
//   complaints()                         the console's errors and warnings since the last call, and the
//                                        page's uncaught errors, emscripten's GL-emulation notices aside
//   prelude                              a script the server must put first in the page's head, or null
import net from 'node:net';
import { spawn } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { Builder, Button, Key, Origin } from 'selenium-webdriver';
import { launchChromium, watchConsole, knownNotice, decodePng, encodePng, cropPicture } from './lib.mjs';

export const engines = ['chromium', 'firefox', 'webkit'];

// How long a browser may take to start on a busy machine.
const startDeadline = 90;

// Starts engine's browser; fails with the browser's own words when it cannot run here.
export function launch(engine) {
  if (engine === 'chromium') return PuppeteerDriver.chromium();
  if (engine === 'firefox') return PuppeteerDriver.firefox();
  if (engine === 'webkit') return WebDriverDriver.webkit();
  throw new Error(`no engine called ${engine}: ${engines.join(', ')}`);
}

// Chromium headless, Firefox on the display (Xvfb in make test): headless, Firefox has no WebGL here.
class PuppeteerDriver {
  static async chromium() {
    return new PuppeteerDriver(await launchChromium());
  }

  static async firefox() {
    return new PuppeteerDriver(await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: false,
      defaultViewport: { width: 1024, height: 768 },
      // Silent, as Chromium's --mute-audio is, where the machine has a sound device.
      extraPrefsFirefox: { 'media.volume_scale': '0.0' }
    }));
  }

  constructor(browser) {
    this.browser = browser;
    this.page = null;
    this.prelude = null;
    this.keyRepeats = true;
  }

  async open(address, viewport, prepare = null) {
    this.page = await this.browser.newPage();
    await this.page.setViewport(viewport);
    this.viewport = viewport;
    this.said = watchConsole(this.page);
    if (prepare) await prepare(this.page);
    await this.page.goto(address);
  }

  async closePage() {
    await this.page.close();
    this.page = null;
  }

  close() {
    return this.browser.close();
  }

  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  waitFor(seconds, fn, ...args) {
    return this.page.waitForFunction(fn, { timeout: seconds * 1000 }, ...args).then(() => true, () => false);
  }

  click(x, y, button = 'left') {
    return this.page.mouse.click(x, y, { button });
  }

  keyPress(key) {
    return this.page.keyboard.press(key);
  }

  keyDown(key) {
    return this.page.keyboard.down(key);
  }

  keyUp(key) {
    return this.page.keyboard.up(key);
  }

  // Chromium alone scales a picture as it takes it: a phone's three device pixels come back as one.
  async canvasShot() {
    const box = await this.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    const scale = 1 / (this.viewport.deviceScaleFactor || 1);
    return Buffer.from(await this.page.screenshot({ clip: scale === 1 ? box : { ...box, scale } }));
  }

  async complaints() {
    return this.said.splice(0);
  }
}

// What the page says on its console, kept in the page for a driver that cannot listen to it: WebDriver
// gives WebKit's console to nobody. Put first in the page's head by the test's server, it runs before any of
// the page's own scripts; a page loaded anew (Play again) starts a list of its own, so a test reads it before.
const consolePrelude = `<script>
(function () {
  var said = window.duskmereConsoleSaid = [];
  ['error', 'warn'].forEach(function (type) {
    var own = console[type];
    console[type] = function () {
      said.push('console ' + type + ': ' + Array.prototype.map.call(arguments, String).join(' '));
      return own.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (event) {
    said.push(event.error || event.message ? 'uncaught: ' + (event.message || event.error) :
              'failed to load: ' + (event.target && (event.target.src || event.target.href)));
  }, true);
  window.addEventListener('unhandledrejection', function (event) { said.push('unhandled rejection: ' + event.reason); });
})();
</script>`;

// A free port of 127.0.0.1 for the WebDriver server.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer().once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// WebKitGTK's MiniBrowser, run by WebKitWebDriver on the display (it refuses --headless).
class WebDriverDriver {
  static async webkit() {
    const port = await freePort();
    const server = spawn(process.env.WEBKIT_WEBDRIVER || 'WebKitWebDriver', [`--port=${port}`],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    // However the test ends, the server does not outlive it.
    process.once('exit', () => server.kill());
    let said = '';
    const keep = part => { said = (said + part).slice(-4000); };
    server.stdout.on('data', keep);
    server.stderr.on('data', keep);
    // A browser that cannot start leaves WebKitWebDriver waiting for it, and the session for ever to come.
    let timer = null;
    const failed = new Promise((resolve, reject) => {
      server.once('error', reject);
      server.once('exit', code => reject(new Error(`WebKitWebDriver ended (status ${code})`)));
      timer = setTimeout(() => reject(new Error(`no browser session within ${startDeadline} s`)), startDeadline * 1000);
    });
    try {
      await Promise.race([failed, WebDriverDriver.listening(port, startDeadline)]);
      const driver = await Promise.race([failed, new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': {
          binary: process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
          args: ['--automation']
        }
      }).build()]);
      await driver.manage().setTimeouts({ script: 60000, pageLoad: 60000 });
      return new WebDriverDriver(driver, server);
    } catch (error) {
      server.kill();
      throw new Error(`WebKit could not start: ${error.message}${said ? `; WebKitWebDriver and MiniBrowser said: ${said}` : ''}`);
    } finally {
      clearTimeout(timer);
    }
  }

  // Resolves once the server takes connections, or rejects after the deadline.
  static async listening(port, seconds) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const up = await new Promise(resolve => {
        const socket = net.connect(port, '127.0.0.1', () => { socket.destroy(); resolve(true); });
        socket.once('error', () => resolve(false));
      });
      if (up) return;
      if (Date.now() > deadline) throw new Error(`nothing listened on port ${port} within ${seconds} s`);
      await new Promise(resolve => setTimeout(resolve, 100));
    }
  }

  constructor(driver, server) {
    this.driver = driver;
    this.server = server;
    this.page = null;
    this.prelude = consolePrelude;
    // WebKit's driver drops a second key down of a key already down.
    this.keyRepeats = false;
  }

  // The window is sized so that the page inside it has the viewport's size: the first try learns how much
  // the window's own frame takes.
  async open(address, viewport, prepare = null) {
    if (prepare || viewport.hasTouch || (viewport.deviceScaleFactor || 1) !== 1)
      throw new Error('WebKit through WebDriver takes a plain window size only');
    const window = this.driver.manage().window();
    let size = { width: viewport.width, height: viewport.height };
    for (let i = 0; i < 3; ++i) {
      await window.setRect(size);
      const [width, height] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (width === viewport.width && height === viewport.height) break;
      size = { width: size.width + viewport.width - width, height: size.height + viewport.height - height };
    }
    await this.driver.get(address);
  }

  async closePage() {
    await this.driver.get('about:blank');
  }

  async close() {
    try {
      await this.driver.quit();
    } finally {
      this.server.kill();
    }
  }

  // Promises returned by fn are waited for, as WebDriver's Execute Script does.
  evaluate(fn, ...args) {
    return this.driver.executeScript(fn, ...args);
  }

  // Asks again every 50 ms; a page being loaded anew answers nothing meanwhile. Only whether fn's result
  // is true comes back: WebDriver cannot send back an object such as an audio node.
  async waitFor(seconds, fn, ...args) {
    const deadline = Date.now() + seconds * 1000;
    const script = `return !!(${fn}).apply(null, arguments);`;
    for (;;) {
      if (await this.driver.executeScript(script, ...args).catch(() => false)) return true;
      if (Date.now() > deadline) return false;
      await new Promise(resolve => setTimeout(resolve, 50));
    }
  }

  click(x, y, button = 'left') {
    const which = button === 'right' ? Button.RIGHT : Button.LEFT;
    return this.driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
      .press(which).release(which).perform();
  }

  keyPress(key) {
    const k = WebDriverDriver.key(key);
    return this.driver.actions().keyDown(k).keyUp(k).perform();
  }

  keyDown(key) {
    return this.driver.actions().keyDown(WebDriverDriver.key(key)).perform();
  }

  keyUp(key) {
    return this.driver.actions().keyUp(WebDriverDriver.key(key)).perform();
  }

  static key(name) {
    const named = { ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT,
                    ArrowRight: Key.ARROW_RIGHT, Escape: Key.ESCAPE };
    return named[name] || name;
  }

  // WebKit's picture of the canvas element alone comes back black (it draws the element anew, without the
  // WebGL drawing buffer); the window's picture shows it, and the canvas is cut out of that.
  async canvasShot() {
    const box = await this.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    const window = decodePng(Buffer.from(await this.driver.takeScreenshot(), 'base64'));
    return encodePng(cropPicture(window, box));
  }

  async complaints() {
    const said = await this.evaluate(() => (window.duskmereConsoleSaid || []).splice(0));
    return said.filter(line => !knownNotice.test(line.replace(/^console \w+: /, '')));
  }
}
