// The words a touch screen needs over the game's pictures, which speak of clicks: "tap to continue" over the
// title's "click to continue", in its place and style (title_line.js, made with the title picture), and the
// instructions for touch over the instructions' picture. Each shows only on a touch screen (input.js finds
// one out) and while the game shows its screen, as the game tells the page (Module.screenShown).
// Neither takes a pointer: a tap goes through them to the game.
var duskmereTouchWords = (function () {
  var help = document.getElementById('touch-help');
  var hint = document.getElementById('tap-hint');
  var baseline = hint.querySelector('.baseline');
  var line = duskmereTitleLine;
  var touchScreen = false;
  var shown = '';

  // In the title's pixels as shares of the canvas, and sized in the canvas's height (#screen is a size
  // container), so that it scales with the canvas; at least as wide as the title's line, which it covers in
  // the colour around it.
  hint.style.left = (100 * line.x / line.width) + '%';
  hint.style.top = (100 * line.baseline / line.height) + '%';
  hint.style.width = (100 * (line.ink[2] - line.ink[0]) / line.width) + '%';
  hint.style.fontSize = (100 * line.size / line.height) + 'cqh';
  hint.style.fontFamily = line.font + ', "Helvetica Neue", Arial, sans-serif';
  hint.style.color = line.colour;
  hint.style.setProperty('--glow', line.glow);
  hint.style.setProperty('--behind', line.behind);

  // The words' baseline on the line's: the hint's top is at the line's baseline, and it is raised by as much
  // as its own baseline lies below its top, which depends on the font the browser found. Measured in em, it
  // holds at any size.
  function placeBaseline() {
    if (hint.hidden) return;
    var below = baseline.getBoundingClientRect().top - hint.getBoundingClientRect().top;
    var em = parseFloat(getComputedStyle(hint).fontSize);
    hint.style.marginTop = (-below / em) + 'em';
  }
  if (document.fonts) document.fonts.addEventListener('loadingdone', placeBaseline);

  function update() {
    help.hidden = !(touchScreen && shown === 'instructions');
    hint.hidden = !(touchScreen && shown === 'title');
    placeBaseline();
  }

  // screen: the screen the game's latest frame showed ("title", "instructions" or "playing"); told only when
  // it changes.
  Module['screenShown'] = function (screen) {
    shown = screen;
    update();
  };

  return {
    touchScreen: function () {
      touchScreen = true;
      update();
    }
  };
})();
