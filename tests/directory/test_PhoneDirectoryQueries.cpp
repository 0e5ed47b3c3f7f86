// The phone directory's queries on a small database of the test's own.

#include "directory/PhoneDirectoryQueries.h"
#include "platform/Database.h"
#include "platform/Error.h"
#include "tests/directory/DirectoryDatabase.h"
#include "tests/support/Printers.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh temporary folder and writes its own database into it. The queries then
// run against a read-only connection, so they cannot change the data.
class PhoneDirectoryQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before any query runs on a missing folder.
        ASSERT_TRUE(m_dir.isValid());
        writeDirectoryDatabase(m_dir.filePath(u"Merovant.db"_s));
        // The writer's connection is gone by this point, because writeDirectoryDatabase closes it
        // when it returns, so this read-only connection sees the finished file.
        m_db = std::make_unique<platform::Database>(
            m_dir.filePath(u"Merovant.db"_s), platform::Database::Mode::ReadOnly);
    }

    // Collects the rows that readAgencies passes, one at a time, to its callback. Each row is
    // code, name, telephone, address.
    QList<QStringList> agencies(const AgencyFilter &filter)
    {
        QList<QStringList> rows;
        readAgencies(*m_db, filter, [&](const QStringList &cells) { rows.append(cells); });
        return rows;
    }

    // Sorted: agencies with the same code come in no given order.
    QStringList agencyNames(const AgencyFilter &filter)
    {
        QStringList names;
        for (const QStringList &row : agencies(filter))
            names.append(row.at(1));
        names.sort();
        return names;
    }

    // Same collection as agencies; each station row is bureau, station, telephone, address, then
    // the two mark columns.
    QList<QStringList> stations(const StationFilter &filter)
    {
        QList<QStringList> rows;
        readStations(*m_db, filter, [&](const QStringList &cells) { rows.append(cells); });
        return rows;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<platform::Database> m_db;
};

// The areas are inserted out of code order, and the expected order follows the codes 11, 12, 16,
// 31, 44, 55. Only level-2 rows count as provinces.
TEST_F(PhoneDirectoryQueries, provinces_are_listed_in_code_order)
{
    EXPECT_EQ(provinceNames(*m_db),
        (QStringList {
            u"北京市"_s, u"天津市"_s, u"河南省"_s, u"上海市"_s, u"广东省"_s, u"重庆市"_s }));
    EXPECT_EQ(provinceCode(*m_db, u"广东省"_s), u"44000000"_s);
    EXPECT_EQ(provinceCode(*m_db, u"广州市"_s), std::nullopt); // a city, not a province
    EXPECT_EQ(provinceCode(*m_db, u"火星"_s), std::nullopt);
}

// 11 is the province prefix. Its level-3 rows are districts, which cityNames lists the way it
// lists any province's cities.
TEST_F(PhoneDirectoryQueries, a_municipality_lists_its_districts_as_cities_and_has_no_counties)
{
    EXPECT_EQ(cityNames(*m_db, u"11"_s), (QStringList { u"朝阳区"_s, u"海淀区"_s, u"延庆县"_s }));
    const auto code = cityCode(*m_db, u"11"_s, u"朝阳区"_s);
    EXPECT_EQ(code, u"11010500"_s);
    // 11010500 keeps six digits for a municipality. The shorter 4-digit form, 1101, would also
    // take in the other districts' agencies.
    EXPECT_EQ(cityPrefix(*code), u"110105"_s);
    EXPECT_TRUE(countyNames(*m_db, cityPrefix(*code)).isEmpty());
    // The prefix matches both 11010500 agencies. Their order is not fixed, so agencyNames sorts
    // them.
    EXPECT_EQ(agencyNames({ cityPrefix(*code), std::nullopt }),
        (QStringList { u"三里屯代售点"_s, u"朝阳门代售点"_s }));
}

