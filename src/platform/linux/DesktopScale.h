// The scaling the player chose for an X11 desktop, as the desktop tells it to every X11 program.
#pragma once

// The scaling that X resources (as the root window's RESOURCE_MANAGER holds them) give: their Xft.dpi over
// 96, which GNOME, KDE and Xfce write as 96 times the scaling chosen (144 at 150 %, 192 at 200 %). From 96
// to 480 (500 %); anything else, no resources, no Xft.dpi among them or a value that is no number, gives 1.
double scaleFromResources(const char* resources);
