// GLUT's numbers for what the page hands the game (Toolkit.cpp's duskmereButton and duskmereSpecialKey), as
// freeglut numbers them. The page's scripts send them from here, and the browser tests read them from here.
var duskmereGlut = {
  // The mouse's buttons; a turn of the wheel up or down is a press of 3 or 4, as in freeglut.
  leftButton: 0, middleButton: 1, rightButton: 2, wheelUp: 3, wheelDown: 4,
  // A button's state.
  down: 0, up: 1,
  // The special keys, by the browser's names for them (KeyboardEvent.key). Shift, Control and Alt on the
  // right of the keyboard have the next number.
  keys: { F1: 1, F2: 2, F3: 3, F4: 4, F5: 5, F6: 6, F7: 7, F8: 8, F9: 9, F10: 10, F11: 11, F12: 12,
          ArrowLeft: 100, ArrowUp: 101, ArrowRight: 102, ArrowDown: 103, PageUp: 104, PageDown: 105, Home: 106,
          End: 107, Insert: 108, Shift: 112, Control: 114, Alt: 116 }
};
