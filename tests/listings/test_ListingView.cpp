// The listing grid's filters, order and rows, on plain records and the grid's model.

#include "common/DateTexts.h"
#include "common/Filters.h"
#include "listings/ListingView.h"
#include "listings/TransferListing.h"
#include "listings/ui/ListingGridModel.h"
#include "tests/support/Printers.h"

#include <QAbstractItemModelTester>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

// Lets gtest print a problem in failure messages: the box as its integer value, a space, then the
// message through the PrintTo overload for its type.
void PrintTo(const ListingSearchInputProblem &problem, std::ostream *os)
{
    *os << int(problem.box) << ' ';
    PrintTo(problem.message, os);
}

namespace {

// A fixed "now", 2011-08-19 10:30, against which row texts turn release times into relative texts.
// For example, a release at 10:25 reads "5分钟前".
const QDateTime now(QDate(2011, 8, 19), QTime(10, 30));

// Builds a listing whose shown fields are all fixed, so that only seat class, travel date and
// release time vary between cases. The id is always "7", so callers that need distinct ids
// overwrite it, as released() does.
TransferListing listing(const QString &seat, const QString &date, const QString &released = {})
{
    TransferListing l;
    l.id = u"7"_s;
    l.train = u"K101"_s;
    l.startStation = u"北京"_s;
    l.arriveStation = u"上海"_s;
    l.seatType = seat;
    l.ticketCount = u"2"_s;
    l.startDate = date;
    l.releaseTime = released;
    l.infoSource = u"火车票网"_s;
    l.newMark = u"新"_s;
    return l;
}

// One row of the filter table: a label printed on failure, the listing's seat class and travel
// date, the filter (start date, range text, seat-class list), and the verdict expected.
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
    // The seat-class list the tab starts with, used where only the dates should decide the
    // verdict.
    const QString all = initialSeatTypeFilter;
    // Worked example: start 2011-08-20 with the three-day range admits 08-20 through 08-22 and
    // refuses 08-23 and 08-19. "YZ|" admits 二等座. "ALL|" alone admits nothing. A travel date that
    // cannot be read, or an empty range, lets the listing through.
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
    // Every case is checked even after a failure, and the label names the one that failed.
    for (const auto &c : cases)
        EXPECT_EQ(passesListingFilter(listing(c.seat, c.date), c.filter), c.passes) << c.what;
}

TEST(ListingOrder, puts_the_latest_release_first)
{
    // Nine records in one vector. The non-moment texts are mixed in among the moments so that
    // sorting, not input order, decides their places.
    std::vector<TransferListing> listings;
    // Texts that are no moment follow, compared code unit by code unit, whether short and
    // plain or not.
    for (const QString &moment : { u"2011-08-18 23:00:00"_s, u"3天前"_s, u"2011-08-19 10:05:00"_s,
             u"yesterday"_s, u"2011-08-19"_s, u"an older listing than all the others"_s,
             u"2011-08-19 09:59:59"_s, u"yesterday evening"_s, u"昨天"_s })
        listings.push_back(listing(u"硬卧"_s, u"2011-08-20"_s, moment));
    // Pointers are taken only after the vector has stopped growing. Taken inside the first loop,
    // they would dangle once push_back reallocated.
    std::vector<const TransferListing *> records;
    for (const TransferListing &l : listings)
        records.push_back(&l);
    QStringList order;
    for (const TransferListing *l : newestFirst(records))
        order << l->releaseTime;
    // Moments come first, latest first, with the bare date 2011-08-19 after every moment of its
    // day but before 08-18 23:00. The rest follow in descending code units: 昨天 (U+6628), then
    // "yesterday evening" above its prefix "yesterday", then "an older…", and 3天前 last because '3'
    // is 0x33.
    EXPECT_EQ(order,
        QStringList({ u"2011-08-19 10:05:00"_s, u"2011-08-19 09:59:59"_s, u"2011-08-19"_s,
            u"2011-08-18 23:00:00"_s, u"昨天"_s, u"yesterday evening"_s, u"yesterday"_s,
            u"an older listing than all the others"_s, u"3天前"_s }));
}

