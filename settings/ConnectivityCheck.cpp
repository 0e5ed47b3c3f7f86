#include "settings/ConnectivityCheck.h"

#include "common/ClientProxy.h"
#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "common/WindowMessages.h"
#include "platform/Http.h"
#include "platform/Worker.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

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

bool checkConnectivity(const QString &url, const FetchContext &context, const FetchLimits &limits)
{
    try {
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
        return pageHasPortalWord(platform::httpGet(fetcher, request).body);
    } catch (...) {
        return false;
    }
}

void startConnectivityCheck(
    QString url, platform::WindowHandle window, FetchContext context, FetchLimits limits)
{
    platform::startWorker([url = std::move(url), window, context = std::move(context), limits] {
        const bool passed = checkConnectivity(url, context, limits);
        platform::postMessage(window, passed ? MsgDone : MsgFailed, 0, 1);
    });
}
