/*
 * Turns a place code into a forecast address, reads the forecast JSON into days, and runs the
 * fetch on a worker. Create copies its arguments into a TWeatherThread that is moved into the
 * worker; Execute calls getWeatherInfo, which fetches and reads the document, appends the days to
 * the shared list under its lock, and then posts WM_FINISH or WM_FAIL to the window. Days are
 * appended even when the reading fails.
 */
#include "windows/weatherThread.h"

#include "foundation/Define.h"
#include "platform/Worker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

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
        // Whole numbers below 1e15 print as integers, where the qint64 cast is exact, e.g. 25.0
        // gives "25"; others print in shortest form, e.g. 2.5 gives "2.5".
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
    return fromGbk(toGbk(text));
}

} // namespace

WeatherReading readWeatherInfo(const QString &document)
{
    WeatherReading reading;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return reading;
    const QJsonObject top = json.object();
    const auto info = top.constFind(u"weatherinfo"_s);
    if (info == top.constEnd())
        return reading;
    // A "weatherinfo" that is not an object counts as done, with no days.
    if (!info->isObject()) {
        reading.finished = true;
        return reading;
    }
    const QJsonObject days = info->toObject();
    // Reads temp1..temp6, weather1..weather6 and wind1..wind6; the first day missing any member
    // stops the reading unfinished, e.g. weather4 missing leaves three days and finished false.
    for (int i = 1; i <= weatherDays; ++i) {
        const QString n = QString::number(i);
        const auto temp = days.constFind(u"temp"_s + n);
        const auto weather = days.constFind(u"weather"_s + n);
        const auto wind = days.constFind(u"wind"_s + n);
        if (temp == days.constEnd() || weather == days.constEnd() || wind == days.constEnd())
            return reading;
        // Only the weather text goes through the code page; the temperature and the wind stay as
        // read.
        reading.days.push_back(
            TInfo { throughCodePage(valueText(*weather)), valueText(*temp), valueText(*wind) });
    }
    reading.finished = true;
    return reading;
}

std::optional<QString> weatherUrl(const Sites &sites, const QString &areaCode)
{
    if (areaCode.isEmpty())
        return std::nullopt;
    // Only ASCII digits pass, e.g. "101010100" gives sites.weather + "/data/101010100.html".
    for (const QChar c : areaCode) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return sites.weather + u"/data/"_s + areaCode + u".html"_s;
}

void TWeatherThread::Create(QString _areaCode, std::shared_ptr<WeatherList> _list,
    platform::WindowHandle AHandle, FetchContext context, FetchLimits limits, Sites sites)
{
    TWeatherThread thread;
    thread.areaCode = std::move(_areaCode);
    thread.infoList = std::move(_list);
    thread.FHandle = AHandle;
    thread.m_context = std::move(context);
    thread.m_limits = limits;
    thread.m_sites = std::move(sites);
    // The worker owns its own copy of the thread object.
    platform::startWorker([thread = std::move(thread)]() mutable { thread.Execute(); });
}

void TWeatherThread::Execute()
{
    getWeatherInfo();
}

void TWeatherThread::getWeatherInfo()
{
    bool finished = false;
    try {
        // With no address, finished stays false and WM_FAIL is posted without any fetch.
        const std::optional<QString> url = weatherUrl(m_sites, areaCode);
        if (url) {
            const WeatherReading reading
                = readWeatherInfo(getHtml(*url, {}, true, m_context, m_limits));
            infoList->withLock([&](WeatherList::Items &items) {
                for (const TInfo &day : reading.days)
                    items.push_back(std::make_unique<TInfo>(day));
            });
            finished = reading.finished;
        }
    } catch (...) {
        finished = false;
    }
    platform::postMessage(FHandle, finished ? WM_FINISH : WM_FAIL, 0, 1);
}
