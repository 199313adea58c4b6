// The files the game's script fetches itself once it runs, beside the page and named relative to it, so that
// a page published in a subfolder finds them; and the one reader of the page's data files, which the pictures
// share (index.html downloads the first data file itself, to show how far it has come).
var duskmereFiles = {
  // The pictures the first frame does not wait for, in the order the game loads them.
  laterData: 'duskmere-later.data',
  // The music, fetched once the game has shown its first frame.
  music: 'duskmere-music.mp3'
};

// Reads a data file (src/platform/web/pack_data.py writes them) as its bytes come, chunk by chunk
// (Uint8Arrays) through the function it returns: onIndex(names) once the file's index is in, then
// onFile(name, bytes) for each file as soon as the last of its bytes is.
function duskmereDataReader(onIndex, onFile) {
  // The bytes come in but not yet handed on, the index once read, and the next file it names.
  var pending = new Uint8Array(0);
  var index = null;
  var next = 0;
  return function (chunk) {
    var joined = new Uint8Array(pending.length + chunk.length);
    joined.set(pending);
    joined.set(chunk, pending.length);
    pending = joined;
    if (!index) {
      if (pending.length < 4) return;
      var length = new DataView(pending.buffer).getUint32(0, true);
      if (pending.length < 4 + length) return;
      index = JSON.parse(new TextDecoder().decode(pending.subarray(4, 4 + length)));
      pending = pending.subarray(4 + length);
      onIndex(index.map(function (entry) { return entry[0]; }));
    }
    while (next < index.length && pending.length >= index[next][1]) {
      onFile(index[next][0], pending.slice(0, index[next][1]));
      pending = pending.subarray(index[next][1]);
      ++next;
    }
  };
}
