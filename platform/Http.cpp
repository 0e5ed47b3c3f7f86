#include "platform/Http.h"

#include "platform/Error.h"
#include "platform/HttpResponseReader.h"
#include "platform/Worker.h"

#include <QTcpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int maxRedirects = 15;
constexpr qint64 readPieceBytes = 64 * 1024;

// ---- the limits of one request ------------------------------------------------------------

// Every phase waits in short slices and asks between them whether the request must end: the
// program ends, the caller cancels, or a time-out has passed.
class Watch
{
public:
    explicit Watch(const HttpRequest &request)
        : m_request(request)
        , m_pollInterval(request.readTimeout.count() > 0
                  ? std::clamp<qint64>(request.readTimeout.count() / 4, 5, 50)
                  : 50)
    { }

    void noteActivity() { m_lastActivity = Clock::now(); }

    // Why the request must end now; empty while it may go on.
    QString stopReason() const
    {
        if (abortRequested())
            return QStringLiteral("The request was cancelled because the program is ending");
        if (m_request.cancel && m_request.cancel->cancelled())
            return cancelledText();
        const auto now = Clock::now();
        if (m_request.readTimeout.count() > 0 && now - m_lastActivity > m_request.readTimeout)
            return QStringLiteral("Read timed out: no data for %1 ms")
                .arg(m_request.readTimeout.count());
        if (m_request.overallTimeout.count() > 0 && now - m_start >= m_request.overallTimeout)
            return QStringLiteral("The request took longer than %1 ms")
                .arg(m_request.overallTimeout.count());
        return {};
    }

    static QString cancelledText() { return QStringLiteral("The request was cancelled"); }

    // How long a connection attempt may go unanswered while another address is left to try:
    // a few seconds, and well within the read time-out.
    milliseconds attemptTimeout() const
    {
        constexpr milliseconds longest(3000);
        return m_request.readTimeout.count() > 0 ? std::min(longest, m_request.readTimeout / 2)
                                                 : longest;
    }

    // The next wait: a poll interval, or less where a time-out comes sooner.
    int sliceMs() const
    {
        auto slice = m_pollInterval;
        const auto now = Clock::now();
        if (m_request.overallTimeout.count() > 0)
            slice = std::min(slice, untilPast(m_start + m_request.overallTimeout, now));
        if (m_request.readTimeout.count() > 0)
            slice = std::min(slice, untilPast(m_lastActivity + m_request.readTimeout, now));
        return int(std::max<qint64>(slice.count(), 1));
    }

private:
    static milliseconds untilPast(Clock::time_point when, Clock::time_point now)
    {
        return std::chrono::ceil<milliseconds>(when - now) + milliseconds(1);
    }

    const HttpRequest &m_request;
    const milliseconds m_pollInterval;
    const Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastActivity = m_start;
};

// ---- addresses ----------------------------------------------------------------------------

