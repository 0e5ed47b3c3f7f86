/*
 * Drives platform::DateEdit through its calendar popup under a Chinese locale and a fake clock.
 * The fixture shows the edit and waits until it is exposed, so clicks and key presses reach real
 * widgets. It restores the C locale afterwards, so later tests do not inherit the changed default.
 * One test clicks a day in the grid and checks the text, the closed popup and the datePicked
 * signal. The other starts from text that is no date and checks that the popup opens on the
 * clock's today and follows the keyboard.
 */
#include "platform/DateEdit.h"

#include "tests/support/Fakes.h"
#include "tests/support/Printers.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLocale>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DateEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        m_edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_edit));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Opens the calendar the way the user does: through the button at the box's end.
    QTableView *openCalendar()
    {
        // Returns nullptr instead of asserting when the action or the visible calendar is missing,
        // so the caller's ASSERT_NE reports the failure.
        auto *action = m_edit.findChild<QAction *>(u"calendarAction"_s);
        if (!action)
            return nullptr;
        action->trigger();
        QCalendarWidget *calendar = m_edit.calendar();
        if (!QTest::qWaitFor([&] { return calendar->isVisible(); }))
            return nullptr;
        // The calendar's day grid is its QTableView; row 0 of that model holds the weekday heads
        // read below.
        return calendar->findChild<QTableView *>();
    }

    // Today is 2011-08-19.
    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>();
    platform::DateEdit m_edit { m_clock };
};

TEST_F(DateEditTest, clicking_a_day_writes_it_and_closes_the_calendar)
{
    m_edit.setText(u"2011-08-19"_s);
    QSignalSpy picked(&m_edit, &platform::DateEdit::datePicked);
    QTableView *view = openCalendar();
    ASSERT_NE(view, nullptr);
    // The popup opens on the date already in the box.
    EXPECT_EQ(m_edit.calendar()->selectedDate(), QDate(2011, 8, 19));

    QStringList heads;
    for (int col = 0; col < 7; ++col)
        heads.append(view->model()->index(0, col).data().toString());
    EXPECT_EQ(
        heads, QStringList({ u"日"_s, u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s }));

    QModelIndex day25;
    // Starting at row 3 skips the heads and the leading weeks, where a 25 could only be a day of
    // the previous month.
    for (int row = 3; row < view->model()->rowCount() && !day25.isValid(); ++row)
        for (int col = 0; col < 7; ++col)
            if (view->model()->index(row, col).data().toString() == u"25"_s)
                day25 = view->model()->index(row, col);
    ASSERT_TRUE(day25.isValid());
    // Clicks the centre of the cell, as the user would, instead of setting the date through the
    // widget's API.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(day25).center());

    EXPECT_EQ(m_edit.text(), u"2011-08-25"_s);
    EXPECT_FALSE(m_edit.calendar()->isVisible());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toDate(), QDate(2011, 8, 25));
}

TEST_F(DateEditTest, keyboard_picks_a_day_and_a_box_without_a_date_opens_on_the_clocks_today)
{
    // 2012 is a leap year, so one step right from 28 February must land on the 29th.
    m_clock->setNow(QDateTime(QDate(2012, 2, 28), QTime(23, 59)));
    m_edit.setText(u"not a date"_s);
    QTableView *view = openCalendar();
    ASSERT_NE(view, nullptr);
    // Unparsable text falls back to the fake clock's date, not the machine's.
    EXPECT_EQ(m_edit.calendar()->selectedDate(), QDate(2012, 2, 28));
    EXPECT_EQ(m_edit.calendar()->firstDayOfWeek(), Qt::Sunday);

    QTest::keyClick(view, Qt::Key_Right);
    // Return picks the highlighted day, just as a click does: it writes the text and closes the
    // popup.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(m_edit.text(), u"2012-02-29"_s);
    EXPECT_FALSE(m_edit.calendar()->isVisible());
}

} // namespace
