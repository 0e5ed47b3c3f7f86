// The main window's shell: tool bar and doors, the balloon, the station boxes' Enter key,
// and the notification-area menu, through the recording fakes.

#include "common/Sites.h"
#include "platform/DateEdit.h"
#include "platform/TooltipBalloon.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using MainShellTest = MainWindowHarness;

// The nine buttons are gathered in their expected left-to-right order. A literal ampersand in a
// button caption is written doubled so it is not read as a mnemonic marker, so captions are
// compared after collapsing "&&" back to "&".
TEST_F(MainShellTest, tool_bar_holds_the_nine_buttons_left_to_right)
{
    auto window = newWindow();
    const QList<QToolButton *> buttons { ui::remainingTicketsButton(*window), ui::listingsButton(*window), ui::timetableButton(*window),
        ui::directoryButton(*window), ui::weatherButton(*window), ui::proxySettingsButton(*window), ui::aboutButton(*window), ui::feedbackButton(*window),
        ui::exitButton(*window) };
    QStringList captions;
    for (QToolButton *b : buttons)
        captions << b->text().replace(u"&&"_s, u"&"_s);
    EXPECT_EQ(captions,
        (QStringList { u"余票查询"_s, u"搜转让票"_s, u"时刻表票价"_s, u"火车站&代售点"_s,
            u"天气查询"_s, u"代理设置"_s, u"关于"_s, u"意见反馈"_s, u"退出"_s }));
    // Each neighbouring pair must have strictly increasing x. The streamed index names the first
    // pair that breaks the order.
    for (int i = 1; i < buttons.size(); ++i)
        EXPECT_LT(buttons[i - 1]->x(), buttons[i]->x()) << i;
    // The exit button must start more than 200 px right of the window's midpoint. For example, in
    // a 900 px wide window its x must exceed 650.
    EXPECT_GT(ui::exitButton(*window)->x(), window->width() / 2 + 200); // at the right end
}

