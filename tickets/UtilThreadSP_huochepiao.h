#pragma once

// The railway-ticket site as a source of transfer listings: the address of a search, the
// reading of its page, and the worker that fetches one page and accepts its listings.

#include "foundation/Sites.h"
#include "foundation/UnitFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <memory>

class ListingStore;

// The address of the search for these inputs (GBK bytes, as getUrlContent takes them).
QByteArray getSPUrl_huochepiao(const QString &startStation, const QString &arriveStation,
    const QString &train, const QString &startDate, const Sites &sites = currentSites());

// Cuts the decoded page into items, reads each and offers it to `store`, judged against
// `now`. Returns how many listings were added. Raises as a failed run would.
int readListings_huochepiao(QStringView page, ListingStore &store, const QDateTime &now);

// Starts the worker: fetches `url`, reads the page into `store` and posts
// WM_FINISH_SPHUOCHEPIAO or WM_FAIL_SPHUOCHEPIAO to `window`.
void ThreadSP_huochepiao(QByteArray url, platform::WindowHandle window,
    std::shared_ptr<ListingStore> store, std::shared_ptr<const platform::Clock> clock,
    FetchContext context);
