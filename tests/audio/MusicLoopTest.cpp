// MusicLoopTest: the background music played by MusicPlayer into SDL's disk driver: its loop and loudness.
#include "audio/MusicPlayer.h"
#include "support/DiskAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kChannels = DiskAudio::channels;
constexpr std::size_t kRate = DiskAudio::rate;
// 56 bars of 4 beats at 80 BPM, 168 s: a beat is 33075 frames.
constexpr std::size_t kLoopFrames = 56 * 4 * 33075;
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

// The largest difference between the music and itself lag frames later, over a loop from its start, and the
// frame where it is.
std::pair<int, std::size_t> worstDifference(const Capture& c, std::size_t lag)
{
    int worst = 0;
    std::size_t worstFrame = 0;
    for (std::size_t frame = 0; frame < kLoopFrames; ++frame) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            const int difference =
                std::abs(c.at(c.musicStart + lag + frame, channel) - c.at(c.musicStart + frame, channel));
            if (difference > worst) {
                worst = difference;
                worstFrame = frame;
            }
        }
    }
    return {worst, worstFrame};
}

TEST_F(MusicLoop, RepeatsAfterFiftySixBarsAndNoSooner)
{
    const Capture& c = capture();
    // A file a frame longer or shorter than the loop, or a gap at the wrap, shifts the whole second pass.
    const auto [worst, frame] = worstDifference(c, kLoopFrames);
    EXPECT_LE(worst, 1) << "the second pass departs from the first at frame " << frame;
    // A shorter file that fits the loop a whole number of times would repeat after the loop's length divided
    // by one of its prime factors: it is 2^5 3^3 5^2 7^3 frames.
    for (const std::size_t prime : {2, 3, 5, 7}) {
        EXPECT_GT(worstDifference(c, kLoopFrames / prime).first, 1)
            << "the music repeats after " << kLoopFrames / prime << " frames";
    }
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

// The two passes' loudness as EBU R128 measures it, read with ffmpeg's ebur128 filter.
struct Loudness {
    std::vector<double> shortTerm; // LUFS over 3-s windows, every 100 ms from the first whole window on
    double integrated = 0.0;       // LUFS
    double range = 0.0;            // LU
    double truePeak = 0.0;         // dBTP
    std::string error;
};

Loudness measureTwoPasses(const Capture& c)
{
    Loudness loudness;
    const TemporaryFolder folder;
    const std::string played = folder.path("two-passes.raw");
    const std::string report = folder.path("r128.txt");
    writeBytes(played, std::string(reinterpret_cast<const char*>(&c.samples[c.musicStart * kChannels]),
                                   2 * kLoopFrames * kChannels * sizeof(std::int16_t)));
    // ffmpeg gives every 100 ms's figures as frame metadata, printed to the report. A guard against a stalled
    // ffmpeg, not a speed requirement: it measures the two passes in a few seconds.
    const std::string command = "timeout 120 ffmpeg -nostdin -hide_banner -loglevel error -f s16le -ar " +
                                std::to_string(kRate) + " -ac 2 -i '" + played +
                                "' -af 'ebur128=peak=true:metadata=1,ametadata=mode=print:file=" + report +
                                "' -f null -";
    const bool measured = std::system(command.c_str()) == 0;
    std::error_code unreadable;
    const auto size = std::filesystem::file_size(report, unreadable);
    // The report holds ten short lines for every 100 ms: well under a megabyte for two passes.
    if (!measured || unreadable || size > (16u << 20)) {
        loudness.error = "ffmpeg did not measure the music: " + command;
        return loudness;
    }
    std::istringstream lines(readBytes(report));
    double truePeak = 0.0;
    // The short-term figure of a window not yet whole, the first 29 of them, is ffmpeg's -120.7.
    std::size_t shortTermSeen = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const double value = std::strtod(line.c_str() + equals + 1, nullptr);
        if (key == "lavfi.r128.S" && ++shortTermSeen >= 30) loudness.shortTerm.push_back(value);
        if (key == "lavfi.r128.I") loudness.integrated = value;
        if (key == "lavfi.r128.LRA") loudness.range = value;
        if (key == "lavfi.r128.true_peak") truePeak = value;
    }
    if (loudness.shortTerm.empty() || truePeak <= 0.0) loudness.error = "ffmpeg's report holds no figures";
    loudness.truePeak = 20.0 * std::log10(truePeak);
    return loudness;
}

const Loudness& loudness()
{
    static const Loudness measured = measureTwoPasses(capture());
    return measured;
}

class MusicLoudness : public MusicLoop {
protected:
    void SetUp() override
    {
        MusicLoop::SetUp();
        ASSERT_TRUE(loudness().error.empty()) << loudness().error;
    }
};

// The longest stretch, in seconds, in which every short-term value is at least 6 LU below the loudest and
// above -40 LUFS: a quiet passage, not a silence.
double longestQuietSeconds(const std::vector<double>& shortTerm)
{
    const double loudest = *std::max_element(shortTerm.begin(), shortTerm.end());
    std::size_t run = 0;
    std::size_t longest = 0;
    for (const double value : shortTerm) {
        run = value <= loudest - 6.0 && value > -40.0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / 10.0;
}

TEST_F(MusicLoudness, BreathesWithAQuietPassage)
{
    EXPECT_GE(loudness().range, 6.0) << "the loudness range over two passes, in LU";
    EXPECT_GE(longestQuietSeconds(loudness().shortTerm), 10.0)
        << "the longest quiet passage, in seconds; the loudest short-term value is "
        << *std::max_element(loudness().shortTerm.begin(), loudness().shortTerm.end()) << " LUFS";
}

TEST_F(MusicLoudness, SitsAtBackgroundLevelWithoutClipping)
{
    EXPECT_NEAR(loudness().integrated, -16.0, 1.5) << "the integrated loudness, in LUFS";
    EXPECT_LE(loudness().truePeak, -1.0) << "the true peak, in dBTP";
}

} // namespace
