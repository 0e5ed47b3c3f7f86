// The connectivity check of the network settings, through the fixture proxy.

#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "platform/Error.h"
#include "platform/Worker.h"
#include "settings/ConnectivityCheck.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The check accepts the portal word whether the page is GBK or UTF-8 encoded. A page without the
// full word fails, as do a title with only a related word and an empty body.
TEST(PortalWord, is_found_in_gbk_and_in_utf8_pages)
{
    EXPECT_TRUE(pageHasPortalWord(toGbk(u"<title>百度一下</title>"_s)));
    EXPECT_TRUE(pageHasPortalWord(u"<title>百度一下</title>"_s.toUtf8()));
    EXPECT_FALSE(pageHasPortalWord("<title>baidu</title>"));
    EXPECT_FALSE(pageHasPortalWord(u"<title>百科</title>"_s.toUtf8()));
    EXPECT_FALSE(pageHasPortalWord({}));
}

class ConnectivityCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the proxy in force, so that no test inherits settings left behind by an earlier
        // one.
        proxyInForce.set({});
        m_site.addSite(fixture::registerAllSites);
        // m_proxy acts as a proxy that accepts only these credentials; m_site serves every fixture
        // site.
        m_proxy.enableProxy("traveller", "s3cret");
    }

    QString portal() const { return fixture::fixtureSites(m_site.base()).portalHome; }

    // Proxy type 1 is the one the settings window offers as an HTTP proxy. The first two members
    // of the context stay null.
    FetchContext through(QString address, QString port, QString password = u"s3cret"_s) const
    {
        return { nullptr, nullptr,
            ProxySettings {
                1, std::move(address), std::move(port), u"traveller"_s, std::move(password) } };
    }
    FetchContext throughProxy(QString password = u"s3cret"_s) const
    {
        // Aims at the local fixture proxy; only the password varies between tests.
        return through(u"127.0.0.1"_s, QString::number(m_proxy.port()), std::move(password));
    }

    fixture::FixtureServer m_site;
    fixture::FixtureServer m_proxy;
};

TEST_F(ConnectivityCheck, passes_through_the_proxy_with_the_right_credentials)
{
    EXPECT_TRUE(checkConnectivity(portal(), throughProxy()));
    const auto viaProxy = m_proxy.requests();
    ASSERT_EQ(viaProxy.size(), 1u);
    // Through a proxy the request names the absolute URL of the portal page, not just its path.
    EXPECT_EQ(viaProxy[0].target, m_site.baseUrl() + fixture::portalPrefix + "/");
    EXPECT_EQ(viaProxy[0].header("Cache-Control"), "no-cache");
    EXPECT_EQ(viaProxy[0].header("User-Agent"), htmlUserAgent.toStdString());
    // A passing check costs exactly one request at the site, forwarded by the proxy.
    EXPECT_EQ(m_site.requestCount(), 1u);
}

TEST_F(ConnectivityCheck, fails_with_a_wrong_or_missing_password)
{
    EXPECT_FALSE(checkConnectivity(portal(), throughProxy(u"wrong"_s)));
    EXPECT_FALSE(checkConnectivity(portal(), throughProxy(QString())));
    // The proxy turns away bad credentials before forwarding, so the site sees nothing.
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(ConnectivityCheck, a_bad_port_or_a_url_as_address_sends_nothing)
{
    // A non-numeric port, an empty port, 0 and 65536 (one past the 16-bit maximum) are all
    // rejected before any connection is made.
    for (const QString &port : { u"abc"_s, QString(), u"0"_s, u"65536"_s })
        EXPECT_FALSE(checkConnectivity(portal(), through(u"127.0.0.1"_s, port)))
            << port.toStdString();
    EXPECT_FALSE(checkConnectivity(
        portal(), through(u"http://127.0.0.1"_s, QString::number(m_proxy.port()))));
    EXPECT_EQ(m_proxy.requestCount(), 0u);
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(ConnectivityCheck, uses_the_settings_in_force_when_given_none)
{
    // An empty context falls back to proxyInForce, so this check goes through the proxy.
    proxyInForce.set(*throughProxy().proxy);
    EXPECT_TRUE(checkConnectivity(portal(), {}));
    EXPECT_EQ(m_proxy.requestCount(), 1u);
}

TEST_F(ConnectivityCheck, without_a_proxy_connects_directly)
{
    // Default ProxySettings mean no proxy, so the fetch goes straight to the site.
    EXPECT_TRUE(checkConnectivity(portal(), { nullptr, nullptr, ProxySettings {} }));
    EXPECT_EQ(m_proxy.requestCount(), 0u);
}

TEST_F(ConnectivityCheck, a_utf8_portal_page_passes_and_a_page_without_the_word_fails)
{
    m_site.add(
        "/utf8/", fixture::page(u"<title>百度一下，你就知道</title>"_s.toUtf8().toStdString()));
    m_site.add("/login/", fixture::page("<html>Please log in</html>"));
    // The body holds the word, but the 502 status alone makes the check fail.
    m_site.add("/error/", fixture::page(toGbk(u"百度"_s).toStdString(), fixture::htmlGbk, 502));
    EXPECT_TRUE(checkConnectivity(m_site.base() + u"/utf8/"_s, throughProxy()));
    EXPECT_FALSE(checkConnectivity(m_site.base() + u"/login/"_s, throughProxy()));
    EXPECT_FALSE(checkConnectivity(m_site.base() + u"/error/"_s, throughProxy()));
}

TEST_F(ConnectivityCheck, a_silent_server_fails_after_the_read_timeout)
{
    m_site.add("/silent/", fixture::stall(toGbk(u"百度"_s).toStdString() + "          ", 0));
    // The limits are the read timeout, the overall timeout and the page size cap. Here the 300ms
    // read timeout is what ends the silent wait.
    EXPECT_FALSE(
        checkConnectivity(m_site.base() + u"/silent/"_s, { nullptr, nullptr, ProxySettings {} },
            { 300ms, connectivityLimits.overallTimeout, maxPageBytes }));
}

TEST_F(ConnectivityCheck, a_dripping_server_fails_at_the_overall_limit)
{
    // The portal's word comes first: only the time the whole page takes can fail it.
    m_site.add("/drip/",
        fixture::trickle(toGbk(u"百度"_s).toStdString() + std::string(200, ' '), 1, 20ms));
    // Here the read timeout is 2s and the whole page is capped at 300ms. result() blocks until the
    // worker answers.
    const ConnectivityResult result = startConnectivityCheck(m_site.base() + u"/drip/"_s,
        { nullptr, nullptr, ProxySettings {} }, { 2s, 300ms, maxPageBytes })
                                          .result();
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.reason().isEmpty());
}

TEST_F(ConnectivityCheck, the_worker_answers_passed_or_failed_with_the_reason)
{
    // Both checks run at the same time on the worker pool. Each future carries its own pass or
    // fail.
    QFuture<ConnectivityResult> passing = startConnectivityCheck(portal(), throughProxy());
    QFuture<ConnectivityResult> failing
        = startConnectivityCheck(portal(), throughProxy(u"wrong"_s));
    EXPECT_TRUE(passing.result());
    const ConnectivityResult failed = failing.result();
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.reason().isEmpty());
    // Waits for the pool to drain, so that no worker is still fetching when the fixture servers
    // are destroyed.
    EXPECT_TRUE(platform::workerPool().waitForDone(5000));
}

} // namespace
