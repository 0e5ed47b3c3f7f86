/*
 * Fetches one place's forecast document on the worker pool and reads up to six days from its JSON.
 * The address is built only from an all-digit place code. readForecastDocument separates a
 * finished reading from a broken one, and the worker turns every failure, thrown or read, into a
 * platform::Failure.
 */
#include "weather/ForecastQuery.h"

#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/Sites.h"
#include "platform/Worker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(weatherLog, "ambrolin.weather")

namespace {

// A member's value as text: strings as they are, numbers in decimal, null as the empty
// text; an object or an array holds no text.
QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers print without a fraction, so 25.0 gives "25" while 2.5 gives "2.5". The
        // 1e15 bound keeps the qint64 cast exact.
        if (std::trunc(number) == number && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return {};
    }
}

// Characters the system code page lacks become question marks.
QString throughCodePage(const QString &text)
{
    // A round trip through toGbk and fromGbk.
    return fromGbk(toGbk(text));
}

} // namespace

ForecastReading readForecastDocument(const QString &document)
{
    ForecastReading reading;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document.toUtf8(), &error);
    // Unparsable text or a non-object root returns the empty, unfinished reading.
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return reading;
    const QJsonObject top = json.object();
    const auto info = top.constFind(u"weatherinfo"_s);
    if (info == top.constEnd())
        return reading;
    // A present but non-object "weatherinfo" counts as finished with no days.
    if (!info->isObject()) {
        reading.finished = true;
        return reading;
    }
    const QJsonObject days = info->toObject();
    // Day i is read from the members temp<i>, weather<i> and wind<i>, for i from 1 to 6. The first
    // day missing any of the three stops the reading unfinished, keeping the days already read.
    for (int i = 1; i <= forecastDocumentDays; ++i) {
        const QString n = QString::number(i);
        const auto temp = days.constFind(u"temp"_s + n);
        const auto weather = days.constFind(u"weather"_s + n);
        const auto wind = days.constFind(u"wind"_s + n);
        if (temp == days.constEnd() || weather == days.constEnd() || wind == days.constEnd())
            return reading;
        reading.days.push_back(ForecastDay {
            throughCodePage(valueText(*weather)), valueText(*temp), valueText(*wind) });
    }
    reading.finished = true;
    return reading;
}

std::optional<QString> forecastUrl(const Sites &sites, const QString &placeCode)
{
    if (placeCode.isEmpty())
        return std::nullopt;
    // Each character must lie between '0' and '9', so "101010100" passes, while "10a" or "1 0"
    // gives no address.
    for (const QChar c : placeCode) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return sites.weather + u"/data/"_s + placeCode + u".html"_s;
}

QFuture<ForecastResult> startForecastQuery(
    QString placeCode, FetchContext context, FetchLimits limits, Sites sites)
{
    // The lambda owns moved copies of its inputs because it runs on another thread after this call
    // returns.
    return platform::runWorker([placeCode = std::move(placeCode), context = std::move(context),
                                   limits, sites = std::move(sites)]() -> ForecastResult {
        const std::optional<QString> url = forecastUrl(sites, placeCode);
        if (!url)
            return platform::Failure { u"'%1' is no place code"_s.arg(placeCode) };
        try {
            ForecastReading reading
                = readForecastDocument(fetchPageText(*url, PageEncoding::Utf8, context, limits));
            // An unfinished reading fails even when some days were read. A finished one may return
            // an empty list.
            if (!reading.finished)
                return platform::Failure { u"The forecast document does not read"_s };
            return std::move(reading.days);
        } catch (...) {
            // Any exception from the fetch or the reading becomes the result's failure instead of
            // leaving the worker.
            return platform::currentFailure();
        }
    });
}
