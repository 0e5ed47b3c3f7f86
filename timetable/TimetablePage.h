#pragma once

// What the two timetable queries share: how a typed value goes into a query address and the
// worker that fetches and reads a page.

#include "common/PageFetch.h"
#include "platform/Result.h"
#include "platform/Worker.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QString>
#include <QStringView>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(timetableLog)

// A typed value as it goes into a query address: the characters that would end, split or
// re-read the value ("&", "=", "#", "?", "+", "%") and the blank are percent-encoded;
// everything else stays, so that Chinese characters go as GBK bytes once the address is
// converted.
QString encodeTypedText(QStringView text);

// Fetches `url` (converted to GBK) on a direct connection and decodes the page from GBK.
QString fetchTimetablePage(const QString &url, const FetchContext &context);

// Starts a worker that fetches the page of `url` and hands it to `readPage`; its result is
// what `readPage` returned, or the reason of any failure.
template <typename T>
QFuture<platform::Result<T>> startTimetableWorker(
    QString url, FetchContext context, std::function<T(QStringView page)> readPage)
{
    return platform::runWorker([url = std::move(url), context = std::move(context),
                                   readPage = std::move(readPage)]() -> platform::Result<T> {
        try {
            return readPage(fetchTimetablePage(url, context));
        } catch (...) {
            return platform::currentFailure();
        }
    });
}
