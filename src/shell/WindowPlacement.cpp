// Where the game's window opens, and at what size, on the desktop the system describes.
#include "shell/WindowPlacement.h"

#include "presentation/Camera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr WindowPlacement usualPlacement{100, 100, Camera::windowWidth, Camera::windowHeight};

// Where a window of this length starts along one axis of the usable area: where it would start anyway if
// it fits there, else as near that as keeps it inside.
int startWithin(int usual, int areaStart, int areaLength, int length)
{
    return std::max(areaStart, std::min(usual, areaStart + areaLength - length));
}

} // namespace

WindowPlacement placeWindow(const std::optional<Desktop>& desktop)
{
    if (!desktop || !(desktop->scale > 0)) return usualPlacement;
    const ScreenArea& usable = desktop->usable;
    const int decorationsWide = desktop->decorations.left + desktop->decorations.right;
    const int decorationsHigh = desktop->decorations.top + desktop->decorations.bottom;
    // 1024 by 768 in the desktop's units, which is 256 steps of 4 by 3 at 100 %.
    const int steps = static_cast<int>(std::lround(Camera::windowWidth / 4 * desktop->scale));
    PixelSize picture{4 * steps, 3 * steps};
    if (picture.width + decorationsWide > usable.width || picture.height + decorationsHigh > usable.height)
        picture =
            Camera::largestPictureWithin(usable.width - decorationsWide, usable.height - decorationsHigh);
    if (picture.width == 0) return usualPlacement;
    return {startWithin(usualPlacement.x, usable.left, usable.width, picture.width + decorationsWide),
            startWithin(usualPlacement.y, usable.top, usable.height, picture.height + decorationsHigh),
            picture.width, picture.height};
}
