#pragma once

// The two page fetchers: a page as text through the proxy in force, and a file's bytes on a
// direct connection.

#include "common/ProxySettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class CancelToken;
class HttpFetcher;
} // namespace platform

// Limits of one fetch; a fetch that exceeds one of them fails. Zero means no limit.
struct FetchLimits
{
    std::chrono::milliseconds readTimeout { 0 }; // longest wait for the next byte
    std::chrono::milliseconds overallTimeout { 0 };
    qint64 maxBytes = 0;
};

inline constexpr qint64 maxPageBytes = 16 * 1024 * 1024;
inline constexpr FetchLimits htmlFetchLimits { std::chrono::milliseconds(9000),
    std::chrono::seconds(60), maxPageBytes };
inline constexpr FetchLimits rawFetchLimits { std::chrono::milliseconds(0),
    std::chrono::seconds(30), maxPageBytes };

inline const QByteArray htmlUserAgent
    = QByteArrayLiteral("Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)");

// What a fetch runs through. Every member may be left empty: no fetcher means httpPerform, no
// token means the fetch can only be ended by the program's end, no proxy means the
// proxy in force (`proxyInForce`), copied once when the request is prepared.
struct FetchContext
{
    std::shared_ptr<platform::HttpFetcher> fetcher;
    std::shared_ptr<const platform::CancelToken> cancel;
    std::optional<ProxySettings> proxy;
};

// How the body of a fetched page is decoded into text.
enum class PageEncoding {
    Utf8, // a body that is not well-formed UTF-8 gives the empty text
    Gbk,
};

// Fetches a page over HTTP, through the proxy of `proxyInForce` when its type is not 0, and
// returns the body decoded as `encoding` says. The Host header comes from the URL. Raises
// platform::ConvertError for a proxy port that is not an integer (before anything is sent)
// and platform::Error for every failed fetch, including a status of 400 or above.
QString fetchPageText(const QString &url, PageEncoding encoding, const FetchContext &context = {},
    const FetchLimits &limits = htmlFetchLimits);

// The same fetch, with the body returned undecoded, for a reader that reads the bytes itself.
QByteArray fetchPageBody(const QString &url, const FetchContext &context = {},
    const FetchLimits &limits = htmlFetchLimits);

// Fetches a page on a direct connection and returns its bytes undecoded. `url` is GBK
// text; "http://" is put in front when it does not start with it. The empty URL gives the
// empty result without a request. Raises platform::Error, as fetchPageText does, for every
// page not had whole: no answer, a status of 400 or above, a body that ends before its
// announced length or breaks off, a redirect that leads nowhere (a loop, a scheme other
// than http), a body beyond `limits.maxBytes`, a cancelled fetch.
QByteArray fetchPageBytes(QByteArrayView url, const FetchContext &context = {},
    const FetchLimits &limits = rawFetchLimits);
