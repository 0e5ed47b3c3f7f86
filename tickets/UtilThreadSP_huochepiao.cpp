/*
 * Gives the railway-ticket source its three entry points. The search address is the portal home
 * page as UTF-8 bytes, whatever the inputs, and reading a page always raises `platform::Error`.
 * The started worker posts `WM_FAIL_SPHUOCHEPIAO` to the window without fetching anything.
 */
#include "tickets/UtilThreadSP_huochepiao.h"

#include "foundation/ListingStore.h"
#include "platform/Error.h"
#include "platform/Worker.h"

// Not built yet: the source reads nothing and every run fails.

QByteArray getSPUrl_huochepiao(
    const QString &, const QString &, const QString &, const QString &, const Sites &sites)
{
    return sites.portalHome.toUtf8();
}

int readListings_huochepiao(QStringView, ListingStore &, const QDateTime &)
{
    throw platform::Error(QStringLiteral("The railway-ticket source is not built yet"));
}

void ThreadSP_huochepiao(QByteArray, platform::WindowHandle window, std::shared_ptr<ListingStore>,
    std::shared_ptr<const platform::Clock>, FetchContext)
{
    platform::startWorker([window] { platform::postMessage(window, WM_FAIL_SPHUOCHEPIAO); });
}
