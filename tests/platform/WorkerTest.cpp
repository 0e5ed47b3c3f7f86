#include "platform/Worker.h"

#include "platform/ThreadList.h"

#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(Worker, is_counted_until_it_ends_and_the_wait_is_bounded)
{
    ASSERT_TRUE(platform::waitForWorkers(5s));
    std::promise<void> release;
    platform::startWorker([done = release.get_future().share()] { done.wait(); });
    EXPECT_EQ(platform::runningWorkers(), 1);
    EXPECT_FALSE(platform::waitForWorkers(10ms));

    release.set_value();
    EXPECT_TRUE(platform::waitForWorkers(5s));
    EXPECT_EQ(platform::runningWorkers(), 0);
}

TEST(Worker, exception_escaping_the_body_is_swallowed)
{
    platform::startWorker([] { throw std::runtime_error("fetch failed"); });
    platform::startWorker([] { throw 42; });
    EXPECT_TRUE(platform::waitForWorkers(5s));
    EXPECT_EQ(platform::runningWorkers(), 0);
}

TEST(Worker, releases_what_it_captured_before_it_counts_as_ended)
{
    // Lets go of the list slowly, so that a wait ending before the release shows.
    struct SlowHolder
    {
        std::shared_ptr<platform::ThreadList<int>> list;
        ~SlowHolder() { std::this_thread::sleep_for(20ms); }
    };
    auto list = std::make_shared<platform::ThreadList<int>>();
    std::weak_ptr<platform::ThreadList<int>> watch = list;
    auto holder = std::make_shared<SlowHolder>();
    holder->list = list;
    platform::startWorker(
        [holder = std::move(holder)] { holder->list->append(1); });
    list.reset();
    ASSERT_TRUE(platform::waitForWorkers(5s));
    EXPECT_TRUE(watch.expired());
}

} // namespace
