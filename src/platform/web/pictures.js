// The game's pictures, decoded by the browser as the data file comes in and while the game runs, for the
// game's textures (Pictures.cpp asks through Module.pictureState and Module.decodedPicture).
(function () {
  var decoded = {};
  // The pictures being decoded, or waiting their turn.
  var decoding = {};

  // The pictures are decoded one after another in the order the game loads them (Module.pictureOrder, made
  // at build time from the game's table of picture files), so that each comes as early as it can. Only the
  // first, all that the first frame shows, holds up the start; the others are decoded while the game runs,
  // and the game fills their textures as they come. A picture the browser cannot decode is left out, as a
  // missing one is: the game draws it as a plain quad.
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

  // The packer hands every file over in one go, in its own order; they are decoded in the game's once it has.
  var waiting = null;
  function decodeInGameOrder() {
    var order = Module['pictureOrder'].map(duskmereDataName);
    Object.keys(waiting).forEach(function (name) { if (order.indexOf(name) < 0) order.push(name); });
    order.forEach(function (name) {
      if (name in waiting && name !== order[0]) decode(name, waiting[name]);
    });
    waiting = null;
  }

  Module['preloadPlugins'] = Module['preloadPlugins'] || [];
  Module['preloadPlugins'].push({
    'canHandle': function (name) { return /\.png$/i.test(name); },
    'handle': function (bytes, name, onload) {
      if (!waiting) {
        waiting = {};
        Promise.resolve().then(decodeInGameOrder);
      }
      if (name === duskmereDataName(Module['pictureOrder'][0])) {
        decode(name, bytes).then(function () { onload(bytes); });
      } else {
        waiting[name] = bytes;
        decoding[name] = true;
        onload(bytes);
      }
    }
  });

  // 2 when the picture at path (as the game names it) is decoded, 1 while it is being decoded, 0 when it
  // never will be: missing, or not a picture the browser can read.
  Module['pictureState'] = function (path) {
    var name = duskmereDataName(path);
    return decoded[name] ? 2 : decoding[name] ? 1 : 0;
  };

  Module['decodedPicture'] = function (path) {
    return decoded[duskmereDataName(path)];
  };
})();
