// Tests of how the game ends: Escape, and the press after the third stage's reveal, close the window.
#include "gameplay/Stage.h"
#include "shell/Callbacks.h"
#include "shell/GameState.h"
#include "shell/PlayRules.h"
#include "support/GlTest.h"

#include <GL/freeglut.h>

namespace {

int closes = 0;

void countClose()
{
    ++closes;
}

void noDisplay() {}

// Runs action with a window of its own current, and reports whether that window was closed.
template <typename Action> bool closesItsWindow(Action action)
{
    const int gameWindow = glutGetWindow();
    const int window = glutCreateWindow("closing");
    glutDisplayFunc(noDisplay);
    glutCloseFunc(countClose);
    closes = 0;
    action();
    for (int i = 0; i < 5; ++i)
        glutMainLoopEvent();
    const bool closed = closes == 1;
    if (!closed) {
        glutDestroyWindow(window);
        for (int i = 0; i < 5; ++i)
            glutMainLoopEvent();
    }
    glutSetWindow(gameWindow);
    return closed;
}

} // namespace

using GameEndTest = DrawingTest;

TEST_F(GameEndTest, EscapeClosesTheWindowOnEveryScreen)
{
    for (GameState state : {GameState::Title, GameState::Instructions, GameState::Playing}) {
        gameState = state;
        EXPECT_TRUE(closesItsWindow([] { onKey(27, 0, 0); }));
    }
    EXPECT_FALSE(closesItsWindow([] { onKey('q', 0, 0); }));
}

TEST_F(GameEndTest, ThePressAfterTheThirdRevealEndsTheGameAndKeepsTheStage)
{
    delete currentStage;
    currentStage = new Stage(3);
    Stage* third = currentStage;
    currentStage->activated = true;
    currentStage->revealTime = 1.4f;
    EXPECT_FALSE(closesItsWindow([] { handlePlayClick(0, 0, true, false); }));
    currentStage->revealTime = 1.5f;
    EXPECT_TRUE(closesItsWindow([] { handlePlayClick(0, 0, true, false); }));
    EXPECT_EQ(currentStage, third);
    EXPECT_EQ(currentStage->kind, 3);
}
