#include "platform/Worker.h"

#include "platform/Error.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::atomic<bool> g_abortRequested { false };

} // namespace

Failure currentFailure()
{
    try {
        throw;
    } catch (const Error &e) {
        return Failure { e.message() };
    } catch (const std::exception &e) {
        return Failure { QString::fromUtf8(e.what()) };
    } catch (...) {
        return Failure { QStringLiteral("an unknown failure") };
    }
}

QThreadPool &workerPool()
{
    static QThreadPool *const pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(workerThreadLimit);
        return created;
    }();
    return *pool;
}

void requestAbort()
{
    g_abortRequested.store(true);
}

bool abortRequested()
{
    return g_abortRequested.load();
}

bool endWorkers(std::chrono::milliseconds timeout)
{
    requestAbort();
    return workerPool().waitForDone(int(timeout.count()));
}

// One address for every hand-over rather than one per result: simpler, at the cost of telling
// ThreadSanitizer that the window's side sees all that earlier workers wrote.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
namespace {
char g_handOver;
}
void announceHandOver()
{
    __tsan_release(&g_handOver);
}
void acceptHandOver()
{
    __tsan_acquire(&g_handOver);
}
#else
void announceHandOver()
{ }
void acceptHandOver()
{ }
#endif

namespace {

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
