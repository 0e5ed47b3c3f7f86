#pragma once

#include <QPoint>

class QEvent;
class QWidget;

namespace platform {

// Moves `window`, which has no system title bar, while its title line is dragged; the window
// hands in each event of that line. A left-button press starts a drag, a mouse move during
// one keeps the window's corner at the same distance from the pointer, a release of any
// button ends it; other events are left alone. `offset` and `dragging` are the window's own
// record of the drag in progress.
void dragWindowByTitle(QWidget &window, const QEvent &event, QPoint &offset, bool &dragging);

} // namespace platform
