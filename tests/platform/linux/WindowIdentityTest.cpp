// Tests of what the game's window tells the desktop: its class and its icons, read back from the X server.
#include "platform/linux/WindowIdentity.h"

#include "platform/desktop/PngTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Xlib's macros (None, Bool) would clash with GoogleTest's own names, so its headers come after it.
#include <GL/glx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The drawing tests' window was opened as the game opens its own.
TEST(WindowIdentityTest, TheWindowCarriesTheGamesClassAndEachIconPixelForPixel)
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    ASSERT_TRUE(display && window);

    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display, window, &hint), 0);
    EXPECT_STREQ(hint.res_name, "duskmere");
    EXPECT_STREQ(hint.res_class, "Duskmere");
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
                                 False, XA_CARDINAL, &type, &format, &count, &left, &data),
              Success);
    ASSERT_TRUE(data);
    // Each 32-bit value comes back in a long, sign-extended where longs are wider.
    const std::vector<unsigned long> icons(reinterpret_cast<unsigned long*>(data),
                                           reinterpret_cast<unsigned long*>(data) + count);
    XFree(data);
    EXPECT_EQ(format, 32);
    EXPECT_EQ(left, 0u);

    std::size_t at = 0;
    for (unsigned size : {48u, 64u, 128u}) {
        ASSERT_LE(at + 2, icons.size()) << "no icon of " << size;
        EXPECT_EQ(icons[at], size);
        EXPECT_EQ(icons[at + 1], size);
        at += 2;
        const std::string path = DUSKMERE_SOURCE_DIR "/data/icons/duskmere-" + std::to_string(size) + ".png";
        const DecodedPng png = decodePng(path.c_str(), 1024);
        ASSERT_EQ(png.pixels.size(), std::size_t(size) * size * 4) << path;
        ASSERT_LE(at + std::size_t(size) * size, icons.size());
        int wrong = 0;
        for (std::size_t i = 0; i < std::size_t(size) * size; ++i) {
            const unsigned char* p = &png.pixels[i * 4];
            const unsigned long argb = (unsigned long)p[3] << 24 | p[0] << 16 | p[1] << 8 | p[2];
            if ((icons[at + i] & 0xffffffffUL) != argb) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "pixels of the " << size << " icon not as 0xAARRGGBB, top row first";
        at += std::size_t(size) * size;
    }
    EXPECT_EQ(at, icons.size());
}
