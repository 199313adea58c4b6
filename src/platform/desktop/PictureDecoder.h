// PictureDecoder: decodes the start-up pictures on worker threads while the window opens and setup runs.
#pragma once

#include "platform/desktop/PngDecode.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Decoding the pictures takes longer than opening the window; started first, it runs on the other cores
// while the main thread opens the window and uploads each picture as it is taken, in setup's own order.
class PictureDecoder {
public:
    // Lives as long as the process: should the toolkit end the process before setup has taken the pictures,
    // its destructor still stops the workers before anything they use is torn down.
    static PictureDecoder* instance();
    ~PictureDecoder();

    // Starts decoding these files on worker threads, in this order; until finish, another start does nothing.
    void start(const std::vector<std::string>& paths);
    // The picture at path if start named it and it was not taken yet, else nothing. Waits for a worker
    // that is decoding it, and decodes it here if no worker has begun. Workers decode before the driver is
    // known, so only pictures of up to sideEveryDriverTakes; a larger one is decoded again here against
    // largestSide, the driver's own limit.
    std::optional<DecodedPng> take(const std::string& path, unsigned largestSide);
    // Waits until the workers have decoded every picture not taken yet; lets tests see the workers' results.
    void waitForWorkers();
    // Waits for the workers to end; pictures never taken are dropped, and takes find nothing until the next
    // start.
    void finish();

private:
    PictureDecoder() = default;
    void work();

    enum class State { Waiting, Decoding, Decoded, Taken };
    struct Job {
        std::string path;
        State state = State::Waiting;
        DecodedPng picture;
    };

    std::mutex mutex;
    std::condition_variable decoded;
    std::vector<Job> jobs;
    std::vector<std::thread> workers;
    bool started = false;
};
