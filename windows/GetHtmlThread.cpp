/*
 * Tests whether a page can be fetched through a proxy. testConnect makes one GET with the
 * context's proxy (or the stored one) and the context's fetcher (or the default one), then looks
 * for the portal word in the body. TTestThread runs the test on a worker and posts the outcome to
 * a window.
 */
#include "windows/GetHtmlThread.h"

#include "platform/Http.h"
#include "platform/Worker.h"
#include "windows/ClientProxy.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace GetHtmlThread {

namespace {

const QString portalWord = u"百度"_s;

} // namespace

// GBK is tried first; when the word is not found that way, the same bytes are decoded as UTF-8.
bool pageHasPortalWord(QByteArrayView body)
{
    // The portal's pages used to come in GBK and come in UTF-8 today.
    if (fromGbk(body).contains(portalWord))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return QString(utf8.decode(body)).contains(portalWord);
}

bool testConnect(
    const QString &url, const FetchContext &context, std::chrono::milliseconds readTimeout)
{
    // Any exception, from the settings, the request or the decoding, ends as false.
    try {
        // A proxy in the context wins, so a caller can test values other than the stored ones.
        const TInfo_Proxy proxy = context.proxy ? *context.proxy : proxyInfo.get();
        platform::HttpRequest request;
        request.url = url.toUtf8();
        request.readTimeout = readTimeout;
        request.maxBytes = maxPageBytes;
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

void TTestThread::start(QString url, platform::WindowHandle handle, FetchContext context,
    std::chrono::milliseconds readTimeout)
{
    platform::startWorker(
        [url = std::move(url), handle, context = std::move(context), readTimeout] {
            const bool passed = testConnect(url, context, readTimeout);
            // lParam 1 is what the receiving window checks before showing its result box.
            platform::postMessage(handle, passed ? WM_FINISH : WM_FAIL, 0, 1);
        });
}

} // namespace GetHtmlThread
