// The page's side of its service worker (sw.js), which keeps the game's files so that it plays offline and
// installs from its page: registered once every file of the game has come, where a worker has a place; and
// a new build, once the browser has installed it in the background, offered by the Update button, never
// taken in the middle of play. "Play again" at the game's end takes it too (index.html).
var duskmereOffline = (function () {
  var button = document.getElementById('update');
  // The new version's worker, installed and waiting, once there is one.
  var waiting = null;

  // The browser's service workers where the page may have one, or null: not inside a frame (a game portal's,
  // whose host the worker would not serve), not from a file, and not where the browser has none (plain http
  // on another host than this machine, some private modes). In a sandboxed frame merely reading
  // navigator.serviceWorker throws, so the frame is ruled out first, and any refusal means none.
  function serviceWorkers() {
    try {
      if (window.top !== window || location.protocol === 'file:') return null;
      return navigator.serviceWorker || null;
    } catch (refused) {
      return null;
    }
  }

  function offer(worker) {
    waiting = worker;
    button.hidden = false;
  }

  // A new version is one installed while an older one serves the page; the first install is no update.
  function watch(registration) {
    var workers = navigator.serviceWorker;
    if (registration.waiting && workers.controller) offer(registration.waiting);
    registration.addEventListener('updatefound', function () {
      var worker = registration.installing;
      worker.addEventListener('statechange', function () {
        if (worker.state === 'installed' && workers.controller) offer(worker);
      });
    });
  }

  // Registering also asks the host whether sw.js changed. A refusal (storage refused, private mode) leaves
  // the page playing from the network, saying nothing.
  duskmereSound.allCame.then(function () {
    var workers = serviceWorkers();
    if (workers) workers.register('sw.js').then(watch, function () {});
  });

  // Loads the page anew, into the new version where one waits: it takes over, then the page reloads.
  function reload() {
    if (!waiting) {
      location.reload();
      return;
    }
    navigator.serviceWorker.addEventListener('controllerchange', function () { location.reload(); });
    waiting.postMessage('skipWaiting');
  }
  button.addEventListener('click', reload);

  return { reload: reload };
})();
