/*
 * Runs a local HTTP server on a thread of its own that answers every request through one handler:
 * the handler records the request, then either forwards an absolute-URL target when proxying is
 * on, or looks the target up in a route table and serves the route's body whole, stalled,
 * trickled, chunked or cut short. One mutex guards the route table, the recorded requests, the
 * proxy settings and the stop flag. The handler copies what it needs and lets the lock go before
 * sending anything, so slow answers do not block adding routes or reading requests. The destructor
 * sets the stop flag first, which wakes stalled and trickling answers, then stops and joins the
 * server.
 */
#include "tests/support/FixtureServer.h"

#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <httplib.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>

namespace fixture {

namespace {

// The longest a stalled or trickling answer keeps a server thread when nobody stops it.
constexpr std::chrono::seconds longestHold(20);

// Compares byte by byte ignoring ASCII case; std::equal over both ranges is false on differing
// lengths, so "host" matches "Host" but not "Hosts".
bool sameText(const std::string &a, const std::string &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

// httplib puts the connection's addresses among the headers; they were never sent.
bool isConnectionInfo(const std::string &name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR"
        || name == "LOCAL_PORT";
}

// Header names, matched without case, that the proxy drops before forwarding; every other recorded
// header is passed on.
bool isHopByHop(const std::string &name)
{
    for (const char *hop : { "Host", "Proxy-Authorization", "Proxy-Connection", "Connection",
             "Keep-Alive", "Accept-Encoding" }) {
        if (sameText(name, hop))
            return true;
    }
    return false;
}

// The Proxy-Authorization value for these credentials: "Basic " and the base64 of "user:password";
// user "a" with password "b" gives "Basic YTpi".
std::string basicCredentials(const std::string &user, const std::string &password)
{
    return "Basic " + QByteArray::fromStdString(user + ":" + password).toBase64().toStdString();
}

} // namespace

Route page(std::string body, std::string contentType, int status)
{
    Route r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.status = status;
    return r;
}

Route redirect(std::string location, int status)
{
    Route r;
    r.status = status;
    r.location = std::move(location);
    return r;
}

// Clamped to the body's length so the head written never reaches past the body.
Route stall(std::string body, std::size_t bytesBeforeStall)
{
    Route r;
    r.body = std::move(body);
    r.mode = Route::Mode::Stall;
    r.pieceBytes = std::min(bytesBeforeStall, r.body.size());
    return r;
}

Route trickle(std::string body, std::size_t pieceBytes, std::chrono::milliseconds pause)
{
    Route r;
    r.body = std::move(body);
    r.mode = Route::Mode::Trickle;
    // At least one byte, so every call of the provider moves the offset forward.
    r.pieceBytes = std::max<std::size_t>(1, pieceBytes);
    r.pause = pause;
    return r;
}

Route generated(std::function<std::string()> makeBody, std::string contentType)
{
    Route r;
    r.makeBody = std::move(makeBody);
    r.contentType = std::move(contentType);
    return r;
}

Route chunked(std::string body, std::size_t pieceBytes, std::string contentType)
{
    Route r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.mode = Route::Mode::Chunked;
    r.pieceBytes = std::max<std::size_t>(1, pieceBytes);
    return r;
}

Route cutShort(
    std::string body, std::size_t bytesSent, bool chunked, std::string contentType, int status)
{
    Route r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.status = status;
    r.mode = Route::Mode::CutShort;
    // Clamped to the body's length, like stall.
    r.pieceBytes = std::min(bytesSent, r.body.size());
    r.chunked = chunked;
    return r;
}

// The first match in the order the headers were recorded.
std::string RecordedRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (sameText(key, name))
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const std::string &name) const
{
    return std::any_of(
        headers.begin(), headers.end(), [&](const auto &h) { return sameText(h.first, name); });
}

void RouteTable::add(std::string target, Route route)
{
    m_routes[std::move(target)] = std::move(route);
}

// Exact target first, then the part before the first '?'. "/yupiao/Default.aspx?a=1" with no exact
// route finds "/yupiao/Default.aspx"; a target without '?' and no exact route gives nullptr.
const Route *RouteTable::find(const std::string &target) const
{
    if (auto it = m_routes.find(target); it != m_routes.end())
        return &it->second;
    const auto query = target.find('?');
    if (query == std::string::npos)
        return nullptr;
    if (auto it = m_routes.find(target.substr(0, query)); it != m_routes.end())
        return &it->second;
    return nullptr;
}

FixtureServer::FixtureServer(int port)
    : m_server(std::make_unique<httplib::Server>())
{
    // An idle keep-alive connection holds a server thread for at most a second.
    m_server->set_keep_alive_timeout(1);
    // Returning Handled for every request means httplib's own routing never runs, so handle
    // answers every method and target.
    m_server->set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        handle(req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
    // httplib's default SO_REUSEPORT would let a second server listen on a port that is
    // taken, and the two would answer each other's clients at random. SO_REUSEADDR only lets
    // a server restart at once on the port it just left.
    m_server->set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Cleared so that only a failure in the bind below is reported, not an errno left by earlier
    // calls.
    errno = 0;
    if (port == 0) {
        m_port = m_server->bind_to_any_port("127.0.0.1");
    } else if (m_server->bind_to_port("127.0.0.1", port)) {
        m_port = port;
    } else {
        m_port = -1;
    }
    // bind_to_any_port gives -1 on failure, and the explicit-port branch sets -1 itself, so both
    // failures end here.
    if (m_port <= 0) {
        const int error = errno;
        if (error == EADDRINUSE)
            throw std::runtime_error("port " + std::to_string(port) + " is already in use");
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port)
            + (error ? ": " + std::string(std::strerror(error)) : std::string()));
    }
    // The socket already listens, so requests made before the thread runs simply wait.
    m_thread = std::make_unique<std::thread>([this] { m_server->listen_after_bind(); });
    // httplib's stop() does nothing until the accept loop runs; waiting here lets the
    // destructor always end it.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag is set under the lock before the notify so that every waitForStop, now or later,
// returns true; stalled and trickling answers then end at once instead of holding their threads
// for up to longestHold, and stop() and join() can finish.
FixtureServer::~FixtureServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    m_thread->join();
}

