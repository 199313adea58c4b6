// Game: one-time setup, the frame clock, the update step, and the order of a frame.
#include "shell/Game.h"

#include "audio/MusicPlayer.h"
#include "gameplay/Creature.h"
#include "gameplay/Stage.h"
#include "platform/ScreenShown.h"
#include "platform/Threads.h"
#include "presentation/DrawingState.h"
#include "presentation/FrameComposition.h"
#include "presentation/PictureBank.h"
#include "presentation/SplashScreens.h"
#include "shell/GameState.h"

#include <GL/freeglut.h>

namespace {

constexpr double longestFrameSeconds = 0.12;

std::uint32_t toolkitClock()
{
    return static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME));
}

Game::Clock gameClock = toolkitClock;
Game* game = nullptr;

} // namespace

Game::Game() : lastMs(gameClock()), nowMs(lastMs) {}

Game::~Game()
{
    if (musicStart.joinable()) musicStart.join();
    MusicPlayer::instance()->close();
}

Game* Game::instance()
{
    if (!game) game = new Game();
    return game;
}

void Game::shutdown()
{
    delete game;
    game = nullptr;
    delete pictureBank;
    pictureBank = nullptr;
    delete currentStage;
    currentStage = nullptr;
}

void Game::setClock(Clock newClock)
{
    gameClock = newClock;
}

void Game::setup()
{
    setFixedDrawingState();

    SplashScreens::instance()->load();
    SplashScreens::instance()->setRect(75, 50, 0, -50);
    // Opening the sound device can take a tenth of a second, and nothing drawn waits for the music: it
    // starts beside the main thread (on a thread of its own where there are threads) as the pictures load.
    musicStart = runAside([] {
        MusicPlayer::instance()->initialise();
        MusicPlayer::instance()->play("./audio/backgroundmusic.mp3");
    });
    pictureBank = new PictureBank();
    currentStage = new Stage(1);
    gameState = GameState::Title;
    started_ = true;
}

void Game::tick()
{
    nowMs = gameClock();
    // Unsigned subtraction gives the true interval even across the counter's wrap.
    const std::uint32_t elapsedMs = nowMs - lastMs;
    frameSeconds_ = elapsedMs * 0.001;
    if (frameSeconds_ > longestFrameSeconds) frameSeconds_ = longestFrameSeconds;
    lastMs = nowMs;
}

void Game::update()
{
    const float dt = static_cast<float>(frameSeconds_);
    creature.update(dt);
    currentStage->update(dt);
}

void Game::advance()
{
    tick();
    if (gameState == GameState::Playing && started_) update();
}

void Game::display()
{
    advance();
    drawFrame(gameState);
    glutSwapBuffers();
    tellWhenAnotherScreen();
}

void Game::tellWhenAnotherScreen()
{
    // Nothing changes the screen between the frame's drawing and here: input comes between frames.
    if (screenShown == gameState) return;
    screenShown = gameState;
    tellScreenShown(screenName(gameState));
}
