// Measures how much of each stage the creature's light shows, in real frames drawn from the game's pictures.
#include "gameplay/Creature.h"
#include "gameplay/Stage.h"
#include "presentation/PictureFiles.h"
#include "shell/Game.h"
#include "support/GlTest.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string realPictures = DUSKMERE_SOURCE_DIR "/images/";
const int width = 1024, height = 768;
const float unit = 10.24f;
// At glow 1 the light disc reaches 15 units; the fine detail is read in the ring between these fractions
// of it, where the player looks for the scene around the creature.
const float discRadius = 15 * unit;
const float ringInner = 0.45f, ringOuter = 0.85f;
// Fine detail: a pixel's luminance less the mean of the 9 by 9 pixels around it.
const int window = 4;

struct Frame {
    std::vector<unsigned char> rgb; // as read back, row by row from the bottom
    std::vector<float> luminance;   // row by row from the top
    float at(int x, int y) const { return luminance[static_cast<size_t>(y) * width + x]; }
};

// With DUSKMERE_LIGHT_FRAMES naming a folder, the frames measured are kept there as PPM files, for the
// pictures' before-and-after sheet.
void keepFrame(const Frame& frame, const std::string& name)
{
    const char* folder = std::getenv("DUSKMERE_LIGHT_FRAMES");
    if (!folder) return;
    std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int row = height - 1; row >= 0; --row)
        out.write(reinterpret_cast<const char*>(&frame.rgb[static_cast<size_t>(row) * width * 3]), width * 3);
}

Frame readFrame()
{
    Frame frame;
    std::vector<unsigned char>& rgb = frame.rgb;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    frame.luminance.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const unsigned char* c = &rgb[(static_cast<size_t>(height - 1 - row) * width + x) * 3];
            frame.luminance[static_cast<size_t>(row) * width + x] =
                0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
        }
    return frame;
}

float detail(const Frame& frame, int x, int y)
{
    float sum = 0;
    for (int dy = -window; dy <= window; ++dy)
        for (int dx = -window; dx <= window; ++dx)
            sum += frame.at(x + dx, y + dy);
    return frame.at(x, y) - sum / ((2 * window + 1) * (2 * window + 1));
}

// The creature's own pictures cover up to 6 units to either side of it, 7 above and 9.5 below (the body
// hangs 2 units low); a pixel counts only if its whole 9 by 9 window is clear of them.
bool clearOfCreature(float dx, float dy)
{
    const float margin = window + 1;
    return std::abs(dx) > 6 * unit + margin || dy < -7 * unit - margin || dy > 9.5f * unit + margin;
}

struct Sums {
    double lit = 0, full = 0, product = 0;
    long pixels = 0;
};

// Adds the ring around a window pixel: the fine detail of the frame under the light and of the revealed one.
void addRing(const Frame& lit, const Frame& full, int centreX, int centreY, Sums& sums)
{
    const int reach = static_cast<int>(std::ceil(ringOuter * discRadius));
    for (int y = centreY - reach; y <= centreY + reach; ++y)
        for (int x = centreX - reach; x <= centreX + reach; ++x) {
            const float dx = x - centreX, dy = y - centreY;
            const float r = std::hypot(dx, dy) / discRadius;
            if (r < ringInner || r > ringOuter || !clearOfCreature(dx, dy)) continue;
            const double a = detail(lit, x, y), b = detail(full, x, y);
            sums.lit += a * a;
            sums.full += b * b;
            sums.product += a * b;
            ++sums.pixels;
        }
}

struct StageCase {
    int kind;
    std::vector<std::pair<float, float>> places; // where the creature hovers, playfield units
};

// Places spread over each stage, as a player sweeps it, each more than 5 units from the stage's light so
// that no reveal begins; the ring stays on the playfield at all of them.
const StageCase stageCases[] = {
    {1, {{-30, 22}, {0, 22}, {30, 22}, {-30, 48}, {5, 50}, {30, 50}}},
    {2, {{-30, 22}, {0, 22}, {30, 22}, {-30, 48}, {-8, 44}, {30, 50}}},
    {3, {{-30, 22}, {0, 32}, {30, 22}, {-30, 48}, {0, 50}, {30, 50}}},
};

void PrintTo(const StageCase& stage, std::ostream* out)
{
    *out << "stage " << stage.kind;
}

class LightDetailTest : public DrawingTest, public ::testing::WithParamInterface<StageCase> {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        // Every picture of the game's table, as committed: the stages, the halo, the veil and the creature.
        std::map<std::string, std::string> real;
        for (const PictureFile& picture : picturesInLoadOrder) {
            const std::string name = std::filesystem::path(picture.path).filename().string();
            real[name] = realPictures + name;
        }
        useImages({}, {}, real);
    }

    // A frame with the awake creature at full glow at (x, y), the stage hidden or long revealed.
    Frame frameAt(int kind, float x, float y, bool revealed)
    {
        delete currentStage;
        currentStage = new Stage(kind);
        if (revealed) {
            currentStage->activated = true;
            currentStage->revealTime = 10;
        }
        creature = Creature();
        creature.x = x;
        creature.y = y;
        creature.setTarget(x, y);
        creature.awake = true;
        creature.wakeTime = 2;
        creature.setGlow(1);
        drawGameFrame();
        return readFrame();
    }
};

} // namespace

TEST_P(LightDetailTest, TheLightShowsAtLeastHalfOfTheScenesDetail)
{
    const StageCase& stage = GetParam();
    Sums sums;
    for (size_t place = 0; place < stage.places.size(); ++place) {
        const auto [x, y] = stage.places[place];
        const Frame lit = frameAt(stage.kind, x, y, false);
        const Frame full = frameAt(stage.kind, x, y, true);
        addRing(lit, full, pixelX(x), pixelY(y), sums);
        const std::string name = "stage" + std::to_string(stage.kind) + "-place" + std::to_string(place + 1);
        keepFrame(lit, name + "-lit");
        keepFrame(full, name + "-revealed");
    }
    ASSERT_GT(sums.pixels, 0);
    const double litDetail = std::sqrt(sums.lit / sums.pixels),
                 fullDetail = std::sqrt(sums.full / sums.pixels);
    const double shown = litDetail / fullDetail;
    // The detail must be the scene's own, not noise of the dark picture's: it follows the revealed one.
    const double likeness = sums.product / std::sqrt(sums.lit * sums.full);
    RecordProperty("litDetail", std::to_string(litDetail));
    RecordProperty("fullDetail", std::to_string(fullDetail));
    RecordProperty("detailShown", std::to_string(shown));
    RecordProperty("likeness", std::to_string(likeness));
    std::printf("stage %d: detail %.2f under the light, %.2f revealed: %.2f shown, likeness %.2f\n",
                stage.kind, litDetail, fullDetail, shown, likeness);
    EXPECT_GE(shown, 0.5) << "the light shows " << shown << " of the revealed scene's fine detail";
    EXPECT_GE(likeness, 0.5) << "the detail under the light follows the revealed scene's by only "
                             << likeness;
}

INSTANTIATE_TEST_SUITE_P(EachStage, LightDetailTest, ::testing::ValuesIn(stageCases),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                             return "Stage" + std::to_string(info.param.kind);
                         });
