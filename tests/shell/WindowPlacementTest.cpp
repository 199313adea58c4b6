// Tests of where the game's window opens, and at what size, on desktops of every kind.
#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// openbox's decorations here: a one-pixel border and a 20-pixel title bar above, a 5-pixel handle below.
constexpr Decorations openbox{1, 1, 20, 5};
// Windows' title bar and borders at 150 %, as AdjustWindowRectEx gives them.
constexpr Decorations windows150{11, 11, 45, 11};
// A 1366 by 768 laptop screen at the desktop's top-left corner.
constexpr ScreenArea laptop{0, 0, 1366, 768};

// Runs tables of made-up desktops through placeWindow and usableArea and compares the results
// field by field, with the row's description in the failure message. usableArea narrows a desktop
// to the part where the window may go, and placeWindow fits the window into such an area, so the
// second table pins down the rule that the multi-monitor rows of the first rely on. In a
// placement, x and y are the outer corner with the decorations, while width and height are those
// of the picture alone.
struct Case {
    std::string desktop;
    std::optional<Desktop> given;
    WindowPlacement expected;
};

} // namespace

TEST(WindowPlacementTest, TheUsualWindowWhereTheScreenHoldsItElseTheLargestPictureThatFitsInside)
{
    // The laptop with a panel shows the sum: 728 - 20 - 5 leaves 703 pixels of height, the largest
    // multiple of 3 is 702, and 702 / 3 * 4 gives a width of 936. The window is then 727 high with
    // its decorations, so y can be at most 1, while x stays at the usual 100. A desktop scaling
    // multiplies the wanted 1024 by 768 first, so 150 % asks for 1536 by 1152, and shrinking
    // starts only if that does not fit.
    const Case cases[] = {
        {"nothing told (a page, or X11 before the window exists)", std::nullopt, {100, 100, 1024, 768}},
        {"1280 by 1024 without a window manager", Desktop{{0, 0, 1280, 1024}, {}, {}}, {100, 100, 1024, 768}},
        {"1280 by 1024 with a 40-pixel panel",
         Desktop{{0, 0, 1280, 984}, {}, openbox},
         {100, 100, 1024, 768}},
        {"a panel on the left", Desktop{{120, 0, 1160, 1024}, {}, openbox}, {120, 100, 1024, 768}},
        {"room for the window, but not at (100, 100)",
         Desktop{{0, 0, 1100, 860}, {}, openbox},
         {74, 67, 1024, 768}},
        {"1366 by 768 with the panel", Desktop{{0, 0, 1366, 728}, {}, openbox}, {100, 1, 936, 702}},
        {"1280 by 720 with the panel", Desktop{{0, 0, 1280, 680}, {}, openbox}, {100, 1, 872, 654}},
        {"1024 by 600 with the panel", Desktop{{0, 0, 1024, 560}, {}, openbox}, {100, 1, 712, 534}},
        {"a second screen's area, right of the first",
         Desktop{{1920, 0, 1366, 728}, {}, openbox},
         {1920, 1, 936, 702}},
        {"125 % on 2560 by 1440",
         Desktop{{0, 0, 2560, 1400}, {}, windows150, true, 1.25},
         {100, 100, 1280, 960}},
        {"150 % on 2560 by 1440",
         Desktop{{0, 0, 2560, 1400}, {}, windows150, true, 1.5},
         {100, 100, 1536, 1152}},
        {"150 % on 1920 by 1080 with the taskbar",
         Desktop{{0, 0, 1920, 1040}, {}, windows150, true, 1.5},
         {100, 0, 1312, 984}},
        {"an area too small for any picture", Desktop{{0, 0, 10, 10}, {}, openbox}, {100, 100, 1024, 768}},
        {"no scaling at all", Desktop{{0, 0, 1920, 1080}, {}, {}, true, 0}, {100, 100, 1024, 768}},
        {"a scaling that is no number",
         Desktop{{0, 0, 1920, 1080}, {}, {}, true, std::nan("")},
         {100, 100, 1024, 768}},
        // A scaling the system got wrong is 100 %: the window is still fitted.
        {"1366 by 768 with the panel, at a scaling of zero",
         Desktop{{0, 0, 1366, 728}, {}, openbox, true, 0},
         {100, 1, 936, 702}},
        {"1366 by 768 with the panel, at a scaling that is no number",
         Desktop{{0, 0, 1366, 728}, {}, openbox, true, std::nan("")},
         {100, 1, 936, 702}},
        {"1366 by 768 with the panel, at an endless scaling",
         Desktop{{0, 0, 1366, 728}, {}, openbox, true, HUGE_VAL},
         {100, 1, 936, 702}},
        {"200 % on 3840 by 2160", Desktop{{0, 0, 3840, 2160}, {}, openbox, true, 2}, {100, 100, 2048, 1536}},
        {"150 % on 1920 by 1080 with the panel",
         Desktop{{0, 0, 1920, 1040}, {}, openbox, true, 1.5},
         {100, 1, 1352, 1014}},
        {"a laptop with a larger monitor on its right, the laptop first, one work area over both",
         Desktop{{0, 0, 3286, 1080}, {laptop, {1366, 0, 1920, 1080}}, openbox},
         {100, 2, 988, 741}},
        {"the same two monitors, the larger one first",
         Desktop{{0, 0, 3286, 1080}, {{0, 0, 1920, 1080}, {1920, 0, 1366, 768}}, openbox},
         {100, 100, 1024, 768}},
        {"the laptop first at 150 %",
         Desktop{{0, 0, 3286, 1080}, {laptop, {1366, 0, 1920, 1080}}, openbox, true, 1.5},
         {100, 2, 988, 741}},
    };
    for (const Case& c : cases) {
        const WindowPlacement placed = placeWindow(c.given);
        EXPECT_EQ(placed.x, c.expected.x) << c.desktop;
        EXPECT_EQ(placed.y, c.expected.y) << c.desktop;
        EXPECT_EQ(placed.width, c.expected.width) << c.desktop;
        EXPECT_EQ(placed.height, c.expected.height) << c.desktop;
        // Skips the rows that keep the usual size, since among them is the 10 by 10 area, where
        // the fallback window cannot lie inside, and the row with no desktop to compare with.
        if (c.given && placed.width != 1024) {
            // Multiplying crosswise keeps the check in whole numbers: 936 * 3 and 702 * 4 are both
            // 2808.
            EXPECT_EQ(placed.width * 3, placed.height * 4) << c.desktop << ": not 4:3";
            const ScreenArea area = usableArea(*c.given);
            const Decorations& d = c.given->decorations;
            EXPECT_GE(placed.x, area.left) << c.desktop;
            EXPECT_GE(placed.y, area.top) << c.desktop;
            // The picture's width is framed by both borders: 100 + 1 + 936 + 1 = 1038, well within
            // 1366.
            EXPECT_LE(placed.x + d.left + placed.width + d.right, area.left + area.width) << c.desktop;
            // This is the tight direction: on the laptop with a panel 1 + 20 + 702 + 5 = 728,
            // exactly the area's lower edge.
            EXPECT_LE(placed.y + d.top + placed.height + d.bottom, area.top + area.height) << c.desktop;
        }
    }
}

