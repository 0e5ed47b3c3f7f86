// The listing grid's filters, order and rows, on plain records and a real grid.

#include "foundation/UnitFunction.h"
#include "tests/support/Printers.h"
#include "tickets/ListingView.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

// Lets gtest print an SPInputProblem in failure messages, as the box's integer value followed by
// the message.
void PrintTo(const SPInputProblem &problem, std::ostream *os)
{
    *os << int(problem.box) << ' ';
    PrintTo(problem.message, os);
}

namespace {

// A fixed moment, so relative release times such as minutes ago are stable.
const QDateTime now(QDate(2011, 8, 19), QTime(10, 30));

// Builds a listing with every field fixed except seat type, travel date and release time, which
// the filter, order and row tests vary.
TInfo_SP listing(const QString &seat, const QString &date, const QString &released = {})
{
    TInfo_SP l;
    l.id = u"7"_s;
    l.train = u"K101"_s;
    l.startStation = u"北京"_s;
    l.arriveStation = u"上海"_s;
    l.seatType = seat;
    l.ticketCount = u"2"_s;
    l.startDate = date;
    l.releaseTime = released;
    l.infoSource = u"火车票网"_s;
    l.isNew = u"新"_s;
    return l;
}

// One filter case: a label for failures, the seat type and travel date to test, the filter, and
// the expected verdict.
struct FilterCase
{
    const char *what;
    QString seat;
    QString date;
    ListingFilter filter;
    bool passes;
};

TEST(ListingFilter, admits_what_the_range_and_seat_classes_allow)
{
    // The initial seat filter admits every class, so the date cases are decided by the date alone.
    const QString all = initialSeatTypeFilter;
    // Filters are given as start date, range text and a pipe-ended list of class codes. With a
    // start of 2011-08-20 and "3 天之内", the 20th to the 22nd pass while the 19th and the 23rd fail.
    // No start date, an unreadable travel date or no range selected all let the row through. 二等座
    // is checked as YZ, and "ALL|" alone matches no class.
    const FilterCase cases[] = {
        { "no start date admits every date", u"硬卧"_s, u"2030-01-01"_s, { {}, u"1 天之内"_s, all },
            true },
        { "start day itself", u"硬卧"_s, u"2011-08-20"_s, { u"2011-08-20"_s, u"3 天之内"_s, all },
            true },
        { "last day of three", u"硬卧"_s, u"2011-08-22"_s, { u"2011-08-20"_s, u"3 天之内"_s, all },
            true },
        { "fourth day is out", u"硬卧"_s, u"2011-08-23"_s, { u"2011-08-20"_s, u"3 天之内"_s, all },
            false },
        { "day before the start", u"硬卧"_s, u"2011-08-19"_s,
            { u"2011-08-20"_s, u"3 天之内"_s, all }, false },
        { "seat class filtered out", u"硬卧"_s, u"2011-08-20"_s, { {}, u"1 天之内"_s, u"RW|"_s },
            false },
        { "second class counts as YZ", u"二等座"_s, u"2011-08-20"_s,
            { {}, u"1 天之内"_s, u"YZ|"_s }, true },
        { "ALL alone admits nothing", u"硬卧"_s, u"2011-08-20"_s, { {}, u"1 天之内"_s, u"ALL|"_s },
            false },
        { "unreadable travel date is shown", u"硬卧"_s, u"8月32日"_s,
            { u"2011-08-20"_s, u"3 天之内"_s, all }, true },
        { "no range selected is shown", u"硬卧"_s, u"2011-08-20"_s, { u"2011-08-20"_s, {}, all },
            true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(passesListingFilter(listing(c.seat, c.date), c.filter), c.passes) << c.what;
}

// Release times are sorted newest first. A date-only 2011-08-19 ranks below any time on that day
// but above 2011-08-18 23:00, and the unreadable 3天前 goes last.
TEST(ListingOrder, puts_the_latest_release_first)
{
    std::vector<TInfo_SP> listings;
    for (const QString &moment : { u"2011-08-18 23:00:00"_s, u"3天前"_s, u"2011-08-19 10:05:00"_s,
             u"2011-08-19"_s, u"2011-08-19 09:59:59"_s })
        listings.push_back(listing(u"硬卧"_s, u"2011-08-20"_s, moment));
    QStringList order;
    // newestFirst is expected to give pointers into listings, so listings must outlive the loop.
    for (const TInfo_SP *l : newestFirst(listings))
        order << l->releaseTime;
    EXPECT_EQ(order,
        QStringList({ u"2011-08-19 10:05:00"_s, u"2011-08-19 09:59:59"_s, u"2011-08-19"_s,
            u"2011-08-18 23:00:00"_s, u"3天前"_s }));
}

// Column 1 shows the index plus one (2 gives "3"), and the stations are joined with " - ". A
// release at 10:25 against now at 10:30 reads 5分钟前.
TEST(ListingRow, shows_each_field_and_the_release_time_relative_to_now)
{
    const auto row
        = listingRowTexts(listing(u"硬卧"_s, u"2011-08-20"_s, u"2011-08-19 10:25:00"_s), 2, now);
    EXPECT_EQ(QStringList(row.begin(), row.end()),
        QStringList({ u"7"_s, u"3"_s, u"新"_s, u"K101"_s, u"北京 - 上海"_s, u"硬卧"_s, u"2"_s,
            u"2011-08-20"_s, u"5分钟前"_s, u"火车票网"_s }));
    // Index 8 is the release-time column.
    EXPECT_EQ(listingRowTexts(listing(u"硬卧"_s, {}, u"昨晚"_s), 0, now)[8], u"昨晚"_s)
        << "an unreadable release time is shown as it stands";
}

// The rows of `listings` in their order, as the grid takes them.
std::vector<const TInfo_SP *> rowsOf(const std::vector<TInfo_SP> &listings)
{
    std::vector<const TInfo_SP *> rows;
    for (const TInfo_SP &l : listings)
        rows.push_back(&l);
    return rows;
}

// Three rows are padded up to the grid's minimum row count, but only the written rows get items,
// so row 3 has none. Sixty rows grow the grid to 60. Refilling with three shrinks it back to the
// minimum, yet rows 3 to 49 keep the text from the sixty-row fill.
TEST(ListingGrid, writes_the_kept_rows_keeps_fifty_rows_and_leaves_the_rest)
{
    QTableWidget grid(0, listingGridColumns);
    std::vector<TInfo_SP> kept(3, listing(u"硬卧"_s, u"2011-08-20"_s, u"2011-08-19 10:30:00"_s));
    fillListingGrid(&grid, rowsOf(kept), now);
    EXPECT_EQ(grid.rowCount(), listingGridMinimumRows);
    EXPECT_EQ(grid.item(2, 1)->text(), u"3"_s);
    // A release time equal to now reads 刚刚.
    EXPECT_EQ(grid.item(2, 8)->text(), u"刚刚"_s);
    EXPECT_EQ(grid.item(3, 1), nullptr);

    std::vector<TInfo_SP> many(60, kept.front());
    fillListingGrid(&grid, rowsOf(many), now);
    EXPECT_EQ(grid.rowCount(), 60);
    fillListingGrid(&grid, rowsOf(kept), now);
    EXPECT_EQ(grid.rowCount(), listingGridMinimumRows);
    EXPECT_EQ(grid.item(10, 1)->text(), u"11"_s) << "rows below the kept ones stay as they were";
}

// A cell's text set from outside reaches the model as one dataChanged signal, and setting the same
// text again sends none.
TEST(ListingGrid, cells_written_from_elsewhere_reach_the_view)
{
    QTableWidget grid(0, listingGridColumns);
    const std::vector<TInfo_SP> kept(1, listing(u"硬卧"_s, u"2011-08-20"_s));
    fillListingGrid(&grid, rowsOf(kept), now);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    grid.item(0, 3)->setText(u"T1"_s);
    EXPECT_EQ(grid.item(0, 3)->text(), u"T1"_s);
    EXPECT_EQ(changed.count(), 1);
    grid.item(0, 3)->setText(u"T1"_s);
    EXPECT_EQ(changed.count(), 1) << "an unchanged text tells nobody";

    // clearGrid empties the cell texts but keeps the items, so item(0, 3) is still there to read.
    clearGrid(&grid);
    EXPECT_EQ(grid.item(0, 3)->text(), QString());
    EXPECT_EQ(grid.item(0, 2)->text(), QString());
    // A refill restores every field, including the 新 mark that clearGrid blanked.
    fillListingGrid(&grid, rowsOf(kept), now);
    EXPECT_EQ(grid.item(0, 2)->text(), u"新"_s);
    EXPECT_EQ(grid.item(0, 3)->text(), u"K101"_s);
}

// Either a train or both stations is enough, and an empty date is accepted. The start station is
// checked before the arrival. A box holding only a space counts as filled. 2011-02-29 and the
// slash form are bad dates, and the 18th is before today, so it is past.
TEST(ListingInputs, need_a_train_or_both_stations_and_a_date_from_today_on)
{
    const QDate today(2011, 8, 19);
    const QString noStart = u"    请输入出发站,或者输入车次！"_s;
    const QString noArrive = u"    请输入到达站，或者车次！"_s;
    const QString badDate = u"    这是什么日期？请填写正确的日期！"_s;
    const QString pastDate = u"发车日期已过，莫非您想回到过去？"_s;
    struct Case
    {
        QString start, arrive, train, date;
        std::optional<SPInputProblem> problem;
    };
    const Case cases[] = {
        { u"北京"_s, u"上海"_s, {}, u"2011-08-19"_s, std::nullopt },
        { {}, {}, u"K21"_s, u"2011-08-19"_s, std::nullopt },
        { u"北京"_s, u"上海"_s, {}, {}, std::nullopt },
        { {}, u"上海"_s, {}, {}, SPInputProblem { SPInput::StartStation, noStart } },
        { {}, {}, {}, {}, SPInputProblem { SPInput::StartStation, noStart } },
        { u"北京"_s, {}, {}, {}, SPInputProblem { SPInput::ArriveStation, noArrive } },
        { u" "_s, u" "_s, {}, {}, std::nullopt },
        { u"北京"_s, u"上海"_s, {}, u"2011-02-29"_s,
            SPInputProblem { SPInput::StartTime, badDate } },
        { u"北京"_s, u"上海"_s, {}, u"2011/08/20"_s,
            SPInputProblem { SPInput::StartTime, badDate } },
        { {}, {}, u"K21"_s, u"2011-08-18"_s, SPInputProblem { SPInput::StartTime, pastDate } },
    };
    for (const Case &c : cases) {
        // On failure, the four inputs are printed joined with '|'.
        EXPECT_EQ(checkSPInputs(c.start, c.arrive, c.train, c.date, today), c.problem)
            << (QStringList { c.start, c.arrive, c.train, c.date }.join(u'|')).toStdString();
    }
}

TEST(ListingAddress, only_strict_http_and_https_addresses_may_be_opened)
{
    const std::pair<QString, bool> cases[] = {
        { u"http://bj.58.example/huochepiao/1x.shtml"_s, true },
        { u"HTTPS://www.huochepiao.example/zr/5.html"_s, true },
        { u"Http://127.0.0.1:8765/hcp/zr/5000.html"_s, true },
        { u"javascript:alert(1)"_s, false },
        { u"file:///etc/passwd"_s, false },
        { u"mailto:someone@example.com"_s, false },
        { u"http://"_s, false },
        { u"http://exa mple.com/x"_s, false },
        { u"zr/5000.html"_s, false },
        { QString(), false },
    };
    for (const auto &[url, openable] : cases)
        EXPECT_EQ(isListingWebAddress(url), openable) << url.toStdString();
}

// Each seat and date pair is checked twice against the single-call function, so any state the
// object keeps between calls must not change a verdict.
TEST(ListingFilterTest, gives_the_same_verdicts_as_the_single_test)
{
    const ListingFilter filter { u"2011-08-20"_s, u"3 天之内"_s, u"RW|YZ|"_s };
    ListingFilterTest test(filter);
    for (const QString &seat : { u"软卧"_s, u"硬卧"_s, u"二等座"_s })
        for (const QString &date :
            { u"2011-08-19"_s, u"2011-08-20"_s, u"2011-08-22"_s, u"2011-08-23"_s, u"8月32日"_s })
            for (int twice = 0; twice < 2; ++twice)
                EXPECT_EQ(
                    test(listing(seat, date)), passesListingFilter(listing(seat, date), filter))
                    << QString(seat + u' ' + date).toStdString();
}

} // namespace
