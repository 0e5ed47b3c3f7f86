// The notification-area icon on a desktop without a notification area, and the balloon
// that points at an input box.

#include "platform/TooltipBalloon.h"
#include "platform/TrayIcon.h"
#include "tests/support/Printers.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SystemTrayIcon, without_a_notification_area_everything_passes_quietly)
{
    // The test platform offers no notification area, so every call below must pass without effect.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()); // offscreen has none
    // No session bus either: nothing may try to start one.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Saved so they can be restored; isNull tells an unset variable from one set to an empty
    // value, so a variable that was unset stays unset afterwards.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");

    const auto icon = platform::createSystemTrayIcon();
    EXPECT_FALSE(icon->isAvailable());
    {
        // The menu lives only in this block, so the showMessage after it checks that the icon no
        // longer depends on the menu.
        QMenu menu;
        icon->show(u"Ambrolin"_s, &menu);
        icon->showMessage(u"Ambrolin提示"_s, u"搜集到新的火车票转让信息，请及时查看！！"_s);
        icon->hide();
    }
    icon->showMessage(u"标题"_s, u"正文"_s); // the menu is gone: still nothing happens

    if (!bus.isNull())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);
}

// Every widget is a child of window, which is declared first, so the children are built after it
// and are deleted with it when it is destroyed last.
class TooltipBalloonTest : public ::testing::Test
{
protected:
    QWidget window;
    QLineEdit *top = new QLineEdit(&window);
    QLineEdit *middle = new QLineEdit(&window);
    // A tab: a panel with a box near its top, and a button above the box.
    QWidget *tab = new QWidget(&window);
    QLineEdit *tabBox = new QLineEdit(tab);
    QPushButton *button = new QPushButton(u"按钮"_s, &window);
    platform::TooltipBalloon *balloon = new platform::TooltipBalloon(&window);

    void SetUp() override
    {
        window.resize(600, 400);
        top->setGeometry(5, 10, 120, 22);
        middle->setGeometry(200, 200, 120, 22);
        // The tab's box lands at (370, 255) in window coordinates, and the button spans y 190 to
        // 230 just above it, so a balloon over that box covers part of the button.
        tab->setGeometry(360, 250, 200, 100);
        tabBox->setGeometry(10, 5, 120, 22);
        button->setGeometry(360, 190, 200, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A click as the window system delivers it: to whatever widget lies at `at`.
    void clickWindowAt(QPoint at)
    {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    }
};

TEST_F(TooltipBalloonTest, stands_above_its_box_with_its_lower_edge_over_the_box)
{
    balloon->showFor(u"提示"_s, middle);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->message(), u"提示"_s);
    // The balloon sits 3 px left of the box's x of 200, and its resting top is the box top 200
    // less 81 plus 3, which is 122.
    EXPECT_EQ(balloon->balloonPos().x(), 197.0);
    EXPECT_EQ(balloon->restingY(), 200.0 - 81.0 + 3.0);
    EXPECT_TRUE(balloon->isBobbing());
    // Stopping the bobbing leaves the balloon shown.
    balloon->stopAnimation();
    EXPECT_FALSE(balloon->isBobbing());
    EXPECT_TRUE(balloon->isVisible());
}

TEST_F(TooltipBalloonTest, a_box_near_the_edge_keeps_the_balloon_inside_the_window)
{
    balloon->showFor(u"提示"_s, top);
    EXPECT_TRUE(window.rect().contains(balloon->geometry()));
    // However high it bobs.
    balloon->setBalloonY(balloon->restingY() - platform::TooltipBalloon::bobHeight);
    EXPECT_TRUE(window.rect().contains(balloon->geometry()));
}

TEST_F(TooltipBalloonTest, control_characters_show_as_blanks)
{
    // The DEL characters are kept in message(), but each one shows as a blank in the label.
    balloon->showFor(u"\u007f\u007f请输入！！"_s, middle);
    EXPECT_EQ(balloon->message(), u"\u007f\u007f请输入！！"_s);
    EXPECT_EQ(balloon->textLabel()->text(), u"  请输入！！"_s);
}

TEST_F(TooltipBalloonTest, hides_while_its_box_is_hidden_and_stays_hidden_once_asked)
{
    balloon->showFor(u"提示"_s, middle);
    middle->hide();
    EXPECT_FALSE(balloon->isVisible());
    middle->show();
    EXPECT_TRUE(balloon->isVisible());

    // showFor on another box drops the watch on the first one, so hiding middle afterwards no
    // longer hides the balloon.
    balloon->showFor(u"提示"_s, top);
    balloon->hideBalloon();
    EXPECT_FALSE(balloon->isVisible());
    // No longer watching the first box.
    balloon->showFor(u"提示"_s, top);
    middle->hide();
    EXPECT_TRUE(balloon->isVisible());
}

TEST_F(TooltipBalloonTest, goes_and_comes_back_with_the_tab_of_its_box)
{
    balloon->showFor(u"提示"_s, tabBox);
    // Parented to the window rather than to the tab, so the balloon can reach past the tab's
    // edges.
    EXPECT_EQ(balloon->parentWidget(), &window); // the tab's edge does not cut it off
    tab->hide();
    EXPECT_FALSE(balloon->isVisible());
    // The close button goes and comes back together with the balloon.
    EXPECT_FALSE(balloon->closeButton()->isVisible());
    tab->show();
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->closeButton()->isVisible());

