// The browser's side of the game's files, sound and input, run before the game starts: the pictures are
// decoded by the browser as the data file comes in and while the game runs; the music is decoded after the
// first frames, loops in WebAudio from the player's first press, and is silent while muted or out of sight;
// mouse, touch and special keys reach the game's callbacks from here.

// As the game names its files ("./images/x.png"), as the data file holds them ("/images/x.png").
function duskmerePath(path) {
  return '/' + path.replace(/^\.?\//, '');
}

var duskmerePictures = {};
var duskmereMusic = {};

// The pictures are decoded one after another in the order the game loads them (Module.pictureOrder, made at
// build time from the game's table of picture files), so that each comes as early as it can. Only the first,
// all that the first frame shows, holds up the start; the others are decoded while the game runs, and the
// game fills their textures as they come (Pictures.cpp). A picture the browser cannot decode is left out, as
// a missing one is: the game draws it as a plain quad.
var duskmereDecoding = {};
var duskmereNextDecode = Promise.resolve();
function duskmereDecode(name, bytes) {
  var decoded = duskmereNextDecode.then(function () {
    return createImageBitmap(new Blob([bytes]),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none', imageOrientation: 'none' });
  }).then(function (bitmap) { duskmerePictures[name] = bitmap; }, function () {})
    .then(function () { delete duskmereDecoding[name]; });
  duskmereDecoding[name] = true;
  duskmereNextDecode = decoded;
  return decoded;
}

// The packer hands every file over in one go, in its own order; they are decoded in the game's once it has.
var duskmerePictureBytes = null;
function duskmereDecodeInGameOrder() {
  var order = Module['pictureOrder'].map(duskmerePath);
  Object.keys(duskmerePictureBytes).forEach(function (name) { if (order.indexOf(name) < 0) order.push(name); });
  order.forEach(function (name) {
    if (name in duskmerePictureBytes && name !== order[0]) duskmereDecode(name, duskmerePictureBytes[name]);
  });
  duskmerePictureBytes = null;
}

Module['preloadPlugins'] = Module['preloadPlugins'] || [];
Module['preloadPlugins'].push({
  'canHandle': function (name) { return /\.png$/i.test(name); },
  'handle': function (bytes, name, onload) {
    if (!duskmerePictureBytes) {
      duskmerePictureBytes = {};
      Promise.resolve().then(duskmereDecodeInGameOrder);
    }
    if (name === duskmerePath(Module['pictureOrder'][0])) {
      duskmereDecode(name, bytes).then(function () { onload(bytes); });
    } else {
      duskmerePictureBytes[name] = bytes;
      duskmereDecoding[name] = true;
      onload(bytes);
    }
  }
});
// The music waits for the game: it is decoded once the first frames are shown (loopMusic), since on two
// cores its decoding would hold up the pictures' and the start's.
Module['preloadPlugins'].push({
  'canHandle': function (name) { return /\.mp3$/i.test(name); },
  'handle': function (bytes, name, onload) {
    duskmereMusic[name] = bytes.slice().buffer;
    onload(bytes);
  }
});

// 2 when the picture at path (as the game names it) is decoded, 1 while it is being decoded, 0 when it never
// will be: missing, or not a picture the browser can read.
Module['pictureState'] = function (path) {
  var name = duskmerePath(path);
  return duskmerePictures[name] ? 2 : duskmereDecoding[name] ? 1 : 0;
};

Module['decodedPicture'] = function (path) {
  return duskmerePictures[duskmerePath(path)];
};

// Browsers start sound only from a press of a button or key; the game's first one starts the music. A touch
// counts as it lifts (pointerup), the moment browsers take for a gesture.
function duskmereOnFirstGesture(start) {
  var types = ['mousedown', 'keydown', 'pointerup'];
  var started = false;
  function once(event) {
    if (started || !event.isTrusted) return;
    started = true;
    types.forEach(function (type) { window.removeEventListener(type, once, true); });
    start();
  }
  types.forEach(function (type) { window.addEventListener(type, once, true); });
}

function duskmereAfterFirstFrames(work) {
  requestAnimationFrame(function () { requestAnimationFrame(work); });
}

// The music plays only while the page is in sight and not muted (Module.muted, the page's setting); held, it
// goes on from where it was.
function duskmereApplySound() {
  var music = Module['music'];
  if (!music || !music.context || music.stopped) return;
  if (document.hidden || Module['muted']) music.context.suspend();
  else music.context.resume();
}
document.addEventListener('visibilitychange', duskmereApplySound);

Module['setMuted'] = function (muted) {
  Module['muted'] = muted;
  duskmereApplySound();
};

// A decoded buffer looping in WebAudio repeats sample for sample, which an <audio> element's loop does not
// promise. Missing or undecodable music means silence. True when the page has the music to play.
Module['loopMusic'] = function (path) {
  var bytes = duskmereMusic[duskmerePath(path)];
  if (!bytes || Module['music']) return false;
  var decoding = new Promise(duskmereAfterFirstFrames).then(function () {
    return new OfflineAudioContext(2, 1, 44100).decodeAudioData(bytes);
  }).catch(function () { return null; });
  var music = Module['music'] = { context: null, source: null, stopped: false };
  duskmereOnFirstGesture(function () {
    if (music.stopped) return;
    music.context = new AudioContext({ sampleRate: 44100 });
    duskmereApplySound();
    decoding.then(function (buffer) {
      if (!buffer || music.stopped) return;
      var source = music.source = music.context.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      source.connect(music.context.destination);
      source.start();
    });
  });
  return true;
};

Module['stopMusic'] = function () {
  var music = Module['music'];
  if (!music) return;
  music.stopped = true;
  if (music.context) music.context.close();
};

// The game's window has closed, and with it the game: the page says so.
Module['gameEnded'] = function () {
  Module['ended'] = true;
  if (Module['onGameEnd']) Module['onGameEnd']();
};

// Where the game's pointer last went, in canvas pixels: special keys carry it, as GLUT's do.
var duskmerePointer = { x: 0, y: 0 };

// Moves the game's pointer to a point of the page, in the canvas's own pixels however the page scales it.
function duskmereMovePointer(clientX, clientY, held) {
  var canvas = Module['canvas'];
  var box = canvas.getBoundingClientRect();
  duskmerePointer.x = (clientX - box.left) * canvas.width / box.width;
  duskmerePointer.y = (clientY - box.top) * canvas.height / box.height;
  Module['_duskmerePointerMoved'](duskmerePointer.x, duskmerePointer.y, held ? 1 : 0);
}

var duskmereLeft = 0, duskmereRight = 2, duskmereDown = 0, duskmereUp = 1;

// A press or a release, with GLUT's numbers, where the pointer is.
function duskmereButton(button, state) {
  Module['_duskmereButton'](button, state, duskmerePointer.x, duskmerePointer.y);
}

function duskmereClick(button) {
  duskmereButton(button, duskmereDown);
  duskmereButton(button, duskmereUp);
}

// After a touch a browser may send mouse events of its own at the same place; they are the touch's echo,
// not presses of a mouse.
var duskmereTouchEchoMs = 800;
var duskmereTouchEnded = -Infinity;
function duskmereFromMouse(event) {
  return event.isTrusted && Module['calledRun'] && event.timeStamp - duskmereTouchEnded > duskmereTouchEchoMs;
}

// The pointer's motion, for the game's motion callbacks: with a button held anywhere, or over the canvas
// without one, as GLUT reports motion.
window.addEventListener('mousemove', function (event) {
  var held = event.buttons !== 0;
  if (!duskmereFromMouse(event) || (!held && event.target !== Module['canvas'])) return;
  duskmereMovePointer(event.clientX, event.clientY, held);
}, true);

// A press on the canvas, and its release wherever the pointer then is.
var duskmereButtonsDown = 0;
window.addEventListener('mousedown', function (event) {
  if (!duskmereFromMouse(event) || event.target !== Module['canvas']) return;
  event.preventDefault();
  duskmereButtonsDown |= 1 << event.button;
  duskmereButton(event.button, duskmereDown);
}, true);
window.addEventListener('mouseup', function (event) {
  if (!duskmereFromMouse(event) || !(duskmereButtonsDown & (1 << event.button))) return;
  duskmereButtonsDown &= ~(1 << event.button);
  duskmereButton(event.button, duskmereUp);
}, true);
// The wheel turned over the canvas: GLUT's buttons 3 (up) and 4 (down), as freeglut has them.
window.addEventListener('wheel', function (event) {
  if (!duskmereFromMouse(event) || event.target !== Module['canvas'] || event.deltaY === 0) return;
  duskmereClick(event.deltaY < 0 ? 3 : 4);
}, true);

// Touches on the canvas, read as a player means them. The pointer goes to the finger and follows it; a finger
// lifted gives a left press there; one held still for duskmereHoldMs gives a right press instead; a touch of
// two fingers gives a right press as they lift. Every touch from one that starts on the canvas until its last
// finger lifts is the game's: the browser makes no scroll, zoom, menu or mouse events of it, and emscripten's
// GLUT, whose listeners come after these, never sees it (it would make up mouse events of its own from it).
var duskmereHoldMs = 500;
// How far, in CSS pixels, a finger held still may stray.
var duskmereHoldReach = 10;
var duskmereTouch = null;

function duskmereRing(state) {
  var ring = Module['holdRing'];
  if (!ring || !duskmereTouch) return;
  ring.style.left = duskmereTouch.startX + 'px';
  ring.style.top = duskmereTouch.startY + 'px';
  ring.style.setProperty('--hold', duskmereHoldMs + 'ms');
  ring.className = state;
}

function duskmereHeld() {
  var touch = duskmereTouch;
  touch.timer = null;
  touch.held = true;
  duskmereClick(duskmereRight);
  duskmereRing('done');
}

function duskmereStopHold() {
  if (duskmereTouch.timer === null) return;
  clearTimeout(duskmereTouch.timer);
  duskmereTouch.timer = null;
  duskmereRing('');
}

function duskmereFinger(event) {
  for (var i = 0; i < event.changedTouches.length; ++i) {
    if (event.changedTouches[i].identifier === duskmereTouch.finger) return event.changedTouches[i];
  }
  return null;
}

function duskmereOnTouch(event) {
  if (!duskmereTouch) {
    if (event.type !== 'touchstart' || event.target !== Module['canvas'] || !Module['calledRun']) return;
    var first = event.changedTouches[0];
    duskmereTouch = { finger: first.identifier, startX: first.clientX, startY: first.clientY, fingers: 0,
                      held: false, timer: setTimeout(duskmereHeld, duskmereHoldMs) };
    duskmereRing('filling');
  }
  // A touch the browser already treats as its own (a scroll of the page, which nothing here allows) cannot be
  // cancelled, and trying complains.
  if (event.cancelable) event.preventDefault();
  event.stopImmediatePropagation();
  var touch = duskmereTouch;
  touch.fingers = Math.max(touch.fingers, event.touches.length);
  var finger = duskmereFinger(event);
  if (touch.fingers > 1) duskmereStopHold();
  if (finger && event.type !== 'touchcancel') {
    duskmereMovePointer(finger.clientX, finger.clientY, false);
    if (Math.hypot(finger.clientX - touch.startX, finger.clientY - touch.startY) >= duskmereHoldReach) {
      duskmereStopHold();
    }
  }
  if (event.type === 'touchcancel' || event.type === 'touchend') {
    if (event.touches.length > 0) return;
    duskmereStopHold();
    duskmereRing('');
    duskmereTouch = null;
    duskmereTouchEnded = event.timeStamp;
    if (event.type === 'touchcancel' || touch.held) return;
    duskmereClick(touch.fingers > 1 ? duskmereRight : duskmereLeft);
  }
}
['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
  window.addEventListener(type, duskmereOnTouch, { capture: true, passive: false });
});

// A key held down repeats in a browser; the game asks for one press (glutIgnoreKeyRepeat). Registered
// before the toolkit's own listener and the special keys', this one drops the repeats before they see them.
window.addEventListener('keydown', function (event) {
  if (event.repeat && Module['ignoreKeyRepeat']) event.stopImmediatePropagation();
}, true);

// GLUT's special keys, by the browser's names for them; a key on the right has the next number.
var duskmereSpecialKeys = { ArrowLeft: 100, ArrowUp: 101, ArrowRight: 102, ArrowDown: 103, PageUp: 104,
                            PageDown: 105, Home: 106, End: 107, Insert: 108, Shift: 112, Control: 114, Alt: 116 };
for (var duskmereF = 1; duskmereF <= 12; ++duskmereF) duskmereSpecialKeys['F' + duskmereF] = duskmereF;

function duskmereSpecialKey(key, down) {
  Module['_duskmereSpecialKey'](key, down ? 1 : 0, duskmerePointer.x, duskmerePointer.y);
}

['keydown', 'keyup'].forEach(function (type) {
  window.addEventListener(type, function (event) {
    var key = duskmereSpecialKeys[event.key];
    if (key === undefined || !Module['calledRun']) return;
    if (event.location === KeyboardEvent.DOM_KEY_LOCATION_RIGHT) key += 1;
    duskmereSpecialKey(key, type === 'keydown');
  }, true);
});

// One press and release of the special key a browser calls name ('ArrowUp'), for the page's buttons.
Module['pressKey'] = function (name) {
  if (!Module['calledRun']) return;
  duskmereSpecialKey(duskmereSpecialKeys[name], true);
  duskmereSpecialKey(duskmereSpecialKeys[name], false);
};
