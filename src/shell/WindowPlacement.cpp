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

bool holds(const ScreenArea& area, int x, int y)
{
    return x >= area.left && x < area.left + area.width && y >= area.top && y < area.top + area.height;
}

// The rectangle two areas share; empty (no width or no height) where they do not overlap.
ScreenArea overlap(const ScreenArea& a, const ScreenArea& b)
{
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    return {left, top, std::max(0, std::min(a.left + a.width, b.left + b.width) - left),
            std::max(0, std::min(a.top + a.height, b.top + b.height) - top)};
}

} // namespace

ScreenArea usableArea(const Desktop& desktop)
{
    const std::vector<ScreenArea>& monitors = desktop.monitors;
    if (monitors.size() < 2) return desktop.usable;
    const auto usualMonitor = std::find_if(monitors.begin(), monitors.end(), [](const ScreenArea& monitor) {
        return holds(monitor, usualPlacement.x, usualPlacement.y);
    });
    const ScreenArea& monitor = usualMonitor != monitors.end() ? *usualMonitor : monitors.front();
    const ScreenArea shared = overlap(desktop.usable, monitor);
    return shared.width > 0 && shared.height > 0 ? shared : monitor;
}

WindowPlacement placeWindow(const std::optional<Desktop>& desktop)
{
    if (!desktop) return usualPlacement;
    const ScreenArea usable = usableArea(*desktop);
    // A scaling of zero, or one that is no number, is no scaling at all: 100 %.
    const double scale = std::isfinite(desktop->scale) && desktop->scale > 0 ? desktop->scale : 1;
    const int decorationsWide = desktop->decorations.left + desktop->decorations.right;
    const int decorationsHigh = desktop->decorations.top + desktop->decorations.bottom;
    // 1024 by 768 in the desktop's units, which is 256 steps of 4 by 3 at 100 %.
    const int steps = static_cast<int>(std::lround(Camera::windowWidth / 4 * scale));
    PixelSize picture{4 * steps, 3 * steps};
    if (picture.width + decorationsWide > usable.width || picture.height + decorationsHigh > usable.height)
        picture =
            Camera::largestPictureWithin(usable.width - decorationsWide, usable.height - decorationsHigh);
    if (picture.width == 0) return usualPlacement;
    return {startWithin(usualPlacement.x, usable.left, usable.width, picture.width + decorationsWide),
            startWithin(usualPlacement.y, usable.top, usable.height, picture.height + decorationsHigh),
            picture.width, picture.height};
}
