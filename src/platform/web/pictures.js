// The game's pictures, for its textures (Pictures.cpp asks through Module.pictureState and
// Module.decodedPicture): the first data file's, which the page downloaded before it ran the game's script
// and which alone hold up the start, and the later data file's, fetched as the script runs and read as it
// comes. The browser decodes them one after another in the order they come, which is the order the game loads
// them. duskmereLaterPictures resolves once the later data file's download has ended, whole or not: the
// music's waits for it (sound.js).
var duskmereLaterPictures = (function () {
  var decoded = {};
  // The pictures that came and are being decoded, or waiting their turn.
  var decoding = {};
  // The later data file's pictures whose bytes are still on their way.
  var coming = {};
  // Until the later data file's index is in (or its download failed), any picture may still come.
  var indexPending = true;

  // A picture the browser cannot decode is left out, as a missing one is: the game draws it as a plain quad.
  // Resolves once it is decoded or left out.
  var nextDecode = Promise.resolve();
  function decode(name, bytes) {
    var done = nextDecode.then(function () {
      return createImageBitmap(new Blob([bytes]),
        { premultiplyAlpha: 'none', colorSpaceConversion: 'none', imageOrientation: 'none' });
    }).then(function (bitmap) { decoded[name] = bitmap; }, function () {})
      .then(function () { delete decoding[name]; });
    decoding[name] = true;
    nextDecode = done;
    return done;
  }

  // The first data file's pictures, all that the first frame shows: the game starts once they are decoded.
  var firstDecoded = Promise.resolve();
  if (Module['firstData']) {
    duskmereDataReader(function () {}, function (name, bytes) { firstDecoded = decode(name, bytes); })(
      new Uint8Array(Module['firstData']));
    delete Module['firstData'];
  }
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('first pictures');
    firstDecoded.then(function () { removeRunDependency('first pictures'); });
  });

  // The others come while the game starts and runs, each decoded behind those before it; the game fills their
  // textures as they come. A download that fails, at once or part way, leaves out every picture it had not
  // brought, as damaged ones are left out; the browser itself reports the failed request, and the page says
  // nothing more. The file is read as it comes: an XMLHttpRequest's text in the charset x-user-defined holds
  // each byte as a character of its own, there as soon as the byte is. (A fetch's body read as a stream
  // brought every byte too, but Chromium then reported the request as aborted in one load of three.)
  var request = new XMLHttpRequest();
  request.open('GET', duskmereFiles.laterData);
  request.overrideMimeType('text/plain; charset=x-user-defined');
  var read = duskmereDataReader(function (names) {
    names.forEach(function (name) { coming[name] = true; });
    indexPending = false;
  }, function (name, bytes) {
    delete coming[name];
    decode(name, bytes);
  });
  var readUpTo = 0;
  function readOn() {
    var text = request.status === 200 ? request.responseText : '';
    if (text.length <= readUpTo) return;
    var bytes = new Uint8Array(text.length - readUpTo);
    for (var i = 0; i < bytes.length; ++i) bytes[i] = text.charCodeAt(readUpTo + i) & 0xff;
    readUpTo = text.length;
    read(bytes);
  }
  request.onprogress = readOn;
  var ended = new Promise(function (resolve) {
    request.onloadend = function () {
      readOn();
      coming = {};
      indexPending = false;
      resolve();
    };
  });
  request.send();

  // 2 when the picture at path (as the game names it) is decoded, 1 while it may yet come or is being
  // decoded, 0 when it never will be: missing, not brought by a failed download, or not a picture the browser
  // can read.
  Module['pictureState'] = function (path) {
    return decoded[path] ? 2 : decoding[path] || coming[path] || indexPending ? 1 : 0;
  };

  Module['decodedPicture'] = function (path) {
    return decoded[path];
  };

  return ended;
})();
