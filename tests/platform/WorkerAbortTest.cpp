#include "platform/Worker.h"

#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

// In an executable of its own: the abort flag cannot be cleared once set.
TEST(WorkerAbort, running_worker_sees_the_abort_and_ends)
{
    EXPECT_FALSE(platform::abortRequested());
    platform::startWorker([] {
        while (!platform::abortRequested())
            std::this_thread::yield();
    });
    EXPECT_FALSE(platform::waitForWorkers(10ms));
    platform::requestAbort();
    EXPECT_TRUE(platform::abortRequested());
    EXPECT_TRUE(platform::waitForWorkers(5s));
}

} // namespace
