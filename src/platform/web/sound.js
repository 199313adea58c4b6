// The page's sound: the music, downloaded and decoded once the game has shown its first frame and its later
// pictures are in, loops in WebAudio from the player's first press and is silent while muted or out of sight;
// muting, by the speaker button or M (which the page's one key listener hands here, input.js), is the page's
// own setting, kept for the next visit where the browser lets the page keep it. allCame resolves once the
// music has come or failed, after every other file of the game (offline.js waits for it).
var duskmereSound = (function () {
  var button = document.getElementById('mute');
  var mutedKey = 'duskmere.muted';

  // The music plays only while the page is in sight and not muted; held, it goes on from where it was.
  function apply() {
    var music = Module['music'];
    if (!music || !music.context || music.state === 'failed' || music.state === 'stopped') return;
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

  // The music's download, while it runs.
  var download = null;
  var cameOrFailed = null;
  var allCame = new Promise(function (resolve) { cameOrFailed = resolve; });

  // The game asks for its music as it sets up, before its first frame: it comes from the one file of music
  // beside the page (files.js), whatever the game names it, fetched once that frame is shown and the later
  // pictures are in, for nothing drawn waits for it and, sharing a slow network, it would hold them up. A
  // decoded buffer looping in WebAudio repeats sample for sample, which an <audio> element's loop does not
  // promise; on two cores its decoding too would hold up the start. Module.music follows it (contract.md):
  // 'coming' while it downloads and is decoded, 'ready' once it waits for the player's first press, 'playing'
  // once its source started (held while muted or hidden), 'failed' when it could not be downloaded or
  // decoded, which leaves the game silent, and 'stopped' once the game ended. True: the page takes the music,
  // whether or not it comes.
  Module['loopMusic'] = function () {
    if (Module['music']) return false;
    var music = Module['music'] = { state: 'coming', context: null, source: null };
    var buffer = null;
    function start() {
      if (music.state !== 'ready' || !music.context) return;
      var source = music.source = music.context.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      source.connect(music.context.destination);
      source.start();
      music.state = 'playing';
    }
    download = new AbortController();
    Promise.all([new Promise(afterFirstFrames), duskmereLaterPictures]).then(function () {
      return fetch(duskmereFiles.music, { signal: download.signal });
    }).then(function (response) {
      if (!response.ok) throw new Error('no music');
      return response.arrayBuffer();
    }).then(function (bytes) {
      download = null;
      return new OfflineAudioContext(2, 1, 44100).decodeAudioData(bytes);
    }).then(function (decoded) {
      if (music.state !== 'coming') return;
      buffer = decoded;
      music.state = 'ready';
      cameOrFailed();
      start();
    }, function () {
      download = null;
      if (music.state !== 'coming') return;
      music.state = 'failed';
      cameOrFailed();
      if (music.context) music.context.close();
    });
    startOnGesture = function () {
      if (music.state !== 'coming' && music.state !== 'ready') return;
      music.context = new AudioContext({ sampleRate: 44100 });
      apply();
      start();
    };
    return true;
  };

  // The game has ended: the music stops at once, and a download still running is dropped.
  Module['stopMusic'] = function () {
    var music = Module['music'];
    if (!music) return;
    music.state = 'stopped';
    startOnGesture = null;
    if (download) download.abort();
    if (music.context) music.context.close();
  };

  return { toggleMute: toggleMute, gesture: gesture, allCame: allCame };
})();
