#pragma once

// What the two timetable queries share: how a typed value goes into a query address and the
// worker that fetches and reads a page.

#include "common/PageFetch.h"
#include "platform/Messages.h"

#include <QString>
#include <QStringView>
#include <any>
#include <functional>

// A typed value as it goes into a query address: the characters that would end, split or
// re-read the value ("&", "=", "#", "?", "+", "%") and the blank are percent-encoded;
// everything else stays, so that Chinese characters go as GBK bytes once the address is
// converted.
QString encodeTypedText(QStringView text);

// Starts a worker that fetches `url` (converted to GBK) on a direct connection, decodes the
// page from GBK, hands it to `readPage` and posts `finishMessage` to `window` with what
// `readPage` returned as its payload; any failure posts `failMessage` instead, without a
// payload. A run whose token has been cancelled posts nothing.
void startTimetableWorker(QString url, platform::WindowHandle window, FetchContext context,
    std::function<std::any(QStringView page)> readPage, quint32 finishMessage,
    quint32 failMessage);