namespace {

// The monitors stand in the order the system lists them, which matters: the first is the fallback
// when none holds the usual place.
struct AreaCase {
    std::string desktop;
    ScreenArea workArea;
    std::vector<ScreenArea> monitors;
    ScreenArea expected;
};

} // namespace

// The monitor containing the point (100, 100) is chosen, and the result is its overlap with the
// work area, or the whole monitor if they do not overlap. With no monitor or just one listed, the
// work area is returned unchanged, even where it is larger than that monitor.
TEST(WindowPlacementTest, TheUsableAreaIsTheWorkAreaOnTheMonitorThatHoldsTheUsualPlace)
{
    // Begins at x = 1366, exactly where the laptop's screen ends, so the two touch without sharing
    // a pixel.
    const ScreenArea monitor{1366, 0, 1920, 1080};
    // With a panel on the left, the work area starts at 48 and the laptop ends at 1366, which
    // leaves 1318 columns. The last two rows test the edge: a monitor 101 wide covers columns 0 to
    // 100 and so holds the usual place, while one 100 wide ends at column 99 and leaves it to its
    // neighbour.
    const AreaCase cases[] = {
        {"no monitors listed", {0, 0, 3286, 1080}, {}, {0, 0, 3286, 1080}},
        {"one monitor, even one smaller than the work area",
         {0, 0, 1366, 728},
         {{0, 0, 1000, 700}},
         {0, 0, 1366, 728}},
        {"the laptop first, one work area over both", {0, 0, 3286, 1080}, {laptop, monitor}, laptop},
        {"the larger monitor first, the laptop on its right",
         {0, 0, 3286, 1080},
         {{0, 0, 1920, 1080}, {1920, 0, 1366, 768}},
         {0, 0, 1920, 1080}},
        {"the usual place on the monitor listed second", {0, 0, 3286, 1080}, {monitor, laptop}, laptop},
        {"the usual place on no monitor: the first one listed",
         {0, 0, 3286, 1080},
         {{1366, 0, 1920, 1080}, {0, 200, 1366, 768}},
         {1366, 0, 1920, 1080}},
        {"a panel at the bottom of the larger monitor", {0, 0, 3286, 1040}, {laptop, monitor}, laptop},
        {"a panel on the laptop's left", {48, 0, 3238, 1080}, {laptop, monitor}, {48, 0, 1318, 768}},
        {"the work area only on the other monitor: the whole monitor", monitor, {laptop, monitor}, laptop},
        {"the work area beside the monitor, touching its edge",
         {1366, 0, 1920, 1080},
         {laptop, monitor},
         laptop},
        {"the usual place on the monitor's last column",
         {0, 0, 3286, 1080},
         {{0, 0, 101, 768}, monitor},
         {0, 0, 101, 768}},
        {"the usual place just past the monitor's right edge",
         {0, 0, 3286, 1080},
         {{1366, 0, 1920, 1080}, {0, 0, 100, 768}, {100, 0, 1266, 768}},
         {100, 0, 1266, 768}},
    };
    for (const AreaCase& c : cases) {
        // The expected areas make no allowance for the decorations; subtracting them is left to
        // placeWindow.
        const ScreenArea area = usableArea(Desktop{c.workArea, c.monitors, openbox});
        EXPECT_EQ(area.left, c.expected.left) << c.desktop;
        EXPECT_EQ(area.top, c.expected.top) << c.desktop;
        EXPECT_EQ(area.width, c.expected.width) << c.desktop;
        EXPECT_EQ(area.height, c.expected.height) << c.desktop;
    }
}
