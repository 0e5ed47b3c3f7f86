#include "platform/Worker.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::atomic<bool> g_abortRequested { false };

// Counts the workers still running so that the program can wait for them at exit.
struct WorkerCount
{
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
};

WorkerCount &workerCount()
{
    // Never destroyed: a detached worker may still end while static objects are torn down.
    static auto *instance = new WorkerCount;
    return *instance;
}

void workerEnded()
{
    auto &count = workerCount();
    const std::lock_guard lock(count.mutex);
    --count.running;
    count.finished.notify_all();
}

} // namespace

void startWorker(std::function<void()> body)
{
    auto &count = workerCount();
    {
        const std::lock_guard lock(count.mutex);
        ++count.running;
    }
    try {
        std::thread([body = std::move(body)]() mutable {
            try {
                body();
            } catch (...) { }
            // Whatever the body captured is released before the worker counts as ended,
            // so that a finished wait means nobody holds the shared lists any more.
            body = nullptr;
            workerEnded();
        }).detach();
    } catch (...) {
        workerEnded();
        throw;
    }
}

void requestAbort()
{
    g_abortRequested.store(true);
}

bool abortRequested()
{
    return g_abortRequested.load();
}

int runningWorkers()
{
    auto &count = workerCount();
    const std::lock_guard lock(count.mutex);
    return count.running;
}

bool waitForWorkers(std::chrono::milliseconds timeout)
{
    auto &count = workerCount();
    std::unique_lock lock(count.mutex);
    return count.finished.wait_for(lock, timeout, [&] { return count.running == 0; });
}

} // namespace platform