// Where one request goes, split from its URL.
struct Address
{
    QByteArray host; // as written, without the brackets of an IPv6 address
    quint16 port = 80;
    QByteArray hostField; // the Host header: the host, and the port unless it is 80
    QByteArray target; // path and query, as they go on the wire
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeChar(char c)
{
    return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme of "scheme:/...", lower-cased; empty when the URL does not start with one.
QByteArray schemeOf(QByteArrayView url)
{
    const qsizetype colon = url.indexOf(':');
    if (colon <= 0 || url.sliced(colon).size() < 2 || url[colon + 1] != '/')
        return {};
    const QByteArrayView scheme = url.first(colon);
    if (!std::all_of(scheme.begin(), scheme.end(), isSchemeChar))
        return {};
    return scheme.toByteArray().toLower();
}

std::optional<quint16> portNumber(QByteArrayView digits)
{
    if (digits.isEmpty())
        return quint16(80);
    if (digits.size() > 5
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int port = digits.toByteArray().toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// Splits an http URL; sets `error` for one that cannot be fetched. Not QUrl: it would
// re-encode the path and query, which go on the wire exactly as the caller wrote them.
std::optional<Address> splitUrl(QByteArrayView url, QString &error)
{
    if (std::any_of(url.begin(), url.end(), [](char c) { return uchar(c) <= 0x20 || c == 0x7F; })) {
        error = QStringLiteral("The URL holds blanks or control characters");
        return std::nullopt;
    }
    QByteArrayView rest = url;
    const QByteArray scheme = schemeOf(url);
    if (!scheme.isEmpty()) {
        if (scheme != "http") {
            error = QStringLiteral("The scheme \"%1\" is not supported: only http is fetched")
                        .arg(QString::fromLatin1(scheme));
            return std::nullopt;
        }
        rest = rest.sliced(scheme.size() + 1);
        if (!rest.startsWith("//")) {
            error = QStringLiteral("The URL is malformed");
            return std::nullopt;
        }
        rest = rest.sliced(2);
    }
    const auto authorityEnd = std::find_if(
        rest.begin(), rest.end(), [](char c) { return c == '/' || c == '?' || c == '#'; });
    const QByteArrayView authority = rest.first(authorityEnd - rest.begin());
    QByteArrayView target = rest.sliced(authority.size());
    target = target.first(std::find(target.begin(), target.end(), '#') - target.begin());

    Address address;
    QByteArrayView portDigits;
    if (authority.startsWith('[')) {
        const qsizetype close = authority.indexOf(']');
        if (close < 0 || (close + 1 < authority.size() && authority[close + 1] != ':')) {
            error = QStringLiteral("The URL is malformed");
            return std::nullopt;
        }
        address.host = authority.sliced(1, close - 1).toByteArray();
        portDigits = authority.sliced(std::min(close + 2, authority.size()));
    } else {
        const qsizetype colon = authority.lastIndexOf(':');
        address.host = authority.first(colon < 0 ? authority.size() : colon).toByteArray();
        portDigits = colon < 0 ? QByteArrayView() : authority.sliced(colon + 1);
    }
    const std::optional<quint16> port = portNumber(portDigits);
    if (address.host.isEmpty() || !port) {
        error = address.host.isEmpty() ? QStringLiteral("The URL names no host")
                                       : QStringLiteral("The URL's port is not valid");
        return std::nullopt;
    }
    address.port = *port;
    address.hostField = authority.startsWith('[')
        ? authority.first(authority.indexOf(']') + 1).toByteArray()
        : address.host;
    if (address.port != 80)
        address.hostField += ':' + QByteArray::number(address.port);
    if (!target.startsWith('/'))
        address.target = "/";
    address.target += target;
    return address;
}

// A Location with the bytes that cannot go on the wire escaped: blanks, controls and bytes
// beyond ASCII. Escapes already in it stay as they are.
QByteArray escapedLocation(QByteArrayView location)
{
    QByteArray escaped;
    for (const char c : location) {
        if (uchar(c) <= 0x20 || uchar(c) >= 0x7F)
            escaped += QByteArray(1, c).toPercentEncoding();
        else
            escaped += c;
    }
    return escaped;
}

bool startsWithScheme(QByteArrayView reference)
{
    const qsizetype colon = reference.indexOf(':');
    return colon > 0 && isLetter(reference[0])
        && std::all_of(reference.begin(), reference.begin() + colon, isSchemeChar);
}

// An absolute path with its "." and ".." segments applied.
QByteArray withoutDotSegments(const QByteArray &path)
{
    const QList<QByteArray> segments = path.sliced(1).split('/');
    QList<QByteArray> kept;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QByteArray &segment = segments[i];
        if (segment != "." && segment != "..") {
            kept.append(segment);
            continue;
        }
        if (segment == ".." && !kept.isEmpty())
            kept.removeLast();
        if (i + 1 == segments.size())
            kept.append(QByteArray()); // "/a/b/.." leads to "/a/"
    }
    return '/' + kept.join('/');
}

// The URL a redirect leads to: its Location resolved against the URL that was fetched. Not
// QUrl: it turns escapes of unreserved characters back into the characters ("%41" becomes "A")
// and escapes characters that the Location sent as they are.
QByteArray redirectUrl(const Address &from, QByteArrayView location)
{
    const QByteArray reference = escapedLocation(
        location.first(std::find(location.begin(), location.end(), '#') - location.begin()));
    if (startsWithScheme(reference))
        return reference;
    if (reference.startsWith("//"))
        return "http:" + reference;
    const qsizetype baseQueryAt = from.target.indexOf('?');
    const QByteArray basePath = baseQueryAt < 0 ? from.target : from.target.first(baseQueryAt);
    const qsizetype queryAt = reference.indexOf('?');
    QByteArray path = queryAt < 0 ? reference : reference.first(queryAt);
    const QByteArray query = queryAt < 0 ? QByteArray() : reference.sliced(queryAt);
    const QByteArray origin = "http://" + from.hostField;
    if (path.isEmpty())
        return origin + basePath + (queryAt < 0 ? from.target.sliced(basePath.size()) : query);
    if (!path.startsWith('/'))
        path.prepend(basePath.first(basePath.lastIndexOf('/') + 1));
    return origin + withoutDotSegments(path) + query;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// ---- name lookup --------------------------------------------------------------------------

struct Endpoint
{
    sockaddr_storage address {};
    socklen_t length = 0;
};

// What a lookup thread hands to the request that waits for it.
struct Lookup
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int result = 0; // of getaddrinfo
    std::vector<Endpoint> endpoints;
};

int lookUp(const QByteArray &host, quint16 port, std::vector<Endpoint> &endpoints)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *list = nullptr;
    const int result
        = ::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &list);
    if (result != 0)
        return result;
    for (const addrinfo *a = list; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        Endpoint e;
        std::memcpy(&e.address, a->ai_addr, a->ai_addrlen);
        e.length = a->ai_addrlen;
        endpoints.push_back(e);
    }
    ::freeaddrinfo(list);
    return 0;
}

// The endpoint of an IPv4 or IPv6 address written out; nothing for a name.
std::optional<Endpoint> addressLiteral(const QByteArray &host, quint16 port)
{
    Endpoint e;
    auto *v4 = reinterpret_cast<sockaddr_in *>(&e.address);
    if (::inet_pton(AF_INET, host.constData(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        e.length = sizeof(sockaddr_in);
        return e;
    }
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&e.address);
    if (::inet_pton(AF_INET6, host.constData(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        e.length = sizeof(sockaddr_in6);
        return e;
    }
    return std::nullopt;
}

// The addresses of `host`. A name is looked up on a thread of its own, so that a lookup that
// hangs (a DNS server that never answers) ends nothing but itself: the request stops when
// told, and the thread ends when the lookup does. It is the one thread outside the worker
// pool, deliberately: the C library cannot interrupt a lookup, so the program's end cannot
// wait for it.
std::vector<Endpoint> resolve(
    const QByteArray &host, quint16 port, const Watch &watch, QString &error)
{
    if (const std::optional<Endpoint> literal = addressLiteral(host, port))
        return { *literal };

    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host, port] {
            std::vector<Endpoint> found;
            const int result = lookUp(host, port, found);
            const std::lock_guard lock(lookup->mutex);
            lookup->result = result;
            lookup->endpoints = std::move(found);
            lookup->done = true;
            lookup->finished.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        error = QStringLiteral("Cannot start the lookup of %1").arg(QString::fromLatin1(host));
        return {};
    }
    std::unique_lock lock(lookup->mutex);
    while (!lookup->done) {
        error = watch.stopReason();
        if (!error.isEmpty())
            return {};
        lookup->finished.wait_for(lock, milliseconds(watch.sliceMs()));
    }
    if (lookup->result != 0)
        error = QStringLiteral("Cannot resolve the host name %1: %2")
                    .arg(QString::fromLatin1(host),
                        QString::fromLocal8Bit(gai_strerror(lookup->result)));
    return std::move(lookup->endpoints);
}

// ---- connecting ---------------------------------------------------------------------------

// Connects to the endpoints in turn until one takes the connection; returns its descriptor,
// or -1 with `error` set. An attempt that is neither taken nor refused gives way to the next
// endpoint after a while; the last one waits as long as the request may. The wait is this
// loop's own, in slices: QAbstractSocket's waitForConnected() gives the connection up when its
// time runs out.
int connectToAny(
    const std::vector<Endpoint> &endpoints, const Address &address, Watch &watch, QString &error)
{
    int lastErrno = 0;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        const Endpoint &e = endpoints[i];
        const bool othersLeft = i + 1 < endpoints.size();
        if (i > 0)
            watch.noteActivity(); // the read time-out starts afresh with each address
        const Clock::time_point giveUp = Clock::now() + watch.attemptTimeout();
        const int fd = ::socket(e.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            lastErrno = errno;
            continue;
        }
        int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&e.address), e.length);
        if (result != 0 && errno != EINPROGRESS) {
            lastErrno = errno;
            ::close(fd);
            continue;
        }
        while (result != 0) {
            error = watch.stopReason();
            if (!error.isEmpty()) {
                ::close(fd);
                return -1;
            }
            if (othersLeft && Clock::now() >= giveUp) {
                lastErrno = ETIMEDOUT;
                break;
            }
            pollfd writable { fd, POLLOUT, 0 };
            if (::poll(&writable, 1, watch.sliceMs()) <= 0)
                continue;
            int pending = 0;
            socklen_t size = sizeof pending;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0)
                pending = errno;
            if (pending != 0) {
                lastErrno = pending;
                break;
            }
            result = 0;
        }
        if (result == 0)
            return fd;
        ::close(fd);
    }
    error = QStringLiteral("Cannot connect to %1 port %2: %3")
                .arg(QString::fromLatin1(address.host))
                .arg(address.port)
                .arg(QString::fromLocal8Bit(std::strerror(lastErrno ? lastErrno : EHOSTUNREACH)));
    return -1;
}

