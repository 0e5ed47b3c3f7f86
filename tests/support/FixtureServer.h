#pragma once

// Local web sites for tests: an HTTP server on 127.0.0.1, on its own thread, that serves a
// route table of raw bytes, can redirect, stall and trickle, records every request as it
// arrived, and can act as a forward proxy that checks Basic credentials.

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace fixture {

inline const std::string htmlUtf8 = "text/html; charset=utf-8";
inline const std::string htmlGbk = "text/html; charset=gbk";

struct Route
{
    enum class Mode {
        Whole, // the body at once
        Stall, // headers and the first `pieceBytes` of the body, then silence until the server
               // stops
        Trickle, // the body in pieces of `pieceBytes`, `pause` apart
        Chunked, // the body in chunks of `pieceBytes`, with no length announced
        CutShort, // the first `pieceBytes` of the body, then the connection is closed; the
                  // whole body's length is announced, or with `chunked` none
    };

    int status = 200;
    std::string contentType = htmlUtf8;
    std::string body; // raw bytes
    std::string location; // sent as the Location header when not empty
    Mode mode = Mode::Whole;
    std::size_t pieceBytes = 0;
    std::chrono::milliseconds pause { 0 };
    bool chunked = false; // CutShort only
    // When set, makes the body afresh for every request, in place of `body`; called on the
    // server's threads, one call per request.
    std::function<std::string()> makeBody;
    // When set, every "{base}" in the body becomes the server's base URL, so that a page
    // can hold absolute links to the fixture server whatever its port.
    bool withBase = false;
};

Route page(std::string body, std::string contentType = htmlUtf8, int status = 200);
Route redirect(std::string location, int status = 302);
Route stall(std::string body, std::size_t bytesBeforeStall);
Route trickle(std::string body, std::size_t pieceBytes, std::chrono::milliseconds pause);
Route generated(std::function<std::string()> makeBody, std::string contentType = htmlUtf8);
Route chunked(std::string body, std::size_t pieceBytes, std::string contentType = htmlUtf8);
// An answer whose connection closes after `bytesSent` bytes of the body: before the
// announced length, or (`chunked`) before the last chunk.
Route cutShort(std::string body, std::size_t bytesSent, bool chunked = false,
    std::string contentType = htmlUtf8, int status = 200);

struct RecordedRequest
{
    std::string method;
    // Exactly as it stood in the request line: path and query, or a proxy's absolute URL.
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;

    // The first value of a header, matched without regard to case; empty when absent.
    std::string header(const std::string &name) const;
    bool hasHeader(const std::string &name) const;
};

// Pages by request target. A target with a query is looked up whole first, then by its
// path alone, so a route may answer one query or every query of its path.
class RouteTable
{
public:
    void add(std::string target, Route route);
    const Route *find(const std::string &target) const;

private:
    std::map<std::string, Route> m_routes;
};

class FixtureServer
{
public:
    // Listens on 127.0.0.1; port 0 picks a free one. Raises std::runtime_error when the
    // port cannot be bound, a port that another server listens on included.
    explicit FixtureServer(int port = 0);
    ~FixtureServer();

    FixtureServer(const FixtureServer &) = delete;
    FixtureServer &operator=(const FixtureServer &) = delete;

    int port() const { return m_port; }
    std::string baseUrl() const; // "http://127.0.0.1:<port>"
    QString base() const { return QString::fromStdString(baseUrl()); }

    // Routes may be added while the server runs.
    void add(std::string target, Route route);
    template <typename Register> void addSite(Register &&registerRoutes)
    {
        std::lock_guard lock(m_mutex);
        registerRoutes(m_routes);
    }

    // Answers requests with an absolute URL as target by forwarding them to that URL. With
    // a user name set, only requests that carry these credentials (Proxy-Authorization:
    // Basic) are forwarded; others get 407.
    void enableProxy(std::string user = {}, std::string password = {});

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();

private:
    void handle(const httplib::Request &req, httplib::Response &res);
    void serveRoute(const Route &route, httplib::Response &res);
    void serveProxy(const RecordedRequest &recorded, httplib::Response &res);
    // Waits until the server stops or the time is up; true when it stops.
    bool waitForStop(std::chrono::milliseconds timeout);

    std::unique_ptr<httplib::Server> m_server;
    std::unique_ptr<std::thread> m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    RouteTable m_routes;
    std::vector<RecordedRequest> m_requests;
    bool m_proxy = false;
    std::string m_proxyUser;
    std::string m_proxyPassword;
};

} // namespace fixture