std::string FixtureServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void FixtureServer::add(std::string target, Route route)
{
    std::lock_guard lock(m_mutex);
    m_routes.add(std::move(target), std::move(route));
}

void FixtureServer::enableProxy(std::string user, std::string password)
{
    std::lock_guard lock(m_mutex);
    m_proxy = true;
    m_proxyUser = std::move(user);
    m_proxyPassword = std::move(password);
}

std::vector<RecordedRequest> FixtureServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t FixtureServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void FixtureServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// The predicate makes a call after the stop return true at once, and spurious wakeups are ignored.
bool FixtureServer::waitForStop(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_stopping.wait_for(lock, timeout, [this] { return m_stopped; });
}

void FixtureServer::handle(const httplib::Request &req, httplib::Response &res)
{
    RecordedRequest recorded;
    recorded.method = req.method;
    recorded.target = req.target;
    for (const auto &[name, value] : req.headers) {
        // Connection-info entries are dropped, so tests see only headers the client sent.
        if (!isConnectionInfo(name))
            recorded.headers.emplace_back(name, value);
    }

    std::unique_lock lock(m_mutex);
    m_requests.push_back(recorded);
    const bool absolute = recorded.target.rfind("http://", 0) == 0;
    if (absolute && m_proxy) {
        lock.unlock();
        serveProxy(recorded, res);
        return;
    }
    const Route *found = m_routes.find(recorded.target);
    if (!found) {
        res.status = 404;
        res.set_content("<html><body>404 Not Found</body></html>", htmlUtf8);
        return;
    }
    Route route = *found; // the table may change once the lock is gone
    lock.unlock();
    // Called after the lock is released, so a slow generator does not hold the mutex, and each
    // request gets a fresh body.
    if (route.makeBody)
        route.body = route.makeBody();
    if (route.withBase) {
        const std::string marker = "{base}";
        const std::string base = baseUrl();
        for (auto at = route.body.find(marker); at != std::string::npos;
             at = route.body.find(marker, at + base.size()))
            route.body.replace(at, marker.size(), base);
    }
    serveRoute(route, res);
}

