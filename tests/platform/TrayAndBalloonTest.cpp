// The notification-area icon on a desktop without a notification area, and the balloon
// that points at an input box.

#include "platform/TooltipBalloon.h"
#include "platform/TrayIcon.h"
#include "tests/support/Printers.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The offscreen platform has no notification area.
TEST(SystemTrayIcon, without_a_notification_area_everything_passes_quietly)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()); // offscreen has none
    // No session bus either: nothing may try to start one.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");

    const auto icon = platform::createSystemTrayIcon();
    // The icon reports itself unavailable, and show, showMessage and hide must then do nothing and
    // fail in no way.
    EXPECT_FALSE(icon->isAvailable());
    {
        QMenu menu;
        icon->show(u"Ambrolin"_s, &menu);
        icon->showMessage(u"Ambrolin提示"_s, u"搜集到新的火车票转让信息，请及时查看！！"_s);
        icon->hide();
    }
    icon->showMessage(u"标题"_s, u"正文"_s); // the menu is gone: still nothing happens

    // isNull tells an unset variable from an empty one, so only variables that were set come back,
    // and unset ones stay unset.
    if (!bus.isNull())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);
}

// Members are built in declaration order, so window exists before the children parented to it, and
// Qt deletes them with it.
class TooltipBalloonTest : public ::testing::Test
{
protected:
    QWidget window;
    QLineEdit *top = new QLineEdit(&window);
    QLineEdit *middle = new QLineEdit(&window);
    platform::TooltipBalloon *balloon = new platform::TooltipBalloon(&window);

    void SetUp() override
    {
        // The geometry set here is what the expected coordinates below are derived from.
        window.resize(600, 400);
        top->setGeometry(5, 10, 120, 22);
        middle->setGeometry(200, 200, 120, 22);
        window.show();
        // Geometry and visibility are only real once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST_F(TooltipBalloonTest, stands_above_its_box_with_its_lower_edge_over_the_box)
{
    balloon->showFor(u"提示"_s, middle);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->message(), u"提示"_s);
    // 197 is 3 left of the box's x of 200.
    EXPECT_EQ(balloon->balloonPos().x(), 197.0);
    // From the box's top at 200: 200 − 81 + 3 = 122, which puts the lower edge over the box.
    EXPECT_EQ(balloon->restingY(), 200.0 - 81.0 + 3.0);
    // Showing starts the bobbing, and stopping it leaves the balloon visible.
    EXPECT_TRUE(balloon->isBobbing());
    balloon->stopAnimation();
    EXPECT_FALSE(balloon->isBobbing());
    EXPECT_TRUE(balloon->isVisible());
}

TEST_F(TooltipBalloonTest, a_box_near_the_edge_keeps_the_balloon_inside_the_window)
{
    // The top box sits at y 10, leaving no room above it, so the balloon must be moved inside the
    // window.
    balloon->showFor(u"提示"_s, top);
    EXPECT_TRUE(window.rect().contains(balloon->geometry()));
    // However high it bobs.
    balloon->setBalloonY(balloon->restingY() - platform::TooltipBalloon::bobHeight);
    EXPECT_TRUE(window.rect().contains(balloon->geometry()));
}

TEST_F(TooltipBalloonTest, control_characters_show_as_blanks)
{
    // Two DEL characters (U+007F): message() keeps them as given, while the label shows each one
    // as a space.
    balloon->showFor(u"\u007f\u007f请输入！！"_s, middle);
    EXPECT_EQ(balloon->message(), u"\u007f\u007f请输入！！"_s);
    EXPECT_EQ(balloon->textLabel()->text(), u"  请输入！！"_s);
}

TEST_F(TooltipBalloonTest, hides_when_its_box_is_hidden_and_only_once_asked)
{
    balloon->showFor(u"提示"_s, middle);
    // Hiding the watched box hides the balloon, and showing the box again does not bring the
    // balloon back.
    middle->hide();
    EXPECT_FALSE(balloon->isVisible());
    middle->show();
    EXPECT_FALSE(balloon->isVisible());

    balloon->showFor(u"提示"_s, top);
    balloon->hideBalloon();
    EXPECT_FALSE(balloon->isVisible());
    // No longer watching the first box.
    balloon->showFor(u"提示"_s, top);
    // Only top is watched now, so hiding middle leaves the balloon showing.
    middle->hide();
    EXPECT_TRUE(balloon->isVisible());
}

} // namespace