// ---- one request and its answer -----------------------------------------------------------

QByteArray requestBytes(const HttpRequest &request, const Address &to)
{
    const bool viaProxy = request.proxy && !request.proxy->host.isEmpty();
    // A proxy is sent the whole URL.
    const QByteArray target = viaProxy ? "http://" + to.hostField + to.target : to.target;
    QByteArray out = "GET " + target + " HTTP/1.1\r\nHost: " + to.hostField + "\r\n";
    if (viaProxy && !request.proxy->user.isEmpty()) {
        const QString credentials = request.proxy->user + u':' + request.proxy->password;
        out += "Proxy-Authorization: Basic " + credentials.toUtf8().toBase64() + "\r\n";
    }
    if (!request.userAgent.isEmpty())
        out += "User-Agent: " + request.userAgent + "\r\n";
    out += "Accept: */*\r\n";
    if (viaProxy)
        out += "Proxy-Connection: Keep-Alive\r\n";
    for (const QByteArray &line : request.headers)
        out += line + "\r\n";
    return out + "\r\n";
}

struct Exchange
{
    HttpResponse response;
    QByteArray location; // where a redirect leads, when it is to be followed
};

// Waits up to `ms` for the descriptor to be ready for `events`.
void awaitReady(const QTcpSocket &socket, short events, int ms)
{
    pollfd ready { int(socket.socketDescriptor()), events, 0 };
    ::poll(&ready, 1, ms);
}

