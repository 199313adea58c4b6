// Tests of where the game's window opens, and at what size, on desktops of every kind.
#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// openbox's decorations here: a one-pixel border and a 20-pixel title bar above, a 5-pixel handle below.
constexpr Decorations openbox{1, 1, 20, 5};
// Windows' title bar and borders at 150 %, as AdjustWindowRectEx gives them.
constexpr Decorations windows150{11, 11, 45, 11};

struct Case {
    std::string desktop;
    std::optional<Desktop> given;
    WindowPlacement expected;
};

} // namespace

TEST(WindowPlacementTest, TheUsualWindowWhereTheScreenHoldsItElseTheLargestPictureThatFitsInside)
{
    const Case cases[] = {
        {"nothing told (a page, or X11 before the window exists)", std::nullopt, {100, 100, 1024, 768}},
        {"1280 by 1024 without a window manager", Desktop{{0, 0, 1280, 1024}, {}, 1}, {100, 100, 1024, 768}},
        {"1280 by 1024 with a 40-pixel panel", Desktop{{0, 0, 1280, 984}, openbox, 1}, {100, 100, 1024, 768}},
        {"a panel on the left", Desktop{{120, 0, 1160, 1024}, openbox, 1}, {120, 100, 1024, 768}},
        {"room for the window, but not at (100, 100)",
         Desktop{{0, 0, 1100, 860}, openbox, 1},
         {74, 67, 1024, 768}},
        {"1366 by 768 with the panel", Desktop{{0, 0, 1366, 728}, openbox, 1}, {100, 1, 936, 702}},
        {"1280 by 720 with the panel", Desktop{{0, 0, 1280, 680}, openbox, 1}, {100, 1, 872, 654}},
        {"1024 by 600 with the panel", Desktop{{0, 0, 1024, 560}, openbox, 1}, {100, 1, 712, 534}},
        {"a second screen's area, right of the first",
         Desktop{{1920, 0, 1366, 728}, openbox, 1},
         {1920, 1, 936, 702}},
        {"125 % on 2560 by 1440", Desktop{{0, 0, 2560, 1400}, windows150, 1.25}, {100, 100, 1280, 960}},
        {"150 % on 2560 by 1440", Desktop{{0, 0, 2560, 1400}, windows150, 1.5}, {100, 100, 1536, 1152}},
        {"150 % on 1920 by 1080 with the taskbar",
         Desktop{{0, 0, 1920, 1040}, windows150, 1.5},
         {100, 0, 1312, 984}},
        {"an area too small for any picture", Desktop{{0, 0, 10, 10}, openbox, 1}, {100, 100, 1024, 768}},
        {"no scaling at all", Desktop{{0, 0, 1920, 1080}, {}, 0}, {100, 100, 1024, 768}},
        {"a scaling that is no number", Desktop{{0, 0, 1920, 1080}, {}, std::nan("")}, {100, 100, 1024, 768}},
    };
    for (const Case& c : cases) {
        const WindowPlacement placed = placeWindow(c.given);
        EXPECT_EQ(placed.x, c.expected.x) << c.desktop;
        EXPECT_EQ(placed.y, c.expected.y) << c.desktop;
        EXPECT_EQ(placed.width, c.expected.width) << c.desktop;
        EXPECT_EQ(placed.height, c.expected.height) << c.desktop;
        if (c.given && placed.width != 1024) {
            EXPECT_EQ(placed.width * 3, placed.height * 4) << c.desktop << ": not 4:3";
            const ScreenArea& area = c.given->usable;
            const Decorations& d = c.given->decorations;
            EXPECT_GE(placed.x, area.left) << c.desktop;
            EXPECT_GE(placed.y, area.top) << c.desktop;
            EXPECT_LE(placed.x + d.left + placed.width + d.right, area.left + area.width) << c.desktop;
            EXPECT_LE(placed.y + d.top + placed.height + d.bottom, area.top + area.height) << c.desktop;
        }
    }
}
