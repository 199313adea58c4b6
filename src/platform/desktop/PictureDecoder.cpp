// PictureDecoder: decodes the start-up pictures on worker threads while the window opens and setup runs.
#include "platform/desktop/PictureDecoder.h"

#include <algorithm>

PictureDecoder* PictureDecoder::instance()
{
    static PictureDecoder decoder;
    return &decoder;
}

PictureDecoder::~PictureDecoder()
{
    // Only the pictures being decoded now are finished.
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (Job& job : jobs)
            if (job.state == State::Waiting) job.state = State::Taken;
    }
    finish();
}

void PictureDecoder::start(const std::vector<std::string>& paths)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (started) return;
    started = true;
    for (const std::string& path : paths)
        jobs.push_back(Job{path, State::Waiting, {}});
    // The main thread has the window to open meanwhile, with a core of its own: a worker on every other core
    // (and one on a single core), which the main thread joins once it has pictures to take.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const size_t count = std::min<size_t>({cores - 1, 4, jobs.size()});
    for (size_t i = 0; i < count; ++i)
        workers.emplace_back(&PictureDecoder::work, this);
}

std::vector<PictureDecoder::Job>::iterator PictureDecoder::nextWaiting()
{
    return std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.state == State::Waiting; });
}

void PictureDecoder::decodeAhead(std::vector<Job>::iterator job, std::unique_lock<std::mutex>& lock)
{
    job->state = State::Decoding;
    const std::string path = job->path;
    lock.unlock();
    DecodedPng picture = decodePng(path.c_str(), sideEveryDriverTakes);
    lock.lock();
    job->picture = std::move(picture);
    job->state = State::Decoded;
    decoded.notify_all();
}

void PictureDecoder::work()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (auto job = nextWaiting(); job != jobs.end(); job = nextWaiting())
        decodeAhead(job, lock);
}

std::optional<DecodedPng> PictureDecoder::take(const std::string& path, unsigned largestSide)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto job = std::find_if(jobs.begin(), jobs.end(),
                                  [&](const Job& j) { return j.path == path && j.state != State::Taken; });
    if (job == jobs.end()) return std::nullopt;

    DecodedPng picture;
    if (job->state == State::Waiting) {
        job->state = State::Taken;
        lock.unlock();
        return decodePng(path.c_str(), largestSide);
    }
    // While a worker decodes this one, this thread decodes the next waiting, rather than wait with a core
    // idle.
    for (auto waiting = nextWaiting(); job->state == State::Decoding && waiting != jobs.end();
         waiting = nextWaiting())
        decodeAhead(waiting, lock);
    decoded.wait(lock, [&] { return job->state == State::Decoded; });
    job->state = State::Taken;
    picture = std::move(job->picture);
    lock.unlock();

    if (!picture.whole()) {
        // Perhaps only too large for what a worker may decode: this driver may take it.
        if (largestSide > sideEveryDriverTakes) return decodePng(path.c_str(), largestSide);
        return picture;
    }
    if (picture.width > largestSide || picture.height > largestSide) return DecodedPng{};
    return picture;
}

void PictureDecoder::waitForWorkers()
{
    std::unique_lock<std::mutex> lock(mutex);
    decoded.wait(lock, [&] {
        return std::none_of(jobs.begin(), jobs.end(), [](const Job& j) {
            return j.state == State::Waiting || j.state == State::Decoding;
        });
    });
}

void PictureDecoder::finish()
{
    for (std::thread& worker : workers)
        worker.join();
    const std::lock_guard<std::mutex> lock(mutex);
    workers.clear();
    jobs.clear();
    started = false;
}
