#pragma once

// A window stand-in for worker tests: records the messages posted to its handle.

#include "platform/Messages.h"

#include <QTest>
#include <any>
#include <memory>
#include <utility>
#include <vector>

class RecordedMessages
{
public:
    using Entry = std::pair<quint32, qintptr>; // message and lParam

    RecordedMessages()
        : m_received(std::make_shared<std::vector<Entry>>())
        , m_payloads(std::make_shared<std::vector<std::any>>())
        , m_port(std::make_unique<platform::MessagePort>(nullptr,
              [received = m_received, payloads = m_payloads](const platform::WindowMessage &m) {
                  received->emplace_back(m.msg, m.lParam);
                  payloads->push_back(m.payload);
              }))
    { }

    platform::WindowHandle handle() const { return m_port->handle(); }
    const std::vector<Entry> &received() const { return *m_received; }
    // What each message carried, in the order of received().
    const std::vector<std::any> &payloads() const { return *m_payloads; }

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
    std::shared_ptr<std::vector<std::any>> m_payloads;
    std::unique_ptr<platform::MessagePort> m_port;
};
