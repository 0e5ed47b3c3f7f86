#pragma once

// The classifieds site as a source of transfer listings: the address of a search, the
// reading of its page, and the worker that fetches one page and accepts its listings.

#include "foundation/Sites.h"
#include "foundation/UnitFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <memory>

class ListingStore;

// The address of the search for these inputs, texts taken as they stand.
QString getSPUrl_58(const QString &startStation, const QString &arriveStation, const QString &train,
    const QString &startDate, const Sites &sites = currentSites());

// Cuts the page into items, reads each and offers it to `store`, judged against `now`.
// Returns how many listings were added. Raises as a failed run would.
int readListings_58(QStringView page, ListingStore &store, const QDateTime &now);

// Starts the worker: fetches `url`, reads the page into `store` and posts WM_FINISH_SP58
// or WM_FAIL_SP58 to `window`.
void ThreadSP_58(QString url, platform::WindowHandle window, std::shared_ptr<ListingStore> store,
    std::shared_ptr<const platform::Clock> clock, FetchContext context);
