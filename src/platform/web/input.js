// The player's input, handed to the game's callbacks (Toolkit.cpp) with GLUT's numbers (glut.js): the mouse,
// touches read as the presses a player means by them (with a ring filling around a held finger), every key
// through one listener, and the glow buttons; and whether this is a touch screen.
(function () {
  var glut = duskmereGlut;
  var root = document.documentElement;
  var canvas = Module['canvas'];

  // The right button plays; the page keeps its menu to itself. Safari's own pinch, which touch-action does
  // not stop there, is kept from the page too.
  document.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  document.addEventListener('gesturestart', function (event) { event.preventDefault(); }, { passive: false });
  // The keys go to the canvas, after a press on it or on one of the page's buttons.
  canvas.addEventListener('mousedown', function () { canvas.focus(); });
  document.getElementById('controls').addEventListener('click', function () { canvas.focus(); });

  // Where the game's pointer last went, in canvas pixels: keys carry it, as GLUT's do.
  var pointer = { x: 0, y: 0 };

  // Moves the game's pointer to a point of the page, in the canvas's own pixels however the page scales it.
  function movePointer(clientX, clientY, held) {
    var box = canvas.getBoundingClientRect();
    pointer.x = (clientX - box.left) * canvas.width / box.width;
    pointer.y = (clientY - box.top) * canvas.height / box.height;
    Module['_duskmerePointerMoved'](pointer.x, pointer.y, held ? 1 : 0);
  }

  // A press or a release (glut.down or glut.up) of a GLUT button, where the pointer is.
  function button(number, state) {
    Module['_duskmereButton'](number, state, pointer.x, pointer.y);
  }
  function click(number) {
    button(number, glut.down);
    button(number, glut.up);
  }

  // ---- The mouse

  // The browser's numbers for the mouse's buttons (MouseEvent.button), as GLUT's.
  var mouseButtons = [glut.leftButton, glut.middleButton, glut.rightButton];

  // After a touch a browser may send mouse events of its own at the same place; they are the touch's echo,
  // not presses of a mouse.
  var touchEchoMs = 800;
  var touchEnded = -Infinity;
  function fromMouse(event) {
    return event.isTrusted && Module['calledRun'] && event.timeStamp - touchEnded > touchEchoMs;
  }

  // The pointer's motion, for the game's motion callbacks: with a button held anywhere, or over the canvas
  // without one, as GLUT reports motion.
  window.addEventListener('mousemove', function (event) {
    var held = event.buttons !== 0;
    if (!fromMouse(event) || (!held && event.target !== canvas)) return;
    movePointer(event.clientX, event.clientY, held);
  }, true);

  // A press on the canvas, and its release wherever the pointer then is.
  var buttonsDown = 0;
  window.addEventListener('mousedown', function (event) {
    var number = mouseButtons[event.button];
    if (!fromMouse(event) || event.target !== canvas || number === undefined) return;
    event.preventDefault();
    buttonsDown |= 1 << event.button;
    button(number, glut.down);
  }, true);
  window.addEventListener('mouseup', function (event) {
    if (!fromMouse(event) || !(buttonsDown & (1 << event.button))) return;
    buttonsDown &= ~(1 << event.button);
    button(mouseButtons[event.button], glut.up);
  }, true);
  window.addEventListener('wheel', function (event) {
    if (!fromMouse(event) || event.target !== canvas || event.deltaY === 0) return;
    click(event.deltaY < 0 ? glut.wheelUp : glut.wheelDown);
  }, true);

  // ---- Touch

  // A touch screen, or one touched: the glow buttons show, and so do the words for touch (touch_words.js).
  var touchScreen = false;
  function becomeTouchScreen() {
    touchScreen = true;
    root.classList.add('touch');
    duskmereTouchWords.touchScreen();
  }
  if (window.matchMedia('(pointer: coarse)').matches) becomeTouchScreen();
  window.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'touch' && !touchScreen) becomeTouchScreen();
  }, true);

  // Touches on the canvas, read as a player means them. The pointer goes to the finger and follows it; a
  // finger lifted gives a left press there; one held still for holdMs gives a right press instead; a touch of
  // two fingers gives a right press as they lift. Every touch from one that starts on the canvas until its
  // last finger lifts is the game's: the browser makes no scroll, zoom, menu or mouse events of it, and
  // emscripten's GLUT, whose listeners come after these, never sees it (it would make up mouse events of its
  // own from it).
  var holdMs = 500;
  // How far, in CSS pixels, a finger held still may stray.
  var holdReach = 10;
  var touch = null;

  // The ring around a held finger (index.html), which fills in the time a hold takes.
  var ring = document.getElementById('hold');
  ring.style.setProperty('--hold', holdMs + 'ms');

  function showRing(state) {
    if (!touch) return;
    ring.style.left = touch.startX + 'px';
    ring.style.top = touch.startY + 'px';
    ring.className = state;
  }

  function held() {
    touch.timer = null;
    touch.held = true;
    click(glut.rightButton);
    showRing('done');
  }

  function stopHold() {
    if (touch.timer === null) return;
    clearTimeout(touch.timer);
    touch.timer = null;
    showRing('');
  }

  function finger(event) {
    for (var i = 0; i < event.changedTouches.length; ++i) {
      if (event.changedTouches[i].identifier === touch.finger) return event.changedTouches[i];
    }
    return null;
  }

  function onTouch(event) {
    if (!touch) {
      if (event.type !== 'touchstart' || event.target !== canvas || !Module['calledRun']) return;
      var first = event.changedTouches[0];
      touch = { finger: first.identifier, startX: first.clientX, startY: first.clientY, fingers: 0, held: false,
                timer: setTimeout(held, holdMs) };
      showRing('filling');
    }
    // A touch the browser already treats as its own (a scroll of the page, which nothing here allows) cannot
    // be cancelled, and trying complains.
    if (event.cancelable) event.preventDefault();
    event.stopImmediatePropagation();
    var current = touch;
    current.fingers = Math.max(current.fingers, event.touches.length);
    var moved = finger(event);
    if (current.fingers > 1) stopHold();
    if (moved && event.type !== 'touchcancel') {
      movePointer(moved.clientX, moved.clientY, false);
      if (Math.hypot(moved.clientX - current.startX, moved.clientY - current.startY) >= holdReach) stopHold();
    }
    if (event.type === 'touchcancel' || event.type === 'touchend') {
      if (event.touches.length > 0) return;
      stopHold();
      showRing('');
      touch = null;
      touchEnded = event.timeStamp;
      if (event.type === 'touchcancel' || current.held) return;
      click(current.fingers > 1 ? glut.rightButton : glut.leftButton);
    }
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    window.addEventListener(type, onTouch, { capture: true, passive: false });
  });

  // ---- Keys

  // A GLUT special key going down or up, by the browser's name for it; false for any other key.
  function specialKey(name, location, down) {
    var key = glut.keys[name];
    if (key === undefined) return false;
    if (location === KeyboardEvent.DOM_KEY_LOCATION_RIGHT) key += 1;
    if (Module['calledRun']) Module['_duskmereSpecialKey'](key, down ? 1 : 0, pointer.x, pointer.y);
    return true;
  }

  function isMuteKey(event) {
    return (event.key === 'm' || event.key === 'M') && !event.ctrlKey && !event.altKey && !event.metaKey;
  }
  // The keys a page scrolls with, which the game's arrows must not do.
  var scrollKeys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', ' '];

  // The page's one keydown listener, which decides where every key goes: M to the sound, the special keys
  // (the arrows, F1 to F12, ...) to the game's special-key callbacks from here, and the rest (Escape and the
  // ordinary keys) on to emscripten's GLUT, which hands them to the game's keyboard callback. It surely runs
  // before GLUT's listener: this file runs as the game's script is loaded (a --pre-js), while GLUT adds its
  // listener in glutInit, which the game calls from main, later; both listen on window in the capture
  // phase, where listeners run in the order they were added. So what GLUT should not see is stopped here:
  // M, the special keys, and the repeats of a key held down while the game ignores them
  // (glutIgnoreKeyRepeat).
  window.addEventListener('keydown', function (event) {
    duskmereSound.gesture(event);
    if (scrollKeys.indexOf(event.key) >= 0) event.preventDefault();
    if (isMuteKey(event)) {
      event.stopImmediatePropagation();
      event.preventDefault();
      if (!event.repeat) duskmereSound.toggleMute();
    } else if (event.repeat && Module['ignoreKeyRepeat']) {
      event.stopImmediatePropagation();
    } else if (specialKey(event.key, event.location, true)) {
      event.stopImmediatePropagation();
    }
  }, true);
  // Its partner for releases, which go where the presses went.
  window.addEventListener('keyup', function (event) {
    if (isMuteKey(event) || specialKey(event.key, event.location, false)) event.stopImmediatePropagation();
  }, true);

  // The glow buttons press Up and Down, once the game is there to take them.
  function pressKey(name) {
    specialKey(name, KeyboardEvent.DOM_KEY_LOCATION_STANDARD, true);
    specialKey(name, KeyboardEvent.DOM_KEY_LOCATION_STANDARD, false);
  }
  document.getElementById('brighter').addEventListener('click', function () { pressKey('ArrowUp'); });
  document.getElementById('dimmer').addEventListener('click', function () { pressKey('ArrowDown'); });
})();
