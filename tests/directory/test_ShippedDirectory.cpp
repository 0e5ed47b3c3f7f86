// The phone directory's queries on the database the program ships.

#include "directory/PhoneDirectoryQueries.h"
#include "tests/support/Printers.h"
#include "tests/support/ShippedDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ShippedDatabase, answers_the_directory_queries)
{
    ShippedDatabase shipped;
    platform::Database &db = shipped.db();

    EXPECT_EQ(provinceNames(db).size(), 32);
    EXPECT_EQ(cityNames(db, u"11"_s).size(), 16); // Beijing's districts of 2023
    EXPECT_EQ(countAgencies(db, {}), 0);
    const QStringList bureaus = bureauNames(db);
    EXPECT_EQ(bureaus.size(), 18);
    EXPECT_TRUE(bureaus.contains(u"北京局"_s));
    EXPECT_GT(countStations(db, { u"广州"_s, std::nullopt }), 0);
}

} // namespace
