/*
 * Queries the local database for the three levels of weather places and for the word table. It
 * also picks a day's picture number from that table. Places come back as name and code pairs in
 * rowid order. Cities and counties are chosen by flag and code prefix.
 */
#include "weather/WeatherQueries.h"

#include "platform/Database.h"

using namespace Qt::StringLiterals;

namespace {

std::vector<WeatherPlace> places(platform::Statement statement)
{
    std::vector<WeatherPlace> out;
    // Column 0 becomes the name and column 1 the code, which is the column order of every place
    // query here.
    while (statement.step())
        out.push_back({ statement.columnText(0), statement.columnText(1) });
    return out;
}

std::vector<WeatherPlace> placesUnder(
    platform::Database &db, QStringView flag, const QString &prefix)
{
    // The prefix is bound as a parameter and the LIKE adds the trailing %, so the prefix "10101"
    // matches codes such as "101010100".
    platform::Statement statement = db.prepare(u"select name, code from T_weather where flag='"_s
        + flag + u"' and code like ?1 || '%' order by rowid"_s);
    statement.bindText(1, prefix);
    return places(std::move(statement));
}

} // namespace

std::vector<WeatherPlace> weatherProvinces(platform::Database &db)
{
    return places(db.prepare(u"select name, code from T_weather where flag='1' order by rowid"_s));
}

std::vector<WeatherPlace> weatherCities(platform::Database &db, const QString &provinceCode)
{
    // The province code follows "101", so province "01" selects the flag-2 rows whose codes start
    // with "10101".
    return placesUnder(db, u"2", u"101"_s + provinceCode);
}

std::vector<WeatherPlace> weatherCounties(platform::Database &db, const QString &cityCode)
{
    // The first seven digits of the city code form the prefix, so city "101010100" selects the
    // flag-3 rows starting with "1010101".
    return placesUnder(db, u"3", cityCode.left(7));
}

std::vector<WeatherWord> readWeatherWords(platform::Database &db)
{
    platform::Statement statement
        = db.prepare(u"select code, name from T_weatherConfig order by rowid"_s);
    std::vector<WeatherWord> out;
    while (statement.step())
        out.push_back({ statement.columnText(0), statement.columnText(1) });
    return out;
}

int pictureIndex(const std::vector<WeatherWord> &words, QStringView weatherText)
{
    for (const WeatherWord &word : words) {
        // The first word, in stored order, that begins the text wins, so a longer word must be
        // stored before a shorter word that prefixes it.
        if (!weatherText.startsWith(word.name))
            continue;
        bool ok = false;
        const int index = word.code.toInt(&ok);
        return ok && index >= 0 && index < weatherPictureCount ? index : 0;
    }
    return 0;
}
