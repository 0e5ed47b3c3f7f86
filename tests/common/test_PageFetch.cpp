// The two page fetchers and the HTTP layer beneath them, against local fixture sites.

#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "platform/Error.h"
#include "platform/Http.h"
#include "platform/Worker.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Printers.h"
#include "tests/support/ThreadSanitizer.h"

#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Fixture bodies are std::string bytes; utf8 and gbk turn test text into the bytes a site in each
// encoding would send.
std::string utf8(const QString &s)
{
    return s.toUtf8().toStdString();
}

std::string gbk(const QString &s)
{
    return toGbk(s).toStdString();
}

// A stalled page fails soon; a page answered at once never reaches the read time-out.
constexpr FetchLimits quickLimits { fixture::roomFor(300ms), 5s, maxPageBytes };

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    // Records whether the variable was set, and its old value, before overwriting it, so the
    // destructor can tell an unset variable from an empty one.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    // Restores the old value, or removes the variable if it was unset, so no proxy variable
    // outlives its test.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do here.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

class Fetch : public ::testing::Test
{
protected:
    // proxyInForce is shared state, so it is cleared both before and after every test to keep one
    // test's proxy from reaching another.
    void SetUp() override { proxyInForce.set({}); }
    void TearDown() override { proxyInForce.set({}); }

    QString url(const std::string &target) const
    {
        return m_site.base() + QString::fromStdString(target);
    }

    // Each test gets its own fixture site, so the request counts a test checks cover only its own
    // requests.
    fixture::FixtureServer m_site;
};

// Decoding follows the encoding asked for. UTF-8 is strict, so GBK bytes read as UTF-8 give an
// empty string rather than an error.
TEST_F(Fetch, fetch_page_text_decodes_utf8_strictly_or_as_gbk)
{
    m_site.add("/utf8", fixture::page(utf8(u"<p>北京 → 上海</p>"_s)));
    m_site.add("/gbk", fixture::page(gbk(u"<p>北京到上海</p>"_s), fixture::htmlGbk));
    struct Case
    {
        std::string target;
        PageEncoding encoding;
        QString expected;
    };
    const std::vector<Case> cases = {
        { "/utf8", PageEncoding::Utf8, u"<p>北京 → 上海</p>"_s },
        { "/gbk", PageEncoding::Gbk, u"<p>北京到上海</p>"_s },
        { "/gbk", PageEncoding::Utf8, u""_s }, // not well-formed UTF-8
    };
    for (const auto &c : cases)
        EXPECT_EQ(fetchPageText(url(c.target), c.encoding, {}, quickLimits), c.expected)
            << c.target;
}

TEST_F(Fetch, fetch_page_text_sends_its_fixed_fields_and_the_urls_own_host)
{
    m_site.add("/page", fixture::page("ok"));
    fetchPageText(url("/page?A=%E4%B8%8A&S=0"), PageEncoding::Utf8, {}, quickLimits);

    // Exactly one request reaches the site. Its target keeps the URL's escapes as given, Host
    // names the URL's own host and port, and the fixed fields match. With no proxy, neither
    // Proxy-Authorization nor Accept-Encoding is sent.
    const auto requests = m_site.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto &r = requests[0];
    EXPECT_EQ(r.target, "/page?A=%E4%B8%8A&S=0");
    EXPECT_EQ(r.header("Host"), "127.0.0.1:" + std::to_string(m_site.port()));
    EXPECT_EQ(r.header("Cache-Control"), "no-cache");
    EXPECT_EQ(r.header("User-Agent"),
        "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)");
    EXPECT_EQ(r.header("Accept"), "*/*");
    EXPECT_FALSE(r.hasHeader("Accept-Encoding"));
    EXPECT_FALSE(r.hasHeader("Proxy-Authorization"));
}

