#pragma once

#include <QString>
#include <memory>

class QMenu;

namespace platform {

// The notification-area icon with its menu and balloon. Many desktops have no notification
// area: the icon and its menu are then simply not there, and a balloon becomes a desktop
// notification where the desktop offers them, else nothing.
class TrayIcon
{
public:
    virtual ~TrayIcon() = default;
    // Whether a notification area exists now, so that the icon (and its menu) can be reached.
    virtual bool isAvailable() const = 0;
    // Shows the icon with its hint and menu; the menu stays the caller's.
    virtual void show(const QString &toolTip, QMenu *menu) = 0;
    // Removes the icon and lets go of the menu.
    virtual void hide() = 0;
    // An information balloon from the icon.
    virtual void showMessage(const QString &title, const QString &text) = 0;
};

std::unique_ptr<TrayIcon> createSystemTrayIcon();

} // namespace platform
