// Reading forecast documents, the forecast's address, the pictures and the day labels.

#include "common/Sites.h"
#include "platform/Database.h"
#include "tests/support/Printers.h"
#include "tests/weather/WeatherTestDatabase.h"
#include "weather/ForecastDayLabels.h"
#include "weather/ForecastQuery.h"
#include "weather/WeatherQueries.h"
#include "weather/ui/WeatherPictures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A document with six complete days; `extra` is put in front of the day members, `info`
// replaces them, and the member named `skip` is left out.
QString documentWith(const QString &extra, const QString &info = {}, const QString &skip = {})
{
    // Day members are added day by day as temp, weather and wind, valued n℃, 晴n and 微风n; skip
    // names one member, for example weather3, and only that one is left out.
    QStringList members;
    if (!extra.isEmpty())
        members.append(extra);
    for (int i = 1; i <= 6; ++i) {
        const QString n = QString::number(i);
        const std::pair<QString, QString> day[] = { { u"temp"_s, n + u"℃"_s },
            { u"weather"_s, u"晴"_s + n }, { u"wind"_s, u"微风"_s + n } };
        for (const auto &[key, value] : day) {
            if (key + n != skip)
                members.append(u"\"%1\":\"%2\""_s.arg(key + n, value));
        }
    }
    // A non-empty info replaces every member, extra included.
    return u"{\"weatherinfo\":{"_s + (info.isEmpty() ? members.join(u',') : info) + u"}}"_s;
}

QString withoutMember(const QString &member)
{
    return documentWith({}, {}, member);
}

// Reading stops at the first missing member and keeps the days before it: without wind6 five days
// remain, without weather3 two, without temp1 none.
TEST(ReadForecastDocument, documents_give_their_days_or_fail_as_the_window_expects)
{
    // A weatherinfo that is no object counts as finished with no days, an empty object as
    // unfinished; mid(1) drops the document's own opening brace so x joins the top-level object.
    const struct
    {
        const char *name;
        QString document;
        bool finished;
        int days;
    } cases[] = {
        { "six complete days", documentWith({}), true, 6 },
        { "other members are ignored", documentWith(u"\"city\":\"北京\",\"index\":3"_s), true, 6 },
        { "extra top-level members", u"{\"x\":1,"_s + documentWith({}).mid(1), true, 6 },
        { "html, not json", u"<html><body>404</body></html>"_s, false, 0 },
        { "empty text (a body that is not UTF-8)", QString(), false, 0 },
        { "truncated json", documentWith({}).chopped(3), false, 0 },
        { "a json array", u"[{\"weatherinfo\":{}}]"_s, false, 0 },
        { "a json text", u"\"weatherinfo\""_s, false, 0 },
        { "no weatherinfo", u"{\"weather\":{}}"_s, false, 0 },
        { "weatherinfo is a text", u"{\"weatherinfo\":\"晴\"}"_s, true, 0 },
        { "weatherinfo is null", u"{\"weatherinfo\":null}"_s, true, 0 },
        { "weatherinfo is an array", u"{\"weatherinfo\":[1,2]}"_s, true, 0 },
        { "weatherinfo is empty", u"{\"weatherinfo\":{}}"_s, false, 0 },
        { "the wind of day 6 is missing", withoutMember(u"wind6"_s), false, 5 },
        { "the weather of day 3 is missing", withoutMember(u"weather3"_s), false, 2 },
        { "the temperature of day 1 is missing", withoutMember(u"temp1"_s), false, 0 },
    };
    for (const auto &c : cases) {
        const ForecastReading reading = readForecastDocument(c.document);
        EXPECT_EQ(reading.finished, c.finished) << c.name;
        EXPECT_EQ(int(reading.days.size()), c.days) << c.name;
    }
}