TEST_F(Fetch, fetch_page_text_follows_redirects_and_raises_on_error_status)
{
    m_site.add("/old", fixture::redirect("/new"));
    m_site.add("/new", fixture::page("moved here"));
    m_site.add("/missing", fixture::page("gone", fixture::htmlUtf8, 404));
    m_site.add("/broken", fixture::page("oops", fixture::htmlUtf8, 500));

    EXPECT_EQ(fetchPageText(url("/old"), PageEncoding::Utf8, {}, quickLimits), u"moved here"_s);
    // Two requests, /old then /new, show that the redirect was followed.
    EXPECT_EQ(m_site.requestCount(), 2u);
    EXPECT_THROW(
        fetchPageText(url("/missing"), PageEncoding::Utf8, {}, quickLimits), platform::Error);
    EXPECT_THROW(
        fetchPageText(url("/broken"), PageEncoding::Utf8, {}, quickLimits), platform::Error);
}

TEST_F(Fetch, fetch_page_text_fails_a_stalled_page_but_not_a_slow_one)
{
    const std::string body(4000, 'x');
    m_site.add("/stall", fixture::stall(body, 100));
    m_site.add("/slow", fixture::trickle(body, 500, 100ms)); // 8 pieces, 0.7 s in all

    // The stalled page stops sending, so quickLimits' read time-out fails it. The slow page passes
    // because each 100 ms gap is shorter than that time-out and the whole stays within 5 s.
    EXPECT_THROW(
        fetchPageText(url("/stall"), PageEncoding::Utf8, {}, quickLimits), platform::Error);
    EXPECT_EQ(fetchPageText(url("/slow"), PageEncoding::Utf8, {}, quickLimits).size(), 4000);
}

TEST_F(Fetch, fetch_page_text_fails_a_page_beyond_its_size_or_time_cap)
{
    m_site.add("/big", fixture::page(std::string(5000, 'x')));
    m_site.add("/slow", fixture::trickle(std::string(1000, 'x'), 100, 100ms));

    // 5000 bytes exceed the 4096-byte cap, so this fetch raises.
    EXPECT_THROW(
        fetchPageText(url("/big"), PageEncoding::Utf8, {}, { quickLimits.readTimeout, 5s, 4096 }), platform::Error);
    // 1000 bytes in 100-byte pieces 100 ms apart take about 0.9 s. Each gap is within the 300 ms
    // read time-out, but the total passes the 300 ms overall time, so the fetch raises.
    EXPECT_THROW(
        fetchPageText(url("/slow"), PageEncoding::Utf8, {}, { 300ms, 300ms, maxPageBytes }),
        platform::Error);
}

TEST_F(Fetch, fetch_page_text_ignores_the_environments_proxy)
{
    m_site.add("/page", fixture::page("direct"));
    // Both variables point at loopback port 9. If either fetcher honoured them, the request would
    // go there instead of to m_site, and "direct" would not come back.
    const ScopedEnv http("http_proxy", "http://127.0.0.1:9");
    const ScopedEnv all("ALL_PROXY", "http://127.0.0.1:9");
    EXPECT_EQ(fetchPageText(url("/page"), PageEncoding::Utf8, {}, quickLimits), u"direct"_s);
    EXPECT_EQ(fetchPageBytes(url("/page").toLatin1(), {}, quickLimits), QByteArray("direct"));
}

class ThroughProxy : public Fetch
{
protected:
    // m_proxy is a second fixture site acting as a proxy that wants the user "traveller" with a
    // password holding a colon. m_site serves the page the proxy should fetch.
    void SetUp() override
    {
        Fetch::SetUp();
        m_proxy.enableProxy("traveller", "s3cret:pw");
        m_site.add("/page", fixture::page(utf8(u"经由代理"_s)));
    }

    // The default password is the one m_proxy was given, so only a test passing another one sends
    // wrong credentials.
    ProxySettings settings(QString port, QString password = u"s3cret:pw"_s) const
    {
        return { 1, u"127.0.0.1"_s, std::move(port), u"traveller"_s, std::move(password) };
    }

