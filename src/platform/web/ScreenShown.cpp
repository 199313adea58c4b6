// The page hears which screen the game shows (touch_words.js lays its words for touch over some of them).
#include "platform/ScreenShown.h"

#include <emscripten.h>

EM_JS(void, tellPageScreenShown, (const char* screen), { Module.screenShown(UTF8ToString(screen)); });

void tellScreenShown(const char* screen)
{
    tellPageScreenShown(screen);
}
