// A page's window: the page is no desktop window, has no class or icons to give, and sizes its canvas itself.
#include "platform/Window.h"

void identifyWindow() {}

std::optional<Desktop> desktop()
{
    return std::nullopt;
}

bool windowMaximisedOrFullscreen()
{
    return false;
}
