#pragma once

// Work off the GUI thread. Every worker runs on the program's one pool and returns a typed
// result; the window that started it receives that result on its own thread through
// whenFinished, or never when the window is gone by then. A worker never touches a widget.

#include "platform/Result.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// Enough threads that a round of the listing collection, a remaining-ticket query, a
// timetable query, the weather and the update check all run at once.
inline constexpr int workerThreadLimit = 8;

// The pool every worker runs on. Never destroyed: the program's end waits for it with
// endWorkers, and whatever still runs after that cannot reach a destroyed pool.
QThreadPool &workerPool();

// The process-wide abort flag: set when the program ends, read by long operations (the HTTP
// layer checks it while a transfer runs) so that workers end quickly.
void requestAbort();
bool abortRequested();

// The end of the program: sets the abort flag and waits until no worker runs or `timeout`
// has passed; true when none runs any more.
bool endWorkers(std::chrono::milliseconds timeout);

// The work crosses from the window's thread to the worker's, and its result back, inside Qt,
// whose locks ThreadSanitizer cannot see in the distribution's build; these tell it so.
// Empty in other builds.
void announceHandOver();
void acceptHandOver();

// Logs a worker that raised instead of returning its result.
void reportEscapedException(const std::exception_ptr &exception);

// Runs `work(promise)` on the pool; it may report progress on `promise`, and the future holds
// the result it returns (none when it raised, which it must not).
template <typename T, typename Work> QFuture<T> runReportingWorker(Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    std::function<void()> task = [promise, work = std::move(work)] {
        acceptHandOver();
        try {
            promise->addResult(work(*promise));
        } catch (...) {
            reportEscapedException(std::current_exception());
        }
        announceHandOver();
        promise->finish();
    };
    announceHandOver();
    workerPool().start(std::move(task));
    return future;
}

// Runs `work()` on the pool; the future holds the result it returns.
template <typename Work> auto runWorker(Work work)
{
    using T = std::invoke_result_t<const Work &>;
    return runReportingWorker<T>([work = std::move(work)](QPromise<T> &) { return work(); });
}

// Calls `handler` with the result of `future` on `receiver`'s thread once the work has ended.
// Nothing is called when `receiver` is destroyed first, or for work that ended without a
// result. The watcher returned is `receiver`'s child until then (its progress signal may be
// connected). An exception that escapes the handler is logged and goes no further; a window
// guards its handler (HandlerGuard, ErrorGuard.h), so that the user sees it in the error box.
template <typename T, typename Handler>
QFutureWatcher<T> *whenFinished(QFuture<T> future, QObject *receiver, Handler handler)
{
    auto *watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, receiver, [watcher, handler = std::move(handler)] {
            watcher->deleteLater();
            if (watcher->future().resultCount() == 0)
                return;
            acceptHandOver();
            try {
                handler(watcher->future().result());
            } catch (const std::exception &e) {
                qCritical("A result handler failed: %s", e.what());
            } catch (...) {
                qCritical("A result handler failed");
            }
        });
    watcher->setFuture(std::move(future));
    return watcher;
}

} // namespace platform
