#pragma once

// The connectivity test of the network settings: fetches the search portal's home page
// through the proxy in question with a client of its own, and tells its window whether
// the page came.

#include "foundation/UnitFunction.h"
#include "platform/Messages.h"

#include <QByteArrayView>
#include <QString>
#include <chrono>

namespace GetHtmlThread {

inline constexpr std::chrono::milliseconds testReadTimeout { 5000 };

// Whether the page carries the portal's name, "百度", read as GBK or as UTF-8.
bool pageHasPortalWord(QByteArrayView body);

// Fetches `url` through the proxy of `context` (or the one in force) and reports whether
// the page carries the portal's name. Every failure (a bad port, which sends nothing, a
// refused connection, a time-out, an error status) gives false; never raises.
bool testConnect(const QString &url, const FetchContext &context,
    std::chrono::milliseconds readTimeout = testReadTimeout);

// The test on a worker of its own: posts WM_FINISH (passed) or WM_FAIL (failed), each
// with lParam 1, to `handle`.
class TTestThread
{
public:
    static void start(QString url, platform::WindowHandle handle, FetchContext context,
        std::chrono::milliseconds readTimeout = testReadTimeout);
};

} // namespace GetHtmlThread
