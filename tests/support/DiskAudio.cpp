// What the game plays, caught by SDL's disk audio driver in a file: raw 16-bit stereo at 44100 Hz.
#include "support/DiskAudio.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

// Redirects SDL's sound into a file through environment variables, then watches that file grow and
// reads stretches of it. SDL looks at the variables when it opens the device, so the object must
// be built before that; a test then calls waitForSamples and afterwards samples.
DiskAudio::DiskAudio(const TemporaryFolder& folder) : file(folder.path("played.raw"))
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
}

std::size_t DiskAudio::samplesWritten() const
{
    // Until the driver has created the file, its size is an error, which counts as no samples, so
    // waiting may begin early.
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(file, ignored);
    return ignored ? 0 : bytes / sizeof(std::int16_t);
}

bool DiskAudio::waitForSamples(std::size_t count, std::chrono::seconds deadline) const
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (samplesWritten() < count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::vector<std::int16_t> DiskAudio::samples(std::size_t first, std::size_t count) const
{
    std::vector<std::int16_t> read(count);
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(first * sizeof(std::int16_t)));
    in.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(count * sizeof(std::int16_t)));
    // gcount is what was really read, so a stretch past the end is cut short and a missing file
    // gives an empty vector.
    read.resize(static_cast<std::size_t>(in.gcount()) / sizeof(std::int16_t));
    return read;
}
