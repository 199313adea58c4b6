// Tests of picture lists, the picture bank and the splash screens in a real GL context.
#include "presentation/Picture.h"

#include "presentation/PictureBank.h"
#include "presentation/SplashScreens.h"
#include "support/GlTest.h"

#include <GL/gl.h>

namespace {

// Checks picture loading by its results: the numbers of the GL display lists it makes, and the
// pixels read back after those lists are drawn. Pictures from the bank are drawn through
// drawTextured, splash screens through SplashScreens' own methods. SplashScreens is one shared
// object, so the test that swaps its title list and rectangle puts both back before it ends.
void drawTextured(int list)
{
    glEnable(GL_TEXTURE_2D);
    // White leaves a texture's colours as they are, and it is what a list without a texture shows.
    glColor4f(1, 1, 1, 1);
    drawPicture(list, playfieldPlacement);
    glDisable(GL_TEXTURE_2D);
}

const Rgba white{255, 255, 255, 255};

} // namespace

using PictureTest = DrawingTest;

TEST_F(PictureTest, EveryPictureGetsAListAndEachStagesListsAreConsecutive)
{
    const PictureBank& bank = *pictureBank;
    // The array's order is itself under test: two swapped entries would fail the + 1 check below,
    // even though both lists exist.
    const int inLoadOrder[] = {bank.wing,      bank.wing2,   bank.overlay,   bank.bg1Dark, bank.bg1Source,
                               bank.bg1Full,   bank.bg2Dark, bank.bg2Source, bank.bg2Full, bank.bg3Dark,
                               bank.bg3Source, bank.bg3Full, bank.body,      bank.light,   bank.background};
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(glIsList(inLoadOrder[i])) << i;
        if (i > 0) {
            EXPECT_EQ(inLoadOrder[i], inLoadOrder[i - 1] + 1) << i;
        }
    }
    EXPECT_EQ(SplashScreens::instance()->instructionsList, SplashScreens::instance()->titleList + 1);
}

TEST_F(PictureTest, AMissingPictureKeepsItsPlaceAndDrawsAPlainQuad)
{
    useImages({}, {"bg2-source.png"});
    EXPECT_EQ(pictureBank->bg2Source, pictureBank->bg2Dark + 1);
    EXPECT_EQ(pictureBank->bg2Full, pictureBank->bg2Source + 1);

    // The frame starts black, so a white pixel at the window's centre can come only from the quad.
    startFrame({0, 0, 0, 255});
    drawTextured(pictureBank->bg2Source);
    EXPECT_TRUE(near(pixelAt(512, 384), white));
    drawTextured(pictureBank->bg2Full);
    EXPECT_TRUE(near(pixelAt(512, 384), colour("bg2-full.png")));
}

TEST_F(PictureTest, MakePictureListMakesOnceAndReusesAGivenTexture)
{
    // A copy of the bank's number, so the bank stays intact if makePictureList writes to its
    // argument.
    int list = pictureBank->bg1Full;
    int texture = -1;
    makePictureList(list, texture, "./images/bg1-dark.png");
    EXPECT_EQ(list, pictureBank->bg1Full);
    EXPECT_EQ(texture, -1) << "an existing list reads no file";

    int loaded = -1;
    int loadedTexture = -1;
    makePictureList(loaded, loadedTexture, "./images/bg3-full.png");
    int again = -1;
    int given = loadedTexture;
    // Had the missing file been tried, the quad drawn below would be white instead of the colour
    // of bg3-full.png.
    makePictureList(again, given, "./images/no-such-file.png");
    EXPECT_EQ(given, loadedTexture) << "a given texture is used, no file read";
    startFrame();
    drawTextured(again);
    EXPECT_TRUE(near(pixelAt(512, 384), colour("bg3-full.png")));
}

TEST_F(PictureTest, SplashScreensLoadOnceAndFillTheirRectangle)
{
    SplashScreens* splash = SplashScreens::instance();
    const int title = splash->titleList;
    splash->load();
    EXPECT_EQ(splash->titleList, title);
    EXPECT_EQ(splash->left, -50);
    EXPECT_EQ(splash->right, 50);
    EXPECT_EQ(splash->bottom, 0);
    EXPECT_EQ(splash->top, 75);

    startFrame();
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    splash->drawTitle();
    // The window is 1024 by 768 pixels, so the outer points lie four pixels inside its corners
    // (1023 - 4 = 1019, 767 - 4 = 763); a rectangle that stopped short of an edge would miss some
    // of them.
    for (auto [x, y] : {std::pair{4, 4}, {1019, 4}, {512, 384}, {4, 763}, {1019, 763}})
        EXPECT_TRUE(near(pixelAt(x, y), colour("titlescreen.png"))) << x << ", " << y;
    expectRestingState(currentGlState());
    splash->drawInstructions();
    EXPECT_TRUE(near(pixelAt(512, 384), colour("instructions.png")));
    const GlState after = currentGlState();
    expectRestingState(after);
    EXPECT_EQ(after.modelviewDepth, depth);
}

TEST_F(PictureTest, SplashRectanglesUseWholeUnitsAndAreNeverMirrored)
{
    SplashScreens* splash = SplashScreens::instance();
    const int list = splash->titleList;
    writeSplitPng("./images/split.png", 512, 512, {255, 0, 0, 255}, {0, 0, 255, 255});
    // At -1 the list counts as not made, so loadPictureList makes a new one; the real number waits
    // in list.
    splash->titleList = -1;
    loadPictureList(splash->titleList, "./images/split.png");

    struct Case {
        double top, right, bottom, left;
    };
    // 99.7 units wide from x = -49.85 is drawn 99 units wide: from -49.5 to 49.5.
    for (const Case& c : {Case{75, 49.85, 0, -49.85}, Case{0, -49.85, 75, 49.85}}) {
        // The second case swaps top with bottom and left with right, yet the same pixels are
        // expected: red above, blue below.
        splash->setRect(c.top, c.right, c.bottom, c.left);
        startFrame();
        splash->drawTitle();
        EXPECT_TRUE(near(pixelAt(pixelX(-49.1f), 100), {255, 0, 0, 255})) << "top half on top";
        EXPECT_TRUE(near(pixelAt(pixelX(49.1f), 700), {0, 0, 255, 255}));
        // 49.7 lies between the drawn edge at 49.5 and the given one at 49.85, so it stays
        // background white only if the width was cut to whole units.
        EXPECT_TRUE(near(pixelAt(pixelX(-49.7f), 384), white)) << "narrower than 99.7 units";
        EXPECT_TRUE(near(pixelAt(pixelX(49.7f), 384), white));
    }
    splash->setRect(75, 50, 0, -50);
    splash->titleList = list;
}
