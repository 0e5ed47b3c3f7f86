/*
 * Decides whether the network works through a given proxy by fetching one page and looking for the
 * portal's name in it. checkConnectivity builds a single HTTP GET from the limits, the chosen
 * proxy and the context's cancel token, then hands the body to pageHasPortalWord.
 * startConnectivityCheck runs the same check on a worker and returns a future.
 */
#include "settings/ConnectivityCheck.h"

#include "common/ClientProxy.h"
#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "platform/Http.h"
#include "platform/Worker.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(settingsLog, "ambrolin.settings")

namespace {

const QString portalWord = u"百度"_s;

} // namespace

bool pageHasPortalWord(QByteArrayView body)
{
    // The portal's pages used to come in GBK and come in UTF-8 today.
    if (fromGbk(body).contains(portalWord))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return QString(utf8.decode(body)).contains(portalWord);
}

ConnectivityResult checkConnectivity(
    const QString &url, const FetchContext &context, const FetchLimits &limits)
{
    try {
        // A proxy carried in the context, as the settings window passes for a test, wins over the
        // settings in force.
        const ProxySettings proxy = context.proxy ? *context.proxy : proxyInForce.get();
        platform::HttpRequest request;
        request.url = url.toUtf8();
        request.readTimeout = limits.readTimeout;
        request.overallTimeout = limits.overallTimeout;
        request.maxBytes = limits.maxBytes;
        request.headers = { QByteArrayLiteral("Cache-Control: no-cache") };
        request.userAgent = htmlUserAgent;
        request.followRedirects = true;
        request.httpOnly = true;
        request.cancel = context.cancel;
        request.proxy = clientProxy(proxy);
        platform::HttpFetcher &fetcher
            = context.fetcher ? *context.fetcher : *platform::defaultHttpFetcher();
        // Only the body is inspected here; a fetch that throws goes to the catch below.
        if (pageHasPortalWord(platform::httpGet(fetcher, request).body))
            return platform::Done {};
        return platform::Failure { u"The page does not carry the portal's name"_s };
    } catch (...) {
        // Anything thrown while building or sending the request becomes a Failure, which keeps the
        // promise never to raise.
        return platform::currentFailure();
    }
}

QFuture<ConnectivityResult> startConnectivityCheck(
    QString url, FetchContext context, FetchLimits limits)
{
    // The url and context are moved into the worker's lambda, which owns them for the whole check.
    return platform::runWorker([url = std::move(url), context = std::move(context), limits] {
        return checkConnectivity(url, context, limits);
    });
}
