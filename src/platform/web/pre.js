// The browser's side of the game's files and sound, run before the game starts: the pictures are decoded
// by the browser as the data file comes in and while the game runs, and the music is decoded after the
// first frames and loops in WebAudio from the player's first press.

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

// Browsers start sound only from a press of a button or key; the game's first one starts the music.
function duskmereOnFirstGesture(start) {
  var started = false;
  function once(event) {
    if (started || !event.isTrusted) return;
    started = true;
    ['mousedown', 'keydown', 'touchend'].forEach(function (type) { window.removeEventListener(type, once, true); });
    start();
  }
  // A touch screen's press reaches the game as a mouse event made by the page, which counts as no gesture.
  ['mousedown', 'keydown', 'touchend'].forEach(function (type) { window.addEventListener(type, once, true); });
}

function duskmereAfterFirstFrames(work) {
  requestAnimationFrame(function () { requestAnimationFrame(work); });
}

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

// Where the pointer is, in the canvas's own pixels however the page scales it, for the game's motion
// callbacks: with a button held anywhere, or over the canvas without one, as GLUT reports motion.
window.addEventListener('mousemove', function (event) {
  var canvas = Module['canvas'];
  var held = event.buttons !== 0;
  if (!Module['calledRun'] || (!held && event.target !== canvas)) return;
  var box = canvas.getBoundingClientRect();
  Module['_duskmerePointerMoved']((event.clientX - box.left) * canvas.width / box.width,
                                  (event.clientY - box.top) * canvas.height / box.height, held ? 1 : 0);
}, true);

// A key held down repeats in a browser; the game asks for one press (glutIgnoreKeyRepeat). Registered
// before the toolkit's own listener, this one drops the repeats before it sees them.
window.addEventListener('keydown', function (event) {
  if (event.repeat && Module['ignoreKeyRepeat']) event.stopImmediatePropagation();
}, true);