TEST(ReadForecastDocument, days_hold_weather_temperature_and_wind_in_day_order)
{
    const ForecastReading reading = readForecastDocument(documentWith({}));
    ASSERT_EQ(reading.days.size(), 6u);
    EXPECT_EQ(reading.days.at(0), (ForecastDay { u"晴1"_s, u"1℃"_s, u"微风1"_s }));
    EXPECT_EQ(reading.days.at(5), (ForecastDay { u"晴6"_s, u"6℃"_s, u"微风6"_s }));
}

TEST(ReadForecastDocument, numbers_nulls_and_other_values_read_as_text)
{
    // Day members of other JSON types: numbers and booleans become their text, 1e3 becoming 1000,
    // while null, objects and arrays become empty text.
    const ForecastReading reading = readForecastDocument(documentWith({},
        u"\"temp1\":25,\"weather1\":null,\"wind1\":true,"
        u"\"temp2\":-3.5,\"weather2\":7,\"wind2\":false,"
        u"\"temp3\":null,\"weather3\":{\"a\":1},\"wind3\":[1],"
        u"\"temp4\":1e3,\"weather4\":\"\",\"wind4\":0,"
        u"\"temp5\":\"a\",\"weather5\":\"b\",\"wind5\":\"c\","
        u"\"temp6\":\"\",\"weather6\":\"\",\"wind6\":\"\""_s));
    ASSERT_TRUE(reading.finished);
    ASSERT_EQ(reading.days.size(), 6u);
    EXPECT_EQ(reading.days.at(0), (ForecastDay { QString(), u"25"_s, u"true"_s }));
    EXPECT_EQ(reading.days.at(1), (ForecastDay { u"7"_s, u"-3.5"_s, u"false"_s }));
    EXPECT_EQ(reading.days.at(2), (ForecastDay { QString(), QString(), QString() }));
    EXPECT_EQ(reading.days.at(3), (ForecastDay { QString(), u"1000"_s, u"0"_s }));
}

TEST(ReadForecastDocument, the_weather_text_passes_the_code_page_the_others_stay_as_received)
{
    // Only the weather passes the code page: its Hangul turns into ? while 晴 and € stay, and
    // temperature and wind keep the Hangul as received.
    const ForecastReading reading = readForecastDocument(documentWith({},
        u"\"temp1\":\"한\",\"weather1\":\"晴한€\",\"wind1\":\"한\","
        u"\"temp2\":\"\",\"weather2\":\"\",\"wind2\":\"\","
        u"\"temp3\":\"\",\"weather3\":\"\",\"wind3\":\"\","
        u"\"temp4\":\"\",\"weather4\":\"\",\"wind4\":\"\","
        u"\"temp5\":\"\",\"weather5\":\"\",\"wind5\":\"\","
        u"\"temp6\":\"\",\"weather6\":\"\",\"wind6\":\"\""_s));
    ASSERT_EQ(reading.days.size(), 6u);
    EXPECT_EQ(reading.days.at(0), (ForecastDay { u"晴?€"_s, u"한"_s, u"한"_s }));
}

TEST(ForecastUrl, only_an_all_digit_code_goes_into_the_address)
{
    Sites sites;
    sites.weather = u"http://weather.example"_s;
    // Only a code of ASCII digits gives an address; empty, letters, path parts, a space, a query,
    // full-width digits and a sign all give no address.
    EXPECT_EQ(forecastUrl(sites, u"101010100"_s), u"http://weather.example/data/101010100.html"_s);
    for (const QString &code : { QString(), u"10101010a"_s, u"../101010100"_s, u"1010 10100"_s,
             u"101010100?x=1"_s, u"１０１０１０１００"_s, u"-1"_s })
        EXPECT_EQ(forecastUrl(sites, code), std::nullopt) << code.toStdString();
}

