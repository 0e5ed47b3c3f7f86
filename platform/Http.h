#pragma once

// One HTTP/1.1 GET of a plain http URL on a connection of its own: timeouts, size cap, proxy,
// headers and a progress callback. Every request is self-contained; nothing carries over to
// the next, neither a connection nor a looked-up name.

#include "platform/Cancel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace platform {

struct HttpProxy
{
    QString host;
    int port = 0; // 1 to 65535; any other port fails the request before anything is sent
    QString user; // no credentials are sent when empty
    QString password;
};

struct HttpRequest
{
    // The URL exactly as it goes on the wire (callers percent-encode what must be); one
    // without a scheme is taken as http.
    QByteArray url;
    // Fails the request when no byte arrives for this long; zero means no limit. An address of
    // the host that does not take the connection gives way to the next one sooner: after half
    // of this, and 3 s at most.
    std::chrono::milliseconds readTimeout { 0 };
    // Fails the request when it takes longer than this in all; zero means no limit.
    std::chrono::milliseconds overallTimeout { 0 };
    // Fails the request when the body grows beyond this many bytes; zero means no limit.
    qint64 maxBytes = 0;
    // Without a proxy the connection is direct: proxy variables of the environment never apply.
    std::optional<HttpProxy> proxy;
    // Whole header lines, "Name: value", sent behind Host, User-Agent and "Accept: */*".
    QList<QByteArray> headers;
    QByteArray userAgent; // no User-Agent header when empty
    // 301, 302, 303, 307 and 308, at most 15 in a row; one without a Location fails.
    bool followRedirects = true;
    // Every scheme but http is refused, also on redirects, whatever this says: the client
    // speaks no TLS.
    bool httpOnly = true;
    // Called while the body arrives, with the bytes received so far and the announced
    // total (0 when unknown); returning false aborts the transfer.
    std::function<bool(qint64 received, qint64 total)> progress;
    // The transfer ends early, as cancelled, once this token is cancelled.
    std::shared_ptr<const CancelToken> cancel;
};

struct HttpResponse
{
    int status = 0; // 0 when no answer arrived
    QByteArray body;
    // Empty when the transfer completed: the whole body arrived. A body that ends before
    // its announced length or breaks off (a reset or lost connection, a time-out) is a failed
    // transfer.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Performs the request and reports a failed transfer in `error`, keeping whatever had
// arrived before the failure. The HTTP status is not judged. Also fails (with an error)
// when the process-wide abort flag is raised while the transfer runs. A cancel or an abort
// ends the request within a poll interval in every phase, name resolution included: a
// resolver thread still busy is left to finish on its own.
HttpResponse httpPerform(const HttpRequest &request);

// As httpPerform, but raises platform::Error unless the answer is whole and its status
// below 400: the one test by which a fetch counts as a page had.
HttpResponse httpGet(const HttpRequest &request);

// Performs requests: the seam through which every page fetch goes, so that a test can
// answer fetches itself. The real one is httpPerform.
class HttpFetcher
{
public:
    virtual ~HttpFetcher() = default;
    // As httpPerform: a failed transfer is reported in the response's `error`.
    virtual HttpResponse perform(const HttpRequest &request) = 0;
};

// The fetcher that performs requests with httpPerform; one shared instance.
std::shared_ptr<HttpFetcher> defaultHttpFetcher();

// As httpGet, through `fetcher`.
HttpResponse httpGet(HttpFetcher &fetcher, const HttpRequest &request);

} // namespace platform
