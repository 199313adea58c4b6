// Creature: the glowing winged being the player wakes and guides; it wanders, flies and lights the veil.
#include "gameplay/Creature.h"

#include "gameplay/Geometry.h"
#include "gameplay/Random.h"
#include "gameplay/Stage.h"
#include "presentation/Picture.h"
#include "presentation/PictureBank.h"

#include <GL/gl.h>

#include <cmath>

Creature creature;

namespace {

// A goal counts as reached within 0.1 units; the single-precision 0.01 is what the squares are held to.
constexpr double reachedSquared = 0.01f;

// Draws a wing hinged 0.1 units beside the centre (side -1 left, +1 right), stretched outward by flap.
void drawWing(int list, float side, float flap)
{
    glPushMatrix();
    glTranslatef(side * 0.35f, 0, 0);
    glScalef(0.5f, 1, 1);
    glTranslatef(-side * 0.5f, 0, 0);
    glScalef(flap, 1, 1);
    glTranslatef(side * 0.5f, 0, 0);
    drawPictureList(list);
    glPopMatrix();
}

} // namespace

void Creature::setGlow(float level)
{
    glow = level;
    if (level < 0) glow = 0;
    if (glow > 1) glow = 1;
    speed = 15 + 7.5f * glow;
    jitter = 1 + glow;
}

void Creature::setTarget(float x, float y)
{
    targetX = x;
    targetY = y;
    waypointX = -1;
    waypointY = -1;
}

void Creature::resetTimers()
{
    age = 0;
    wakeTime = 0;
}

void Creature::update(float dt)
{
    age += dt;
    if (awake && wakeTime <= 1) {
        wakeTime += dt;
        setGlow(wakeTime);
    }

    bool moves = true;
    float goalX = targetX;
    float goalY = targetY;
    if (waypointY > 0) {
        if (distanceSquared(x, y, waypointX, waypointY) < reachedSquared) {
            waypointX = randomAround(targetX, 10);
            waypointY = randomAround(targetY, 10);
        }
        goalX = waypointX;
        goalY = waypointY;
    } else if (distanceSquared(x, y, targetX, targetY) <= reachedSquared) {
        // At the target: pick a first wander point and set off toward it from the next update.
        waypointX = randomAround(targetX, 15);
        waypointY = randomAround(targetY, 15);
        moves = false;
    }

    if (moves) {
        float dx = goalX - x;
        float dy = goalY - y;
        float dz = 0;
        normalize3(dx, dy, dz);
        dx = randomAround(dx, jitter);
        dy = randomAround(dy, jitter);
        scale3(dx, dy, dz, dt * speed);
        x += dx;
        y += dy;
    }
    currentStage->checkArrival(x, y);
}

void Creature::draw() const
{
    beginBlendedPictures(0.06f + 0.4f * glow);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(x, y, 0);
    glScalef(10, 10, 1);
    glRotatef(heading, 0, 0, 1);

    const float flap = static_cast<float>(std::sin((glow + 1) * age * 10) * 0.4f + 0.6f);
    drawWing(pictureBank->wing2, 1, flap);
    drawWing(pictureBank->wing, -1, flap);

    glColor4f(1, 1, 1, 0.06f + 0.7f * glow);
    glPushMatrix();
    glTranslatef(0, -0.2f, 0);
    glScalef(1.2f, 1.5f, 1);
    drawPictureList(pictureBank->body);
    glPopMatrix();

    glColor4f(1, 1, 1, glow);
    glPushMatrix();
    glScalef(1, 1.4f, 0);
    drawPictureList(pictureBank->light);
    glPopMatrix();

    glPopMatrix();
    endBlendedPictures();
}
