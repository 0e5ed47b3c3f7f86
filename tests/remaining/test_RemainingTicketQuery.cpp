// The remaining-ticket query apart from the window: input checks, the request address,
// the reading of the answer page and the worker, against the fixture site.

#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "platform/Error.h"
#include "remaining/RemainingTicketQuery.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A fixed "today" keeps the date checks and the URL's day offset D independent of the clock.
const QDate today(2011, 8, 19);

// ---- input checks -------------------------------------------------------------------

struct InputCase
{
    const char *name;
    QString start, arrive, date;
    // std::nullopt means the inputs pass.
    std::optional<RemainingTicketInputProblem> expected;
};

const QString noDeparture = u"\u007f\u007f请输入出发站！！"_s;
const QString noArrival = u"\u007f\u007f请输入到达站！！"_s;
const QString badDate = u"    这是什么日期？请填写正确的日期！"_s;
const QString pastDate = u"发车日期已过，莫非您想回到过去？"_s;

class InputChecks : public ::testing::TestWithParam<InputCase>
{
};

// Only the first problem is named: the departure box comes before the arrival box, which comes
// before the date, as the empty-departure-with-bad-date case shows.
TEST_P(InputChecks, name_the_first_problem_and_its_box)
{
    const InputCase &c = GetParam();
    EXPECT_EQ(checkRemainingTicketInputs(c.start, c.arrive, c.date, today), c.expected);
}