TEST(ListingRow, shows_each_field_and_the_release_time_relative_to_now)
{
    // The row index 2 shows as the one-based number "3". Columns run: id, number, new mark, train,
    // both stations joined by " - ", seat, count, date, release relative to now, source.
    const auto row
        = listingRowTexts(listing(u"硬卧"_s, u"2011-08-20"_s, u"2011-08-19 10:25:00"_s), 2, now);
    EXPECT_EQ(QStringList(row.begin(), row.end()),
        QStringList({ u"7"_s, u"3"_s, u"新"_s, u"K101"_s, u"北京 - 上海"_s, u"硬卧"_s, u"2"_s,
            u"2011-08-20"_s, u"5分钟前"_s, u"火车票网"_s }));
    // Column 8 is the release time. The empty travel date and row 0 do not affect it.
    EXPECT_EQ(listingRowTexts(listing(u"硬卧"_s, {}, u"昨晚"_s), 0, now)[8], u"昨晚"_s)
        << "an unreadable release time is shown as it stands";
}

// The texts of column `c` in every row of `model`.
QStringList columnTexts(const QAbstractItemModel &model, int c)
{
    // Unlike the tab tests' helper, this keeps blank rows as empty strings, so the list length
    // equals the model's row count.
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, c).data().toString();
    return texts;
}

// `n` listings released a minute apart, the first the latest, with ids from `firstId`.
std::vector<TransferListing> released(int n, int firstId = 0)
{
    // For released(3): ids 0, 1, 2, released at 10:30, 10:29 and 10:28. They are formatted with
    // momentFormat so they read back as moments.
    std::vector<TransferListing> listings;
    for (int i = 0; i < n; ++i) {
        TransferListing l
            = listing(u"硬卧"_s, u"2011-08-20"_s, now.addSecs(-60 * i).toString(momentFormat));
        l.id = QString::number(firstId + i);
        listings.push_back(l);
    }
    return listings;
}

// The listings as the store hands them out.
std::vector<SharedListing> shares(const std::vector<TransferListing> &listings)
{
    // Each record is copied into a new shared object, so every call yields new pointers even for
    // equal records. The model tests rely on this to show that rows follow ids, not pointers.
    std::vector<SharedListing> shared;
    for (const TransferListing &l : listings)
        shared.push_back(std::make_shared<const TransferListing>(l));
    return shared;
}

TEST(ListingGridModel, shows_exactly_the_listings_newest_first_and_blank_rows_up_to_fifty)
{
    ListingGridModel model;
    // The tester watches every signal the model emits and aborts the test on the first
    // inconsistency, such as a row change that does not match the counts reported.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Even with no listings, the model offers listingGridMinimumRows blank rows.
    EXPECT_EQ(model.rowCount(), listingGridMinimumRows);
    EXPECT_EQ(model.columnCount(), listingGridColumns);
    EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), u"信息发布时间"_s);

    // Reversed so the input is oldest first (ids 2, 1, 0). The model must put them back as 0, 1,
    // 2.
    std::vector<TransferListing> listings = released(3);
    std::reverse(listings.begin(), listings.end());
    std::vector<SharedListing> shown = shares(listings);
    model.showListings(shown, now);
    // The three listings fill the first rows newest first, and the fourth row is blank.
    EXPECT_EQ(columnTexts(model, 0).mid(0, 4), (QStringList { u"0"_s, u"1"_s, u"2"_s, QString() }));
    EXPECT_EQ(columnTexts(model, 1).mid(0, 4), (QStringList { u"1"_s, u"2"_s, u"3"_s, QString() }));
    // Row 1 holds id 1, released one minute before now.
    EXPECT_EQ(model.index(1, 8).data().toString(), u"1分钟前"_s);
    // listingAt returns the record behind a listing row and nullptr for a blank row.
    EXPECT_EQ(model.listingAt(2)->id, u"2"_s);
    EXPECT_EQ(model.listingAt(3), nullptr);

    // Many rows, then fewer: the rows below the fewer are blank, not left as they were.
    for (int n : { 60, 2, 0 }) {
        shown = shares(released(n));
        model.showListings(shown, now);
        // Sixty listings grow the grid past fifty rows. Two or none bring it back to fifty, never
        // below.
        EXPECT_EQ(model.rowCount(), std::max(n, listingGridMinimumRows)) << n;
        EXPECT_EQ(model.listingCount(), n);
        // Counting the non-blank numbers proves exactly n rows carry a listing.
        QStringList numbers = columnTexts(model, 1);
        numbers.removeAll(QString());
        EXPECT_EQ(numbers.size(), n);
    }
}

