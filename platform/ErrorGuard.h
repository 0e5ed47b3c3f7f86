#pragma once

#include "platform/Error.h"
#include "platform/MessageBoxes.h"

#include <QString>

#include <exception>
#include <utility>

namespace platform {

// Runs a window's handler so that an error it raises is shown in the program's error box
// and never crosses the Qt event loop. Returns false when the handler failed.
template<typename Handler>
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
    } catch (...) {
    }
    return false;
}

} // namespace platform
