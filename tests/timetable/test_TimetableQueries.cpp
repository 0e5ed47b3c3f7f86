// The two timetable queries against a local site: a page had whole is read, while an
// error page or a page cut short is a failed query that hands over no row, whatever it holds.

#include "common/Gbk.h"
#include "platform/Worker.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/FixtureTimetable.h"
#include "tests/support/Printers.h"
#include "timetable/StationPairTimetable.h"
#include "timetable/TrainStopsTimetable.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One of the two queries: its page, the marker that begins each of its rows, and how to
// run its worker: the number of records of its answer, none when it failed.
struct Query
{
    const char *name;
    std::function<QString()> page;
    std::string rowMarker;
    std::function<std::optional<std::size_t>(const QString &url)> run;
};

// The number of records of an answer; none for a failure, which must carry its reason.
template <typename Record>
std::optional<std::size_t> recordsOf(
    const platform::Result<std::shared_ptr<const std::vector<Record>>> &result)
{
    if (!result) {
        EXPECT_FALSE(result.reason().isEmpty());
        return std::nullopt;
    }
    EXPECT_NE(result.value(), nullptr);
    return result.value() ? result.value()->size() : 0;
}

void PrintTo(const Query *query, std::ostream *os)
{
    *os << query->name;
}

const Query stationPair { "station_pair",
    [] { return fixture::stationPairPage(fixture::sampleTrains()); }, "<tr id=\"tr",
    [](const QString &url) { return recordsOf(startStationPairQuery(url, {}).result()); } };

const Query trainStops { "train_stops",
    [] { return fixture::trainPage(fixture::sampleStopsT109()); },
    "<tr bgcolor=\"#ffffff\" onMouseOver",
    [](const QString &url) { return recordsOf(startTrainStopsQuery(url, {}).result()); } };

struct PageCase
{
    const char *name;
    // The answer for a page's GBK bytes and the offset of its second row.
    std::function<fixture::Route(const std::string &page, std::size_t secondRow)> route;
    bool whole;
};

const PageCase pageCases[] = {
    { "whole",
        [](const std::string &page, std::size_t) { return fixture::page(page, fixture::htmlGbk); },
        true },
    { "not_found",
        [](const std::string &page, std::size_t) {
            return fixture::page(page, fixture::htmlGbk, 404);
        },
        false },
    { "server_error",
        [](const std::string &page, std::size_t) {
            return fixture::page(page, fixture::htmlGbk, 500);
        },
        false },
    { "cut_short_after_the_first_row",
        [](const std::string &page, std::size_t secondRow) {
            return fixture::cutShort(page, secondRow, false, fixture::htmlGbk);
        },
        false },
    { "chunks_cut_short_after_the_first_row",
        [](const std::string &page, std::size_t secondRow) {
            return fixture::cutShort(page, secondRow, true, fixture::htmlGbk);
        },
        false },
};

void PrintTo(const PageCase *c, std::ostream *os)
{
    *os << c->name;
}

class TimetableQuery : public ::testing::TestWithParam<std::tuple<const Query *, const PageCase *>>
{
protected:
    fixture::FixtureServer server;

    void TearDown() override { EXPECT_TRUE(platform::workerPool().waitForDone(10000)); }
};

TEST_P(TimetableQuery, reads_a_page_only_when_it_is_had_whole)
{
    const auto [query, c] = GetParam();
    const std::string page = toGbk(query->page()).toStdString();
    const std::size_t secondRow = page.find(query->rowMarker, page.find(query->rowMarker) + 1);
    ASSERT_NE(secondRow, std::string::npos);
    server.add("/page", c->route(page, secondRow));

    const std::optional<std::size_t> records = query->run(server.base() + u"/page"_s);
    EXPECT_EQ(records.has_value(), c->whole);
    if (c->whole) {
        EXPECT_GT(records.value_or(0), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TimetableQuery,
    ::testing::Combine(::testing::Values(&stationPair, &trainStops), ::testing::ValuesIn([] {
        std::vector<const PageCase *> cases;
        for (const PageCase &c : pageCases)
            cases.push_back(&c);
        return cases;
    }())),
    [](const auto &info) {
        return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name;
    });

} // namespace
