/*
 * Gives the classifieds source its three entry points. The search address is the portal home page
 * whatever the inputs, and reading a page always raises `platform::Error`. The started worker
 * posts `WM_FAIL_SP58` to the window without fetching anything.
 */
#include "tickets/UtilThreadSP_58.h"

#include "foundation/ListingStore.h"
#include "platform/Error.h"
#include "platform/Worker.h"

// Not built yet: the source reads nothing and every run fails.

QString getSPUrl_58(
    const QString &, const QString &, const QString &, const QString &, const Sites &sites)
{
    return sites.portalHome;
}

int readListings_58(QStringView, ListingStore &, const QDateTime &)
{
    throw platform::Error(QStringLiteral("The classifieds source is not built yet"));
}

void ThreadSP_58(QString, platform::WindowHandle window, std::shared_ptr<ListingStore>,
    std::shared_ptr<const platform::Clock>, FetchContext)
{
    platform::startWorker([window] { platform::postMessage(window, WM_FAIL_SP58); });
}