// Sends the request and returns the error that ended the sending; empty when it was sent or
// the server closed the connection first (its answer, if any, is still to be read). Not
// waitForBytesWritten(): it reads from the connection too, and so could take in its end
// unseen by awaitAnswer.
QString send(QTcpSocket &socket, const QByteArray &bytes, const Watch &watch)
{
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState) {
        if (const QString stop = watch.stopReason(); !stop.isEmpty())
            return stop;
        awaitReady(socket, POLLOUT, watch.sliceMs());
        socket.flush();
    }
    return {};
}

// Waits up to `ms` for more of the answer and has the socket take it in; returns why the
// connection broke, empty while it has not. Qt reads a connection the server reset as one it
// closed (its socket engine takes ECONNRESET for the end of the stream), yet only an orderly
// close may end a body framed by the connection's end. So the socket reads only once the
// system has shown bytes or an orderly end to come: a reset is then seen here first.
QString awaitAnswer(QTcpSocket &socket, int ms)
{
    awaitReady(socket, POLLIN, ms);
    char next;
    if (::recv(int(socket.socketDescriptor()), &next, 1, MSG_PEEK | MSG_DONTWAIT) >= 0)
        socket.waitForReadyRead(0);
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return QStringLiteral("The connection failed: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Reads the answer until it is complete or broken, or the request must end.
Exchange receive(QTcpSocket &socket, const HttpRequest &request, Watch &watch)
{
    Exchange x;
    HttpResponseReader reader;
    QString error;
    QByteArray piece(readPieceBytes, Qt::Uninitialized);
    while (reader.state() == HttpResponseReader::State::NeedMore && error.isEmpty()) {
        // Without an event loop, bytes reach the socket's buffer only in waitForReadyRead();
        // the buffer is emptied before the connection's state counts.
        const QByteArrayView bytes(
            piece.data(), std::max<qint64>(0, socket.read(piece.data(), piece.size())));
        if (!bytes.isEmpty()) {
            watch.noteActivity();
            const qsizetype before = reader.body().size();
            reader.feed(bytes);
            if (request.maxBytes > 0)
                reader.reserveBody(request.maxBytes);
            if (request.followRedirects && reader.headerComplete() && isRedirect(reader.status())) {
                x.location = reader.header("Location");
                if (x.location.isEmpty())
                    error = QStringLiteral("The server redirected (%1) without a Location")
                                .arg(reader.status());
                break;
            }
            const qsizetype received = reader.body().size();
            if (request.maxBytes > 0 && received > request.maxBytes)
                error = QStringLiteral("The answer is larger than %1 bytes").arg(request.maxBytes);
            else if (received > before && request.progress
                && !request.progress(received, std::max<qint64>(reader.contentLength(), 0)))
                error = Watch::cancelledText();
        } else if (socket.state() != QAbstractSocket::ConnectedState) {
            // An orderly close, or a failed send before any answer: awaitAnswer catches a
            // reset before the socket reads it.
            if (socket.error() == QAbstractSocket::RemoteHostClosedError)
                reader.finish();
            else
                error = QStringLiteral("The connection failed: %1").arg(socket.errorString());
        }
        if (reader.state() != HttpResponseReader::State::NeedMore || !error.isEmpty())
            break;
        error = watch.stopReason();
        if (error.isEmpty() && bytes.isEmpty())
            error = awaitAnswer(socket, watch.sliceMs());
    }
    if (error.isEmpty() && x.location.isEmpty())
        error = reader.error();
    x.response.status = reader.status();
    x.response.body = reader.takeBody();
    if (request.maxBytes > 0 && x.response.body.size() > request.maxBytes)
        x.response.body.truncate(qsizetype(request.maxBytes));
    x.response.error = error;
    return x;
}

// One request on a connection of its own, straight to the host or through the proxy.
Exchange exchange(const HttpRequest &request, const Address &to, Watch &watch)
{
    Exchange x;
    const bool viaProxy = request.proxy && !request.proxy->host.isEmpty();
    Address peer = to;
    if (viaProxy) {
        peer.host = request.proxy->host.toUtf8();
        if (peer.host.startsWith('[') && peer.host.endsWith(']'))
            peer.host = peer.host.sliced(1, peer.host.size() - 2);
        peer.port = quint16(request.proxy->port);
    }
    const std::vector<Endpoint> endpoints = resolve(peer.host, peer.port, watch, x.response.error);
    if (!x.response.ok())
        return x;
    const int fd = connectToAny(endpoints, peer, watch, x.response.error);
    if (fd < 0)
        return x;
    QTcpSocket socket;
    // The socket's own buffer holds no more than one piece: the answer gathers in one place.
    socket.setReadBufferSize(readPieceBytes);
    if (!socket.setSocketDescriptor(fd)) {
        ::close(fd);
        x.response.error
            = QStringLiteral("Cannot use the connection: %1").arg(socket.errorString());
        return x;
    }
    x.response.error = send(socket, requestBytes(request, to), watch);
    if (!x.response.ok())
        return x;
    x = receive(socket, request, watch);
    socket.abort();
    return x;
}

void checkProxy(const std::optional<HttpProxy> &proxy)
{
    if (!proxy || proxy->host.isEmpty())
        return;
    if (proxy->port < 1 || proxy->port > 65535)
        throw Error(QStringLiteral("Invalid proxy port %1").arg(proxy->port));
    if (proxy->host.contains(QStringLiteral("://")))
        throw Error(QStringLiteral("A proxy address is a host name, not a URL"));
}

} // namespace

HttpResponse httpPerform(const HttpRequest &request)
{
    checkProxy(request.proxy);
    Watch watch(request);
    QByteArray url = request.url;
    for (int redirects = 0;; ++redirects) {
        QString error;
        const std::optional<Address> to = splitUrl(url, error);
        if (!to)
            return { 0, {}, error };
        Exchange x = exchange(request, *to, watch);
        if (x.location.isEmpty())
            return x.response;
        if (redirects == maxRedirects) {
            x.response.error = QStringLiteral("More than %1 redirects in a row").arg(maxRedirects);
            return x.response;
        }
        url = redirectUrl(*to, x.location);
    }
}

namespace {

class DefaultHttpFetcher final : public HttpFetcher
{
public:
    HttpResponse perform(const HttpRequest &request) override { return httpPerform(request); }
};

} // namespace

std::shared_ptr<HttpFetcher> defaultHttpFetcher()
{
    static const auto instance = std::make_shared<DefaultHttpFetcher>();
    return instance;
}

HttpResponse httpGet(const HttpRequest &request)
{
    return httpGet(*defaultHttpFetcher(), request);
}

HttpResponse httpGet(HttpFetcher &fetcher, const HttpRequest &request)
{
    HttpResponse response = fetcher.perform(request);
    if (!response.ok())
        throw Error(response.error);
    if (response.status >= 400)
        throw Error(QStringLiteral("HTTP error %1").arg(response.status));
    return response;
}

} // namespace platform
