// Frame composition: the splash screens, and in play the veiled stage cut open by the light disc.
#include "presentation/FrameComposition.h"

#include "gameplay/Creature.h"
#include "gameplay/Stage.h"
#include "platform/UnitDisc.h"
#include "presentation/Camera.h"
#include "presentation/Picture.h"
#include "presentation/PictureBank.h"
#include "presentation/SplashScreens.h"

#include <GL/gl.h>

namespace {

constexpr float discSizeFactor = 15;
constexpr float discRevealFactor = 3;
constexpr float haloSizeFactor = 45;
constexpr float haloRevealFactor = 6;

// How much wider the light grows as the veil fades: 1 until the veil starts fading.
float revealWidening(float veilAlpha, float factor)
{
    return veilAlpha < 1 ? (1 - veilAlpha) * factor + 1 : 1;
}

void drawSplash(Screen screen)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (screen == Screen::Title)
        SplashScreens::instance()->drawTitle();
    else
        SplashScreens::instance()->drawInstructions();
}

void clearPlayFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Opens the light disc's stencil span: the awake creature's disc is marked with stencil 1, and the test
// stays on, passing everything, until endLightDisc. The disc writes no colour: painted, it would cover
// the stage, which would then have to be drawn a second time over it, a whole-window layer for nothing.
void beginLightDisc(float veilAlpha)
{
    if (!creature.awake) return;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glPushMatrix();
    glTranslatef(creature.x, creature.y, 0);
    const float radius = creature.glow * discSizeFactor;
    glScalef(radius, radius, 1);
    if (veilAlpha < 1) {
        const float widening = revealWidening(veilAlpha, discRevealFactor);
        glScalef(widening, widening, 1);
    }
    drawUnitDisc();
    glPopMatrix();
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Closes the span beginLightDisc opened.
void endLightDisc()
{
    glDisable(GL_STENCIL_TEST);
}

void drawHalo(float veilAlpha)
{
    // Once the veil has faded the alpha test would reject every fragment of the halo anyway.
    if (veilAlpha <= 0) return;
    beginBlendedPictures(veilAlpha);
    const float side = creature.glow * haloSizeFactor * revealWidening(veilAlpha, haloRevealFactor);
    drawPicture(pictureBank->overlay, {creature.x, creature.y, side, side});
    endBlendedPictures();
}

void veilSleepingCreature()
{
    if (!creature.awake) currentStage->drawVeil(1);
}

void veilOutsideLightDisc(float veilAlpha)
{
    if (!creature.awake) return;
    glStencilFunc(GL_NOTEQUAL, 1, 1);
    currentStage->drawVeil(veilAlpha);
}

} // namespace

void drawFrame(Screen screen)
{
    glPushMatrix();
    Camera::instance()->beginFrame();
    if (screen == Screen::Playing) {
        clearPlayFrame();
        Camera::instance()->apply();
        const float veilAlpha = currentStage->draw();
        beginLightDisc(veilAlpha);
        drawHalo(veilAlpha);
        veilSleepingCreature();
        creature.draw();
        veilOutsideLightDisc(veilAlpha);
        endLightDisc();
    } else {
        drawSplash(screen);
    }
    Camera::instance()->endFrame();
    glPopMatrix();
}