    // Closed while its tab is away, it stays closed.
    tab->hide();
    // An explicit hide wins over the tab being shown again.
    balloon->hideBalloon();
    tab->show();
    EXPECT_FALSE(balloon->isVisible());
}

TEST_F(TooltipBalloonTest, clicks_pass_through_it_except_on_its_close_button)
{
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    balloon->showFor(u"提示"_s, tabBox);
    // Stopped so that the body rectangle computed below matches where the balloon actually is.
    balloon->stopAnimation();
    const QRect body(balloon->balloonPos().toPoint(),
        QSize(platform::TooltipBalloon::bodyWidth, platform::TooltipBalloon::bodyHeight));
    const QRect covered = body & button->geometry();
    ASSERT_FALSE(covered.isEmpty());
    // The window's own hit test finds the button at a point under the balloon, so the balloon
    // takes no mouse input there.
    EXPECT_EQ(window.childAt(covered.center()), button);
    clickWindowAt(covered.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(balloon->isVisible());

    // Its window closes it by the close button.
    QAbstractButton *close = balloon->closeButton();
    QObject::connect(close, &QAbstractButton::clicked, balloon, [this] { balloon->hideBalloon(); });
    EXPECT_TRUE(body.contains(close->geometry()));
    clickWindowAt(close->geometry().center());
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_FALSE(close->isVisible());
    // The count is still 1, so the click on the close button did not reach the button below.
    EXPECT_EQ(clicks, 1);
}

TEST(BalloonText, breaks_only_after_punctuation_or_a_blank_and_fits_the_box)
{
    QFont font;
    font.setPointSizeF(9);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // Width of the widest piece, rounded up to whole pixels, so a case's box is exactly wide
    // enough for its longest expected line.
    const auto widest = [&](const QStringList &pieces) {
        qreal width = 0;
        for (const QString &piece : pieces)
            width = std::max(width, metrics.horizontalAdvance(piece));
        return int(std::ceil(width));
    };
    // Tall enough that, in the table cases, only the width can force a break or a smaller font.
    const int tall = 200;
    struct Case
    {
        const char *what;
        QString text;
        int width;
        QString lines;
        bool smaller; // a piece fits only in a smaller font
    };
    // In the last case the box fits only 请输入到达站！; no break is allowed between the two marks, so
    // the text stays on one line and only a smaller font makes it fit.
    const std::vector<Case> cases = {
        { "fits on one line", u"    请输入出发站！"_s, 400, u"    请输入出发站！"_s, false },
        { "broken after the question mark, not inside 正确",
            u"    这是什么日期？请填写正确的日期！"_s,
            widest({ u"    这是什么日期？"_s, u"请填写正确的日期！"_s }),
            u"    这是什么日期？\n请填写正确的日期！"_s, false },
        { "after a comma", u"发车日期已过，莫非您想回到过去？"_s,
            widest({ u"发车日期已过，"_s, u"莫非您想回到过去？"_s }),
            u"发车日期已过，\n莫非您想回到过去？"_s, false },
        { "after a latin comma", u"请输入出发站,或者输入车次！"_s,
            widest({ u"请输入出发站,"_s, u"或者输入车次！"_s }), u"请输入出发站,\n或者输入车次！"_s,
            false },
        { "after a blank, which the line drops", u"车次 T109 已满"_s,
            widest({ u"车次 T109"_s, u"已满"_s }), u"车次 T109\n已满"_s, false },
        { "not between two marks, though the second overflows", u"请输入到达站！！"_s,
            widest({ u"请输入到达站！"_s }), u"请输入到达站！！"_s, true },
    };
    for (const Case &c : cases) {
        const platform::BalloonText fitted
            = platform::fitBalloonText(c.text, font, QSize(c.width, tall));
        EXPECT_EQ(fitted.text, c.lines) << c.what;
        EXPECT_EQ(fitted.font.pointSizeF() < 9.0, c.smaller) << c.what;
    }

    // Two lines too high for the box: a smaller font, still broken after the comma only.
    const QSize box(widest({ u"莫非您想回到过去？"_s }), int(metrics.height() * 1.6));
    const platform::BalloonText fitted
        = platform::fitBalloonText(u"发车日期已过，莫非您想回到过去？"_s, font, box);
    EXPECT_EQ(fitted.text, u"发车日期已过，\n莫非您想回到过去？"_s);
    EXPECT_LT(fitted.font.pointSizeF(), 9.0);
    const QFontMetricsF smaller(fitted.font);
    // Two lines take one line height plus one line spacing.
    EXPECT_LE(smaller.height() + smaller.lineSpacing(), box.height());
}

} // namespace