TEST(PictureIndex, the_first_word_that_begins_the_text_chooses_the_picture)
{
    QTemporaryDir dir;
    writeWeatherDatabase(dir.filePath(u"w.db"_s));
    platform::Database db(dir.filePath(u"w.db"_s), platform::Database::Mode::ReadOnly);
    // The 33 words come from the test database in table order.
    const std::vector<WeatherWord> words = readWeatherWords(db);
    ASSERT_EQ(words.size(), 33u);
    const struct
    {
        QString text;
        int picture;
    } cases[] = {
        { u"晴"_s, 1 },
        { u"晴转多云"_s, 1 },
        { u"多云转晴"_s, 2 },
        { u"雷阵雨"_s, 5 },
        { u"雷阵雨伴有冰雹"_s, 5 },
        { u"雷雨"_s, 8 },
        { u"小雨"_s, 6 },
        { u"小雨转中雨"_s, 6 },
        { u"大雨"_s, 7 },
        { u"暴雨"_s, 11 },
        { u"中雪"_s, 10 },
        { u"沙尘暴"_s, 15 },
        { u"强沙尘暴"_s, 15 },
        { u"冰雹"_s, 0 },
        { u" 晴"_s, 0 },
        { QString(), 0 },
    };
    // The text takes the picture of the first word in table order that it begins with: 晴转多云 begins
    // with 晴, so 1; 雷阵雨伴有冰雹 meets 雷阵雨 first, so 5. A word found only inside the text, as 冰雹, or a
    // leading space gives 0.
    for (const auto &c : cases)
        EXPECT_EQ(pictureIndex(words, c.text), c.picture) << c.text.toStdString();
}

TEST(PictureIndex, a_stored_number_outside_the_sixteen_pictures_gives_picture_0)
{
    // Pictures are stored as text: 16, -1 and a non-number fall outside and give 0, while 15 is
    // kept.
    const std::vector<WeatherWord> words { { u"16"_s, u"a"_s }, { u"-1"_s, u"b"_s },
        { u"x"_s, u"c"_s }, { u"15"_s, u"d"_s }, { u"0"_s, u"e"_s } };
    EXPECT_EQ(pictureIndex(words, u"a"), 0);
    EXPECT_EQ(pictureIndex(words, u"b"), 0);
    EXPECT_EQ(pictureIndex(words, u"c"), 0);
    EXPECT_EQ(pictureIndex(words, u"d"), 15);
    EXPECT_EQ(pictureIndex(words, u"e"), 0);
}

TEST(WeatherPictures, sixteen_distinct_pictures_and_picture_0_outside_them)
{
    QList<QImage> pictures;
    // Each picture is 175 by 120 and differs from every one before it.
    for (int i = 0; i < weatherPictureCount; ++i) {
        const QImage image = weatherPicture(i);
        EXPECT_EQ(image.size(), QSize(175, 120));
        EXPECT_FALSE(pictures.contains(image)) << "picture " << i;
        pictures.append(image);
    }
    // Indexes just outside the range, -1 and 16, give picture 0.
    EXPECT_EQ(weatherPicture(-1), pictures.at(0));
    EXPECT_EQ(weatherPicture(16), pictures.at(0));
}

TEST(ForecastDayLabels, a_saturday_starts_with_today_saturday_and_tomorrow_sunday)
{
    const QDateTime saturday(QDate(2011, 8, 20), QTime(23, 30));
    // Five labels: the first three name today, tomorrow and the day after with their weekday,
    // later ones give month, day and weekday; a time late in the evening still counts as that day.
    EXPECT_EQ(forecastDayLabels(saturday),
        (QStringList { u"今天 周六"_s, u"明天 周日"_s, u"后天 周一"_s, u"08月23日 周二"_s,
            u"08月24日 周三"_s }));
    const QDateTime newYearsEve(QDate(2011, 12, 29), QTime(8, 0));
    // Past a year's end the fourth and fifth labels carry over into January.
    EXPECT_EQ(forecastDayLabels(newYearsEve).mid(3),
        (QStringList { u"01月01日 周日"_s, u"01月02日 周一"_s }));
}

} // namespace
