#pragma once

#include <QString>

#include <memory>

class QMenu;

namespace platform {

// The notification-area icon with its menu and balloon.
class TrayIcon
{
public:
    virtual ~TrayIcon() = default;
    virtual void show(const QString &toolTip, QMenu *menu) = 0;
    virtual void showMessage(const QString &title, const QString &text) = 0;
};

std::unique_ptr<TrayIcon> createSystemTrayIcon();

} // namespace platform
