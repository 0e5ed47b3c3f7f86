#include "platform/Http.h"

#include "platform/Error.h"
#include "platform/Worker.h"

#include <algorithm>
#include <curl/curl.h>
#include <memory>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

void ensureCurlInitialised()
{
    // A function-local static runs exactly once, even when workers start together.
    static const CURLcode initResult = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initResult != CURLE_OK)
        throw Error(QStringLiteral("The HTTP library cannot start: %1")
                        .arg(QString::fromUtf8(curl_easy_strerror(initResult))));
}

struct EasyDeleter
{
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter
{
    void operator()(CURLM *h) const { curl_multi_cleanup(h); }
};
struct ListDeleter
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// What the callbacks of one transfer share with the loop that drives it.
struct Transfer
{
    const HttpRequest *request = nullptr;
    QByteArray body;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastReported = -1;
    bool tooLarge = false;
    bool abortedByCaller = false;
    bool abortedByProcess = false;
};

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    const qint64 cap = t->request->maxBytes;
    if (cap > 0 && t->body.size() + qint64(n) > cap) {
        t->tooLarge = true;
        return 0; // makes libcurl end the transfer with a write error
    }
    t->body.append(data, qsizetype(n));
    t->lastActivity = Clock::now();
    return n;
}

size_t onHeader(char *, size_t size, size_t count, void *user)
{
    static_cast<Transfer *>(user)->lastActivity = Clock::now();
    return size * count;
}

int onProgress(void *user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    if (abortRequested()) {
        t->abortedByProcess = true;
        return 1;
    }
    if (t->request->cancel && t->request->cancel->cancelled()) {
        t->abortedByCaller = true;
        return 1;
    }
    if (t->request->progress && dlNow != t->lastReported) {
        t->lastReported = dlNow;
        if (!t->request->progress(qint64(dlNow), qint64(dlTotal))) {
            t->abortedByCaller = true;
            return 1;
        }
    }
    return 0;
}

QString curlMessage(CURLcode code, const char *detail)
{
    const QString text = QString::fromUtf8(curl_easy_strerror(code));
    const QString more = QString::fromUtf8(detail).trimmed();
    return more.isEmpty() ? text : text + QStringLiteral(": ") + more;
}

void setOrThrow(CURLcode code, const char *what)
{
    if (code != CURLE_OK)
        throw Error(QStringLiteral("Cannot set up the HTTP request (%1): %2")
                        .arg(QLatin1StringView(what), QString::fromUtf8(curl_easy_strerror(code))));
}

// Applies every option of the request to a fresh handle.
void configure(CURL *h, const HttpRequest &r, Transfer &t, curl_slist *headers, char *errorBuffer)
{
    setOrThrow(curl_easy_setopt(h, CURLOPT_URL, r.url.constData()), "url");
    setOrThrow(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L), "nosignal");
    // Removing a transfer whose name is still being resolved would otherwise wait for the
    // resolver thread (up to the system's DNS time-out); with this it is left to end alone.
    setOrThrow(curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L), "quickexit");
    setOrThrow(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer), "errorbuffer");
    setOrThrow(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody), "write");
    setOrThrow(curl_easy_setopt(h, CURLOPT_WRITEDATA, &t), "write");
    setOrThrow(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader), "header");
    setOrThrow(curl_easy_setopt(h, CURLOPT_HEADERDATA, &t), "header");
    setOrThrow(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L), "progress");
    setOrThrow(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress), "progress");
    setOrThrow(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t), "progress");
    if (r.overallTimeout.count() > 0)
        setOrThrow(
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(r.overallTimeout.count())), "timeout");
    if (r.followRedirects) {
        setOrThrow(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L), "redirects");
        setOrThrow(curl_easy_setopt(h, CURLOPT_MAXREDIRS, 15L), "redirects");
    }
    if (r.httpOnly) {
        setOrThrow(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http"), "protocols");
        setOrThrow(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http"), "protocols");
    }
    if (!r.userAgent.isEmpty())
        setOrThrow(curl_easy_setopt(h, CURLOPT_USERAGENT, r.userAgent.constData()), "useragent");
    if (headers)
        setOrThrow(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers), "headers");

    // An explicit empty proxy keeps http_proxy and friends of the environment out, and an
    // explicit empty no-proxy list keeps NO_PROXY from bypassing a configured proxy.
    if (r.proxy && !r.proxy->host.isEmpty()) {
        if (r.proxy->port < 1 || r.proxy->port > 65535)
            throw Error(QStringLiteral("Invalid proxy port %1").arg(r.proxy->port));
        // A scheme in front of the host would let libcurl pick another kind of proxy.
        if (r.proxy->host.contains(QStringLiteral("://")))
            throw Error(QStringLiteral("A proxy address is a host name, not a URL"));
        const QByteArray host = r.proxy->host.toUtf8();
        setOrThrow(curl_easy_setopt(h, CURLOPT_PROXY, host.constData()), "proxy");
        setOrThrow(curl_easy_setopt(h, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP)), "proxy");
        setOrThrow(curl_easy_setopt(h, CURLOPT_PROXYPORT, long(r.proxy->port)), "proxy");
        setOrThrow(curl_easy_setopt(h, CURLOPT_NOPROXY, ""), "proxy");
        if (!r.proxy->user.isEmpty()) {
            const QByteArray user = r.proxy->user.toUtf8();
            const QByteArray password = r.proxy->password.toUtf8();
            setOrThrow(curl_easy_setopt(h, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC)), "proxy");
            setOrThrow(curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, user.constData()), "proxy");
            setOrThrow(curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, password.constData()), "proxy");
        }
    } else {
        setOrThrow(curl_easy_setopt(h, CURLOPT_PROXY, ""), "proxy");
    }
}

