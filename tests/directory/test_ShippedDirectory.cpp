// The phone directory's queries on the database the program ships.

#include "common/DataFiles.h"
#include "directory/PhoneDirectoryQueries.h"
#include "platform/Database.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/Printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ShippedDatabase, answers_the_directory_queries)
{
    QTemporaryDir dir;
    QStringList stations;
    registerProgramResources();
    unpackDataFiles(dir.path() + u'/', stations);
    registerEmbeddedResources({});
    platform::Database db(dir.filePath(u"Merovant.db"_s), platform::Database::Mode::ReadOnly);

    EXPECT_EQ(provinceNames(db).size(), 32);
    EXPECT_EQ(cityNames(db, u"11"_s).size(), 16); // Beijing's districts of 2023
    EXPECT_EQ(countAgencies(db, {}), 0);
    const QStringList bureaus = bureauNames(db);
    EXPECT_EQ(bureaus.size(), 18);
    EXPECT_TRUE(bureaus.contains(u"北京局"_s));
    EXPECT_GT(countStations(db, { u"广州"_s, std::nullopt }), 0);
}

} // namespace
