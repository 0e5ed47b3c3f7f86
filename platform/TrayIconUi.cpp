#include "platform/TrayIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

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

// The notification-area icon; Qt shows it once a notification area exists.
class SystemTrayIcon final : public TrayIcon
{
public:
    SystemTrayIcon() { m_icon.setIcon(trayIconImage()); }

    void show(const QString &toolTip, QMenu *menu) override
    {
        m_icon.setToolTip(toolTip);
        m_icon.setContextMenu(menu);
        m_icon.show();
    }

    void showMessage(const QString &title, const QString &text) override
    {
        m_icon.showMessage(title, text, QSystemTrayIcon::Information);
    }

private:
    QSystemTrayIcon m_icon;
};

} // namespace

std::unique_ptr<TrayIcon> createSystemTrayIcon()
{
    return std::make_unique<SystemTrayIcon>();
}

} // namespace platform
