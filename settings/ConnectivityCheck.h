#pragma once

// The connectivity check of the network settings: fetches the search portal's home page
// through the proxy in question with a client of its own, and tells its window whether
// the page came.

#include "common/PageFetch.h"
#include "platform/Messages.h"

#include <QByteArrayView>
#include <QString>
#include <chrono>

inline constexpr std::chrono::milliseconds connectivityReadTimeout { 5000 };

// Whether the page carries the portal's name, "百度", read as GBK or as UTF-8.
bool pageHasPortalWord(QByteArrayView body);

// Fetches `url` through the proxy of `context` (or the one in force) and reports whether
// the page carries the portal's name. Every failure (a bad port, which sends nothing, a
// refused connection, a time-out, an error status) gives false; never raises.
bool checkConnectivity(const QString &url, const FetchContext &context,
    std::chrono::milliseconds readTimeout = connectivityReadTimeout);

// The check on a worker of its own: posts MsgDone (passed) or MsgFailed (failed), each
// with lParam 1, to `window`.
void startConnectivityCheck(QString url, platform::WindowHandle window, FetchContext context,
    std::chrono::milliseconds readTimeout = connectivityReadTimeout);
