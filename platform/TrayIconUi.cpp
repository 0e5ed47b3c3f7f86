#include "platform/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The application's window icon, or a plain one drawn here when it has none.
QIcon trayIconImage()
{
    QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull())
        return icon;
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1e, 0x6f, 0xc8));
    painter.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8, 12, 16, 4));
    painter.drawRect(QRectF(8, 19, 16, 4));
    painter.end();
    return QIcon(pixmap);
}

// Whether a session bus is there to talk to. Without one, asking for it could make the
// D-Bus library start a bus of its own for the X display, which nobody would end.
bool sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + u"/bus"_s);
}

// A desktop notification through the freedesktop notification service; sent without
// waiting for an answer, so a desktop without the service only means no notification.
void sendDesktopNotification(const QString &title, const QString &text)
{
    if (!sessionBusConfigured())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
        u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s, u"Notify"_s);
    call << QGuiApplication::applicationDisplayName() << uint(0) << u"dialog-information"_s << title
         << text << QStringList() << QVariantMap() << int(-1);
    bus.send(call);
}

// The notification-area icon; Qt shows it once a notification area exists.
class SystemTrayIcon final : public TrayIcon
{
public:
    SystemTrayIcon() { m_icon.setIcon(trayIconImage()); }

    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void show(const QString &toolTip, QMenu *menu) override
    {
        m_icon.setToolTip(toolTip);
        m_icon.setContextMenu(menu);
        m_menu = menu;
        m_icon.show();
    }

    void hide() override
    {
        m_icon.hide();
        if (m_menu)
            m_icon.setContextMenu(nullptr);
        m_menu = nullptr;
    }

    void showMessage(const QString &title, const QString &text) override
    {
        if (isAvailable() && m_icon.isVisible())
            m_icon.showMessage(title, text, QSystemTrayIcon::Information);
        else
            sendDesktopNotification(title, text);
    }

private:
    QSystemTrayIcon m_icon;
    QPointer<QMenu> m_menu;
};

} // namespace

std::unique_ptr<TrayIcon> createSystemTrayIcon()
{
    return std::make_unique<SystemTrayIcon>();
}

} // namespace platform
