// The drawing tests' world: the game's real window under X, its fixture pictures, and pixel read-back.
#include "support/GlTest.h"

#include "gameplay/Creature.h"
#include "gameplay/Stage.h"
#include "presentation/Camera.h"
#include "presentation/FrameComposition.h"
#include "presentation/PictureBank.h"
#include "shell/Callbacks.h"
#include "shell/Game.h"
#include "shell/GameState.h"
#include "shell/GameWindow.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

std::uint32_t testClockMs = 0;

namespace {

// The modelview stack's depth between frames, taken once the game is set up.
GLint restingModelviewDepth = -1;

std::uint32_t testClock()
{
    return testClockMs;
}

void noDisplay() {}

// Opens the game's window as the game does, and sets the game up from fixture pictures in silence.
class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        int argc = 1;
        char name[] = "drawing_tests";
        char* argv[] = {name, nullptr};
        openGameWindow(&argc, argv);
        registerCallbacks();
        // The tests destroy windows of their own; the process must outlive them.
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
        // Frames are drawn only when a test asks, and read back before any swap.
        glutDisplayFunc(noDisplay);
        glutIdleFunc(nullptr);
        for (int i = 0; i < 10; ++i)
            glutMainLoopEvent();
        Camera::instance()->resize(1024, 768);
        Game::setClock(testClock);
        FixtureImages images;
        Game::instance()->setup();
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &restingModelviewDepth);
    }
    // As the window's close does: the music's start is waited for and its device closed, so that the
    // program never ends while the sound library is still starting up.
    void TearDown() override { Game::shutdown(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

} // namespace

GlState currentGlState()
{
    GlState state{};
    state.texture = glIsEnabled(GL_TEXTURE_2D);
    state.blend = glIsEnabled(GL_BLEND);
    state.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    state.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    glGetFloatv(GL_CURRENT_COLOR, state.colour);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &state.modelviewDepth);
    glGetIntegerv(GL_MATRIX_MODE, &state.matrixMode);
    return state;
}

void expectRestingState(const GlState& state)
{
    EXPECT_FALSE(state.texture);
    EXPECT_FALSE(state.blend);
    EXPECT_FALSE(state.alphaTest);
    EXPECT_FALSE(state.stencilTest);
    for (float channel : state.colour)
        EXPECT_FLOAT_EQ(channel, 1.0f);
    EXPECT_EQ(state.matrixMode, GL_MODELVIEW);
    EXPECT_EQ(state.modelviewDepth, restingModelviewDepth);
}

void startFrame(Rgba background)
{
    glClearColor(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearColor(1, 1, 1, 1);
    Camera::instance()->apply();
}

void drawGameFrame()
{
    Game::instance()->advance();
    drawFrame(gameState);
}

Rgba pixelAt(int x, int y)
{
    unsigned char rgba[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, 767 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

int pixelX(float playfieldX)
{
    return static_cast<int>((playfieldX + 50) * 10.24f);
}

int pixelY(float playfieldY)
{
    return static_cast<int>((75 - playfieldY) * 10.24f);
}

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance)
{
    const bool close = std::abs(actual.r - expected.r) <= tolerance &&
                       std::abs(actual.g - expected.g) <= tolerance &&
                       std::abs(actual.b - expected.b) <= tolerance;
    auto text = [](Rgba c) {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    };
    if (close) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(actual) << " is not near " << text(expected);
}

Rgba blend(Rgba under, Rgba over, float a)
{
    auto mix = [a](unsigned char u, unsigned char o) {
        return static_cast<unsigned char>(std::lround(u * (1 - a) + o * a));
    };
    return {mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b), 255};
}

void DrawingTest::SetUp()
{
    useImages({});
    delete currentStage;
    currentStage = new Stage(1);
    creature = Creature();
    gameState = GameState::Playing;
}

void DrawingTest::TearDown()
{
    images.reset();
}

void DrawingTest::useImages(const std::map<std::string, Rgba>& overrides,
                            const std::set<std::string>& missing,
                            const std::map<std::string, std::string>& copies)
{
    images.reset();
    images = std::make_unique<FixtureImages>(overrides, missing, copies);
    delete pictureBank;
    pictureBank = new PictureBank();
}
