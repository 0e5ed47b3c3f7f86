#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

void centreOver(QWidget &window, const QWidget *owner)
{
    const QWidget *ownerWindow = owner ? owner->window() : nullptr;
    const QScreen *screen = ownerWindow ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect over = ownerWindow ? ownerWindow->frameGeometry() : area;
    if (!over.isValid())
        return;
    // Before the window exists on screen its frame is unknown (and Qt reports the frame of
    // such a window one pixel short each way).
    const QSize size = window.testAttribute(Qt::WA_WState_Created) ? window.frameGeometry().size()
                                                                   : window.size();
    QPoint at = over.topLeft()
        + QPoint((over.width() - size.width()) / 2, (over.height() - size.height()) / 2);
    if (area.isValid()) {
        // A window larger than the screen keeps its upper left corner on it.
        at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - size.height())));
    }
    window.move(at);
}

} // namespace platform
