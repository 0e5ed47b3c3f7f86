#include "platform/Messages.h"

#include <QCoreApplication>
#include <exception>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

// Handles of the windows alive now. Posting looks the target up and posts while holding
// the lock, so a window cannot be destroyed between the look-up and the post; Qt drops
// the events still pending for an object when it is destroyed.
struct PortRegistry
{
    std::mutex mutex;
    std::unordered_map<WindowHandle, QObject *> ports;
    WindowHandle nextHandle = 1;
};

PortRegistry &registry()
{
    // Never destroyed: a port may unregister while static objects are being torn down.
    static auto *instance = new PortRegistry;
    return *instance;
}

QEvent::Type messageEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Qt hands the event from the posting thread to the GUI thread under a lock of its own.
// ThreadSanitizer cannot see inside the distribution's Qt, so the hand-over is announced to
// it here; in other builds these are empty.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
void announceHandOver(void *event)
{
    __tsan_release(event);
}
void acceptHandOver(void *event)
{
    __tsan_acquire(event);
}
#else
void announceHandOver(void *)
{ }
void acceptHandOver(void *)
{ }
#endif

class MessageEvent final : public QEvent
{
public:
    explicit MessageEvent(WindowMessage message)
        : QEvent(messageEventType())
        , m_message(std::move(message))
    {
        announceHandOver(this);
    }

    const WindowMessage &message()
    {
        acceptHandOver(this);
        return m_message;
    }

private:
    WindowMessage m_message;
};

} // namespace

MessagePort::MessagePort(QObject *parent, Handler handler)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    auto &r = registry();
    const std::lock_guard lock(r.mutex);
    m_handle = r.nextHandle++;
    r.ports.emplace(m_handle, this);
}

MessagePort::~MessagePort()
{
    auto &r = registry();
    const std::lock_guard lock(r.mutex);
    r.ports.erase(m_handle);
}

void MessagePort::customEvent(QEvent *event)
{
    if (event->type() != messageEventType())
        return QObject::customEvent(event);
    // A copy, so that a handler that ends its window does not run on a destroyed function.
    const Handler handler = m_handler;
    if (!handler)
        return;
    // The last line of defence: an exception must never cross the event loop. A window
    // wraps its handler with guardedHandler (ErrorGuard.h), which shows the error box.
    try {
        handler(static_cast<MessageEvent *>(event)->message());
    } catch (const std::exception &e) {
        qCritical("A message handler failed: %s", e.what());
    } catch (...) {
        qCritical("A message handler failed");
    }
}

namespace {

bool post(WindowHandle handle, WindowMessage message)
{
    auto &r = registry();
    const std::lock_guard lock(r.mutex);
    const auto it = r.ports.find(handle);
    if (it == r.ports.end())
        return false;
    QCoreApplication::postEvent(it->second, new MessageEvent(std::move(message)));
    return true;
}

} // namespace

bool postMessage(WindowHandle handle, quint32 msg, quintptr wParam, qintptr lParam)
{
    return post(handle, WindowMessage { msg, wParam, lParam, {} });
}

bool postMessage(WindowHandle handle, quint32 msg, std::any payload)
{
    return post(handle, WindowMessage { msg, 0, 1, std::move(payload) });
}

} // namespace platform
