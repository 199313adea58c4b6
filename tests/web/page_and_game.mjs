// What passes between the page and the game, for the browser tests: GLUT's numbers, which the page sends
// the game (src/platform/web/glut.js), and where the title picture writes its line for a mouse
// (src/platform/web/title_line.js, made by the art generator), both read from the page's own scripts rather
// than copied; and the presses the game gets from the page, recorded in the page.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

const web = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../src/platform/web');

// The global a page script of that name declares.
function declared(file, name) {
  const context = {};
  vm.runInNewContext(fs.readFileSync(path.join(web, file), 'utf8'), context, { timeout: 1000 });
  return context[name];
}

export const glut = declared('glut.js', 'duskmereGlut');
export const titleLine = declared('title_line.js', 'duskmereTitleLine');

// A press and release of a GLUT button, and a special key going down and up, as recordPresses has them.
export const click = button => [['button', button, glut.down], ['button', button, glut.up]];
export const keyPress = name => [['key', glut.keys[name], 1], ['key', glut.keys[name], 0]];

// From now on the page keeps window.presses, the presses the page hands the game, in order: ['button',
// button, state] and ['key', key, down], with GLUT's numbers.
export function recordPresses(page) {
  return page.evaluate(() => {
    window.presses = [];
    for (const [name, kind] of [['duskmereButton', 'button'], ['duskmereSpecialKey', 'key']]) {
      const given = Module.asm[name];
      Module['_' + name] = (...args) => {
        presses.push([kind, args[0], args[1]]);
        return given(...args);
      };
    }
  });
}
