/*
 * Decides from the Qt platform plugin's name whether windows can be translucent. Wayland counts as
 * yes. On XCB, it asks the X server whether the compositing-manager selection for the display's
 * screen has an owner. Any other platform counts as no.
 */
#include "platform/Compositor.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

namespace {

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

bool compositingManagerRuns(xcb_connection_t *connection)
{
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    // With a null name, xcb_parse_display reads $DISPLAY; only the screen number is kept, and if
    // parsing fails the screen stays 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The only_if_exists argument is 1, so an atom the server has never seen comes back as
    // XCB_NONE and is not created; a failed request gives a null reply.
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_NONE)
        return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace

bool windowsShowThrough()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1StringView("wayland")))
        return true;
    if (platform != QLatin1StringView("xcb"))
        return false;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && compositingManagerRuns(x11->connection());
}

} // namespace platform
