// PictureDecoder: decodes the start-up pictures on worker threads while the window opens and setup runs.
#pragma once

#include "platform/desktop/PngDecode.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Started first, decoding runs on the other cores while the main thread opens the window, which it would
// slow down on the same core; the main thread then uploads each picture as it is taken, in setup's own
// order, and decodes beside the workers instead of waiting for them.
class PictureDecoder {
public:
    // Lives as long as the process: should the toolkit end the process before setup has taken the pictures,
    // its destructor still stops the workers before anything they use is torn down.
    static PictureDecoder* instance();
    ~PictureDecoder();

    // Starts decoding these files on worker threads, in this order; until finish, another start does nothing.
    void start(const std::vector<std::string>& paths);
    // The picture at path if start named it and it was not taken yet, else nothing. Decodes it here if no
    // worker has begun; while a worker decodes it, decodes here the pictures no worker has begun, as a worker
    // would, and then waits for it. Workers decode before the driver is known, so only pictures of up to
    // sideEveryDriverTakes; a larger one is decoded again here against largestSide, the driver's own limit.
    std::optional<DecodedPng> take(const std::string& path, unsigned largestSide);
    // Waits until the workers have decoded every picture not taken yet; lets tests see the workers' results.
    void waitForWorkers();
    // Waits for the workers to end; pictures never taken are dropped, and takes find nothing until the next
    // start.
    void finish();

private:
    PictureDecoder() = default;

    enum class State { Waiting, Decoding, Decoded, Taken };
    struct Job {
        std::string path;
        State state = State::Waiting;
        DecodedPng picture;
    };

    // A worker's loop: decodes the waiting pictures one after another, in order, until none is left.
    void work();
    // The first picture no thread has begun, or jobs.end(); the mutex must be held.
    std::vector<Job>::iterator nextWaiting();
    // Decodes job as a worker does, for a take to come, with lock released meanwhile.
    void decodeAhead(std::vector<Job>::iterator job, std::unique_lock<std::mutex>& lock);

    std::mutex mutex;
    std::condition_variable decoded;
    std::vector<Job> jobs;
    std::vector<std::thread> workers;
    bool started = false;
};
