// The weather service: one forecast document per place code, "/data/<code>.html".

#include "tests/support/FixtureSites.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <array>

using namespace Qt::StringLiterals;

namespace fixture {

namespace {

// One day's weather, temperature range and wind text.
struct Day
{
    QString weather;
    QString temp;
    QString wind;
};

// The code is both the served file's name and the document's cityid; each place has exactly six
// days.
struct Forecast
{
    QString code;
    QString city;
    std::array<Day, 6> days;
};

// Produces compact JSON whose single key "weatherinfo" holds city, cityid, a fixed date_y and
// three keys per day numbered from 1. For example, days[0] gives temp1, weather1 and wind1, and
// the last day gives temp6. QJsonObject keeps its keys sorted, so insertion order does not matter.
std::string document(const Forecast &f)
{
    QJsonObject info {
        { u"city"_s, f.city },
        { u"cityid"_s, f.code },
        { u"date_y"_s, u"2011年8月19日"_s },
    };
    for (size_t i = 0; i < f.days.size(); ++i) {
        const QString n = QString::number(i + 1);
        info.insert(u"temp"_s + n, f.days[i].temp);
        info.insert(u"weather"_s + n, f.days[i].weather);
        info.insert(u"wind"_s + n, f.days[i].wind);
    }
    const QJsonObject top { { u"weatherinfo"_s, info } };
    return QJsonDocument(top).toJson(QJsonDocument::Compact).toStdString();
}

// Five places, built once in a function-local static and returned by reference.
const std::array<Forecast, 5> &forecasts()
{
    static const std::array<Forecast, 5> all { {
        { u"101010100"_s, u"北京"_s,
            { { { u"晴"_s, u"33℃~22℃"_s, u"微风"_s },
                { u"多云转晴"_s, u"32℃~21℃"_s, u"北风3-4级"_s },
                { u"雷阵雨"_s, u"29℃~20℃"_s, u"微风"_s },
                { u"小雨转中雨"_s, u"25℃~19℃"_s, u"东南风3-4级"_s },
                { u"阴"_s, u"27℃~18℃"_s, u"微风"_s }, { u"晴"_s, u"30℃~19℃"_s, u"微风"_s } } } },
        { u"101020100"_s, u"上海"_s,
            { { { u"阵雨"_s, u"31℃~26℃"_s, u"东风3-4级"_s },
                { u"大雨"_s, u"28℃~25℃"_s, u"东风4-5级"_s },
                { u"暴雨"_s, u"27℃~24℃"_s, u"东北风5-6级"_s },
                { u"雷雨"_s, u"29℃~25℃"_s, u"东风3-4级"_s },
                { u"多云"_s, u"32℃~26℃"_s, u"南风3-4级"_s },
                { u"多云"_s, u"33℃~27℃"_s, u"南风3-4级"_s } } } },
        { u"101050101"_s, u"哈尔滨"_s,
            { { { u"小雪"_s, u"-5℃~-15℃"_s, u"西北风3-4级"_s },
                { u"中雪"_s, u"-8℃~-18℃"_s, u"西北风4-5级"_s },
                { u"雨夹雪"_s, u"-2℃~-9℃"_s, u"西风3-4级"_s },
                { u"冻雨"_s, u"-1℃~-7℃"_s, u"微风"_s },
                { u"大雪"_s, u"-10℃~-21℃"_s, u"北风5-6级"_s },
                { u"晴"_s, u"-12℃~-23℃"_s, u"微风"_s } } } },
        { u"101130101"_s, u"乌鲁木齐"_s,
            { { { u"浮尘"_s, u"30℃~17℃"_s, u"西北风4-5级"_s },
                { u"扬沙"_s, u"28℃~16℃"_s, u"西北风5-6级"_s },
                { u"沙尘暴"_s, u"25℃~14℃"_s, u"西北风6-7级"_s },
                { u"雾"_s, u"22℃~12℃"_s, u"微风"_s }, { u"冰雹"_s, u"24℃~13℃"_s, u"微风"_s },
                { u"晴"_s, u"27℃~15℃"_s, u"微风"_s } } } },
        { u"101280101"_s, u"广州"_s,
            { { { u"雷阵雨伴有冰雹"_s, u"33℃~26℃"_s, u"微风"_s },
                { u"雷阵雨"_s, u"32℃~26℃"_s, u"微风"_s },
                { u"中雨"_s, u"30℃~25℃"_s, u"南风3-4级"_s }, { u"多云"_s, u"34℃~27℃"_s, u"微风"_s },
                { u"晴"_s, u"35℃~27℃"_s, u"微风"_s }, { u"晴"_s, u"35℃~28℃"_s, u"微风"_s } } } },
    } };
    return all;
}

} // namespace

// One route per place, for example code 101010100 gives weatherPrefix + "/data/101010100.html".
// toJson writes UTF-8, matching the charset in the content type.
void registerWeatherSite(RouteTable &routes)
{
    for (const Forecast &f : forecasts())
        routes.add(weatherPrefix + "/data/" + f.code.toStdString() + ".html",
            page(document(f), "text/html; charset=utf-8"));
}

} // namespace fixture
