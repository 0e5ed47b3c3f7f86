#include "timetable/TimetablePage.h"

#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/UrlEncoding.h"
#include "platform/Cancel.h"
#include "platform/Worker.h"

using namespace Qt::StringLiterals;

QString encodeTypedText(QStringView text)
{
    return percentEncodeChars(text, "&=#?+% "_L1);
}

void startTimetableWorker(QString url, platform::WindowHandle window, FetchContext context,
    std::function<std::any(QStringView page)> readPage, quint32 finishMessage,
    quint32 failMessage)
{
    platform::startWorker([url = std::move(url), window, context = std::move(context),
                              readPage = std::move(readPage), finishMessage, failMessage] {
        quint32 message = failMessage;
        std::any payload;
        try {
            const QString page = fromGbk(fetchPageBytes(toGbk(url), context));
            payload = readPage(page);
            message = finishMessage;
        } catch (...) {
            // Every failure ends the run the same way; its text is not passed on.
        }
        if (context.cancel && context.cancel->cancelled())
            return;
        if (payload.has_value())
            platform::postMessage(window, message, std::move(payload));
        else
            platform::postMessage(window, message);
    });
}
