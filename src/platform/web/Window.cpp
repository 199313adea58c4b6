// A page's window identity: the page is no desktop window, and has no class or icons to give.
#include "platform/Window.h"

void identifyWindow() {}
