// The weather's queries on the database the program ships.

#include "common/DataFiles.h"
#include "platform/Database.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/Printers.h"
#include "weather/WeatherQueries.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ShippedWeatherPlaces, answer_the_place_and_word_queries)
{
    QTemporaryDir dir;
    QStringList stations;
    registerProgramResources();
    unpackDataFiles(dir.path() + u'/', stations);
    registerEmbeddedResources({});
    platform::Database db(dir.filePath(u"Merovant.db"_s), platform::Database::Mode::ReadOnly);

    EXPECT_EQ(weatherProvinces(db).size(), 34u);
    const std::vector<WeatherPlace> counties = weatherCounties(db, u"101050101"_s);
    ASSERT_EQ(counties.size(), 12u);
    EXPECT_EQ(counties.front(), (WeatherPlace { u"双城"_s, u"101050102"_s }));
    EXPECT_EQ(counties.back(), (WeatherPlace { u"木兰"_s, u"101050113"_s }));
    EXPECT_TRUE(weatherCounties(db, u"101010200"_s).empty());
    const std::vector<WeatherWord> words = readWeatherWords(db);
    EXPECT_EQ(words.size(), 33u);
    EXPECT_EQ(pictureIndex(words, u"雷阵雨伴有冰雹"), 5);
}

} // namespace
