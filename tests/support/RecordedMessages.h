#pragma once

// A window stand-in for worker tests: records the messages posted to its handle.

#include "platform/Messages.h"

#include <QTest>
#include <memory>
#include <utility>
#include <vector>

class RecordedMessages
{
public:
    using Entry = std::pair<quint32, qintptr>; // message and lParam

    RecordedMessages()
        : m_received(std::make_shared<std::vector<Entry>>())
        , m_port(std::make_unique<platform::MessagePort>(
              nullptr, [received = m_received](const platform::WindowMessage &m) {
                  received->emplace_back(m.msg, m.lParam);
              }))
    { }

    platform::WindowHandle handle() const { return m_port->handle(); }
    const std::vector<Entry> &received() const { return *m_received; }

    // Waits until a message with this number has arrived; false when none came in time.
    bool waitFor(quint32 msg, int timeoutMs = 10000) const
    {
        return QTest::qWaitFor(
            [&] {
                for (const Entry &e : *m_received)
                    if (e.first == msg)
                        return true;
                return false;
            },
            timeoutMs);
    }

private:
    std::shared_ptr<std::vector<Entry>> m_received;
    std::unique_ptr<platform::MessagePort> m_port;
};
