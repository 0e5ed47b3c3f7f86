// The two timetable queries against a local site: a page had whole is read, while an
// error page or a page cut short is a failed query that hands over no row, whatever it holds.

#include "common/Gbk.h"
#include "common/WindowMessages.h"
#include "platform/Messages.h"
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

// One of the two queries: its page, the marker that begins each of its rows, how to run
// its worker, how many records its message carries, and its two messages.
struct Query
{
    const char *name;
    std::function<QString()> page;
    std::string rowMarker;
    std::function<void(const QString &url, platform::WindowHandle)> start;
    std::function<std::size_t(const platform::WindowMessage &)> records;
    quint32 finish;
    quint32 fail;
};

// The number of records a message carries in a shared vector of `Record`; 0 without one.
template <typename Record>
std::size_t recordsIn(const platform::WindowMessage &message)
{
    const auto *records = message.payloadAs<std::shared_ptr<const std::vector<Record>>>();
    return records && *records ? (*records)->size() : 0;
}

void PrintTo(const Query *query, std::ostream *os)
{
    *os << query->name;
}

const Query stationPair { "station_pair",
    [] { return fixture::stationPairPage(fixture::sampleTrains()); }, "<tr id=\"tr",
    [](const QString &url, platform::WindowHandle window) {
        startStationPairQuery(url, window, {});
    },
    recordsIn<StationPairTrain>, MsgStationPairDone, MsgStationPairFailed };

const Query trainStops { "train_stops",
    [] { return fixture::trainPage(fixture::sampleStopsT109()); },
    "<tr bgcolor=\"#ffffff\" onMouseOver",
    [](const QString &url, platform::WindowHandle window) {
        startTrainStopsQuery(url, window, {});
    },
    recordsIn<TrainStop>, MsgTrainStopsDone, MsgTrainStopsFailed };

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
    QList<platform::WindowMessage> messages;
    platform::MessagePort port { nullptr,
        [this](const platform::WindowMessage &m) { messages.append(m); } };

    void TearDown() override { EXPECT_TRUE(platform::waitForWorkers(10s)); }
};

TEST_P(TimetableQuery, reads_a_page_only_when_it_is_had_whole)
{
    const auto [query, c] = GetParam();
    const std::string page = toGbk(query->page()).toStdString();
    const std::size_t secondRow = page.find(query->rowMarker, page.find(query->rowMarker) + 1);
    ASSERT_NE(secondRow, std::string::npos);
    server.add("/page", c->route(page, secondRow));

    query->start(server.base() + u"/page"_s, port.handle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000));
    EXPECT_EQ(messages.value(0).msg, c->whole ? query->finish : query->fail);
    if (c->whole)
        EXPECT_GT(query->records(messages.value(0)), 1u);
    else
        EXPECT_EQ(query->records(messages.value(0)), 0u);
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