// 2011-02-29 fails because 2011 has no 29 February, while 2012-02-29 passes. Slashes are rejected,
// but a single-digit month or day is accepted. Stations made only of spaces count as filled in.
INSTANTIATE_TEST_SUITE_P(RemainingTickets, InputChecks,
    ::testing::Values(
        InputCase { "both_stations_empty_names_the_departure", {}, {}, u"2011-08-19"_s,
            RemainingTicketInputProblem { RemainingTicketInput::StartStation, noDeparture } },
        InputCase { "empty_departure_comes_before_a_bad_date", {}, u"上海"_s, u"abc"_s,
            RemainingTicketInputProblem { RemainingTicketInput::StartStation, noDeparture } },
        InputCase { "empty_arrival", u"北京"_s, {}, u"2011-08-19"_s,
            RemainingTicketInputProblem { RemainingTicketInput::ArriveStation, noArrival } },
        InputCase { "empty_date", u"北京"_s, u"上海"_s, {},
            RemainingTicketInputProblem { RemainingTicketInput::StartDate, badDate } },
        InputCase { "impossible_date", u"北京"_s, u"上海"_s, u"2011-02-29"_s,
            RemainingTicketInputProblem { RemainingTicketInput::StartDate, badDate } },
        InputCase { "date_with_slashes", u"北京"_s, u"上海"_s, u"2011/08/19"_s,
            RemainingTicketInputProblem { RemainingTicketInput::StartDate, badDate } },
        InputCase { "yesterday", u"北京"_s, u"上海"_s, u"2011-08-18"_s,
            RemainingTicketInputProblem { RemainingTicketInput::StartDate, pastDate } },
        InputCase { "today_passes", u"北京"_s, u"上海"_s, u"2011-08-19"_s, std::nullopt },
        InputCase { "short_date_passes", u"北京"_s, u"上海"_s, u"2011-8-20"_s, std::nullopt },
        InputCase {
            "blank_stations_count_as_filled_in", u"  "_s, u" "_s, u"2012-02-29"_s, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- request address ----------------------------------------------------------------

struct UrlCase
{
    const char *name;
    QString start, arrive, date;
    QString query; // after "/Default.aspx?"
};

class RequestAddress : public ::testing::TestWithParam<UrlCase>
{
};

// The site is set here so the expected address does not depend on the sites in force.
TEST_P(RequestAddress, is_the_encoded_query_on_the_site)
{
    const UrlCase &c = GetParam();
    Sites sites;
    sites.remainingTickets = u"http://127.0.0.1:8080/yupiao"_s;
    EXPECT_EQ(remainingTicketsUrl(c.start, c.arrive, c.date, today, sites),
        u"http://127.0.0.1:8080/yupiao/Default.aspx?"_s + c.query);
}

// D counts days after `today`. 2011-08-22 gives 3, and 2012-01-01 gives 12 (the rest of August) +
// 122 (September to December) + 1 = 135. C is always empty and S is 0. Names are percent-encoded
// UTF-8, spaces included, and so are & = ? # + %, so a name cannot add keys to the query.
INSTANTIATE_TEST_SUITE_P(RemainingTickets, RequestAddress,
    ::testing::Values(
        UrlCase { "chinese_names_as_utf8_today_as_zero", u"北京"_s, u"上海"_s, u"2011-08-19"_s,
            u"A=%E5%8C%97%E4%BA%AC&B=%E4%B8%8A%E6%B5%B7&C=&D=0&S=0"_s },
        UrlCase { "three_days_ahead", u"K"_s, u"T"_s, u"2011-08-22"_s, u"A=K&B=T&C=&D=3&S=0"_s },
        UrlCase { "across_the_year", u"a"_s, u"b"_s, u"2012-01-01"_s, u"A=a&B=b&C=&D=135&S=0"_s },
        UrlCase { "blanks", u" 北 "_s, u"  "_s, u"2011-08-19"_s,
            u"A=%20%E5%8C%97%20&B=%20%20&C=&D=0&S=0"_s },
        UrlCase { "characters_that_would_add_query_keys", u"a&S=1"_s, u"b=c?d#e+f%g"_s,
            u"2011-08-19"_s, u"A=a%26S%3D1&B=b%3Dc%3Fd%23e%2Bf%25g&C=&D=0&S=0"_s }),
    [](const auto &info) { return std::string(info.param.name); });

// Without a Sites argument, the address starts from currentSites().
TEST(RemainingTickets, address_uses_the_sites_in_force_by_default)
{
    const QString url = remainingTicketsUrl(u"a"_s, u"b"_s, u"2011-08-19"_s, today);
    EXPECT_TRUE(url.startsWith(currentSites().remainingTickets + u"/Default.aspx?A=a&B=b"_s));
}

// ---- the answer page ----------------------------------------------------------------

QByteArray fixturePage()
{
    return QByteArray::fromStdString(fixture::remainingTicketsPage());
}

// The fixture has thirteen train rows, one of them without a train number; the header row gives no
// record.
TEST(RemainingTicketPage, fixture_page_gives_one_record_per_train_row)
{
    const RemainingTicketAnswer rows = readRemainingTicketsPage(fixturePage());
    ASSERT_EQ(rows.size(), 13u);

    const RemainingTicket &g1 = rows[0];
    EXPECT_EQ(g1.train, u"G1"_s);
    EXPECT_EQ(g1.startStation, u"北京南"_s);
    EXPECT_EQ(g1.arriveStation, u"上海虹桥"_s);
    EXPECT_EQ(g1.startTime, u"09:00"_s);
    EXPECT_EQ(g1.arriveTime, u"13:48"_s);
    EXPECT_EQ(g1.travelTime, u"4小时48分"_s);
    EXPECT_EQ(g1.hardSeats, u"有"_s);
    EXPECT_EQ(g1.softSeats, u"23"_s);
    EXPECT_EQ(g1.hardSleepers, u"--"_s);
    EXPECT_EQ(g1.softSleepers, u"--"_s);
    EXPECT_EQ(g1.deluxeSleepers, u"--"_s);
    EXPECT_EQ(g1.withoutSeat, u"0"_s);
    EXPECT_EQ(g1.firstAndLastStation, u"北京南 - 上海虹桥"_s);
    EXPECT_EQ(g1.trainType, u"高速"_s);
    // Fields that the page does not fill stay empty.
    for (const QString &count : g1.uncarriedCounts)
        EXPECT_TRUE(count.isEmpty());

    QStringList trains;
    for (const RemainingTicket &r : rows)
        trains << r.train;
    // K47's link does not end in ".html": it has no train number, and takes none from the
    // row after it.
    EXPECT_EQ(trains,
        (QStringList { u"G1"_s, u"D321"_s, u"Z21"_s, u"T109"_s, u"K1171"_s, u"1461"_s, u"G13"_s,
            u"L71"_s, u"C2901"_s, u"D313"_s, QString(), u"T301"_s, u"D5"_s }));
    // The row without a number still reads its own start time and train type.
    EXPECT_EQ(rows[10].startTime, u"17:08"_s);
    EXPECT_EQ(rows[10].trainType, u"空调快速"_s);

    EXPECT_EQ(rows[1].withoutSeat, QString()); // "&nbsp;"
    // Row 11 has no soft-seat value, but its first and last stations are still read.
    EXPECT_EQ(rows[11].softSeats, QString());
    EXPECT_EQ(rows[11].firstAndLastStation, u"天津 - 上海南"_s);
}

TEST(RemainingTicketPage, a_row_missing_cells_reads_nothing_from_the_next_row)
{
    const QString page = u"<div id=\"ctl00_body_divResult\">"
                         u"<table cellpadding=0 cellspacing=0><tr><td>head</td></tr>"
                         u"<tr><td>1</td><td>short row</td></tr>"
                         u"<tr><td>2</td><td><a href=\"/c/K7.html\">K7</a></td><td>x</td>"
                         u"<td><a href=\"/z/A\">甲</a></td><td><a href=\"/z/B\">乙</a></td>"
                         u"<td>08:00</td><td>09:00</td><td></td></tr></table>"_s;
    // A two-cell row gives a record with every field empty except travelTime. travelTime reads "分"
    // even when its cell is empty or missing, and no cell is taken from the following row.
    const RemainingTicketAnswer rows = readRemainingTicketsPage(page.toUtf8());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].train, QString());
    EXPECT_EQ(rows[0].startStation, QString());
    EXPECT_EQ(rows[0].startTime, QString());
    EXPECT_EQ(rows[0].travelTime, u"分"_s);
    EXPECT_EQ(rows[1].train, u"K7"_s);
    EXPECT_EQ(rows[1].startStation, u"甲"_s);
    EXPECT_EQ(rows[1].arriveStation, u"乙"_s);
    EXPECT_EQ(rows[1].startTime, u"08:00"_s);
    EXPECT_EQ(rows[1].travelTime, u"分"_s);
}

TEST(RemainingTicketPage, an_answer_without_the_table_or_its_rows_has_no_trains)
{
    // A marker with no table, a table whose only row is left open, and a table with just its
    // header row all give zero rows, not an error.
    for (const QString &page : { u"<div id=\"ctl00_body_divResult\">没有找到</div>"_s,
             u"<div id=\"ctl00_body_divResult\"><table cellpadding=0 cellspacing=0><tr>"_s,
             u"<div id=\"ctl00_body_divResult\"><table cellpadding=0 cellspacing=0><tr><td>车次"
             u"</td></tr></table></div>"_s }) {
        EXPECT_EQ(readRemainingTicketsPage(page.toUtf8()).size(), 0u) << page.toStdString();
    }
}

TEST(RemainingTicketPage, a_page_without_the_result_marker_is_no_answer)
{
    // Not even a table of trains counts without the marker: it is not the site's answer.
    const QString table = u"<table cellpadding=0 cellspacing=0><tr><td>head</td></tr>"
                          u"<tr><td>1</td><td><a href=\"/c/K7.html\">K7</a></td></tr></table>"_s;
    // An empty page, a maintenance page, a bare table and the marker in different letter case all
    // throw. The marker must match exactly.
    for (const QString &page : { QString(), u"<html><body>系统维护中</body></html>"_s, table,
             QString(u"<div id=\"ctl00_body_divresult\">"_s + table) }) {
        EXPECT_THROW(readRemainingTicketsPage(page.toUtf8()), platform::Error)
            << page.toStdString();
    }
}

TEST(RemainingTicketPage, a_page_that_is_not_utf8_is_no_answer)
{
    // The fixture's answer with one character's last byte cut off, and in GBK.
    const QByteArray page = fixturePage();
    // "有" takes three bytes in UTF-8, so the byte at you + 2 is its last.
    const qsizetype you = page.indexOf("有");
    ASSERT_GT(you, 0);
    for (const QByteArray &broken :
        { QByteArray(page).remove(you + 2, 1), toGbk(QString::fromUtf8(page)) }) {
        // Both the truncated page and the GBK page throw instead of giving rows.
        EXPECT_THROW(readRemainingTicketsPage(broken), platform::Error);
    }
}

// ---- worker -------------------------------------------------------------------------

class RemainingTicketWorker : public ::testing::Test
{
protected:
    // Each test gets its own fixture server; SetUp registers the remaining-ticket site on it.
    fixture::FixtureServer server;
    // The answer of the last run; none when it failed.
    SharedRemainingTicketAnswer carried;

    // This is zero both for a failed run and for an answer with no rows; only `carried` tells the
    // two apart.
    size_t answerSize() const { return carried ? carried->size() : 0; }

    void SetUp() override
    {
        // Clearing the proxy sends the fetch straight to the local fixture server.
        proxyInForce.set({});
        server.addSite(fixture::registerRemainingTicketsSite);
    }

    QString url(const char *prefix) const
    {
        // The query part is fixed here, so these tests do not depend on remainingTicketsUrl.
        return server.base() + QString::fromLatin1(prefix) + u"/Default.aspx?A=a&B=b&C=&D=0&S=0"_s;
    }

    // Whether the run ended with an answer.
    bool run(const QString &address, FetchLimits limits = htmlFetchLimits)
    {
        // result() blocks until the worker has finished, so each run is complete when it returns.
        const RemainingTicketResult result
            = startRemainingTicketQuery(address, FetchContext {}, limits).result();
        // On failure `carried` is reset to null, so it never keeps an earlier run's answer.
        carried = result ? result.value() : nullptr;
        if (result) {
            EXPECT_NE(carried, nullptr) << "an answer always carries its rows";
        } else {
            EXPECT_FALSE(result.reason().isEmpty()) << "a failure carries its reason";
        }
        return result.ok();
    }
};

TEST_F(RemainingTicketWorker, reads_the_page_and_reports_done)
{
    EXPECT_TRUE(run(url("/yupiao")));
    ASSERT_NE(carried, nullptr) << "the answer travels inside its result";
    EXPECT_EQ(carried->size(), 13u);
    ASSERT_EQ(server.requestCount(), 1u);
    // The server sees the path and query exactly as url() built them.
    EXPECT_EQ(server.requests()[0].target, "/yupiao/Default.aspx?A=a&B=b&C=&D=0&S=0");
}

TEST_F(RemainingTicketWorker, an_error_status_reports_failure)
{
    // A status of 500 fails the run even though the page has a body.
    server.add("/down/Default.aspx", fixture::page("<html>error</html>", fixture::htmlUtf8, 500));
    EXPECT_FALSE(run(url("/down")));
    EXPECT_EQ(carried, nullptr);
}

TEST_F(RemainingTicketWorker, a_stalled_answer_reports_failure)
{
    server.add("/slow/Default.aspx", fixture::stall(fixture::remainingTicketsPage(), 100));
    // With these limits in place of htmlFetchLimits, the stalled answer fails the run.
    EXPECT_FALSE(run(url("/slow"), FetchLimits { 300ms, 5s, maxPageBytes }));
}

TEST_F(RemainingTicketWorker, a_page_that_is_no_answer_reports_failure_and_no_rows_do_not)
{
    const QString answer = QString::fromStdString(fixture::remainingTicketsPage());
    // A GBK page and a login page fail and carry nothing. A header-only answer succeeds with an
    // empty, non-null answer, which is how "no trains" differs from a failure.
    const struct
    {
        const char *prefix;
        fixture::Route route;
        bool answered;
    } cases[] = {
        { "/gbk", fixture::page(toGbk(answer).toStdString(), fixture::htmlGbk), false },
        { "/portal", fixture::page("<html><body>请先登录</body></html>"), false },
        { "/none",
            fixture::page("<div id=\"ctl00_body_divResult\"><table cellpadding=0 cellspacing=0>"
                          "<tr><td>车次</td></tr></table></div>"),
            true },
    };
    for (const auto &c : cases) {
        server.add(std::string(c.prefix) + "/Default.aspx", c.route);
        EXPECT_EQ(run(url(c.prefix)), c.answered) << c.prefix;
        EXPECT_EQ(answerSize(), 0u) << c.prefix;
        EXPECT_EQ(carried != nullptr, c.answered) << c.prefix;
    }
}

} // namespace
