// Moving a window without a system title bar by dragging its title line.

#include "platform/WindowDrag.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The fixture keeps the drag state, `offset` and `dragging`, that dragWindowByTitle reads and
// updates on each call. Each test starts with the window at (100, 100).
class WindowDragTest : public ::testing::Test
{
protected:
    void SetUp() override { window.move(100, 100); }

    // A mouse event over the title line, at `global` on the screen.
    void send(QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::LeftButton)
    {
        // A move reports no triggering button but still holds the left one, and a release holds
        // none, as Qt's own press, move and release events do.
        const bool move = type == QEvent::MouseMove;
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // The local position stays at (5, 5), so every expected window position in these tests
        // follows from the global position alone.
        const QMouseEvent event(type, QPointF(5, 5), QPointF(global), move ? Qt::NoButton : button,
            held, Qt::NoModifier);
        platform::dragWindowByTitle(window, event, offset, dragging);
    }

    QWidget window;
    QPoint offset;
    bool dragging = false;
};

} // namespace

TEST_F(WindowDragTest, the_window_follows_the_pointer_from_press_to_release)
{
    // The press at (130, 110) over a window at (100, 100) gives an offset of (30, 10), so a move
    // to (230, 160) puts the window at (200, 150).
    send(QEvent::MouseButtonPress, { 130, 110 });
    send(QEvent::MouseMove, { 230, 160 });
    EXPECT_EQ(window.pos(), QPoint(200, 150));
    // (31, 11) minus the offset (30, 10) gives (1, 1).
    send(QEvent::MouseMove, { 31, 11 });
    EXPECT_EQ(window.pos(), QPoint(1, 1));
    send(QEvent::MouseButtonRelease, { 31, 11 });
    EXPECT_FALSE(dragging);
    // After the release, a move no longer drags the window.
    send(QEvent::MouseMove, { 300, 300 });
    EXPECT_EQ(window.pos(), QPoint(1, 1));
}

TEST_F(WindowDragTest, only_the_left_button_starts_a_drag)
{
    send(QEvent::MouseButtonPress, { 130, 110 }, Qt::RightButton);
    send(QEvent::MouseMove, { 230, 160 });
    EXPECT_FALSE(dragging);
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}

TEST_F(WindowDragTest, a_move_without_a_press_and_other_events_leave_the_window_alone)
{
    send(QEvent::MouseMove, { 230, 160 });
    const QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    platform::dragWindowByTitle(window, key, offset, dragging);
    EXPECT_FALSE(dragging);
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}