TEST_F(MainShellTest, each_door_opens_a_new_modal_window_owned_by_the_main_window)
{
    auto window = newWindow();
    // Each door pairs a tool-bar button with the objectName its modal is expected to carry. The
    // other four buttons are not doors and are checked elsewhere.
    const std::pair<QToolButton *, QString> doors[] = {
        { ui::timetableButton(*window), u"timetableWindow"_s },
        { ui::directoryButton(*window), u"phoneDirectoryWindow"_s },
        { ui::weatherButton(*window), u"weatherWindow"_s },
        { ui::proxySettingsButton(*window), u"networkSettingsWindow"_s },
        { ui::aboutButton(*window), u"aboutBox"_s },
    };
    // Both rectangles are read once, before any door opens, so every modal is compared against the
    // same main-window frame.
    const QRect screen = window->screen()->availableGeometry();
    const QRect main = window->frameGeometry();
    for (const auto &[button, name] : doors) {
        QString seen;
        QWidget *owner = nullptr;
        QRect placed;
        // The callback runs while the modal is showing and records its name, parent and frame. The
        // test later expects the dialog to be gone from the window's children, so these values
        // cannot be read from it afterwards.
        closeModalWhenShown([&](QWidget *modal) {
            seen = modal->objectName();
            owner = modal->parentWidget();
            placed = modal->frameGeometry();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(seen, name);
        EXPECT_EQ(owner, window.get()) << name.toStdString();
        // Centred over the main window (itself centred on the small offscreen screen) when
        // it fits on the screen; its upper left corner on the screen in any case.
        EXPECT_TRUE(screen.contains(placed.topLeft())) << name.toStdString();
        if (screen.width() >= placed.width() && screen.height() >= placed.height()) {
            // Worked example: a main frame of 800x600 at (100,50) and a 400x300 modal give
            // (100+200, 50+150) = (300,200). Integer division rounds an odd difference down, so an
            // 801 px wide main frame still gives an offset of 200.
            EXPECT_EQ(placed.topLeft(),
                main.topLeft()
                    + QPoint(
                        (main.width() - placed.width()) / 2, (main.height() - placed.height()) / 2))
                << name.toStdString();
        }
        // Freed when closed.
        EXPECT_EQ(window->findChild<QDialog *>(name), nullptr) << name.toStdString();
    }
}

TEST_F(MainShellTest, tray_item_about_is_disabled_while_the_about_box_is_open)
{
    auto window = newWindow();
    bool enabledDuringAbout = true;
    // The flag starts true, so the test also fails if the callback never runs while the about box
    // is shown.
    closeModalWhenShown([&](QWidget *) { enabledDuringAbout = ui::trayAboutItem(*window)->isEnabled(); });
    QTest::mouseClick(ui::aboutButton(*window), Qt::LeftButton);
    EXPECT_FALSE(enabledDuringAbout);
    // Once the about box has closed, the tray item is enabled again.
    EXPECT_TRUE(ui::trayAboutItem(*window)->isEnabled());

    // Opened from the tray menu itself, too.
    QString seen;
    closeModalWhenShown([&](QWidget *modal) {
        seen = modal->objectName();
        enabledDuringAbout = ui::trayAboutItem(*window)->isEnabled();
    });
    // trigger() fires the tray action directly, as if it were chosen from the menu, without the
    // menu being shown.
    ui::trayAboutItem(*window)->trigger();
    EXPECT_EQ(seen, u"aboutBox"_s);
    EXPECT_FALSE(enabledDuringAbout);
    EXPECT_TRUE(ui::trayAboutItem(*window)->isEnabled());

    // Another secondary window leaves the tray's about box reachable.
    bool enabledDuringTimetable = false;
    // The flag starts false, so only a callback that actually saw the item enabled while the
    // timetable window was open can pass.
    closeModalWhenShown([&](QWidget *) { enabledDuringTimetable = ui::trayAboutItem(*window)->isEnabled(); });
    QTest::mouseClick(ui::timetableButton(*window), Qt::LeftButton);
    EXPECT_TRUE(enabledDuringTimetable);
}

TEST_F(MainShellTest, feedback_and_home_pages_open_in_the_browser)
{
    // The sites are set before the window is created, and both expected URLs below are built from
    // this base. The fake shell records each opened URL in order.
    setCurrentSites(fixture::fixtureSites(u"http://127.0.0.1:9"_s));
    auto window = newWindow();
    QTest::mouseClick(ui::feedbackButton(*window), Qt::LeftButton);
    ui::homePageItem(*window)->trigger();
    // Feedback is recorded first and the home page second, matching the order of the click and the
    // trigger.
    EXPECT_EQ(fakes.shell->opened,
        (QStringList {
            u"http://127.0.0.1:9/maker/feedback.html"_s, u"http://127.0.0.1:9/maker/"_s }));
}

TEST_F(MainShellTest, tray_icon_shows_its_hint_and_menu)
{
    auto window = newWindow();
    // The tray fake records whether it is shown, its tooltip and the menu handed to it. The menu
    // must be the window's own tray menu.
    EXPECT_TRUE(fakes.trayIcon->shown);
    EXPECT_EQ(fakes.trayIcon->toolTip, u"Ambrolin"_s);
    ASSERT_EQ(fakes.trayIcon->menu, ui::trayMenu(*window));
    QStringList items;
    for (const QAction *a : ui::trayMenu(*window)->actions())
        items << (a->isSeparator() ? u"-"_s : a->text());
    EXPECT_EQ(items,
        (QStringList { u"终止搜票"_s, u"-"_s, u"后台运行"_s, u"-"_s, u"官方网站"_s, u"关于"_s,
            u"-"_s, u"退出"_s }));
    // The stop item starts disabled because no collection is running when the window opens.
    EXPECT_FALSE(ui::stopCollectingItem(*window)->isEnabled());
    EXPECT_TRUE(ui::trayAboutItem(*window)->isEnabled());

    // Destroying the window must hide the icon and clear its menu, so the fake no longer refers to
    // the window's destroyed menu.
    window.reset();
    EXPECT_FALSE(fakes.trayIcon->shown);
    EXPECT_EQ(fakes.trayIcon->menu, nullptr);
}

TEST_F(MainShellTest, tray_item_hides_the_window_and_brings_it_back)
{
    auto window = newWindow();
    // One action toggles visibility and swaps its caption. After a hide-and-show round trip the
    // caption is not the one listed in the tray menu at start.
    ui::hideWindowItem(*window)->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ui::hideWindowItem(*window)->text(), u"显示程序"_s);
    ui::hideWindowItem(*window)->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui::hideWindowItem(*window)->text(), u"隐藏程序"_s);
}

