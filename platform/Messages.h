#pragma once

#include <QEvent>
#include <QObject>
#include <any>
#include <functional>

namespace platform {

// A window's handle: a number that stays valid to post to after the window is gone
// (the message is then dropped). Handles are never reused within one run.
using WindowHandle = quint64;

struct WindowMessage
{
    quint32 msg = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
    // What a worker hands over with its message: its records, say. Moved, never shared, so
    // the receiving window owns it alone.
    std::any payload;

    // The payload as a T; null when it holds no T.
    template<typename T>
    const T *payloadAs() const
    {
        return std::any_cast<T>(&payload);
    }
};

// Receives the numbered messages posted to one window. Create it as a child of the
// window; it registers a handle on creation and unregisters when destroyed, so a
// message posted afterwards is dropped without harm. Messages are delivered on the
// GUI thread, in posting order. An exception that escapes the handler is logged and
// goes no further; a window gives a handler wrapped by guardedHandler (ErrorGuard.h), so
// that the user sees it in the error box.
class MessagePort final : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const WindowMessage &)>;

    MessagePort(QObject *parent, Handler handler);
    ~MessagePort() override;

    WindowHandle handle() const { return m_handle; }

protected:
    void customEvent(QEvent *event) override;

private:
    Handler m_handler;
    WindowHandle m_handle = 0;
};

// Posts a message to the window with this handle; thread-safe, never waits.
// Returns false when no such window exists any more.
bool postMessage(WindowHandle handle, quint32 msg, quintptr wParam = 0, qintptr lParam = 1);

// As above, with `payload` carried inside the message (wParam 0, lParam 1).
bool postMessage(WindowHandle handle, quint32 msg, std::any payload);

} // namespace platform
