// MusicLoopTest: plays the background music through MusicPlayer into SDL's disk driver and checks its loop.
#include "audio/MusicPlayer.h"
#include "support/DiskAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kChannels = DiskAudio::channels;
constexpr std::size_t kRate = DiskAudio::rate;
// 32 bars of 4 beats at 80 BPM: a beat is 33075 frames.
constexpr std::size_t kLoopFrames = 32 * 4 * 33075;
// Frames kept after the second pass, so that every window around the second seam is complete.
constexpr std::size_t kTailFrames = kRate;

struct Capture {
    std::vector<std::int16_t> samples; // interleaved stereo, as the device received it
    std::size_t musicStart = 0;        // first frame of the music, after the device's leading silence
    std::string error;

    std::int16_t at(std::size_t frame, std::size_t channel) const
    {
        return samples[frame * kChannels + channel];
    }
};

Capture playTwiceIntoDisk()
{
    Capture capture;
    const TemporaryFolder folder;
    const DiskAudio disk(folder);
    MusicPlayer* player = MusicPlayer::instance();
    player->initialise();
    if (!player->deviceOpen()) {
        capture.error = "the disk audio device did not open";
        return capture;
    }
    player->play(DUSKMERE_SOURCE_DIR "/audio/backgroundmusic.mp3");
    if (!player->playing()) {
        capture.error = "audio/backgroundmusic.mp3 did not load";
    } else {
        // The device writes silence until the music starts, for as long as loading the file takes.
        std::size_t wanted = 2 * kLoopFrames + kTailFrames;
        while (capture.error.empty()) {
            capture.samples.clear();
            // A guard against a stalled decoder, not a speed requirement: two passes take about a second.
            if (disk.waitForSamples(wanted * kChannels, std::chrono::minutes(2)))
                capture.samples = disk.samples(0, wanted * kChannels);
            if (capture.samples.size() < wanted * kChannels) {
                capture.error = "the music stopped before two passes were written";
                break;
            }
            const auto firstSound = std::find_if(capture.samples.begin(), capture.samples.end(),
                                                 [](std::int16_t sample) { return sample != 0; });
            if (firstSound == capture.samples.end()) {
                capture.error = "the music is silent";
                break;
            }
            capture.musicStart = static_cast<std::size_t>(firstSound - capture.samples.begin()) / kChannels;
            const std::size_t needed = capture.musicStart + 2 * kLoopFrames + kTailFrames;
            if (needed <= wanted) break;
            wanted = needed;
        }
    }
    player->close();
    return capture;
}

const Capture& capture()
{
    static const Capture played = playTwiceIntoDisk();
    return played;
}

double dbfs(double amplitude)
{
    return 20.0 * std::log10(amplitude / 32768.0);
}

double rmsOf(const Capture& c, std::size_t first, std::size_t frames)
{
    double energy = 0.0;
    for (std::size_t frame = first; frame < first + frames; ++frame) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            energy += static_cast<double>(c.at(frame, channel)) * c.at(frame, channel);
        }
    }
    return std::sqrt(energy / static_cast<double>(frames * kChannels));
}

class MusicLoop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(capture().error.empty()) << capture().error; }
};

TEST_F(MusicLoop, RepeatsExactlyAfterThirtyTwoBars)
{
    const Capture& c = capture();
    // A file a frame longer or shorter than the loop, or a gap at the wrap, shifts the whole second pass.
    int worst = 0;
    std::size_t worstFrame = 0;
    for (std::size_t frame = 0; frame < kLoopFrames; ++frame) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            const int difference = std::abs(c.at(c.musicStart + kLoopFrames + frame, channel) -
                                            c.at(c.musicStart + frame, channel));
            if (difference > worst) {
                worst = difference;
                worstFrame = frame;
            }
        }
    }
    EXPECT_LE(worst, 1) << "the second pass departs from the first at frame " << worstFrame;
}

TEST_F(MusicLoop, FlowsAcrossTheSeamWithoutGapOrClick)
{
    const Capture& c = capture();
    const std::size_t seam = c.musicStart + kLoopFrames;

    // Even the quietest stretch of the track never holds near-silence for a millisecond.
    std::size_t longestQuiet = 0;
    std::size_t quiet = 0;
    for (std::size_t frame = seam - kRate; frame < seam + kRate; ++frame) {
        const bool silent = std::abs(c.at(frame, 0)) <= 8 && std::abs(c.at(frame, 1)) <= 8;
        quiet = silent ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    EXPECT_LT(longestQuiet, kRate / 1000) << "a run of silence at the seam";

    // Tails cut off at the end, or a start that fades in, show as a sudden drop in level across the seam.
    const std::size_t window = kRate / 50;
    EXPECT_NEAR(dbfs(rmsOf(c, seam, window)), dbfs(rmsOf(c, seam - window, window)), 6.0)
        << "the level jumps across the seam";

    std::vector<int> steps;
    steps.reserve(kLoopFrames * kChannels);
    for (std::size_t frame = c.musicStart + 1; frame < seam; ++frame) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            steps.push_back(std::abs(c.at(frame, channel) - c.at(frame - 1, channel)));
        }
    }
    // A click is a step steeper than all but the steepest tenth of a percent of the track's own.
    auto usual = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), usual, steps.end());
    for (std::size_t channel = 0; channel < kChannels; ++channel) {
        const int seamStep = std::abs(c.at(seam, channel) - c.at(seam - 1, channel));
        EXPECT_LE(seamStep, *usual) << "a click at the seam on channel " << channel;
    }
}

TEST_F(MusicLoop, SitsAtBackgroundLevelWithoutClipping)
{
    const Capture& c = capture();
    int peak = 0;
    for (std::size_t frame = c.musicStart; frame < c.musicStart + kLoopFrames; ++frame) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            peak = std::max(peak, std::abs(static_cast<int>(c.at(frame, channel))));
        }
    }
    EXPECT_NEAR(dbfs(rmsOf(c, c.musicStart, kLoopFrames)), -18.0, 1.5);
    EXPECT_LT(dbfs(peak), -1.0);
}

} // namespace