TEST_F(MainShellTest, without_a_notification_area_the_window_is_never_hidden)
{
    // Availability is switched off before the window is built, which is the only order this test
    // covers.
    fakes.trayIcon->available = false;
    auto window = newWindow();
    ui::hideWindowItem(*window)->trigger();
    EXPECT_TRUE(window->isVisible());
    // With no notification area, the item keeps its starting caption and the window stays visible.
    EXPECT_EQ(ui::hideWindowItem(*window)->text(), u"后台运行"_s);
}

TEST_F(MainShellTest, exit_from_the_tray_closes_through_the_close_handler_even_when_hidden)
{
    auto window = newActiveWindow();
    QSignalSpy closed(window.get(), &MainWindow::closed);
    ui::hideWindowItem(*window)->trigger();
    ASSERT_FALSE(window->isVisible());
    ui::trayExitItem(*window)->trigger();
    EXPECT_EQ(closed.count(), 1);
    // The history log under the temporary directory is written on the closing path. Its existence
    // shows the close handler ran, not merely that the closed signal fired.
    EXPECT_TRUE(QFile::exists(temp.filePath(u"tevlon/historyLog.ini"_s)));
}

TEST_F(MainShellTest, exit_button_closes_the_window)
{
    auto window = newWindow();
    QSignalSpy closed(window.get(), &MainWindow::closed);
    QTest::mouseClick(ui::exitButton(*window), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainShellTest, stop_item_ends_a_collection_and_frees_the_listing_inputs)
{
    auto window = newWindow();
    // A running collection is imitated by hand: the stop item is enabled and the four listing
    // inputs are disabled, without starting a real collection.
    ui::stopCollectingItem(*window)->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *> { ui::listingStartStation(*window),
             ui::listingArriveStation(*window), ui::listingTrain(*window), ui::listingStartDate(*window) })
        w->setEnabled(false);
    ui::stopCollectingItem(*window)->trigger();
    EXPECT_FALSE(ui::stopCollectingItem(*window)->isEnabled());
    EXPECT_TRUE(ui::listingStartStation(*window)->isEnabled());
    EXPECT_TRUE(ui::listingArriveStation(*window)->isEnabled());
    EXPECT_TRUE(ui::listingTrain(*window)->isEnabled());
    EXPECT_TRUE(ui::listingStartDate(*window)->isEnabled());
}

// ---- balloon ------------------------------------------------------------------------

