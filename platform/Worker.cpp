#include "platform/Worker.h"

#include "platform/Error.h"

#include <atomic>
#include <exception>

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

void reportEscapedException(const std::exception_ptr &exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (...) {
        qCritical("A worker raised instead of returning its result: %ls",
            qUtf16Printable(currentFailure().reason));
    }
}

bool endWorkers(std::chrono::milliseconds timeout)
{
    requestAbort();
    return workerPool().waitForDone(int(timeout.count()));
}

// One address for every hand-over rather than one per piece of work: simpler, at the cost of
// telling ThreadSanitizer that each side sees all that the other wrote before.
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

} // namespace platform