TEST_F(PhoneDirectoryQueries, a_province_lists_its_cities_and_a_city_its_counties)
{
    EXPECT_EQ(cityNames(*m_db, u"44"_s), (QStringList { u"广州市"_s, u"深圳市"_s }));
    EXPECT_EQ(cityCode(*m_db, u"44"_s, u"深圳市"_s), u"44030000"_s);
    EXPECT_EQ(cityCode(*m_db, u"11"_s, u"深圳市"_s), std::nullopt); // not in that province
    EXPECT_EQ(countyNames(*m_db, u"4401"_s), (QStringList { u"荔湾区"_s, u"天河区"_s }));
    EXPECT_EQ(countyCode(*m_db, u"4401"_s, u"天河区"_s), u"44010600"_s);
    EXPECT_EQ(countyCode(*m_db, u"4403"_s, u"天河区"_s), std::nullopt);
}

// The prefixes of 11, 12, 31 and 55 keep six digits; every other code keeps four. Cutting an
// already cut prefix returns it unchanged.
TEST_F(PhoneDirectoryQueries, the_four_municipalities_keep_six_digits_of_a_city_code_others_four)
{
    const struct
    {
        QString code;
        QString prefix;
    } cases[] = {
        { u"11010500"_s, u"110105"_s },
        { u"12010100"_s, u"120101"_s },
        { u"31011500"_s, u"310115"_s },
        { u"55010300"_s, u"550103"_s },
        { u"44010000"_s, u"4401"_s },
        { u"16010000"_s, u"1601"_s },
        { u"66010000"_s, u"6601"_s },
        { u"51010000"_s, u"5101"_s },
        { u"110105"_s, u"110105"_s }, // cut again: unchanged
        { u"4401"_s, u"4401"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(cityPrefix(c.code), c.prefix) << c.code.toStdString();
}

TEST_F(PhoneDirectoryQueries, a_city_shows_agencies_of_its_city_and_county_codes_a_county_only_its_own)
{
    // Under 4401 there are 44010000 (1 agency), 44010300 (1) and 44010600 (8), giving 10 in total.
    EXPECT_EQ(countAgencies(*m_db, { u"4401"_s, std::nullopt }), 10);
    const QList<QStringList> county = agencies({ u"44010300"_s, std::nullopt });
    ASSERT_EQ(county.size(), 1);
    EXPECT_EQ(county.first(),
        (QStringList {
            u"44010300"_s, u"荔湾代售点"_s, u"020-81008888"_s, u"荔湾区中山八路8号"_s }));
    // Ordered by code: the city-level agency first.
    EXPECT_EQ(agencies({ u"4401"_s, std::nullopt }).first().at(1), u"广州市区代售点"_s);
}

TEST_F(PhoneDirectoryQueries, a_null_telephone_reads_as_the_empty_text)
{
    // Filtering by county and keyword together narrows the result to a single row, which has a
    // NULL tel.
    const QList<QStringList> rows = agencies({ u"44010600"_s, u"天河代售点"_s });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().at(2), QString());
    EXPECT_EQ(rows.first().at(3), u"天河区天河路9号"_s);
}

TEST_F(PhoneDirectoryQueries, no_filter_lists_every_agency_and_an_empty_prefix_every_one_with_a_code)
{
    // 19 fixed rows plus the 60 generated ones. The row with a NULL areaCode is counted only when
    // no prefix is given at all.
    const qint64 all = countAgencies(*m_db, {});
    EXPECT_EQ(all, 19 + zhongyuanAgencies);
    EXPECT_EQ(agencies({}).size(), all);
    // An empty prefix still filters: it drops only the NULL-code row, giving 78.
    EXPECT_EQ(countAgencies(*m_db, { QString(), std::nullopt }), all - 1);
}

// Each keyword must give the same names from agencyNames and the same number from countAgencies,
// so the count and the read agree.
TEST_F(PhoneDirectoryQueries, keywords_match_as_bound_like_patterns_and_never_change_the_statement)
{
    const struct
    {
        QString keyword;
        QStringList names;
    } cases[] = {
        { u"O'Brien"_s, { u"O'Brien's 票务"_s } },
        { u"'"_s, { u"O'Brien's 票务"_s } },
        { u"\"快捷\""_s, { u"\"快捷\"票务"_s } },
        { u"' or 1=1 --"_s, {} },
        { u"\"; drop table T_tel_daiShouDian; --"_s, {} },
        // "%" stands for any run of characters, "_" for any one character.
        { u"100%代"_s, { u"百分百100%代售"_s } },
        { u"分百100%"_s, { u"百分百100%代售"_s } },
        { u"分之100_"_s, { u"百分之1000票务"_s } },
        { u"A_B"_s, { u"A_B代售"_s, u"AxB代售"_s } },
        // ASCII letters match in either case.
        { u"abc tickets"_s, { u"ABC Tickets"_s } },
        { u"aBc TiCkEtS"_s, { u"ABC Tickets"_s } },
        // Address and telephone count too.
        { u"体育西路"_s, { u"O'Brien's 票务"_s } },
        { u"0755"_s, { u"福田代售点"_s } },
        // A NUL is part of the keyword: no text holds one, and nothing is cut at it.
        { u"\0"_s, {} },
        { u"天河区\0林和"_s, {} },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(agencyNames({ std::nullopt, c.keyword }), c.names) << c.keyword.toStdString();
        EXPECT_EQ(countAgencies(*m_db, { std::nullopt, c.keyword }), c.names.size())
            << c.keyword.toStdString();
    }
    // This recount proves that the drop-table keyword above ran only as text.
    EXPECT_EQ(countAgencies(*m_db, {}), 19 + zhongyuanAgencies); // nothing was dropped
}

// The row filed under 广州 is found only while no area prefix is set. Under 4401 its code does not
// match the prefix, so it is skipped even though the keyword matches.
TEST_F(PhoneDirectoryQueries, a_keyword_with_no_area_also_finds_agencies_filed_under_a_place_name)
{
    EXPECT_EQ(
        agencyNames({ std::nullopt, u"火车站广场"_s }), QStringList { u"火车站广场代售点"_s });
    EXPECT_TRUE(agencyNames({ u"4401"_s, u"火车站广场"_s }).isEmpty());
    EXPECT_EQ(agencyNames({ u"4401"_s, u"荔湾"_s }), QStringList { u"荔湾代售点"_s });
}

// 60 rows, more than a grid's 50, must all come back. The set check makes sure no row is read
// twice in place of another.
TEST_F(PhoneDirectoryQueries, more_than_fifty_agencies_are_all_read)
{
    EXPECT_EQ(countAgencies(*m_db, { u"1601"_s, std::nullopt }), zhongyuanAgencies);
    const QStringList names = agencyNames({ u"1601"_s, std::nullopt });
    EXPECT_EQ(names.size(), zhongyuanAgencies);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), zhongyuanAgencies);
}

