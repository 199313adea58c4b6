// The page's sound: the music, decoded after the first frames, loops in WebAudio from the player's first
// press and is silent while muted or out of sight; muting, by the speaker button or M (which the page's one
// key listener hands here, input.js), is the page's own setting, kept for the next visit where the browser
// lets the page keep it.
var duskmereSound = (function () {
  var button = document.getElementById('mute');
  var mutedKey = 'duskmere.muted';
  // The music's bytes by their name in the data file, kept until the game asks for them.
  var musicBytes = {};

  Module['preloadPlugins'] = Module['preloadPlugins'] || [];
  Module['preloadPlugins'].push({
    'canHandle': function (name) { return /\.mp3$/i.test(name); },
    'handle': function (bytes, name, onload) {
      musicBytes[name] = bytes.slice().buffer;
      onload(bytes);
    }
  });

  // The music plays only while the page is in sight and not muted; held, it goes on from where it was.
  function apply() {
    var music = Module['music'];
    if (!music || !music.context || music.stopped) return;
    if (document.hidden || Module['muted']) music.context.suspend();
    else music.context.resume();
  }
  document.addEventListener('visibilitychange', apply);

  function remembered() {
    try { return localStorage.getItem(mutedKey) === '1'; } catch (refused) { return false; }
  }
  function setMuted(muted) {
    Module['muted'] = muted;
    button.classList.toggle('muted', muted);
    button.setAttribute('aria-label', muted ? 'Unmute' : 'Mute');
    button.title = muted ? 'Unmute (M)' : 'Mute (M)';
    apply();
  }
  function toggleMute() {
    var muted = !Module['muted'];
    try { localStorage.setItem(mutedKey, muted ? '1' : '0'); } catch (refused) { /* kept for this visit only */ }
    setMuted(muted);
  }
  setMuted(remembered());
  button.addEventListener('click', toggleMute);

  // Browsers start sound only from a press of a button or key: once the game has asked for its music, the
  // player's next press starts it. A touch counts as it lifts (pointerup), the moment browsers take for a
  // gesture. Keys come from the page's key listener (input.js).
  var startOnGesture = null;
  function gesture(event) {
    if (!startOnGesture || !event.isTrusted) return;
    var start = startOnGesture;
    startOnGesture = null;
    start();
  }
  window.addEventListener('mousedown', gesture, true);
  window.addEventListener('pointerup', gesture, true);

  function afterFirstFrames(work) {
    requestAnimationFrame(function () { requestAnimationFrame(work); });
  }

  // A decoded buffer looping in WebAudio repeats sample for sample, which an <audio> element's loop does not
  // promise. Missing or undecodable music means silence. True when the page has the music to play. It is
  // decoded once the first frames are shown, since on two cores its decoding would hold up the pictures'
  // and the start's.
  Module['loopMusic'] = function (path) {
    var bytes = musicBytes[duskmereDataName(path)];
    if (!bytes || Module['music']) return false;
    var decoding = new Promise(afterFirstFrames).then(function () {
      return new OfflineAudioContext(2, 1, 44100).decodeAudioData(bytes);
    }).catch(function () { return null; });
    var music = Module['music'] = { context: null, source: null, stopped: false };
    startOnGesture = function () {
      if (music.stopped) return;
      music.context = new AudioContext({ sampleRate: 44100 });
      apply();
      decoding.then(function (buffer) {
        if (!buffer || music.stopped) return;
        var source = music.source = music.context.createBufferSource();
        source.buffer = buffer;
        source.loop = true;
        source.connect(music.context.destination);
        source.start();
      });
    };
    return true;
  };

  Module['stopMusic'] = function () {
    var music = Module['music'];
    if (!music) return;
    music.stopped = true;
    startOnGesture = null;
    if (music.context) music.context.close();
  };

  return { toggleMute: toggleMute, gesture: gesture };
})();