TEST_F(MainShellTest, balloon_stands_above_its_box_bobs_and_takes_the_focus)
{
    auto window = newActiveWindow();
    platform::TooltipBalloon *balloon = ui::balloon(*window);
    EXPECT_FALSE(balloon->isVisible());

    // showBalloon takes the message and the box it points at. The box also receives the focus.
    window->showBalloon(u"提示"_s, ui::remainingStartDate(*window));
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->textLabel()->text(), u"提示"_s);
    // Plain text format keeps the message from being read as rich text.
    EXPECT_EQ(balloon->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(ui::remainingStartDate(*window)->hasFocus());
    EXPECT_EQ(balloon->parentWidget(), window.get());

    // The box's origin is mapped into the window's coordinates because the window is the balloon's
    // parent.
    const QPoint box = ui::remainingStartDate(*window)->mapTo(window.get(), QPoint(0, 0));
    EXPECT_EQ(balloon->balloonPos().x(), box.x() - 3.0);
    // The balloon sits 3 units left of the box, and its resting y is 81 above the box's top plus
    // 3. For example, a box at y=150 gives a resting y of 72.
    EXPECT_EQ(balloon->restingY(), box.y() - 81 + 3.0);
    EXPECT_TRUE(balloon->isBobbing());
    // It moves between ten units above its place and its place.
    qreal highest = balloon->balloonY();
    qreal lowest = highest;
    // The predicate always returns false, so the wait samples balloonY for the whole 1200 ms while
    // events are processed. A false return confirms it timed out rather than stopped early.
    const bool never = QTest::qWaitFor(
        [&] {
            highest = std::min(highest, balloon->balloonY());
            lowest = std::max(lowest, balloon->balloonY());
            return false;
        },
        1200);
    EXPECT_FALSE(never);
    EXPECT_GE(highest, balloon->restingY() - 10.0);
    EXPECT_LE(lowest, balloon->restingY());
    // Smaller y is higher up, so highest is the minimum y. A spread of more than 5 units shows the
    // bob animation is really moving the balloon.
    EXPECT_GT(lowest - highest, 5.0);
    // Nothing of it, icon included, lies outside the window.
    EXPECT_TRUE(window->rect().contains(balloon->geometry()));

    QTest::mouseClick(balloon->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_FALSE(balloon->isBobbing());
}

TEST_F(MainShellTest, balloon_goes_when_one_of_the_six_inputs_loses_the_focus)
{
    auto window = newActiveWindow();
    platform::TooltipBalloon *balloon = ui::balloon(*window);
    window->showBalloon(u"提示"_s, ui::remainingStartStation(*window));
    ASSERT_TRUE(balloon->isVisible());
    // Moving the focus off the departure box, one of the six watched inputs, hides the balloon.
    ui::remainingArriveStation(*window)->setFocus();
    EXPECT_FALSE(balloon->isVisible());

    // The listing tab's date box has no such handler.
    QTest::mouseClick(ui::listingsButton(*window), Qt::LeftButton);
    EXPECT_TRUE(ui::listingStartStation(*window)->hasFocus());
    // The listings button has already put the focus on the listing start box. showBalloon then
    // moves it to the date box, so the start box loses focus while the balloon stays visible.
    window->showBalloon(u"日期"_s, ui::listingStartDate(*window));
    EXPECT_TRUE(balloon->isVisible()); // leaving Text_sp_StartStation did not hide it
    // Leaving the date box, which has no handler, keeps the balloon up.
    ui::listingTrain(*window)->setFocus();
    EXPECT_TRUE(balloon->isVisible());
    // Leaving the train box does hide it.
    ui::listingArriveStation(*window)->setFocus();
    EXPECT_FALSE(balloon->isVisible());
}

TEST_F(MainShellTest, balloon_goes_with_the_tab_of_its_box)
{
    auto window = newActiveWindow();
    window->showBalloon(u"提示"_s, ui::remainingStartDate(*window));
    QTest::mouseClick(ui::listingsButton(*window), Qt::LeftButton);
    // Switching away from the tab that holds the target box hides the balloon.
    EXPECT_FALSE(ui::balloon(*window)->isVisible());
}

// The balloon over the departure box of the remaining-ticket tab reaches over the tool bar.
TEST_F(MainShellTest, a_click_through_the_balloon_reaches_the_tab_button_under_it)
{
    auto window = newActiveWindow();
    platform::TooltipBalloon *balloon = ui::balloon(*window);
    window->showBalloon(u"提示"_s, ui::remainingStartStation(*window));
    // Stopping the bob freezes the balloon at balloonPos, so the body rectangle computed below is
    // where the balloon is actually drawn.
    balloon->stopAnimation();
    const QRect body(balloon->balloonPos().toPoint(),
        QSize(platform::TooltipBalloon::bodyWidth, platform::TooltipBalloon::bodyHeight));
    const QRect button(ui::listingsButton(*window)->mapTo(window.get(), QPoint(0, 0)), ui::listingsButton(*window)->size());
    const QRect covered = body & button;
    // An empty intersection means the layout changed and the premise of this test no longer holds,
    // so the test stops here.
    ASSERT_FALSE(covered.isEmpty()) << "the balloon no longer reaches over 搜转让票";

    // The click goes to the window handle at window coordinates, so it passes through normal
    // hit-testing instead of being delivered straight to the button.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, covered.center());
    EXPECT_TRUE(ui::listingsTab(*window)->isVisible());
    EXPECT_FALSE(ui::remainingTicketsTab(*window)->isVisible());
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_FALSE(balloon->closeButton()->isVisible());
}

TEST_F(MainShellTest, enter_that_fails_a_check_on_another_box_keeps_its_balloon)
{
    auto window = newActiveWindow();
    // The start box is emptied and the arrival box is filled, so Enter in the arrival box fails
    // the check on the start box.
    ui::remainingStartStation(*window)->clear();
    ui::remainingArriveStation(*window)->setFocus();
    ui::remainingArriveStation(*window)->setText(u"上海"_s);
    QTest::keyClick(ui::remainingArriveStation(*window), Qt::Key_Return);
    EXPECT_TRUE(ui::balloon(*window)->isVisible());
    // The balloon targets the failing start box, not the box where Enter was pressed.
    EXPECT_EQ(ui::balloon(*window)->target(), ui::remainingStartStation(*window));
    EXPECT_EQ(ui::balloon(*window)->message(), u"\u007f\u007f请输入出发站！！"_s);
    // The two DEL characters have no glyph: they show as blanks.
    EXPECT_EQ(ui::balloon(*window)->textLabel()->text(), u"  请输入出发站！！"_s);
    // The focus follows the balloon to the failing box.
    EXPECT_TRUE(ui::remainingStartStation(*window)->hasFocus());
}

// ---- station boxes ------------------------------------------------------------------

TEST_F(MainShellTest, enter_in_a_departure_box_moves_on_to_its_arrival_box)
{
    auto window = newActiveWindow();
    ui::remainingStartStation(*window)->setFocus();
    // Key_Enter is the keypad key. Key_Return is used in the listing tab below, so both keys are
    // covered.
    QTest::keyClick(ui::remainingStartStation(*window), Qt::Key_Enter); // the keypad's Enter
    EXPECT_TRUE(ui::remainingArriveStation(*window)->hasFocus());

    QTest::mouseClick(ui::listingsButton(*window), Qt::LeftButton);
    // No setFocus is needed here because the listings button already puts the focus on this box.
    QTest::keyClick(ui::listingStartStation(*window), Qt::Key_Return);
    EXPECT_TRUE(ui::listingArriveStation(*window)->hasFocus());
}

TEST_F(MainShellTest, a_key_release_from_auto_repeat_is_ignored)
{
    auto window = newActiveWindow();
    ui::remainingStartStation(*window)->setFocus();
    // The final true marks the release as auto-repeated. Such a release must not move the focus
    // the way a real Enter does.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
    QApplication::sendEvent(ui::remainingStartStation(*window), &repeated);
    EXPECT_TRUE(ui::remainingStartStation(*window)->hasFocus());
}

TEST_F(MainShellTest, tab_buttons_move_the_focus_only_into_the_listing_tab)
{
    auto window = newActiveWindow();
    ui::remainingArriveStation(*window)->setFocus();
    // Clicking the button of the tab already shown leaves the focus where it was.
    QTest::mouseClick(ui::remainingTicketsButton(*window), Qt::LeftButton);
    EXPECT_TRUE(ui::remainingArriveStation(*window)->hasFocus());
    QTest::mouseClick(ui::listingsButton(*window), Qt::LeftButton);
    // Only the listings button moves the focus, and it moves it into the listing start box.
    EXPECT_TRUE(ui::listingStartStation(*window)->hasFocus());
}

} // namespace
