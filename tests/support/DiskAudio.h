// What the game plays, caught by SDL's disk audio driver in a file: raw 16-bit stereo at 44100 Hz.
#pragma once

#include "support/TestImages.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class DiskAudio {
public:
    static constexpr std::size_t channels = 2;
    static constexpr std::size_t rate = 44100;

    // Sends the sound device that opens next into a file in folder, written as fast as the driver can.
    explicit DiskAudio(const TemporaryFolder& folder);

    // Samples (one channel's value each) written so far.
    std::size_t samplesWritten() const;
    // Waits until at least count samples are written; false if the deadline passes first. The driver goes on
    // writing for as long as the device is open, so a test reads a fixed stretch once it is there.
    bool waitForSamples(std::size_t count, std::chrono::seconds deadline) const;
    // Samples [first, first + count), interleaved by channel; fewer if the file holds fewer.
    std::vector<std::int16_t> samples(std::size_t first, std::size_t count) const;

private:
    std::string file;
};
