/*
 * Applies the title-line drag that WindowDrag.h declares, keeping no state of its own: the
 * caller's offset and flag carry the drag from one event to the next.
 */
#include "platform/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace platform {

void dragWindowByTitle(QWidget &window, const QEvent &event, QPoint &offset, bool &dragging)
{
    const QEvent::Type type = event.type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return;
    // Only the three mouse event types get this far, so the cast holds.
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    if (type == QEvent::MouseButtonPress && mouse.button() == Qt::LeftButton) {
        dragging = true;
        // A pointer at (500,300) over a corner at (400,280) gives offset (100,20); a move to
        // (600,350) then puts the corner at (500,330).
        offset = mouse.globalPosition().toPoint() - window.frameGeometry().topLeft();
    } else if (type == QEvent::MouseMove && dragging) {
        window.move(mouse.globalPosition().toPoint() - offset);
    } else if (type == QEvent::MouseButtonRelease) {
        dragging = false;
    }
}

} // namespace platform
