// The drawing tests' world: the game's real window under X, its fixture pictures, and pixel read-back.
#pragma once

#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// The clock the game reads during drawing tests; tests move it by hand.
extern std::uint32_t testClockMs;

// What the drawing operations promise to leave behind them.
struct GlState {
    bool texture;
    bool blend;
    bool alphaTest;
    bool stencilTest;
    float colour[4];
    int modelviewDepth;
    int matrixMode;
};
GlState currentGlState();
// Texturing, blending, the alpha test and the stencil test off, colour opaque white, modelview selected,
// and the modelview stack as deep as it was when the game had just been set up.
void expectRestingState(const GlState& state);

// Clears colour, depth and stencil, the colour to background (the clear colour goes back to white after),
// and loads the camera's view, as a play frame starts.
void startFrame(Rgba background = {255, 255, 255, 255});
// A frame as the game runs it, short of the swap: advance, then draw. Unless the test moves the clock, no
// time passes, so nothing moves and no timer runs.
void drawGameFrame();
// The back buffer's colour at window pixel (x, y), origin top-left, read before any swap.
Rgba pixelAt(int x, int y);
// The window pixel showing a playfield point.
int pixelX(float playfieldX);
int pixelY(float playfieldY);
// Colours within a small tolerance per channel (alpha ignored).
::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 3);
// (1 - a) * under + a * over, channel by channel.
Rgba blend(Rgba under, Rgba over, float a);

// Each drawing test starts in play on stage 1 with a fresh picture bank from flat fixture pictures and the
// creature asleep at the centre.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Rebuilds the picture bank from fixture pictures with these colours, missing files or copied files.
    void useImages(const std::map<std::string, Rgba>& overrides, const std::set<std::string>& missing = {},
                   const std::map<std::string, std::string>& copies = {});
    static Rgba colour(const std::string& name) { return FixtureImages::defaultColour(name); }

    std::unique_ptr<FixtureImages> images;
};