TEST(ListingGridModel, an_index_follows_its_listing_and_goes_with_it)
{
    ListingGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Ids 10 to 64, with id 10 the newest. Fifty-five listings make the grid longer than fifty
    // rows.
    const std::vector<SharedListing> first = shares(released(55, 10));
    std::vector<SharedListing> shown = first;
    model.showListings(shown, now);
    // Row 1 is id 11. Column 3 is the train.
    const QPersistentModelIndex second = model.index(1, 3);
    // Row 54 is id 64, the oldest.
    const QPersistentModelIndex last = model.index(54, 5);

    // Two newer listings above the same records, and the last one gone.
    std::vector<TransferListing> newer = released(2);
    // Released a minute after now, so they sort above every record of first. Their ids 0 and 1 do
    // not clash with 10 to 64.
    for (TransferListing &l : newer)
        l.releaseTime = now.addSecs(60).toString(momentFormat);
    shown = shares(newer);
    // Dropping the last element removes id 64.
    shown.insert(shown.end(), first.begin(), first.end() - 1);
    model.showListings(shown, now);
    // Two rows were inserted above, so id 11 moves from row 1 to row 3 and keeps its column.
    EXPECT_EQ(second.row(), 3);
    EXPECT_EQ(second.column(), 3);
    EXPECT_EQ(second.data().toString(), u"K101"_s);
    EXPECT_EQ(model.index(3, 0).data().toString(), u"11"_s);
    // The index of the removed listing becomes invalid instead of moving to another listing.
    EXPECT_FALSE(last.isValid());

    // Other records for the same listings, as when the store replaces a changed one, and one
    // newer listing fewer: the index follows the id.
    std::vector<TransferListing> again { newer[0] };
    for (const TransferListing &l : released(54, 10))
        again.push_back(l);
    shown = shares(again);
    model.showListings(shown, now);
    EXPECT_EQ(second.row(), 2);
    EXPECT_EQ(model.index(2, 0).data().toString(), u"11"_s);

    // Id 11 leaves the model here. Row 20 is blank once only one listing is shown.
    shown = shares(released(1));
    model.showListings(shown, now);
    const QPersistentModelIndex blankRow = model.index(20, 1);
    shown = shares(released(30));
    model.showListings(shown, now);
    // The index stays invalid even though released(30) brings back a listing with id 11.
    EXPECT_FALSE(second.isValid());
    EXPECT_FALSE(blankRow.isValid()) << "a blank row is not handed to a listing";
}

TEST(ListingInputs, need_a_train_or_both_stations_and_a_date_from_today_on)
{
    // A fixed day, so "past" is judged against 2011-08-19 and not the clock.
    const QDate today(2011, 8, 19);
    const QString noStart = u"    请输入出发站,或者输入车次！"_s;
    const QString noArrive = u"    请输入到达站，或者车次！"_s;
    const QString badDate = u"    这是什么日期？请填写正确的日期！"_s;
    const QString pastDate = u"发车日期已过，莫非您想回到过去？"_s;
    struct Case
    {
        QString start, arrive, train, date;
        std::optional<ListingSearchInputProblem> problem;
    };
    // A train alone, or both stations, is enough, and an empty date passes. The start station is
    // reported before the arrival when both are missing. A single space counts as filled in.
    // 2011-02-29 (2011 is not a leap year) and a slash-separated date are unreadable. A past date
    // is refused even with a train.
    const Case cases[] = {
        { u"北京"_s, u"上海"_s, {}, u"2011-08-19"_s, std::nullopt },
        { {}, {}, u"K21"_s, u"2011-08-19"_s, std::nullopt },
        { u"北京"_s, u"上海"_s, {}, {}, std::nullopt },
        { {}, u"上海"_s, {}, {},
            ListingSearchInputProblem { ListingSearchInput::StartStation, noStart } },
        { {}, {}, {}, {}, ListingSearchInputProblem { ListingSearchInput::StartStation, noStart } },
        { u"北京"_s, {}, {}, {},
            ListingSearchInputProblem { ListingSearchInput::ArriveStation, noArrive } },
        { u" "_s, u" "_s, {}, {}, std::nullopt },
        { u"北京"_s, u"上海"_s, {}, u"2011-02-29"_s,
            ListingSearchInputProblem { ListingSearchInput::StartTime, badDate } },
        { u"北京"_s, u"上海"_s, {}, u"2011/08/20"_s,
            ListingSearchInputProblem { ListingSearchInput::StartTime, badDate } },
        { {}, {}, u"K21"_s, u"2011-08-18"_s,
            ListingSearchInputProblem { ListingSearchInput::StartTime, pastDate } },
    };
    for (const Case &c : cases) {
        // The four inputs joined with '|' label a failing case.
        EXPECT_EQ(checkListingSearchInputs(c.start, c.arrive, c.train, c.date, today), c.problem)
            << (QStringList { c.start, c.arrive, c.train, c.date }.join(u'|')).toStdString();
    }
}

