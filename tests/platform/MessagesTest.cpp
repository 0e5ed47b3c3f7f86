/*
 * Tests MessagePort and postMessage. The port hands out a handle, and postMessage queues a message
 * for that handle, which the port's callback receives later on the GUI thread. Tests record msg
 * and lParam into a shared Received vector and then wait with QTest::qWaitFor, which runs the
 * event loop until the condition holds. The tests cover posting order, posts from a worker thread,
 * typed payloads and their release, and handles whose port is gone.
 */
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using platform::MessagePort;
using platform::postMessage;
using platform::WindowMessage;

namespace {

using Received = std::vector<std::pair<quint32, qintptr>>;

// The shared_ptr keeps the vector alive for the lambda's copy, whatever the caller does with its
// own.
std::unique_ptr<MessagePort> recordingPort(std::shared_ptr<Received> received)
{
    return std::make_unique<MessagePort>(
        nullptr, [received](const WindowMessage &m) { received->emplace_back(m.msg, m.lParam); });
}

TEST(Messages, arrive_later_in_posting_order)
{
    auto received = std::make_shared<Received>();
    const auto port = recordingPort(received);
    Received posted;
    // Ten messages, 2025 to 2034, with lParam 25 to 34, so each message and its value can be
    // matched in order.
    for (quint32 msg = 2025; msg <= 2034; ++msg) {
        posted.emplace_back(msg, qintptr(msg) - 2000);
        ASSERT_TRUE(postMessage(port->handle(), msg, 0, qintptr(msg) - 2000));
    }
    // No event loop has run yet, so anything received by now would have been delivered inside
    // postMessage.
    EXPECT_TRUE(received->empty()) << "posting never delivers at once";
    // Spins the event loop until all ten have arrived or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received->size() == posted.size(); }));
    EXPECT_EQ(*received, posted);
}

TEST(Messages, posted_from_a_worker_thread_arrive_on_the_gui_thread_in_order)
{
    auto received = std::make_shared<Received>();
    const auto guiThread = std::this_thread::get_id();
    // Written only by the callback and read after the wait, so a plain bool is enough.
    bool allOnGuiThread = true;
    MessagePort port(nullptr, [&](const WindowMessage &m) {
        allOnGuiThread = allOnGuiThread && std::this_thread::get_id() == guiThread;
        received->emplace_back(m.msg, m.lParam);
    });
    // The worker captures only the handle, never the port, and posts lParam 0 to 199.
    std::thread worker([handle = port.handle()] {
        for (qintptr i = 0; i < 200; ++i)
            postMessage(handle, 2025, 0, i);
    });
    // Joining first puts all 200 messages in the queue before delivery is checked, so order is
    // checked for one posting thread.
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received->size() == 200; }));
    for (qintptr i = 0; i < 200; ++i)
        EXPECT_EQ((*received)[std::size_t(i)].second, i);
    EXPECT_TRUE(allOnGuiThread);
}

TEST(Messages, carry_their_payload_from_a_worker_to_the_window_alone)
{
    using Records = std::vector<QString>;
    std::vector<std::shared_ptr<const Records>> received;
    bool wrongType = false;
    MessagePort port(nullptr, [&](const WindowMessage &m) {
        // Asking for a payload of the wrong type must give nullptr, not a reinterpreted value.
        wrongType = wrongType || m.payloadAs<int>() != nullptr;
        if (const auto *records = m.payloadAs<std::shared_ptr<const Records>>())
            received.push_back(*records);
    });
    // Expires only once every copy of the records is gone, including the one the message carried.
    std::weak_ptr<const Records> sent;
    std::thread worker([&, handle = port.handle()] {
        auto records = std::make_shared<const Records>(Records { QStringLiteral("T109") });
        sent = records;
        // Moved in, so the worker keeps no copy of its own and only the message holds one.
        postMessage(handle, 2025, std::move(records));
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(*received[0], Records { QStringLiteral("T109") });
    EXPECT_FALSE(wrongType);
    // A count of 1 means received[0] is the only owner left after delivery.
    EXPECT_EQ(received[0].use_count(), 1) << "the message let go of its copy";
    received.clear();
    // Clearing the last copy frees the records, so nothing else kept them alive.
    EXPECT_TRUE(sent.expired());
}

TEST(Messages, message_for_a_destroyed_window_is_dropped)
{
    auto received = std::make_shared<Received>();
    auto port = recordingPort(received);
    const platform::WindowHandle handle = port->handle();
    ASSERT_TRUE(postMessage(handle, 2025)); // still pending when the window goes
    // Destroying the port makes its handle dead while 2025 is still queued.
    port.reset();

    // Posting to a dead handle fails at once instead of queuing.
    EXPECT_FALSE(postMessage(handle, 2026));
    // Running the event loop and posted events must not deliver the 2025 queued before the port
    // went.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(received->empty());

    const auto next = recordingPort(received);
    EXPECT_NE(next->handle(), handle) << "handles are never reused";
    // The old handle stays dead even after a new port exists.
    EXPECT_FALSE(postMessage(handle, 2025));
}

} // namespace
