// Made by tools/make_art.py with the title picture: where and how it writes its line for a
// mouse, in the picture's pixels, for the words the page lays over it on a touch screen
// (touch_words.js).
var duskmereTitleLine = {"width": 1024, "height": 768, "text": "click to continue", "font": "Lato", "size": 26, "x": 512, "baseline": 318, "ink": [418, 298, 606, 319], "colour": "#faf7ff", "glow": "#8c99ff", "behind": "#2b2536"};
