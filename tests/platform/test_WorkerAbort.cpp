/*
 * Starts a fetch against a listener that never answers, with a ten-minute read timeout. Then
 * checks that endWorkers sets the abort flag and that the stalled fetch ends with a failure reason
 * within the three-second wait.
 */
#include "platform/Http.h"
#include "platform/Worker.h"
#include "tests/support/SilentListener.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// In an executable of its own: the abort flag cannot be cleared once set.
TEST(WorkerAbort, the_end_of_the_program_ends_a_stalled_fetch_within_the_bounded_wait)
{
    const fixture::SilentListener silent(fixture::SilentListener::Mode::Silent);
    platform::HttpRequest request;
    request.url = QByteArray::fromStdString(silent.baseUrl()) + '/';
    request.readTimeout = 10min;
    QFuture<platform::Result<platform::Done>> fetch
        = platform::runWorker([request]() -> platform::Result<platform::Done> {
              try {
                  platform::httpGet(request);
                  return platform::Done {};
              } catch (...) {
                  return platform::currentFailure();
              }
          });
    // Waits until the fetch is running on the pool, so endWorkers has a live job to end.
    ASSERT_TRUE(QTest::qWaitFor([] { return platform::workerPool().activeThreadCount() == 1; }));
    EXPECT_FALSE(platform::abortRequested());

    // With a ten-minute read timeout, only the abort can end the fetch within three seconds.
    EXPECT_TRUE(platform::endWorkers(3s));
    EXPECT_TRUE(platform::abortRequested());
    ASSERT_TRUE(fetch.isFinished());
    const platform::Result<platform::Done> result = fetch.result();
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.reason().isEmpty());
}

} // namespace
