#pragma once

// The connectivity check of the network settings: fetches the search portal's home page
// through the proxy in question with a client of its own, and tells its window whether
// the page came.

#include "common/PageFetch.h"
#include "platform/Result.h"

#include <QByteArrayView>
#include <QFuture>
#include <QLoggingCategory>
#include <QString>
#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(settingsLog)

// Done when the check passed.
using ConnectivityResult = platform::Result<platform::Done>;

// A shorter wait for each byte than a page fetch's; the whole check and the page's size
// are limited as a page fetch's are.
inline constexpr FetchLimits connectivityLimits { std::chrono::milliseconds(5000),
    htmlFetchLimits.overallTimeout, maxPageBytes };

// Whether the page carries the portal's name, "百度", read as GBK or as UTF-8.
bool pageHasPortalWord(QByteArrayView body);

// Fetches `url` through the proxy of `context` (or the one in force) and passes when the
// page carries the portal's name. Every failure (a bad port, which sends nothing, a refused
// connection, either time-out, an error status, a page without the name) gives its reason;
// never raises.
ConnectivityResult checkConnectivity(const QString &url, const FetchContext &context,
    const FetchLimits &limits = connectivityLimits);

// The check on the worker pool.
QFuture<ConnectivityResult> startConnectivityCheck(
    QString url, FetchContext context, FetchLimits limits = connectivityLimits);
