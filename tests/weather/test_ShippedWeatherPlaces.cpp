// The weather's queries on the database the program ships.

#include "tests/support/Printers.h"
#include "tests/support/ShippedDatabase.h"
#include "weather/WeatherQueries.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The county list comes back with twelve entries, the first and last checked by name and code, and
// a code with no counties gives an empty list rather than an error.
TEST(ShippedWeatherPlaces, answer_the_place_and_word_queries)
{
    ShippedDatabase shipped;
    platform::Database &db = shipped.db();

    EXPECT_EQ(weatherProvinces(db).size(), 34u);
    const std::vector<WeatherPlace> counties = weatherCounties(db, u"101050101"_s);
    ASSERT_EQ(counties.size(), 12u);
    EXPECT_EQ(counties.front(), (WeatherPlace { u"双城"_s, u"101050102"_s }));
    EXPECT_EQ(counties.back(), (WeatherPlace { u"木兰"_s, u"101050113"_s }));
    EXPECT_TRUE(weatherCounties(db, u"101010200"_s).empty());
    const std::vector<WeatherWord> words = readWeatherWords(db);
    EXPECT_EQ(words.size(), 33u);
    // The longer weather word maps to picture 5 in the shipped words table.
    EXPECT_EQ(pictureIndex(words, u"雷阵雨伴有冰雹"), 5);
}

} // namespace
