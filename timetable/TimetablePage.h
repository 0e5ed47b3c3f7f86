#pragma once

// What the two timetable queries share: how a typed value goes into a query address, how a
// page is cut into its rows, and the worker that fetches and reads a page.

#include "common/PageFetch.h"
#include "platform/Messages.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <any>
#include <functional>

// A typed value as it goes into a query address: the characters that would end, split or
// re-read the value ("&", "=", "#", "?", "+", "%") and the blank are percent-encoded;
// everything else stays, so that Chinese characters go as GBK bytes once the address is
// converted.
QString encodeTypedText(QStringView text);

// Calls `readRow` with the text of each row of `page`, in page order. A row's text begins one
// character after its row marker and ends at the next row marker (the last row runs to the
// page's end), so that a cell missing from one row is never taken from the next.
template <typename ReadRow> int forEachRow(QStringView page, QStringView marker, ReadRow &&readRow)
{
    int rows = 0;
    qsizetype at = page.indexOf(marker);
    while (at >= 0) {
        const qsizetype next = page.indexOf(marker, at + marker.size());
        const qsizetype begin = std::min(at + marker.size() + 1, page.size());
        const qsizetype end = next < 0 ? page.size() : std::max(next, begin);
        readRow(page.sliced(begin, end - begin));
        ++rows;
        at = next;
    }
    return rows;
}

// Starts a worker that fetches `url` (converted to GBK) on a direct connection, decodes the
// page from GBK, hands it to `readPage` and posts `finishMessage` to `window` with what
// `readPage` returned as its payload; any failure posts `failMessage` instead, without a
// payload. A run whose token has been cancelled posts nothing.
void startTimetableWorker(QString url, platform::WindowHandle window, FetchContext context,
    std::function<std::any(QStringView page)> readPage, quint32 finishMessage,
    quint32 failMessage);
