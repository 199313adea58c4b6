// Tests of the scaling read from an X11 desktop's resources, as the desktops write them and as they may be
// written wrong.
#include "platform/linux/DesktopScale.h"

#include <gtest/gtest.h>

#include <string>

TEST(DesktopScaleTest, XftDpiOver96From96To480ElseOne)
{
    struct Case {
        const char* resources;
        double scale;
    };
    const Case cases[] = {
        {nullptr, 1},
        {"", 1},
        {"Xft.antialias:\t1\nXft.hinting:\t1\n", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xft.dpi:\t144\n", 1.5},
        {"Xft.dpi:\t192\n", 2},
        {"Xft.dpi: 120", 1.25},
        {"Xft.dpi:144.0  \n", 1.5},
        // Among a desktop's other resources, comments and a longer name that is not the scaling's.
        {"! scaling\nXft.antialias:\t1\nXft.dpix:\t240\nXft.dpi:\t168\nXft.rgba:\trgb\n", 1.75},
        {"Xft.dpi:\t480\n", 5},
        {"Xft.dpi:\t481\n", 1},
        {"Xft.dpi:\t10000\n", 1},
        {"Xft.dpi:\t95\n", 1},
        {"Xft.dpi:\t0\n", 1},
        {"Xft.dpi:\t-192\n", 1},
        {"Xft.dpi:\tlarge\n", 1},
        {"Xft.dpi:\t144abc\n", 1},
        {"Xft.dpi:\t\n", 1},
        {"Xft.dpi:\tnan\n", 1},
        {"Xft.dpi:\tinf\n", 1},
        {"Xft.dpi", 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(scaleFromResources(c.resources), c.scale)
            << (c.resources ? '"' + std::string(c.resources) + '"' : std::string("no resources"));
}
