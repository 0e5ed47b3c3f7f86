#include "common/PageFetch.h"

#include "common/Gbk.h"
#include "common/Integers.h"
#include "common/UrlEncoding.h"
#include "platform/Http.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

// Puts a URL on the wire: bytes that may not stand in a request line (control bytes,
// blanks and everything beyond ASCII) are percent-encoded; all else is left as it is.
QByteArray wireUrl(QByteArrayView url)
{
    return percentEncode(url, [](char c) { return uchar(c) <= 0x20 || uchar(c) >= 0x7F; });
}

QString decodeStrictUtf8(QByteArrayView bytes)
{
    // Stateless keeps no partial character for a later call, so a body that ends mid-character
    // counts as an error, as any malformed byte does.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

platform::HttpRequest requestWithLimits(
    QByteArray url, const FetchContext &context, const FetchLimits &limits)
{
    platform::HttpRequest request;
    request.url = std::move(url);
    request.cancel = context.cancel;
    request.readTimeout = limits.readTimeout;
    request.overallTimeout = limits.overallTimeout;
    request.maxBytes = limits.maxBytes;
    return request;
}

platform::HttpFetcher &fetcherOf(const FetchContext &context)
{
    return context.fetcher ? *context.fetcher : *platform::defaultHttpFetcher();
}

} // namespace

QByteArray fetchPageBody(const QString &url, const FetchContext &context, const FetchLimits &limits)
{
    // Copied once, so a settings change during the fetch cannot mix one proxy's address with
    // another's port.
    const ProxySettings proxy = context.proxy ? *context.proxy : proxyInForce.get();
    platform::HttpRequest request = requestWithLimits(wireUrl(url.toUtf8()), context, limits);
    if (proxy.type != 0) {
        // Parsed whenever a proxy is on, so a bad port throws before any request, even when the
        // address is empty and the fetch would go direct.
        const int port = readDecimalInteger(proxy.port);
        if (!proxy.address.isEmpty())
            request.proxy = platform::HttpProxy { proxy.address, port, proxy.user, proxy.password };
    }
    request.headers = { QByteArrayLiteral("Cache-Control: no-cache") };
    request.userAgent = htmlUserAgent;
    request.followRedirects = true;
    request.httpOnly = true;
    return platform::httpGet(fetcherOf(context), request).body;
}

QString fetchPageText(const QString &url, PageEncoding encoding, const FetchContext &context,
    const FetchLimits &limits)
{
    const QByteArray body = fetchPageBody(url, context, limits);
    return encoding == PageEncoding::Utf8 ? decodeStrictUtf8(body) : fromGbk(body);
}

QByteArray fetchPageBytes(
    QByteArrayView url, const FetchContext &context, const FetchLimits &limits)
{
    if (url.isEmpty())
        return {};
    QByteArray full;
    if (url.first(std::min<qsizetype>(7, url.size())).toByteArray().toUpper() != "HTTP://")
        full = QByteArrayLiteral("http://");
    full.append(url);

    platform::HttpRequest request = requestWithLimits(wireUrl(full), context, limits);
    request.followRedirects = true;
    request.httpOnly = true;
    // An error page or a page cut short must never be read as if it were the answer.
    return platform::httpGet(fetcherOf(context), request).body;
}
