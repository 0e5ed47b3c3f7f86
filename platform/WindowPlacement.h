#pragma once

class QWidget;

namespace platform {

// Moves `window`, before it shows, so that its centre lies on the centre of `owner`'s window,
// kept on that screen; without an owner, on the centre of the primary screen. Qt would place a
// dialog over its parent itself, but it allows for a window-manager frame of 10 by 40 pixels
// when the visible windows have none, as this program's frameless ones, and so puts the dialog
// 10 pixels left of and 40 pixels above the centre.
void centreOver(QWidget &window, const QWidget *owner);

} // namespace platform
