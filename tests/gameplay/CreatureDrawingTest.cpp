// Tests of how the creature is drawn: its wings, body and light, and the state it leaves.
#include "gameplay/Creature.h"
#include "support/GlTest.h"

namespace {

const Rgba black{0, 0, 0, 255};
const Rgba white{255, 255, 255, 255};

class CreatureDrawingTest : public DrawingTest {
protected:
    void drawCreature()
    {
        startFrame(black);
        creature.draw();
    }
};

} // namespace

TEST_F(CreatureDrawingTest, WingsAreHingedBesideTheBodyAndStretchWithTheFlap)
{
    // Right wing red, left wing green: each sits on its own side and neither is mirrored away.
    useImages({{"wing2.png", {255, 0, 0, 255}}, {"wing.png", {0, 255, 0, 255}}});
    creature.x = 0;
    creature.y = 37.5f;
    const int row = pixelY(37.5f);
    struct Case {
        float glow;
        float age;
        float wingWidth;
    };
    // At age 0 the flap is 0.6 (3 units wide); at its widest, 1 (5 units). A bright creature flaps twice
    // as fast, so it spreads its wings fully in half the time.
    const float quarterTurn = 3.14159265f / 20;
    for (const Case& c :
         {Case{0, 0, 3}, Case{1, 0, 3}, Case{0, quarterTurn, 5}, Case{1, quarterTurn / 2, 5}}) {
        creature.setGlow(c.glow);
        creature.age = c.age;
        drawCreature();
        const float alpha = 0.06f + 0.4f * c.glow;
        EXPECT_TRUE(
            near(pixelAt(pixelX(1 + c.wingWidth - 0.3f), row), blend(black, {255, 0, 0, 255}, alpha)));
        EXPECT_TRUE(near(pixelAt(pixelX(1.3f), row), blend(black, {255, 0, 0, 255}, alpha)));
        EXPECT_TRUE(near(pixelAt(pixelX(1 + c.wingWidth + 0.3f), row), black));
        EXPECT_TRUE(
            near(pixelAt(pixelX(-1 - c.wingWidth + 0.3f), row), blend(black, {0, 255, 0, 255}, alpha)));
        EXPECT_TRUE(near(pixelAt(pixelX(-1 - c.wingWidth - 0.3f), row), black));
        EXPECT_TRUE(near(pixelAt(pixelX(0), row), black)) << "the wings leave the middle to the body";
        expectRestingState(currentGlState());
    }
}

TEST_F(CreatureDrawingTest, BodyAndLightFollowTheGlow)
{
    useImages({{"body.png", {0, 0, 255, 255}}, {"light.png", white}});
    creature.x = -20;
    creature.y = 30;
    creature.setGlow(0);
    drawCreature();
    // The body, 12 by 15 units centred 2 below the creature, shows faintly; the light not at all.
    EXPECT_TRUE(near(pixelAt(pixelX(-20), pixelY(23)), blend(black, {0, 0, 255, 255}, 0.06f)));
    EXPECT_TRUE(near(pixelAt(pixelX(-20), pixelY(36.5f)), black));

    creature.setGlow(1);
    drawCreature();
    EXPECT_TRUE(near(pixelAt(pixelX(-20), pixelY(36.5f)), white)) << "the light is 14 units tall";
    EXPECT_TRUE(near(pixelAt(pixelX(-20), pixelY(37.5f)), black));
    EXPECT_TRUE(near(pixelAt(pixelX(-20 + 5.5f), pixelY(30)), blend(black, {0, 0, 255, 255}, 0.76f)))
        << "beside the 10-unit-wide light, only the body";
    expectRestingState(currentGlState());
}
