#pragma once

#include "platform/Error.h"
#include "platform/MessageBoxes.h"

#include <QString>
#include <exception>
#include <memory>
#include <utility>

namespace platform {

// Runs a window's handler so that an error it raises is shown in the program's error box
// and never crosses the Qt event loop. Returns false when the handler failed.
template <typename Handler>
bool runGuarded(MessageBoxes &boxes, QWidget *parent, Handler &&handler) noexcept
{
    QString message;
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const Error &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("未知错误");
    }
    try {
        boxes.error(parent, message);
    } catch (...) { }
    return false;
}

// A window's guard of its handlers: runs each one guarded (runGuarded) with the window's error
// box over the window. A window whose errors come from one source names it in `errorPrefix`,
// which goes before the text of a platform::Error (other failures show as they are).
class HandlerGuard
{
public:
    HandlerGuard(std::shared_ptr<MessageBoxes> boxes, QWidget *parent, QString errorPrefix = {})
        : m_boxes(std::move(boxes))
        , m_parent(parent)
        , m_errorPrefix(std::move(errorPrefix))
    { }

    // Returns false when the handler failed.
    template <typename Handler> bool operator()(Handler &&handler) const noexcept
    {
        if (m_errorPrefix.isEmpty())
            return runGuarded(*m_boxes, m_parent, std::forward<Handler>(handler));
        return runGuarded(*m_boxes, m_parent, [&] {
            try {
                std::forward<Handler>(handler)();
            } catch (const Error &e) {
                throw Error(m_errorPrefix + e.message());
            }
        });
    }

private:
    std::shared_ptr<MessageBoxes> m_boxes;
    QWidget *m_parent = nullptr;
    QString m_errorPrefix;
};

} // namespace platform
