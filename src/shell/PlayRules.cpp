// The rules of play: what a click and a key do to the creature, the stage and the game.
#include "shell/PlayRules.h"

#include "gameplay/Creature.h"
#include "gameplay/Geometry.h"
#include "gameplay/Random.h"
#include "gameplay/Stage.h"
#include "shell/GameState.h"

namespace {

constexpr double wakeRadiusSquared = 100;
constexpr float glowStep = 0.1f;

GameEnd gameEnd = nullptr;

void endGame()
{
    if (gameEnd) gameEnd();
}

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

void setGameEnd(GameEnd end)
{
    gameEnd = end;
}

void raiseGlow()
{
    creature.setGlow(creature.glow + glowStep);
}

void lowerGlow()
{
    creature.setGlow(creature.glow - glowStep);
}
