// The HTTP layer on its own, against local servers: the URL as it goes on the wire, redirects,
// answers that end with their connection, a host with several addresses, and fetches on
// several threads at once.

#include "platform/Http.h"

#include "tests/support/FixtureServer.h"
#include "tests/support/LoadedLibraries.h"
#include "tests/support/Printers.h"
#include "tests/support/SilentListener.h"

#include <arpa/inet.h>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A made-up host with two addresses, 127.0.0.1 first and then 127.0.0.2, that no hosts file
// needs to know.
constexpr const char *twoAddressHost = "two-addresses.test";

} // namespace

// A fetch's lookup thread looks names up through here; every name but the made-up one goes on
// to the system's own lookup.
extern "C" int getaddrinfo(
    const char *node, const char *service, const addrinfo *hints, addrinfo **result) noexcept
{
    using Lookup = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    // RTLD_NEXT finds the getaddrinfo this definition hides. The static looks it up once, on first
    // use, and every later call reuses it.
    static const auto next = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    // A null node, or any name other than the made-up host, goes through unchanged.
    if (!node || std::strcmp(node, twoAddressHost) != 0)
        return next(node, service, hints, result);
    addrinfo *second = nullptr;
    // Both addresses are looked up as numbers with the caller's service and hints. The second list
    // is built first so that it can be appended to the first.
    if (const int failed = next("127.0.0.2", service, hints, &second))
        return failed;
    // If the first lookup fails, the second list is freed and the first lookup's error is
    // returned.
    if (const int failed = next("127.0.0.1", service, hints, result)) {
        ::freeaddrinfo(second);
        return failed;
    }
    addrinfo *last = *result;
    while (last->ai_next)
        last = last->ai_next;
    last->ai_next = second;
    return 0;
}

namespace {

// A server on a loopback address that answers every connection with the same bytes, sent at
// once and followed at once by the end of the connection: the last bytes and the end arrive
// together. The end is an orderly close, or a reset.
class RawAnswers
{
public:
    // Close ends the connection with an orderly end of writing; Reset makes close() abort the
    // connection with a reset.
    enum class Ending { Close, Reset };

    // Port 0 lets the system choose a free port. A fixed port lets a test put this server on the
    // same port as a listener on another loopback address.
    explicit RawAnswers(QByteArray answer, Ending ending = Ending::Close,
        const char *host = "127.0.0.1", int port = 0)
        : m_answer(std::move(answer))
        , m_ending(ending)
        , m_host(host)
    {
        // Any failure from socket through listen throws, so no object is left without a listening
        // socket or a serving thread.
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        ::inet_pton(AF_INET, host, &address.sin_addr);
        // getsockname reads back the port the system chose when port was 0.
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length)
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length)
            || ::listen(m_listener, 8))
            throw std::runtime_error("raw answers: cannot listen");
        m_port = ntohs(address.sin_port);
        // The serving thread starts last, once m_port and the listener are ready.
        m_thread = std::thread([this] { serve(); });
    }
    ~RawAnswers()
    {
        ::shutdown(m_listener, SHUT_RDWR); // ends the accept() that waits
        // Joined before the descriptor is closed, so serve() never calls accept on a closed
        // descriptor.
        m_thread.join();
        ::close(m_listener);
    }

    QByteArray url() const
    {
        return "http://" + m_host + ':' + QByteArray::number(m_port) + "/raw";
    }

private:
    void serve() const
    {
        // Connections are served one after another on this one thread. accept failing, as it does
        // after the destructor's shutdown, ends the loop.
        for (int client; (client = ::accept(m_listener, nullptr, nullptr)) >= 0;) {
            QByteArray head;
            char piece[4096];
            // Reads until the end of the request head, or until the client closes or fails, and
            // ignores what was asked: every client gets the same answer.
            while (!head.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(client, piece, sizeof piece, 0);
                if (n <= 0)
                    break;
                head.append(piece, n);
            }
            ::send(client, m_answer.constData(), size_t(m_answer.size()), MSG_NOSIGNAL);
            if (m_ending == Ending::Reset) {
                // Lingering on with a zero timeout makes the close below drop unsent data and send
                // a reset instead of an orderly end.
                const linger resetOnClose { 1, 0 };
                ::setsockopt(client, SOL_SOCKET, SO_LINGER, &resetOnClose, sizeof resetOnClose);
            } else {
                ::shutdown(client, SHUT_WR);
            }
            ::close(client);
        }
    }

    QByteArray m_answer;
    Ending m_ending;
    QByteArray m_host;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

// Bounds every fetch with both timeouts, so a server that stops answering fails the test instead
// of hanging it.
platform::HttpRequest requestFor(QByteArray url)
{
    platform::HttpRequest request;
    request.url = std::move(url);
    request.readTimeout = 2s;
    request.overallTimeout = 10s;
    return request;
}

class HttpLayer : public ::testing::Test
{
protected:
    QByteArray url(const std::string &target) const
    {
        return QByteArray::fromStdString(m_site.baseUrl() + target);
    }

