// Stage: one of the three scenes, its hidden light source, and the two cross-fades that reveal it.
#include "gameplay/Stage.h"

#include "gameplay/Geometry.h"
#include "presentation/Picture.h"
#include "presentation/PictureBank.h"

#include <GL/gl.h>

Stage* currentStage = nullptr;

namespace {

struct SourcePoint {
    float x;
    float y;
};

// Where each scene hides its light, in playfield units.
constexpr SourcePoint sourcePoints[] = {
    {-14.35546875f, 63.57421875f}, {5.37109375f, 54.98046875f}, {12.3046875f, 21.58203125f}};

constexpr double arrivalRadiusSquared = 25;

bool isKind(int kind)
{
    return kind >= 1 && kind <= 3;
}

// The picture of a kind at a phase: dark (0), source (1) or full (2); -1 for anything else.
int pictureFor(int kind, int phase)
{
    if (!pictureBank || !isKind(kind) || phase < 0 || phase > 2) return -1;
    const int* pictures[3][3] = {{&pictureBank->bg1Dark, &pictureBank->bg1Source, &pictureBank->bg1Full},
                                 {&pictureBank->bg2Dark, &pictureBank->bg2Source, &pictureBank->bg2Full},
                                 {&pictureBank->bg3Dark, &pictureBank->bg3Source, &pictureBank->bg3Full}};
    return *pictures[kind - 1][phase];
}

void drawOverPlayfield(int list)
{
    if (list >= 0) drawPicture(list, playfieldPlacement);
}

} // namespace

Stage::Stage(int kind)
    : kind(kind), sourceX(isKind(kind) ? sourcePoints[kind - 1].x : 0),
      sourceY(isKind(kind) ? sourcePoints[kind - 1].y : 0)
{
}

void Stage::update(float dt)
{
    if (activated) revealTime += dt;
}

void Stage::checkArrival(float x, float y)
{
    if (!activated && distanceSquared(x, y, sourceX, sourceY) < arrivalRadiusSquared) activated = true;
}

bool Stage::isComplete() const
{
    return activated && revealTime >= completeSeconds;
}

int Stage::currentPicture() const
{
    if (phase != 0 && phase != 1) return -1;
    return pictureFor(kind, phase);
}

float Stage::draw()
{
    beginBlendedPictures(1);
    float progress = 0;
    if (!activated) {
        drawOverPlayfield(currentPicture());
    } else {
        float nextAlpha = revealTime / sourceFadeSeconds;
        if (revealTime >= sourceFadeSeconds) {
            phase = 1;
            progress = (revealTime - sourceFadeSeconds) / fullFadeSeconds;
            nextAlpha = progress;
        }
        drawOverPlayfield(currentPicture());
        glColor4f(1, 1, 1, nextAlpha);
        drawOverPlayfield(pictureFor(kind, phase + 1));
    }
    endBlendedPictures();
    return 1 - progress;
}

void Stage::drawVeil(float alpha) const
{
    // A faded veil would have every fragment rejected by the alpha test: skip the whole-window layer.
    if (alpha <= 0) return;
    beginBlendedPictures(alpha);
    if (pictureBank) drawOverPlayfield(pictureBank->background);
    endBlendedPictures();
}
