/*
 * Tests ThreadList, a lock-guarded list that owns its items through unique_ptr, and
 * CaseInsensitiveStringList. CountedRecord counts live instances so that erasing, removeIf, clear
 * and the end of the list can each be seen to free what they drop. Further tests check that the
 * lock can be taken again by its holder and that a shared list lives until its last owner lets go.
 */
#include "platform/ThreadList.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Counts the records alive, to see that a list releases what it drops.
struct CountedRecord
{
    // Shared by every test, so each test that uses it resets it first.
    static inline int alive = 0;
    explicit CountedRecord(int v)
        : value(v)
    {
        ++alive;
    }
    // Records move only through unique_ptr, so the count sees each record exactly once.
    CountedRecord(const CountedRecord &) = delete;
    ~CountedRecord() { --alive; }
    int value;
};

TEST(ThreadList, releases_the_records_it_drops)
{
    CountedRecord::alive = 0;
    {
        platform::ThreadList<CountedRecord> list;
        for (int i = 0; i < 5; ++i)
            list.append(std::make_unique<CountedRecord>(i));
        // withLock hands over the container itself, and erasing its first entry, value 0, destroys
        // that record, leaving 4.
        list.withLock([](auto &items) { items.erase(items.begin()); });
        EXPECT_EQ(CountedRecord::alive, 4);
        // Of the remaining values 1 to 4, the even ones 2 and 4 go, so removeIf returns 2 and 2
        // records stay alive.
        EXPECT_EQ(list.removeIf([](const CountedRecord &r) { return r.value % 2 == 0; }), 2u);
        EXPECT_EQ(CountedRecord::alive, 2);
        // The survivors keep their order: 1, then 3.
        list.withLock([](const auto &items) {
            EXPECT_EQ(items.at(0)->value, 1);
            EXPECT_EQ(items.at(1)->value, 3);
        });
        list.clear();
        EXPECT_EQ(CountedRecord::alive, 0);
        // Clearing an already empty list does nothing and leaves size 0.
        list.clear();
        EXPECT_EQ(list.size(), 0u);
        // Left in the list so that the end of the scope must free it.
        list.append(std::make_unique<CountedRecord>(9));
    }
    EXPECT_EQ(CountedRecord::alive, 0) << "the list releases what is still in it";
}

TEST(ThreadList, lock_is_reentrant_for_its_holder)
{
    platform::ThreadList<int> list;
    // size() and append() take the lock again on the same thread inside withLock, and a
    // non-reentrant lock would deadlock here.
    list.withLock([&](auto &items) {
        items.push_back(std::make_unique<int>(1));
        EXPECT_EQ(list.size(), 1u);
        // append also takes a plain value.
        list.append(2);
    });
    // snapshot copies the values out in list order.
    EXPECT_EQ(list.snapshot(), (std::vector<int> { 1, 2 }));
}

TEST(ThreadList, outlives_its_window_for_a_late_writer)
{
    CountedRecord::alive = 0;
    // The window and the worker each own the list through a shared_ptr.
    auto list = std::make_shared<platform::ThreadList<CountedRecord>>();
    std::weak_ptr<platform::ThreadList<CountedRecord>> watch = list;
    auto workerCopy = list;
    list.reset(); // the window is gone
    ASSERT_FALSE(watch.expired());
    // The worker can still append after the window's copy is gone.
    workerCopy->append(std::make_unique<CountedRecord>(1));
    workerCopy.reset(); // the worker ends
    // The last owner going frees the list and the record it held, so the count is back to 0.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(CountedRecord::alive, 0);
}

TEST(CaseInsensitiveStringList, finds_an_address_whatever_its_letter_case)
{
    // contains ignores letter case, while items() keeps the entries as appended, in spelling and
    // order.
    platform::CaseInsensitiveStringList urls;
    urls.append(u"http://Example.com/Listing/12.html"_s);
    urls.append(u"http://b/"_s);
    EXPECT_TRUE(urls.contains(u"HTTP://example.com/listing/12.HTML"_s));
    EXPECT_FALSE(urls.contains(u"http://example.com/listing/13.html"_s));
    EXPECT_EQ(
        urls.items(), QStringList({ u"http://Example.com/Listing/12.html"_s, u"http://b/"_s }));
    urls.clear();
    EXPECT_FALSE(urls.contains(u"http://b/"_s));
    EXPECT_EQ(urls.size(), 0);
}

} // namespace