    // A local server whose routes each test adds and whose received requests it can inspect.
    fixture::FixtureServer m_site;
};

TEST_F(HttpLayer, sends_path_and_query_as_written_and_never_the_fragment)
{
    m_site.add("/", fixture::page("root"));
    m_site.add("/a", fixture::page("a"));
    m_site.add("/a%2Fb", fixture::page("a/b"));
    struct Case
    {
        std::string suffix;
        std::string target;
    };
    // An empty path becomes / and the fragment after # is dropped. Percent escapes, in upper or
    // lower case, travel exactly as written, neither decoded nor re-encoded.
    const std::vector<Case> cases = {
        { "", "/" },
        { "?A=1", "/?A=1" },
        { "/a#part", "/a" },
        { "/a%2Fb?x=%7E&y=%e4", "/a%2Fb?x=%7E&y=%e4" },
    };
    for (const Case &c : cases) {
        // Clearing before each fetch makes requests()[0] the request just sent.
        m_site.clearRequests();
        const platform::HttpResponse response = platform::httpPerform(requestFor(url(c.suffix)));
        EXPECT_TRUE(response.ok()) << c.suffix << ": " << response.error.toStdString();
        ASSERT_EQ(m_site.requestCount(), 1u) << c.suffix;
        EXPECT_EQ(m_site.requests()[0].target, c.target) << c.suffix;
    }
}

TEST_F(HttpLayer, fails_a_url_it_cannot_send_before_connecting)
{
    const std::string port = std::to_string(m_site.port());
    // Covers a port out of range, port 0, a port that is not a number, an empty host, a space in
    // the path, one slash after the scheme, and an https URL.
    const std::vector<std::string> urls = { "http://127.0.0.1:99999/", "http://127.0.0.1:0/",
        "http://127.0.0.1:8x/", "http://:" + port + "/", "http://127.0.0.1:" + port + "/a b",
        "http:/127.0.0.1:" + port + "/", "https://127.0.0.1:" + port + "/" };
    for (const std::string &bad : urls) {
        const platform::HttpResponse response
            = platform::httpPerform(requestFor(QByteArray::fromStdString(bad)));
        EXPECT_FALSE(response.ok()) << bad;
        EXPECT_EQ(response.status, 0) << bad;
    }
    // None of the bad URLs may reach the server, so each one must be refused before any connection
    // is made.
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(HttpLayer, follows_each_kind_of_redirect_to_where_its_location_points)
{
    const std::string base = m_site.baseUrl();
    m_site.add("/dir/new", fixture::page("new"));
    m_site.add("/dir/new?x=1", fixture::page("new with query"));
    m_site.add("/dir/query?x=1", fixture::page("query answered"));
    m_site.add("/ok/%E5%8C%97?q=%41%20b", fixture::page("escapes kept"));
    struct Case
    {
        std::string from;
        fixture::Route route;
        QByteArray body;
    };
    // Relative Locations resolve against the redirecting URL. new from /dir/relative gives
    // /dir/new, and ?x=1 keeps the path /dir/query. ../new from /dir/sub/up gives /dir/new.
    // base.substr(5) drops the http: to leave a network-path reference starting with //.
    const std::vector<Case> cases = {
        { "/301", fixture::redirect("/dir/new", 301), "new" },
        { "/302", fixture::redirect("/dir/new", 302), "new" },
        { "/303", fixture::redirect("/dir/new", 303), "new" },
        { "/307", fixture::redirect("/dir/new", 307), "new" },
        { "/308", fixture::redirect("/dir/new", 308), "new" },
        { "/dir/relative", fixture::redirect("new"), "new" },
        { "/dir/query", fixture::redirect("?x=1"), "query answered" },
        { "/dir/with-query", fixture::redirect("new?x=1"), "new with query" },
        { "/absolute", fixture::redirect(base + "/dir/new"), "new" },
        { "/network-path", fixture::redirect(base.substr(5) + "/dir/new"), "new" },
        { "/dir/sub/up", fixture::redirect("../new"), "new" },
        // Routes are found by the target exactly as it arrived.
        { "/escapes", fixture::redirect("/ok/%E5%8C%97?q=%41%20b"), "escapes kept" },
    };
    for (const Case &c : cases)
        m_site.add(c.from, c.route);
    for (const Case &c : cases) {
        const platform::HttpResponse response = platform::httpPerform(requestFor(url(c.from)));
        EXPECT_TRUE(response.ok()) << c.from << ": " << response.error.toStdString();
        EXPECT_EQ(response.status, 200) << c.from;
        EXPECT_EQ(response.body, c.body) << c.from;
    }

    // With followRedirects off, the 302 itself is the result, and it counts as ok.
    platform::HttpRequest unfollowed = requestFor(url("/302"));
    unfollowed.followRedirects = false;
    const platform::HttpResponse response = platform::httpPerform(unfollowed);
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.status, 302);
}

