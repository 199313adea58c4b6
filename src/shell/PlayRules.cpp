// The rules of play: what a click and a key do to the creature, the stage and the game.
#include "shell/PlayRules.h"

#include "gameplay/Creature.h"
#include "gameplay/Helpers.h"
#include "gameplay/Stage.h"
#include "shell/GameState.h"

#include <GL/freeglut.h>

namespace {

constexpr double wakeRadiusSquared = 100;
constexpr unsigned char escapeKey = 27;
constexpr float glowStep = 0.1f;

// A new stage finds the creature asleep and dim at a random point, away from the playfield's edges.
void restCreatureForNewStage()
{
    creature.setGlow(0);
    const float newY = randomBetween(5, 70);
    const float newX = randomBetween(-45, 45);
    creature.x = newX;
    creature.y = newY;
    creature.setTarget(newX, newY);
    creature.awake = false;
    creature.resetTimers();
}

void moveOnFromCompleteStage()
{
    if (currentStage->kind == 3) {
        endGame();
        return;
    }
    const int nextKind = currentStage->kind + 1;
    delete currentStage;
    currentStage = new Stage(nextKind);
    restCreatureForNewStage();
}

} // namespace

void handlePlayClick(float worldX, float worldY, bool leftPressed, bool rightPressed)
{
    if (gameState != GameState::Playing) return;
    if (leftPressed) {
        if (!creature.awake) {
            // A waking press sets no target: the creature wakes where it hovers.
            if (distanceSquared(creature.x, creature.y, worldX, worldY) < wakeRadiusSquared)
                creature.awake = true;
        } else {
            creature.setTarget(worldX, worldY);
        }
        if (currentStage->isComplete()) moveOnFromCompleteStage();
    }
    if (rightPressed) currentStage->activated = true;
}

void handleKey(unsigned char key)
{
    if (key == escapeKey) endGame();
}

void handleSpecialKey(int key)
{
    if (key == GLUT_KEY_UP) creature.setGlow(creature.glow + glowStep);
    if (key == GLUT_KEY_DOWN) creature.setGlow(creature.glow - glowStep);
}

void endGame()
{
    // Once the window is gone there is nothing left to destroy, and freeglut would abort on window 0.
    if (const int window = glutGetWindow()) glutDestroyWindow(window);
}
