/*
 * Checks that centreOver puts a frameless dialog's centre on its owner's centre, clamps it into
 * the primary screen's available area, and centres it on that screen when there is no owner. Each
 * case builds a fresh owner and dialog and waits for both to be exposed before comparing frame
 * positions. Positions are offsets from the screen's top-left, so the cases hold on any screen
 * origin.
 */
#include "platform/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Frameless, as the program's windows are: Qt's own placement would put the dialog 10
// pixels left of and 40 pixels above the centre.
TEST(CentreOver, puts_a_window_s_centre_on_its_owner_s_and_keeps_it_on_the_screen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The first case needs room for a 500 by 400 owner placed at (100, 50).
    ASSERT_GE(screen.width(), 640);
    ASSERT_GE(screen.height(), 480);
    struct Case
    {
        const char *what;
        QRect owner;
        QSize window;
        QPoint placed;
    };
    const QPoint origin = screen.topLeft();
    // Case one puts the owner's centre at (350, 250), so a 300 by 200 dialog goes to (200, 150).
    // In case three centring would give (-50, -50), which is clamped to the origin. In case four
    // the dialog's bottom-right corner is clamped to the screen's.
    const std::vector<Case> cases = {
        { "centred", QRect(origin + QPoint(100, 50), QSize(500, 400)), QSize(300, 200),
            origin + QPoint(200, 150) },
        { "larger than its owner", QRect(origin + QPoint(200, 150), QSize(200, 100)),
            QSize(300, 200), origin + QPoint(150, 100) },
        { "owner at the screen's corner", QRect(origin, QSize(200, 100)), QSize(300, 200), origin },
        { "owner at the far corner", QRect(screen.bottomRight() - QPoint(199, 99), QSize(200, 100)),
            QSize(300, 200), screen.bottomRight() - QPoint(299, 199) },
    };
    for (const Case &c : cases) {
        QWidget owner(nullptr, Qt::FramelessWindowHint);
        owner.setGeometry(c.owner);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        QDialog window(&owner, Qt::Dialog | Qt::FramelessWindowHint);
        window.setFixedSize(c.window);
        platform::centreOver(window, &owner);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.frameGeometry().topLeft(), c.placed) << c.what;
    }

    QWidget lone(nullptr, Qt::FramelessWindowHint);
    lone.setFixedSize(300, 200);
    platform::centreOver(lone, nullptr);
    EXPECT_EQ(lone.frameGeometry().center(), screen.center());
}

} // namespace
