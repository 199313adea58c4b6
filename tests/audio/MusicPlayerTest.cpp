// Tests of the music player: a file loops for ever, a missing device or bad file means silence, and close
// gives the device back.
#include "audio/MusicPlayer.h"

#include "support/DiskAudio.h"
#include "support/FolderTest.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int rate = 44100;

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

void put16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

// A mono 16-bit WAV file holding a sine tone of the given length.
std::string toneWav(double seconds)
{
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string wav = "RIFF";
    put32(wav, 36 + frames * 2);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        put16(wav, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    return wav;
}

// Each test leaves no audio device open behind it: SDL's disk driver would go on writing for ever.
class MusicPlayerTest : public FolderTest {
protected:
    void TearDown() override { MusicPlayer::instance()->close(); }
};

using MusicPlayerDeathTest = MusicPlayerTest;

} // namespace

TEST_F(MusicPlayerDeathTest, WithoutAnAudioDeviceTheGameGoesOnInSilence)
{
    const std::string wav = path("silent.wav");
    writeBytes(wav, toneWav(0.1));
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            MusicPlayer* player = MusicPlayer::instance();
            player->initialise();
            player->play(wav.c_str());
            std::exit(!player->deviceOpen() && !player->playing() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MusicPlayerTest, AFileLoopsForEverAndBadFilesMeanSilence)
{
    const DiskAudio disk(folder);
    MusicPlayer* player = MusicPlayer::instance();
    player->initialise();
    ASSERT_TRUE(player->deviceOpen());

    const std::string empty = path("empty.mp3"), junk = path("junk.mp3");
    writeBytes(empty, "");
    writeBytes(junk, std::string(5000, '\x55'));
    for (const std::string& bad : {path("missing.mp3"), empty, junk}) {
        player->play(bad.c_str());
        EXPECT_FALSE(player->playing()) << bad;
    }

    const double toneSeconds = 0.25;
    const std::string tone = path("tone.wav");
    writeBytes(tone, toneWav(toneSeconds));
    const std::size_t start = disk.samplesWritten();
    player->play(tone.c_str());
    EXPECT_TRUE(player->playing());

    // The disk driver writes far faster than real time: about a dozen passes of the tone, then stop it.
    // The deadline guards against a stalled device; on a quiet machine this takes 0.1 s.
    const auto wanted = static_cast<std::size_t>(12 * toneSeconds * rate * DiskAudio::channels);
    const bool written = disk.waitForSamples(start + wanted, std::chrono::seconds(30));
    player->play(path("missing.mp3").c_str());
    EXPECT_FALSE(player->playing()) << "a new file replaces the old music even when it fails";
    player->close();
    EXPECT_FALSE(player->deviceOpen());
    ASSERT_TRUE(written) << "the device wrote only " << disk.samplesWritten() - start << " of " << wanted
                         << " samples in 30 s";

    long loud = 0;
    for (const std::int16_t sample : disk.samples(start, wanted))
        if (std::abs(sample) > 1000) ++loud;
    // Far more of the tone was heard than one pass holds: it started again at its end.
    EXPECT_GT(loud, static_cast<long>(4 * toneSeconds * rate * 2 * 0.5));
}

// Closing gives the sound system back: the device is closed and the audio subsystem stopped, so that nothing
// of it runs on once the game is gone, and the player opens it again as the first time.
TEST_F(MusicPlayerTest, CloseShutsTheDeviceAndItOpensAgain)
{
    const DiskAudio disk(folder);
    MusicPlayer* player = MusicPlayer::instance();
    for (const char* time : {"first", "second"}) {
        player->initialise();
        ASSERT_TRUE(player->deviceOpen()) << time;
        EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1)
            << "the device is open once, the " << time << " time";
        player->close();
        EXPECT_FALSE(player->deviceOpen()) << time;
        EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0)
            << "the device stays open after close, the " << time << " time";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u)
            << "the audio subsystem runs on after close, the " << time << " time";
    }
}