curl_slist *headerList(const QList<QByteArray> &lines)
{
    curl_slist *list = nullptr;
    for (const QByteArray &line : lines) {
        curl_slist *next = curl_slist_append(list, line.constData());
        if (!next) {
            curl_slist_free_all(list);
            throw Error(QStringLiteral("Out of memory while preparing the HTTP request"));
        }
        list = next;
    }
    return list;
}

} // namespace

HttpResponse httpPerform(const HttpRequest &request)
{
    ensureCurlInitialised();

    std::unique_ptr<curl_slist, ListDeleter> headers(headerList(request.headers));
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        throw Error(QStringLiteral("Cannot create an HTTP request"));

    Transfer t;
    t.request = &request;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    configure(easy.get(), request, t, headers.get(), errorBuffer);

    // The multi interface is driven here so that the read timeout and the abort flag are
    // checked every few tens of milliseconds, not only when libcurl chooses to call back.
    if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK)
        throw Error(QStringLiteral("Cannot start the HTTP request"));
    const auto pollInterval = std::chrono::milliseconds(request.readTimeout.count() > 0
            ? std::clamp<qint64>(request.readTimeout.count() / 4, 5, 50)
            : 50);
    t.lastActivity = Clock::now();
    bool readTimedOut = false;
    int running = 1;
    while (true) {
        const CURLMcode mc = curl_multi_perform(multi.get(), &running);
        if (mc != CURLM_OK) {
            curl_multi_remove_handle(multi.get(), easy.get());
            throw Error(QString::fromUtf8(curl_multi_strerror(mc)));
        }
        if (running == 0)
            break;
        if (abortRequested()) {
            t.abortedByProcess = true;
            break;
        }
        if (request.cancel && request.cancel->cancelled()) {
            t.abortedByCaller = true;
            break;
        }
        if (request.readTimeout.count() > 0
            && Clock::now() - t.lastActivity > request.readTimeout) {
            readTimedOut = true;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, int(pollInterval.count()), nullptr);
    }

    CURLcode result = CURLE_OK;
    if (running == 0) {
        int queued = 0;
        while (CURLMsg *msg = curl_multi_info_read(multi.get(), &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy.get())
                result = msg->data.result;
        }
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.get(), easy.get());

    HttpResponse response;
    response.status = int(status);
    response.body = std::move(t.body);
    if (t.abortedByProcess)
        response.error = QStringLiteral("The request was cancelled because the program is ending");
    else if (t.abortedByCaller)
        response.error = QStringLiteral("The request was cancelled");
    else if (readTimedOut)
        response.error
            = QStringLiteral("Read timed out: no data for %1 ms").arg(request.readTimeout.count());
    else if (t.tooLarge)
        response.error = QStringLiteral("The answer is larger than %1 bytes").arg(request.maxBytes);
    else if (result == CURLE_OPERATION_TIMEDOUT)
        response.error = QStringLiteral("The request took longer than %1 ms")
                             .arg(request.overallTimeout.count());
    else if (result != CURLE_OK)
        response.error = curlMessage(result, errorBuffer);
    return response;
}

namespace {

class CurlHttpFetcher final : public HttpFetcher
{
public:
    HttpResponse perform(const HttpRequest &request) override { return httpPerform(request); }
};

} // namespace

std::shared_ptr<HttpFetcher> curlHttpFetcher()
{
    static const auto instance = std::make_shared<CurlHttpFetcher>();
    return instance;
}

HttpResponse httpGet(const HttpRequest &request)
{
    return httpGet(*curlHttpFetcher(), request);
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