void FixtureServer::serveRoute(const Route &route, httplib::Response &res)
{
    res.status = route.status;
    // The Location header is set in every mode, whenever the route has one.
    if (!route.location.empty())
        res.set_header("Location", route.location);
    switch (route.mode) {
    case Route::Mode::Whole:
        res.set_content(route.body, route.contentType);
        break;
    case Route::Mode::Stall:
        res.set_content_provider(route.body.size(), route.contentType,
            [this, body = route.body, head = route.pieceBytes](
                size_t offset, size_t, httplib::DataSink &sink) {
                // Writes the rest of the head from the current offset; once the head is out, waits
                // for the stop or for longestHold, then returns false.
                if (offset < head)
                    return sink.write(body.data() + offset, head - offset);
                waitForStop(longestHold);
                return false; // drops the connection
            });
        break;
    case Route::Mode::Trickle:
        res.set_content_provider(route.body.size(), route.contentType,
            [this, body = route.body, piece = route.pieceBytes, pause = route.pause](
                size_t offset, size_t, httplib::DataSink &sink) {
                // No pause before the first piece; before each later piece it waits `pause`, and
                // ends the answer if the server stops meanwhile.
                if (offset > 0 && waitForStop(pause))
                    return false;
                return sink.write(body.data() + offset, std::min(piece, body.size() - offset));
            });
        break;
    case Route::Mode::Chunked:
        res.set_chunked_content_provider(route.contentType,
            [body = route.body, piece = route.pieceBytes](size_t offset, httplib::DataSink &sink) {
                // A 10-byte body with pieces of 4 goes out as chunks of 4, 4 and 2, and then
                // done() ends the chunked body.
                if (offset < body.size())
                    return sink.write(body.data() + offset, std::min(piece, body.size() - offset));
                sink.done();
                return true;
            });
        break;
    case Route::Mode::CutShort: {
        // Returning false drops the connection without ending the body.
        auto sendHead
            = [body = route.body, head = route.pieceBytes](size_t offset, httplib::DataSink &sink) {
                  // False once the offset reaches the head, which drops the connection before the
                  // announced length or the final chunk.
                  return offset < head && sink.write(body.data() + offset, head - offset);
              };
        if (route.chunked)
            res.set_chunked_content_provider(route.contentType, sendHead);
        else
            res.set_content_provider(route.body.size(), route.contentType,
                [sendHead](size_t offset, size_t, httplib::DataSink &sink) {
                    return sendHead(offset, sink);
                });
        break;
    }
    }
}

void FixtureServer::serveProxy(const RecordedRequest &recorded, httplib::Response &res)
{
    std::string user;
    std::string password;
    {
        // Credentials are copied under the lock; an empty user name means no check at all.
        std::lock_guard lock(m_mutex);
        user = m_proxyUser;
        password = m_proxyPassword;
    }
    if (!user.empty()
        && recorded.header("Proxy-Authorization") != basicCredentials(user, password)) {
        res.status = 407;
        res.set_header("Proxy-Authenticate", "Basic realm=\"fixture\"");
        res.set_content("<html><body>407 Proxy Authentication Required</body></html>", htmlUtf8);
        return;
    }

    // "http://host:port/path?query" -> origin "http://host:port" and "/path?query".
    const std::string &url = recorded.target;
    const auto pathStart = url.find('/', std::string("http://").size());
    const std::string origin = url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);

    httplib::Client client(origin);
    // The path is passed on as received, so its percent-encoding reaches the origin unchanged.
    client.set_url_encode(false);
    // The body is relayed as the origin sent it.
    client.set_decompress(false);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    httplib::Headers headers;
    for (const auto &[name, value] : recorded.headers) {
        if (!isHopByHop(name))
            headers.emplace(name, value);
    }
    // Sent as GET whatever the recorded method, with the recorded headers minus the hop-by-hop
    // ones.
    const httplib::Result answer = client.Get(path, headers);
    // A failed connection or read, including the five-second timeouts, becomes 502.
    if (!answer) {
        res.status = 502;
        res.set_content("<html><body>502 Bad Gateway</body></html>", htmlUtf8);
        return;
    }
    // Only the status, Location and Content-Type are relayed; other headers of the answer are not.
    res.status = answer->status;
    if (answer->has_header("Location"))
        res.set_header("Location", answer->get_header_value("Location"));
    res.set_content(answer->body, answer->get_header_value("Content-Type"));
}

} // namespace fixture
