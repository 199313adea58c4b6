// Tests of decoding pictures ahead on worker threads: the same pixels as decoding on the spot, in any order.
#include "platform/desktop/PictureDecoder.h"

#include "support/FolderTest.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr unsigned largeDriver = 16384;

class PictureDecoderTest : public FolderTest {
protected:
    // Whatever a test left untaken, the workers end here, before the files go.
    void TearDown() override { PictureDecoder::instance()->finish(); }
};

::testing::AssertionResult samePicture(const DecodedPng& a, const DecodedPng& b)
{
    if (a.width == b.width && a.height == b.height && a.pixels == b.pixels)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a.width << "x" << a.height << " (" << a.pixels.size() << " bytes) against " << b.width << "x"
           << b.height << " (" << b.pixels.size() << " bytes)";
}

} // namespace

TEST_F(PictureDecoderTest, TakesGiveWhatDecodingOnTheSpotGivesInAnyOrder)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back(path("picture" + std::to_string(i) + ".png"));
        writeFlatPng(paths.back(), 64 + i, 48, {static_cast<unsigned char>(20 * i), 40, 60, 255}, i % 2 == 0);
    }
    paths.push_back(path("missing.png"));
    writeBytes(path("junk.png"), "not a picture");
    paths.push_back(path("junk.png"));

    PictureDecoder* decoder = PictureDecoder::instance();
    // Every picture decoded by the workers, then every one taken backwards at once, before any worker
    // could have reached the last ones.
    for (bool waitForWorkers : {true, false}) {
        decoder->finish();
        decoder->start(paths);
        if (waitForWorkers) decoder->waitForWorkers();
        for (auto p = paths.rbegin(); p != paths.rend(); ++p) {
            const auto taken = decoder->take(*p, largeDriver);
            ASSERT_TRUE(taken.has_value()) << *p;
            EXPECT_TRUE(samePicture(*taken, decodePng(p->c_str(), largeDriver))) << *p;
        }
    }
    EXPECT_FALSE(decoder->take(paths[0], largeDriver).has_value()) << "each picture is given once";
    EXPECT_FALSE(decoder->take(path("never-started.png"), largeDriver).has_value());
    decoder->finish();
    writeFlatPng(path("later.png"), 8, 8, {1, 2, 3, 255}, true);
    EXPECT_FALSE(decoder->take(path("later.png"), largeDriver).has_value()) << "finished, it holds nothing";
}

TEST_F(PictureDecoderTest, PicturesBeyondWhatEveryDriverTakesAreMeasuredAgainstThisDriver)
{
    const unsigned wide = sideEveryDriverTakes + 1;
    writeFlatPng(path("wide.png"), wide, 2, {9, 9, 9, 255}, true);
    writeFlatPng(path("usual.png"), 640, 480, {9, 9, 9, 255}, true);
    struct Case {
        const char* name;
        unsigned largestSide;
        unsigned width; // 0: refused
    };
    // The game's own pictures are exactly as wide as every driver takes: the workers decode them.
    writeFlatPng(path("edge.png"), sideEveryDriverTakes, 2, {9, 9, 9, 255}, true);
    EXPECT_EQ(decodePng(path("edge.png").c_str(), sideEveryDriverTakes).width, sideEveryDriverTakes);
    for (const Case& c : {Case{"wide.png", largeDriver, wide}, Case{"wide.png", sideEveryDriverTakes, 0},
                          Case{"usual.png", 512, 0}, Case{"usual.png", 640, 640},
                          Case{"edge.png", sideEveryDriverTakes, sideEveryDriverTakes}}) {
        PictureDecoder::instance()->start({path(c.name)});
        PictureDecoder::instance()->waitForWorkers();
        const auto taken = PictureDecoder::instance()->take(path(c.name), c.largestSide);
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->width, c.width) << c.name << " against " << c.largestSide;
        EXPECT_EQ(taken->whole(), c.width != 0);
        PictureDecoder::instance()->finish();
    }
}

TEST_F(PictureDecoderTest, FinishingWithPicturesNeverTakenEndsTheWorkers)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        paths.push_back(path("untaken" + std::to_string(i) + ".png"));
        writeFlatPng(paths.back(), 300, 200, {1, 2, 3, 255}, false);
    }
    PictureDecoder::instance()->start(paths);
    PictureDecoder::instance()->finish();
    PictureDecoder::instance()->start({paths[3]});
    const auto taken = PictureDecoder::instance()->take(paths[3], largeDriver);
    ASSERT_TRUE(taken.has_value()) << "a new start after finishing decodes again";
    EXPECT_EQ(taken->width, 300u);
}

TEST_F(PictureDecoderTest, APictureIsHandedOutOnceWhoeverDecodedIt)
{
    // Large pictures first keep the workers busy. Taken backwards, the small ones at the end are still
    // waiting and are decoded by the taker, and the large ones are taken once the workers have them. Taken
    // in order, the first is a worker's, and while it decodes it the taker decodes the ones after it.
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        const int side = i < 4 ? 1000 : 8;
        paths.push_back(path("picture" + std::to_string(i) + ".png"));
        writeFlatPng(paths.back(), side, side, {1, 2, 3, 255}, true);
    }
    PictureDecoder* decoder = PictureDecoder::instance();
    for (const bool backwards : {true, false}) {
        decoder->start(paths);
        std::vector<std::string> order = paths;
        if (backwards) std::reverse(order.begin(), order.end());
        for (const std::string& p : order) {
            const auto taken = decoder->take(p, largeDriver);
            ASSERT_TRUE(taken.has_value()) << p;
            EXPECT_TRUE(samePicture(*taken, decodePng(p.c_str(), largeDriver))) << p;
            EXPECT_FALSE(decoder->take(p, largeDriver).has_value()) << p << " was handed out twice";
        }
        decoder->finish();
    }
}
