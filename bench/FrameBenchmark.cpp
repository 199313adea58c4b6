// Measures how long the game takes to draw one frame on each screen, with the game's own pictures.
// Run under X: xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/frame_benchmark [DIR], where DIR holds
// images/ (the repository root by default).
#include "gameplay/Creature.h"
#include "gameplay/Stage.h"
#include "presentation/Camera.h"
#include "presentation/FrameComposition.h"
#include "shell/Game.h"
#include "shell/GameState.h"
#include "shell/GameWindow.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>

namespace {

void noDisplay() {}

enum Scene { Title, Asleep, Awake, Revealing, Revealed };

void BM_Frame(benchmark::State& state)
{
    const auto scene = static_cast<Scene>(state.range(0));
    gameState = scene == Title ? GameState::Title : GameState::Playing;
    creature = Creature();
    creature.awake = scene != Asleep;
    creature.wakeTime = 2;
    creature.setGlow(1);
    delete currentStage;
    currentStage = new Stage(1);
    currentStage->activated = scene >= Revealing;
    currentStage->revealTime = scene == Revealing ? 1.2f : 5;
    for (auto _ : state) {
        Game::instance()->advance();
        drawFrame(gameState);
        glFinish();
    }
}

} // namespace

BENCHMARK(BM_Frame)->DenseRange(Title, Revealed)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    openGameWindow(&argc, argv);
    benchmark::Initialize(&argc, argv);
    if (chdir(argc > 1 ? argv[1] : DUSKMERE_SOURCE_DIR) != 0) return 1;
    glutDisplayFunc(noDisplay);
    glutMainLoopEvent();
    Camera::instance()->resize(Camera::windowWidth, Camera::windowHeight);
    Game::instance()->setup();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
