// A desktop window shows the game's frames alone: no one else hears which screen they show.
#include "platform/ScreenShown.h"

void tellScreenShown(const char*) {}
