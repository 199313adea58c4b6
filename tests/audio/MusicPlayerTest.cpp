// Tests of the music player: a file loops for ever, and a missing device or bad file means silence.
#include "audio/MusicPlayer.h"

#include "support/TestImages.h"

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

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

std::uintmax_t fileSize(const std::string& path)
{
    std::error_code ignored;
    const auto size = fs::file_size(path, ignored);
    return ignored ? 0 : size;
}

// Waits, up to a deadline, until the file holds at least size bytes.
bool waitForSize(const std::string& path, std::uintmax_t size)
{
    // A guard against a stalled device, not a speed requirement: on a quiet machine this takes 0.1 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fileSize(path) < size) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Reads bytes [from, to) of a file: only what the test needs, however far the file has grown.
std::string readRange(const std::string& path, std::uintmax_t from, std::uintmax_t to)
{
    std::string bytes(to - from, '\0');
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// Each test works in a temporary folder of its own, removed with everything in it however the test ends,
// and leaves no audio device open behind it: SDL's disk driver would go on writing for ever.
class MusicPlayerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_CloseAudio();
    }
    std::string path(const std::string& name) const { return folder.path(name); }

    TemporaryFolder folder{"duskmere-music"};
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
    const std::string output = path("played.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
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
    const std::uintmax_t start = fileSize(output);
    player->play(tone.c_str());
    EXPECT_TRUE(player->playing());

    // The disk driver writes far faster than real time: about a dozen passes of the tone, then stop it.
    const std::uintmax_t wanted = start + static_cast<std::uintmax_t>(12 * toneSeconds * rate * 4);
    const bool written = waitForSize(output, wanted);
    player->play(path("missing.mp3").c_str());
    EXPECT_FALSE(player->playing()) << "a new file replaces the old music even when it fails";
    Mix_CloseAudio();
    ASSERT_TRUE(written) << "the device wrote only " << fileSize(output) - start << " of " << wanted - start
                         << " bytes in 30 s";

    const std::string bytes = readRange(output, start, wanted);
    long loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (std::abs(sample) > 1000) ++loud;
    }
    // Far more of the tone was heard than one pass holds: it started again at its end.
    EXPECT_GT(loud, static_cast<long>(4 * toneSeconds * rate * 2 * 0.5));
}