TEST_F(PhoneDirectoryQueries, bureaus_come_in_table_order_with_their_display_names)
{
    // The list follows the order in the table: 哈尔滨 rows come first although 北 would sort
    // elsewhere.
    const QStringList stored = bureauNames(*m_db);
    EXPECT_EQ(stored, (QStringList { u"哈尔滨"_s, u"北京局"_s, u"广州"_s, u"青藏"_s }));
    QStringList shown;
    for (const QString &s : stored)
        shown.append(bureauDisplayName(s));
    EXPECT_EQ(shown,
        (QStringList { u"哈尔滨铁路局"_s, u"北京局铁路局"_s, u"广铁集团"_s, u"青藏铁路公司"_s }));
    // The display name must map back to the exact stored name, or the stations of a clicked bureau
    // would not be found.
    for (const QString &s : stored)
        EXPECT_EQ(bureauStoredName(bureauDisplayName(s)), s);
}

// Stations keep their table order. NULL tel and tuoYun come back as null QStrings, while spaced
// text such as "  √" is kept as it is.
TEST_F(PhoneDirectoryQueries, stations_of_a_bureau_come_in_table_order_with_null_cells_empty)
{
    const QList<QStringList> rows = stations({ u"广州"_s, std::nullopt });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0),
        (QStringList {
            u"广州"_s, u"广州"_s, QString(), u"越秀区环市西路159号"_s, u"√"_s, u"√"_s }));
    EXPECT_EQ(rows.at(1).at(1), u"广州东"_s);
    EXPECT_EQ(rows.at(1).at(5), QString());
    EXPECT_EQ(countStations(*m_db, { u"广州"_s, std::nullopt }), 2);

    EXPECT_EQ(stations({ u"北京局"_s, std::nullopt }).at(0).at(5), u"  √"_s);
    // An empty keyword filters nothing, like no keyword. The apostrophe finds nothing, and the
    // bureau name must match exactly.
    EXPECT_EQ(stations({ u"北京局"_s, u"西"_s }).size(), 1);
    EXPECT_EQ(stations({ u"北京局"_s, QString() }).size(), 2);
    EXPECT_EQ(stations({ u"北京局"_s, u"'"_s }).size(), 0);
    EXPECT_EQ(stations({ u"北京"_s, std::nullopt }).size(), 0); // stored as 北京局
    EXPECT_EQ(countStations(*m_db, { u"哈尔滨"_s, u"0451"_s }), 1);
}

