#include "timetable/TimetablePage.h"

#include "platform/Cancel.h"
#include "platform/Worker.h"

#include <QTableWidget>

using namespace Qt::StringLiterals;

QString encodeTypedText(QStringView text)
{
    return percentEncodeChars(text, "&=#?+% "_L1);
}

void startTimetableWorker(QString url, platform::WindowHandle window, FetchContext context,
    std::function<void(QStringView page)> readPage, quint32 finishMessage, quint32 failMessage)
{
    platform::startWorker([url = std::move(url), window, context = std::move(context),
                              readPage = std::move(readPage), finishMessage, failMessage] {
        quint32 message = failMessage;
        try {
            const QString page = fromGbk(getUrlContent(toGbk(url), context));
            readPage(page);
            message = finishMessage;
        } catch (...) {
            // Every failure ends the run the same way; its text is not passed on.
        }
        if (!(context.cancel && context.cancel->cancelled()))
            platform::postMessage(window, message);
    });
}

void setGridText(QTableWidget *grid, int row, int column, const QString &text)
{
    if (QTableWidgetItem *cell = grid->item(row, column))
        cell->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}
