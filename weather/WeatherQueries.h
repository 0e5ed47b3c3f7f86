#pragma once

// The weather's queries on the local database: the place lists and the table of weather
// words that chooses a day's picture. Database errors raise platform::Error.

#include <QString>
#include <QStringView>
#include <vector>

namespace platform {
class Database;
} // namespace platform

struct WeatherPlace
{
    QString name;
    QString code;

    friend bool operator==(const WeatherPlace &, const WeatherPlace &) = default;
};

// The place a query asks for until another is chosen.
inline const WeatherPlace defaultWeatherPlace { QStringLiteral("北京"),
    QStringLiteral("101010100") };

// The province-level regions, in stored order.
std::vector<WeatherPlace> weatherProvinces(platform::Database &db);
// The cities of a province (its two-digit code), in stored order.
std::vector<WeatherPlace> weatherCities(platform::Database &db, const QString &provinceCode);
// The counties of a city (its nine-digit code), in stored order.
std::vector<WeatherPlace> weatherCounties(platform::Database &db, const QString &cityCode);

// One row of the weather words: a word of the service and its picture number as stored.
struct WeatherWord
{
    QString code;
    QString name;
};

inline constexpr int weatherPictureCount = 16;

// The weather words in stored order.
std::vector<WeatherWord> readWeatherWords(platform::Database &db);

// The picture of a weather text: the number of the first word that begins the text; 0
// when none does, or when that number is not one of the pictures 0 to 15.
int pictureIndex(const std::vector<WeatherWord> &words, QStringView weatherText);