// readCount gives 0 when the statement yields no row, and otherwise the first column of the first
// row.
TEST_F(PhoneDirectoryQueries, count_of_a_statement_without_rows_is_zero)
{
    EXPECT_EQ(readCount(m_db->prepare(u"select 7 where 0"_s)), 0);
    EXPECT_EQ(readCount(m_db->prepare(u"select 7"_s)), 7);
}

TEST_F(PhoneDirectoryQueries, a_missing_table_raises_the_database_error)
{
    const QString empty = m_dir.filePath(u"empty.db"_s);
    // The temporary Database writes a file that has a table, just not the directory's tables, so
    // the queries fail when they prepare, not when they open.
    platform::Database(empty, platform::Database::Mode::ReadWrite).exec(u"create table x (a)"_s);
    platform::Database db(empty, platform::Database::Mode::ReadOnly);
    EXPECT_THROW(provinceNames(db), platform::Error);
    EXPECT_THROW(countAgencies(db, {}), platform::Error);
}

TEST(DirectoryDatabase, a_missing_file_is_an_error_and_is_not_created)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Merovant.db"_s);
    // A read-only open of a missing path throws and must not leave an empty file behind.
    EXPECT_THROW(platform::Database(file, platform::Database::Mode::ReadOnly), platform::Error);
    EXPECT_FALSE(QFile::exists(file));
}

// A database planted in the data folder, or a link in its place, is never read.
TEST(DirectoryDatabase, only_a_regular_file_of_the_users_is_opened)
{
    QTemporaryDir dir;
    const QString ours = dir.filePath(u"Merovant.db"_s);
    writeDirectoryDatabase(ours);
    const QString link = dir.filePath(u"link.db"_s);
    // The symbolic link points at a valid database, so the refusal comes from it being a link, not
    // from its contents.
    ASSERT_TRUE(QFile::link(ours, link));
    QStringList refused = { link };
    // Only root can hand a file to another owner, so the second refused file is tested only when
    // running as root.
    if (::geteuid() == 0) {
        const QString theirs = dir.filePath(u"theirs.db"_s);
        ASSERT_TRUE(QFile::copy(ours, theirs));
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        refused.append(theirs);
    }
    for (const QString &file : refused) {
        EXPECT_THROW(platform::Database(file, platform::Database::Mode::ReadOnly), platform::Error)
            << file.toStdString();
    }
    // The real file is still opened, which shows that the refusals above are not a blanket
    // failure.
    platform::Database db(ours, platform::Database::Mode::ReadOnly);
    EXPECT_FALSE(provinceNames(db).isEmpty());
}

} // namespace
