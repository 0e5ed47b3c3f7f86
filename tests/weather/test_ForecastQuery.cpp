// The forecast query against the fixture weather service.

#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "common/WindowMessages.h"
#include "platform/Http.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"
#include "weather/ForecastQuery.h"

#include <QList>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr FetchLimits quickLimits { 300ms, 5s, maxPageBytes };

class ForecastQuery : public ::testing::Test
{
protected:
    ForecastQuery()
        : m_port(&m_window, [this](const platform::WindowMessage &m) {
            m_messages.append(m.msg);
            if (const ForecastDays *days = m.payloadAs<ForecastDays>())
                m_days = *days;
        })
    {
        m_site.addSite(fixture::registerAllSites);
        m_sites = fixture::fixtureSites(m_site.base());
    }

    void SetUp() override { proxyInForce.set({}); }

    // Runs the query for `code` and waits for its one message.
    quint32 run(const QString &code, const FetchLimits &limits = htmlFetchLimits)
    {
        m_messages.clear();
        m_days.clear();
        startForecastQuery(code, m_port.handle(),
            FetchContext { platform::defaultHttpFetcher(), m_cancel.newToken(), std::nullopt }, limits,
            m_sites);
        if (!QTest::qWaitFor([&] { return !m_messages.isEmpty(); }, 10000))
            return 0;
        return m_messages.first();
    }

    fixture::FixtureServer m_site;
    Sites m_sites;
    QObject m_window;
    QList<quint32> m_messages;
    platform::MessagePort m_port;
    platform::CancelGroup m_cancel;
    ForecastDays m_days; // the payload of the last message
};

TEST_F(ForecastQuery, a_served_forecast_gives_six_days_and_finish)
{
    EXPECT_EQ(run(u"101010100"_s), quint32(MsgDone));
    ASSERT_EQ(m_days.size(), 6u);
    EXPECT_EQ(m_days.at(0), (ForecastDay { u"晴"_s, u"33℃~22℃"_s, u"微风"_s }));
    EXPECT_EQ(m_days.at(3).weather, u"小雨转中雨"_s);
    const auto requests = m_site.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().target, "/weather/data/101010100.html");
}

TEST_F(ForecastQuery, failed_fetches_and_unreadable_documents_give_fail)
{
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
        quint32 message;
    } cases[] = {
        { "302 to a page that is no forecast", u"101000302"_s, MsgFailed },
        { "500", u"101000500"_s, MsgFailed },
        { "a server that stalls", u"101000999"_s, MsgFailed },
        { "a document that is not UTF-8", u"101000936"_s, MsgFailed },
        { "404", u"101000404"_s, MsgFailed },
        // Read, but with no days: the window reports the failure itself.
        { "weatherinfo that is not an object", u"101000001"_s, MsgDone },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.code, quickLimits), c.message) << c.name;
        EXPECT_EQ(m_days.size(), 0u) << c.name;
    }
}

TEST_F(ForecastQuery, a_code_that_is_not_all_digits_fails_without_a_request)
{
    for (const QString &code : { u"../maker/"_s, u"10101010x"_s, QString() }) {
        EXPECT_EQ(run(code), quint32(MsgFailed)) << code.toStdString();
    }
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(ForecastQuery, a_missing_day_member_fails_and_keeps_the_days_read_before_it)
{
    m_site.add("/weather/data/101000005.html",
        fixture::page("{\"weatherinfo\":{\"temp1\":\"1\",\"weather1\":\"a\",\"wind1\":\"b\","
                      "\"temp2\":\"2\",\"weather2\":\"c\"}}"));
    EXPECT_EQ(run(u"101000005"_s), quint32(MsgFailed));
    EXPECT_EQ(m_days.size(), 1u);
}

TEST_F(ForecastQuery, a_cancelled_query_fails_quickly)
{
    m_site.add("/weather/data/101000998.html", fixture::stall("{", 1));
    m_messages.clear();
    startForecastQuery(u"101000998"_s, m_port.handle(),
        FetchContext { platform::defaultHttpFetcher(), m_cancel.newToken(), std::nullopt },
        htmlFetchLimits, m_sites);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_site.requestCount() == 1; }, 5000));
    m_cancel.cancelAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_messages.isEmpty(); }, 3000));
    EXPECT_EQ(m_messages.first(), quint32(MsgFailed));
}

} // namespace
