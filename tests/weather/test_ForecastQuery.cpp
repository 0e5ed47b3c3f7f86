// The forecast query against the fixture weather service.

#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "platform/Cancel.h"
#include "platform/Http.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"
#include "weather/ForecastQuery.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Short time limits with the usual page size, so the stalling case ends within seconds.
constexpr FetchLimits quickLimits { 300ms, 5s, maxPageBytes };

class ForecastQuery : public ::testing::Test
{
protected:
    // The fixture's sites are handed to each query directly instead of through the global current
    // sites.
    ForecastQuery()
    {
        m_site.addSite(fixture::registerAllSites);
        m_sites = fixture::fixtureSites(m_site.base());
    }

    void SetUp() override { proxyInForce.set({}); }

    QFuture<ForecastResult> start(const QString &code, const FetchLimits &limits)
    {
        // Each query takes a new token from m_cancel, so cancelAll reaches every query this
        // fixture started.
        return startForecastQuery(code,
            FetchContext { platform::defaultHttpFetcher(), m_cancel.newToken(), std::nullopt },
            limits, m_sites);
    }

    // Whether `result` is an answer; a failure must carry its reason.
    static bool answered(const ForecastResult &result)
    {
        // Checked on every run, so a failure without a reason fails the test even where failure is
        // expected.
        if (!result) {
            EXPECT_FALSE(result.reason().isEmpty());
        }
        return result.ok();
    }

    // Runs the query for `code` and waits for its result: whether it is an answer.
    bool run(const QString &code, const FetchLimits &limits = htmlFetchLimits)
    {
        const ForecastResult result = start(code, limits).result();
        // Cleared on failure so the days of an earlier answer never count toward a later case.
        m_days = result ? result.value() : ForecastDays {};
        return answered(result);
    }

    fixture::FixtureServer m_site;
    Sites m_sites;
    platform::CancelGroup m_cancel;
    ForecastDays m_days; // the days of the last answer
};

TEST_F(ForecastQuery, a_served_forecast_gives_six_days_and_finish)
{
    EXPECT_TRUE(run(u"101010100"_s));
    ASSERT_EQ(m_days.size(), 6u);
    EXPECT_EQ(m_days.at(0), (ForecastDay { u"晴"_s, u"33℃~22℃"_s, u"微风"_s }));
    EXPECT_EQ(m_days.at(3).weather, u"小雨转中雨"_s);
    const auto requests = m_site.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The address is the fixture weather base followed by /data/<code>.html.
    EXPECT_EQ(requests.front().target, "/weather/data/101010100.html");
}

TEST_F(ForecastQuery, failed_fetches_and_unreadable_documents_give_fail)
{
    // Routes for a redirect, a server error, a stall, a GBK body and a weatherinfo that is no
    // object; 101000404 has no route at all.
    m_site.add("/moved.html", fixture::page("<html><body>moved</body></html>"));
    m_site.add("/weather/data/101000302.html", fixture::redirect(m_site.baseUrl() + "/moved.html"));
    m_site.add("/weather/data/101000500.html",
        fixture::page("{\"weatherinfo\":{}}", fixture::htmlUtf8, 500));
    m_site.add("/weather/data/101000999.html", fixture::stall("{\"weatherinfo\":", 5));
    m_site.add("/weather/data/101000936.html",
        fixture::page(
            toGbk(u"{\"weatherinfo\":{\"weather1\":\"晴\"}}").toStdString(), fixture::htmlGbk));
    m_site.add("/weather/data/101000001.html", fixture::page("{\"weatherinfo\":\"no forecast\"}"));
    const struct
    {
        const char *name;
        QString code;
        bool answered;
    } cases[] = {
        { "302 to a page that is no forecast", u"101000302"_s, false },
        { "500", u"101000500"_s, false },
        { "a server that stalls", u"101000999"_s, false },
        { "a document that is not UTF-8", u"101000936"_s, false },
        { "404", u"101000404"_s, false },
        // Read, but with no days: the window reports the failure itself.
        { "weatherinfo that is not an object", u"101000001"_s, true },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.code, quickLimits), c.answered) << c.name;
        // Every case ends with no days, whether it failed or was answered.
        EXPECT_EQ(m_days.size(), 0u) << c.name;
    }
}

TEST_F(ForecastQuery, a_code_that_is_not_all_digits_fails_without_a_request)
{
    // Bad codes, the empty one included, must fail before any request, as the count of 0 below
    // shows.
    for (const QString &code : { u"../maker/"_s, u"10101010x"_s, QString() }) {
        EXPECT_FALSE(run(code)) << code.toStdString();
    }
    EXPECT_EQ(m_site.requestCount(), 0u);
}

// The days read before the missing member stay with the reading (readForecastDocument), not
// with the failure.
TEST_F(ForecastQuery, a_missing_day_member_fails)
{
    m_site.add("/weather/data/101000005.html",
        fixture::page("{\"weatherinfo\":{\"temp1\":\"1\",\"weather1\":\"a\",\"wind1\":\"b\","
                      "\"temp2\":\"2\",\"weather2\":\"c\"}}"));
    // The document lacks wind2, so the query fails although day 1 is complete.
    EXPECT_FALSE(run(u"101000005"_s));
}

TEST_F(ForecastQuery, a_cancelled_query_fails_quickly)
{
    m_site.add("/weather/data/101000998.html", fixture::stall("{", 1));
    const QFuture<ForecastResult> query = start(u"101000998"_s, htmlFetchLimits);
    // The request must be in flight before cancelling, so the test covers cancelling a fetch that
    // is still waiting on the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_site.requestCount() == 1; }, 5000));
    m_cancel.cancelAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return query.isFinished(); }, 3000));
    // The cancelled query still ends in a failure that carries a reason.
    EXPECT_FALSE(answered(query.result()));
}

} // namespace
