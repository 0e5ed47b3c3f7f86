#pragma once

#include "platform/Error.h"
#include "platform/MessageBoxes.h"
#include "platform/Messages.h"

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

// A message handler that runs guarded: what it raises is shown in the error box over
// `parent` (the window that owns the port, and so outlives the handler).
template <typename Handler>
MessagePort::Handler guardedHandler(
    std::shared_ptr<MessageBoxes> boxes, QWidget *parent, Handler handler)
{
    return [boxes = std::move(boxes), parent, handler = std::move(handler)](
               const WindowMessage &message) {
        runGuarded(*boxes, parent, [&] { handler(message); });
    };
}

} // namespace platform
