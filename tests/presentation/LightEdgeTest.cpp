// Measures the light disc's edge in a real frame, drawn with the game's own halo and veil pictures.
#include "gameplay/Creature.h"
#include "shell/Game.h"
#include "support/GlTest.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const std::string realPictures = DUSKMERE_SOURCE_DIR "/images/";
// A plain, fairly light stage: the harder case, since it stands furthest from the veil.
const Rgba grey{170, 170, 170, 255};

// The weights add up to 1, so the result stays within 0 to 255 and the grey of 170 gives 170.
float luminance(Rgba c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class LightEdgeTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        std::map<std::string, Rgba> stages;
        // All nine stage pictures get the same grey, so the scenery itself adds no steps in
        // brightness along a ray.
        for (int kind = 1; kind <= 3; ++kind)
            for (const char* look : {"dark", "source", "full"})
                stages["bg" + std::to_string(kind) + "-" + look + ".png"] = grey;
        useImages(stages, {},
                  {{"overlay.png", realPictures + "overlay.png"},
                   {"background.png", realPictures + "background.png"}});
        creature.x = 0;
        creature.y = 37.5f;
        creature.awake = true;
        creature.wakeTime = 2;
        creature.setGlow(1);
        Game::instance()->tick();
    }
};

} // namespace

TEST_F(LightEdgeTest, TheLightFadesIntoTheVeilAtTheDiscsEdge)
{
    drawGameFrame();
    const int centreX = pixelX(creature.x), centreY = pixelY(creature.y);
    const float edge = 15 * 10.24f;
    const Rgba middle = pixelAt(centreX, centreY);
    const float lit = luminance(middle);

    // Rays every 4.5 degrees meet the 40-sided disc both at its corners and halfway along its sides.
    const int rays = 80;
    float worstStep = 0, veil = 0;
    for (int ray = 0; ray < rays; ++ray) {
        const float angle = ray * 2 * 3.14159265f / rays;
        // Reads the pixel nearest to a point on the current ray, at a radius in pixels from the
        // creature.
        auto sample = [&](float radius) {
            return luminance(pixelAt(static_cast<int>(std::lround(centreX + radius * std::cos(angle))),
                                     static_cast<int>(std::lround(centreY + radius * std::sin(angle)))));
        };
        float previous = sample(edge - 8);
        // Walks 16 steps of one pixel outwards, from 145.6 to 161.6, across the rim at 153.6. A
        // change in either direction counts, and the maximum runs over all rays, so one hard spot
        // decides the result.
        for (int step = -7; step <= 8; ++step) {
            const float here = sample(edge + step);
            worstStep = std::max(worstStep, std::abs(here - previous));
            previous = here;
        }
        // Sums to the mean of the 80 rays, read 24 pixels outside the rim, beyond the stretch
        // where the steps are measured.
        veil += sample(edge + 24) / rays;
    }
    const float contrast = lit - veil;
    RecordProperty("edgeStep", std::to_string(worstStep));
    RecordProperty("litToVeilContrast", std::to_string(contrast));
    RecordProperty("edgeStepOverContrast", std::to_string(worstStep / contrast));
    // The stage is a neutral 170, so neither a higher luminance nor more red than blue can come
    // from its picture.
    EXPECT_GT(lit, luminance(grey)) << "the light brightens the stage at its centre";
    EXPECT_GT(middle.r, middle.b) << "and warms it";
    // With a contrast of 90, for example, no single step may exceed 30. A hard cut from light to
    // veil would take the whole contrast in one or two steps and fail.
    EXPECT_LE(worstStep, contrast / 3) << "the step across the edge is " << worstStep << " of a contrast of "
                                       << contrast << " (" << worstStep / contrast << ")";
}