    fixture::FixtureServer m_proxy;
};

TEST_F(ThroughProxy, sends_the_request_with_its_credentials_to_the_proxy)
{
    proxyInForce.set(settings(QString::number(m_proxy.port())));
    // NO_PROXY must not bypass a proxy the user configured.
    const ScopedEnv noProxy("NO_PROXY", "127.0.0.1,localhost");
    EXPECT_EQ(fetchPageText(url("/page"), PageEncoding::Utf8, {}, quickLimits), u"经由代理"_s);

    const auto viaProxy = m_proxy.requests();
    ASSERT_EQ(viaProxy.size(), 1u);
    // Through a proxy the request target is the absolute URL, and the proxy's forwarded fetch is
    // the site's only request.
    EXPECT_EQ(viaProxy[0].target, m_site.baseUrl() + "/page");
    EXPECT_EQ(m_site.requestCount(), 1u);
}

TEST_F(ThroughProxy, wrong_credentials_fail)
{
    proxyInForce.set(settings(QString::number(m_proxy.port()), u"wrong"_s));
    EXPECT_THROW(fetchPageText(url("/page"), PageEncoding::Utf8, {}, quickLimits), platform::Error);
    // No site request shows the proxy refused before forwarding anything.
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(ThroughProxy, a_port_that_is_not_an_integer_raises_before_anything_is_sent)
{
    // An empty port, trailing letters, a leading space and a hex form all raise ConvertError, so
    // the port must parse as a whole decimal integer.
    for (const QString &port : { u""_s, u"80a"_s, u" 80"_s, u"0x50"_s }) {
        proxyInForce.set(settings(port));
        EXPECT_THROW(fetchPageText(url("/page"), PageEncoding::Utf8, {}, quickLimits),
            platform::ConvertError)
            << port.toStdString();
    }
    EXPECT_EQ(m_proxy.requestCount(), 0u);
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(ThroughProxy, a_port_outside_1_to_65535_raises_before_anything_is_sent)
{
    // These parse as integers but fall outside 1 to 65535, so they raise platform::Error. As with
    // bad text, neither server sees a request.
    for (const QString &port : { u"0"_s, u"-1"_s, u"65536"_s }) {
        proxyInForce.set(settings(port));
        EXPECT_THROW(
            fetchPageText(url("/page"), PageEncoding::Utf8, {}, quickLimits), platform::Error)
            << port.toStdString();
    }
    EXPECT_EQ(m_proxy.requestCount(), 0u);
    EXPECT_EQ(m_site.requestCount(), 0u);
}

// Answers every request itself and, while it does, replaces the proxy settings in force.
class ProxySwitchingFetcher final : public platform::HttpFetcher
{
public:
    // Replaces the global proxy settings mid-request and records the proxy the request carries. It
    // then answers 200 with "answered" without any network traffic.
    platform::HttpResponse perform(const platform::HttpRequest &request) override
    {
        proxyInForce.set({ 1, u"10.0.0.2"_s, u"3128"_s, u"other"_s, u"changed"_s });
        seen = request.proxy;
        return { 200, "answered", {} };
    }
    // Stays empty until perform runs, so the test's ASSERT proves the injected fetcher was used.
    std::optional<platform::HttpProxy> seen;
};

TEST_F(ThroughProxy, a_request_keeps_the_proxy_copied_when_it_was_prepared)
{
    proxyInForce.set(settings(u"8080"_s));
    const auto fetcher = std::make_shared<ProxySwitchingFetcher>();
    EXPECT_EQ(fetchPageText(url("/page"), PageEncoding::Utf8, { fetcher, nullptr, std::nullopt },
                  quickLimits),
        u"answered"_s);
    ASSERT_TRUE(fetcher->seen.has_value());
    EXPECT_EQ(fetcher->seen->host, u"127.0.0.1"_s);
    EXPECT_EQ(fetcher->seen->port, 8080);
    EXPECT_EQ(fetcher->seen->password, u"s3cret:pw"_s);
}

TEST_F(ThroughProxy, an_empty_proxy_address_connects_directly)
{
    ProxySettings p = settings(u"8080"_s);
    // Only the address is cleared; the port and credentials stay. Yet the page comes straight from
    // m_site, and the proxy sees nothing.
    p.address.clear();
    proxyInForce.set(p);
    EXPECT_EQ(fetchPageText(url("/page"), PageEncoding::Utf8, {}, quickLimits), u"经由代理"_s);
    EXPECT_EQ(m_proxy.requestCount(), 0u);
}

TEST_F(ThroughProxy, fetch_page_bytes_never_uses_the_proxy)
{
    proxyInForce.set(settings(QString::number(m_proxy.port())));
    // proxyInForce points at a working proxy here, yet the page arrives with the proxy untouched.
    EXPECT_EQ(fetchPageBytes(url("/page").toLatin1(), {}, quickLimits),
        QByteArray::fromStdString(utf8(u"经由代理"_s)));
    EXPECT_EQ(m_proxy.requestCount(), 0u);
}

TEST_F(Fetch, fetch_page_bytes_adds_the_scheme_only_when_missing)
{
    m_site.add("/a", fixture::page("A"));
    const QByteArray hostAndPort = "127.0.0.1:" + QByteArray::number(m_site.port());
    const QList<QByteArray> urls = { hostAndPort + "/a", "http://" + hostAndPort + "/a",
        "HTTP://" + hostAndPort + "/a", "hTtP://" + hostAndPort + "/a" };
    for (const QByteArray &u : urls)
        EXPECT_EQ(fetchPageBytes(u, {}, quickLimits), QByteArray("A")) << u.toStdString();
    EXPECT_EQ(m_site.requestCount(), 4u);

    // An empty URL returns empty bytes without sending anything, as the unchanged count shows.
    EXPECT_EQ(fetchPageBytes(QByteArray(), {}, quickLimits), QByteArray());
    EXPECT_EQ(m_site.requestCount(), 4u);
}

TEST_F(Fetch, fetch_page_bytes_sends_gbk_names_encoded_and_returns_raw_bytes)
{
    const std::string page = gbk(u"<td>北京西</td>"_s);
    m_site.add("/chaxun/result.asp", fixture::page(page, fixture::htmlGbk));
    // The query holds raw GBK bytes and a trailing space. On the wire they arrive percent-encoded
    // while "?", "=" and "&" stay, and the body comes back as undecoded bytes.
    const QByteArray request = m_site.base().toLatin1()
        + "/chaxun/result.asp?txtChuFa=" + toGbk(u"北京") + "&txtDaoDa=" + toGbk(u"上海 ");

    EXPECT_EQ(fetchPageBytes(request, {}, quickLimits), QByteArray::fromStdString(page));
    ASSERT_EQ(m_site.requestCount(), 1u);
    EXPECT_EQ(m_site.requests()[0].target,
        "/chaxun/result.asp?txtChuFa=%B1%B1%BE%A9&txtDaoDa=%C9%CF%BA%A3%20");
    // Unlike fetchPageText, this fetcher sends no User-Agent field.
    EXPECT_FALSE(m_site.requests()[0].hasHeader("User-Agent"));
}

TEST_F(Fetch, fetch_page_bytes_follows_redirects)
{
    m_site.add("/old", fixture::redirect("/new", 301));
    m_site.add("/new", fixture::page("new"));
    EXPECT_EQ(fetchPageBytes(url("/old").toLatin1(), {}, quickLimits), QByteArray("new"));
}

// An error page or a body cut short is never a page: both fetchers raise, by the one test
// of httpGet, while the same bodies served whole are read.
TEST_F(Fetch, both_fetchers_raise_for_an_error_status_or_a_body_not_had_whole)
{
    // The body is large enough that the 1000-byte chunks and the 1000-byte cuts fall well inside
    // it.
    const std::string body = "<html><body>" + std::string(3000, 'x') + "</body></html>";
    m_site.add("/whole", fixture::page(body));
    m_site.add("/whole-chunked", fixture::chunked(body, 1000));
    m_site.add("/missing", fixture::page(body, fixture::htmlUtf8, 404));
    m_site.add("/broken", fixture::page(body, fixture::htmlUtf8, 500));
    m_site.add("/short", fixture::cutShort(body, 1000));
    m_site.add("/short-chunked", fixture::cutShort(body, 1000, true));
    m_site.add("/stall", fixture::stall(body, 1000));
    struct Case
    {
        std::string target;
        bool whole;
    };
    const std::vector<Case> cases = {
        { "/whole", true },
        { "/whole-chunked", true },
        { "/missing", false },
        { "/broken", false },
        { "/short", false },
        { "/short-chunked", false },
        { "/stall", false },
    };
    const FetchLimits limits = quickLimits;
    // Whole bodies come back byte for byte. Since the body is ASCII, the decoded text has exactly
    // as many characters as bytes.
    for (const Case &c : cases) {
        if (c.whole) {
            EXPECT_EQ(fetchPageBytes(url(c.target).toLatin1(), {}, limits),
                QByteArray::fromStdString(body))
                << c.target;
            EXPECT_EQ(fetchPageText(url(c.target), PageEncoding::Utf8, {}, limits).size(),
                qsizetype(body.size()))
                << c.target;
        } else {
            EXPECT_THROW(fetchPageBytes(url(c.target).toLatin1(), {}, limits), platform::Error)
                << c.target;
            EXPECT_THROW(
                fetchPageText(url(c.target), PageEncoding::Utf8, {}, limits), platform::Error)
                << c.target;
        }
    }
}

TEST_F(Fetch, http_layer_reports_a_body_cut_short_with_its_status)
{
    m_site.add("/short", fixture::cutShort("first part|second part", 11));
    platform::HttpRequest request;
    request.url = url("/short").toLatin1();
    request.overallTimeout = 5s;
    // httpPerform does not raise on a short body. It keeps the 200 status and the 11 bytes
    // received but reports not ok, leaving the raising to httpGet.
    const platform::HttpResponse response = platform::httpPerform(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.body, QByteArray("first part|"));
}

TEST_F(Fetch, fetch_page_bytes_raises_when_the_page_is_never_had)
{
    m_site.add("/loop", fixture::redirect("/loop"));
    m_site.add("/to-https", fixture::redirect("https://127.0.0.1/secure"));
    m_site.add("/to-file", fixture::redirect("file:///etc/hostname"));
    m_site.add("/big", fixture::page(std::string(5000, 'x')));
    struct Case
    {
        std::string target;
        qint64 cap;
    };
    const std::vector<Case> cases = {
        { "/loop", maxPageBytes },
        { "/to-https", maxPageBytes },
        { "/to-file", maxPageBytes },
        { "/big", 4096 },
    };
    // A redirect to itself, to https and to a file URL, and a page over a 4096-byte cap, are each
    // never had whole, so each raises.
    for (const Case &c : cases)
        EXPECT_THROW(
            fetchPageBytes(url(c.target).toLatin1(), {}, { 0ms, 5s, c.cap }), platform::Error)
            << c.target;
    // The raw fetcher's cap is 16 × 1024 × 1024 = 16,777,216 bytes.
    EXPECT_EQ(rawFetchLimits.maxBytes, 16 * 1024 * 1024);
}

TEST(FetchPageBytes, raises_when_no_answer_arrives)
{
    // The server closes when its block ends, freeing a port no fixture listens on. Both fetchers
    // then raise rather than return an empty page.
    int closedPort = 0;
    {
        fixture::FixtureServer gone;
        closedPort = gone.port();
    }
    const QByteArray u = "127.0.0.1:" + QByteArray::number(closedPort) + "/x";
    EXPECT_THROW(fetchPageBytes(u, {}, quickLimits), platform::Error);
    EXPECT_THROW(
        fetchPageText(QString::fromLatin1("http://" + u), PageEncoding::Utf8, {}, quickLimits),
        platform::Error);
}

TEST_F(Fetch, http_layer_reports_progress_and_cancels_when_told)
{
    m_site.add("/slow", fixture::trickle(std::string(3000, 'x'), 1000, 50ms));
    platform::HttpRequest request;
    request.url = url("/slow").toLatin1();
    request.readTimeout = 2s;
    QList<qint64> seen;
    // The callback gets the bytes received so far and returns true to go on.
    request.progress = [&seen](qint64 received, qint64) {
        seen.append(received);
        return true;
    };
    const auto complete = platform::httpGet(request);
    EXPECT_EQ(complete.body.size(), 3000);
    ASSERT_FALSE(seen.isEmpty());
    // The counts only grow and end at the full 3000 bytes.
    EXPECT_EQ(seen.last(), 3000);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // Returning false once 1000 bytes have arrived cancels the transfer; httpPerform keeps the 200
    // status but reports not ok.
    request.progress = [](qint64 received, qint64) { return received < 1000; };
    const auto cancelled = platform::httpPerform(request);
    EXPECT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.status, 200);
}

TEST_F(Fetch, the_programs_abort_flag_ends_a_running_transfer)
{
    // The flag cannot be lowered again, so it is raised in a child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_site.add("/stall", fixture::stall(std::string(1000, 'x'), 10));
    const QString stalled = url("/stall");
    EXPECT_EXIT(
        {
            platform::requestAbort();
            try {
                // With time-outs this long, only the raised flag can end the stalled fetch. Exit
                // code 0 comes only from platform::Error, whose message, written to stderr, must
                // match "program is ending".
                fetchPageText(stalled, PageEncoding::Utf8, {}, { 10s, 20s, maxPageBytes });
            } catch (const platform::Error &e) {
                std::fputs(e.what(), stderr);
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "program is ending");
}

TEST_F(Fetch, http_layer_refuses_schemes_other_than_http)
{
    m_site.add("/to-ftp", fixture::redirect("ftp://127.0.0.1/file"));
    // A redirect to ftp and a file URL given directly both raise.
    EXPECT_THROW(
        fetchPageText(url("/to-ftp"), PageEncoding::Utf8, {}, quickLimits), platform::Error);
    EXPECT_THROW(fetchPageText(u"file:///etc/hostname"_s, PageEncoding::Utf8, {}, quickLimits),
        platform::Error);
}

// Two servers on one port would answer each other's clients at random.
TEST_F(Fetch, the_fixture_sites_refuse_a_port_that_is_taken)
{
    if (fixture::underThreadSanitizer)
        GTEST_SKIP() << "ThreadSanitizer cannot follow a process started once threads exist, "
                        "and the fixture site's threads are running";
    m_site.add("/who", fixture::page("first"));
    // A second server on a taken port must throw rather than listen.
    EXPECT_THROW(fixture::FixtureServer second(m_site.port()), std::runtime_error);

    QProcess sites;
    // Given the same port, the separate fixture-sites program must stop within 30 s with exit code
    // 1 and exactly this message. m_site must still answer afterwards, so it was not displaced.
    sites.start(QStringLiteral(AMBROLIN_FIXTURE_SITES), { QString::number(m_site.port()) });
    ASSERT_TRUE(sites.waitForFinished(30000)) << "it listens although the port is taken";
    EXPECT_EQ(sites.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(sites.readAllStandardError()).trimmed(),
        u"ambrolin-fixture-sites: port %1 is already in use"_s.arg(m_site.port()));
    EXPECT_EQ(fetchPageText(url("/who"), PageEncoding::Utf8, {}, quickLimits), u"first"_s);
}

} // namespace