TEST_F(HttpLayer, follows_fifteen_redirects_in_a_row_and_no_more)
{
    // /hop/0 to /hop/15 each redirect to the next hop, and /hop/16 is the page.
    for (int hop = 0; hop < 16; ++hop)
        m_site.add(
            "/hop/" + std::to_string(hop), fixture::redirect("/hop/" + std::to_string(hop + 1)));
    m_site.add("/hop/16", fixture::page("arrived"));

    // Starting at /hop/1 takes 15 redirects, from 1→2 through 15→16, the most that is allowed.
    const platform::HttpResponse fifteen = platform::httpPerform(requestFor(url("/hop/1")));
    EXPECT_TRUE(fifteen.ok()) << fifteen.error.toStdString();
    EXPECT_EQ(fifteen.body, QByteArray("arrived"));

    m_site.clearRequests();
    // Starting at /hop/0 needs a sixteenth redirect. The fetch stops with the last 302 as its
    // status after 16 requests, so /hop/16 is never asked for.
    const platform::HttpResponse sixteen = platform::httpPerform(requestFor(url("/hop/0")));
    EXPECT_FALSE(sixteen.ok());
    EXPECT_EQ(sixteen.status, 302);
    EXPECT_EQ(m_site.requestCount(), 16u);
}

TEST(HttpLayerRaw, judges_an_answer_whose_end_comes_with_its_last_bytes)
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    struct Case
    {
        const char *what;
        QByteArray answer;
        bool whole;
        QByteArray body;
        RawAnswers::Ending ending = RawAnswers::Ending::Close;
    };
    // Bodies are compared even for failed fetches: what arrived before the failure is kept, as the
    // reset case with its half paragraph shows.
    const std::vector<Case> cases = {
        { "framed by the connection's end", ok + "\r\n<p>all of it</p>", true, "<p>all of it</p>" },
        { "framed by the connection's end, which is reset", ok + "\r\n<p>half", false, "<p>half",
            RawAnswers::Ending::Reset },
        { "framed by its length", ok + "Content-Length: 4\r\n\r\nbody", true, "body" },
        { "shorter than its length", ok + "Content-Length: 40\r\n\r\nbody", false, "body" },
        { "chunks without the last one", ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n",
            false, "body" },
        { "an interim answer first",
            "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 4\r\n\r\nbody", true, "body" },
        { "a redirect without a Location", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", false,
            "" },
        { "a redirect to an empty Location",
            "HTTP/1.1 301 Moved\r\nLocation: \r\nContent-Length: 0\r\n\r\n", false, "" },
        { "not HTTP", "<html>no status line</html>", false, "" },
        { "nothing", "", false, "" },
    };
    for (const Case &c : cases) {
        // A fresh server for each case, so every fetch sees only its own answer and ending.
        const RawAnswers server(c.answer, c.ending);
        const platform::HttpResponse response = platform::httpPerform(requestFor(server.url()));
        EXPECT_EQ(response.ok(), c.whole) << c.what << ": " << response.error.toStdString();
        EXPECT_EQ(response.body, c.body) << c.what;
    }
}

TEST(HttpLayerRaw, gives_up_on_an_address_that_never_answers_for_the_next_one)
{
    const fixture::SilentListener neverConnects(fixture::SilentListener::Mode::NeverConnects);
    const RawAnswers server("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nreached",
        RawAnswers::Ending::Close, "127.0.0.2", neverConnects.port());
    const QByteArray url = QByteArray("http://") + twoAddressHost + ':'
        + QByteArray::number(neverConnects.port()) + "/raw";

    const platform::HttpResponse response = platform::httpPerform(requestFor(url));
    EXPECT_TRUE(response.ok()) << response.error.toStdString();
    EXPECT_EQ(response.body, QByteArray("reached"));
}

TEST_F(HttpLayer, fetches_on_several_threads_at_once_each_get_their_own_page)
{
    constexpr int threads = 4;
    constexpr int fetchesEach = 5;
    for (int t = 0; t < threads; ++t)
        m_site.add(
            "/thread/" + std::to_string(t), fixture::page(std::string(20000, char('a' + t))));
    // Each thread counts only its own fetches whose body is exactly its own 20000 letters. A body
    // that is cut short or mixed with another thread's page is not counted. Each thread writes
    // only its own slot.
    std::vector<int> whole(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < fetchesEach; ++i) {
                const auto response
                    = platform::httpPerform(requestFor(url("/thread/" + std::to_string(t))));
                if (response.ok() && response.body == QByteArray(20000, char('a' + t)))
                    ++whole[t];
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(whole[t], fetchesEach) << "thread " << t;
}

TEST_F(HttpLayer, a_plain_http_fetch_loads_no_tls_backend)
{
    m_site.add("/page", fixture::page("plain"));
    // Fetches over plain HTTP only, so nothing in the fetch itself needs a TLS backend.
    EXPECT_TRUE(platform::httpGet(requestFor(url("/page"))).ok());
    // Qt Network keeps its TLS backends in plugins, loaded only for an encrypted socket.
    EXPECT_FALSE(fixture::processHasLoaded("/tls/libq"));
}

} // namespace