TEST(ListingAddress, only_strict_http_and_https_addresses_may_be_opened)
{
    // Only http and https pass, in any letter case and with an IP host and port. Other schemes, a
    // missing host, a space in the host, a relative path and an empty string all fail.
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

TEST(ListingFilterTest, gives_the_same_verdicts_as_the_single_test)
{
    const ListingFilter filter { u"2011-08-20"_s, u"3 天之内"_s, u"RW|YZ|"_s };
    // Built once from the filter and reused for every listing.
    ListingFilterTest test(filter);
    // Each seat and date is asked twice, so whatever the test keeps between calls must not change
    // its verdict.
    for (const QString &seat : { u"软卧"_s, u"硬卧"_s, u"二等座"_s })
        for (const QString &date :
            { u"2011-08-19"_s, u"2011-08-20"_s, u"2011-08-22"_s, u"2011-08-23"_s, u"8月32日"_s })
            for (int twice = 0; twice < 2; ++twice)
                EXPECT_EQ(
                    test(listing(seat, date)), passesListingFilter(listing(seat, date), filter))
                    << QString(seat + u' ' + date).toStdString();
}

TEST(CompareByReleaseTime, sorts_the_latest_first_a_bare_date_after_its_day_and_no_moment_last)
{
    // Default records, where only releaseTime matters to the comparison.
    std::vector<TransferListing> items(9);
    items[0].releaseTime = u"2011-08-18 23:00:00"_s;
    items[1].releaseTime = u"2011-08-19"_s;
    items[2].releaseTime = u"2011-08-19 10:00:00"_s;
    items[3].releaseTime = u"2011-08-19 09:00:00"_s;
    items[4].releaseTime = u"2011-08-19 10:00:00"_s;
    // Texts that name no moment: each would rise above the moments by its first character.
    items[5].releaseTime = u"3天前"_s;
    items[6].releaseTime = u"前天"_s;
    items[7].releaseTime = u"2011-08-32 10:00:00"_s;
    items[8].releaseTime = QString();
    std::vector<const TransferListing *> order;
    for (const auto &item : items)
        order.push_back(&item);
    std::sort(order.begin(), order.end(), [](const TransferListing *a, const TransferListing *b) {
        return compareByReleaseTime(a, b) < 0;
    });
    QStringList sorted;
    for (const TransferListing *item : order)
        sorted << item->releaseTime;
    // Equal moments stay next to each other, and the bare date follows its day's moments. Then
    // come texts that are no moment in descending code units: 前天 (U+524D), 3天前, then the
    // impossible date 2011-08-32, which is read as text starting with '2'. The empty text comes
    // last.
    EXPECT_EQ(sorted,
        (QStringList { u"2011-08-19 10:00:00"_s, u"2011-08-19 10:00:00"_s, u"2011-08-19 09:00:00"_s,
            u"2011-08-19"_s, u"2011-08-18 23:00:00"_s, u"前天"_s, u"3天前"_s,
            u"2011-08-32 10:00:00"_s, QString() }));
    // The result is -1 when a goes first, 1 when b does, and 0 when they are equal.
    EXPECT_EQ(compareByReleaseTime(&items[2], &items[4]), 0);
    EXPECT_EQ(compareByReleaseTime(&items[2], &items[3]), -1);
    EXPECT_EQ(compareByReleaseTime(&items[3], &items[2]), 1);
    // Any text that is no moment goes after a moment, whatever its characters.
    EXPECT_EQ(compareByReleaseTime(&items[5], &items[0]), 1);
    EXPECT_EQ(compareByReleaseTime(&items[0], &items[5]), -1);
    // A null record compares equal to anything.
    EXPECT_EQ(compareByReleaseTime(nullptr, &items[2]), 0);
}

TEST(CompareByReleaseTime, compares_utf16_code_units_not_code_points)
{
    TransferListing bmp;
    bmp.releaseTime = QString(QChar(0xFFFF));
    TransferListing astral;
    // U+10000 is stored as the surrogate pair D800 DC00. Its first unit is below 0xFFFF although
    // its code point is higher.
    astral.releaseTime = QString::fromUcs4(U"\U00010000");
    EXPECT_EQ(compareByReleaseTime(&bmp, &astral), -1); // 0xFFFF is the greater code unit
    TransferListing prefix;
    prefix.releaseTime = u"2011-08-19"_s;
    TransferListing longer;
    longer.releaseTime = u"2011-08-19 00:00:00"_s;
    EXPECT_EQ(compareByReleaseTime(&prefix, &longer), 1); // a prefix is the smaller
}

} // namespace
