// The one rule for the names of the data file's files, which the pictures and the sound share: the game names
// them from its working folder ("./images/x.png"), the data file from its root ("/images/x.png").
function duskmereDataName(path) {
  return '/' + path.replace(/^\.?\//, '');
}
