/*
 * Unpacks the data files built into the program, once for the whole suite, into a temporary
 * directory and checks what they hold. The checks cover the global pinyin tables that unpacking
 * loads, the 26-line station list it fills, station completion and pinyin on that list, and the
 * row counts and values of the database file. Every test reads the same unpacked files and loaded
 * tables, so no test here changes them.
 */
#include "common/DataFiles.h"
#include "common/Pinyin.h"
#include "common/StationCompletion.h"
#include "platform/Database.h"
#include "platform/Error.h"
#include "resources/EmbeddedResources.h"
#include "tests/common/PinyinFixture.h"
#include "tests/support/Printers.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Unpacks the data files built into the program once for all tests here.
class ShippedData : public ::testing::Test
{
protected:
    // The directory and the list live on the heap behind statics so that they outlast each single
    // test. The path is given with a trailing slash, as in the unpacking tests.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_stations = new QStringList;
        registerProgramResources();
        unpackDataFiles(s_dir->path() + u'/', *s_stations);
    }
    static void TearDownTestSuite()
    {
        // Registering an empty list leaves no embedded files for later suites in the same program.
        registerEmbeddedResources({});
        delete s_stations;
        delete s_dir;
    }
    static QString file(const QString &name) { return s_dir->filePath(name); }

    static QTemporaryDir *s_dir;
    static QStringList *s_stations;
};

QTemporaryDir *ShippedData::s_dir = nullptr;
QStringList *ShippedData::s_stations = nullptr;

TEST_F(ShippedData, five_files_are_written_and_the_tables_hold_their_documented_lines)
{
    for (const QString &name :
        { u"notify.mp3"_s, u"py.fdb"_s, u"polyphone.fdb"_s, u"station.fdb"_s, u"Merovant.db"_s })
        EXPECT_GT(QFileInfo(file(name)).size(), 0) << name.toStdString();

    const QByteArray py = readFileBytes(file(u"py.fdb"_s));
    // The shipped pinyin table uses CR LF line ends and keeps both readings for 长 on one line.
    EXPECT_TRUE(py.startsWith("TMB1.0\r\n"));
    EXPECT_TRUE(py.contains(QByteArray("\r\n" + gbk(u"长") + "|chang zhang\r\n")));
    // Compared whole: four entries, the last one without a line end.
    EXPECT_EQ(readFileBytes(file(u"polyphone.fdb"_s)),
        gbk(u"长春| chang chun\r\n重庆| chong qing\r\n成都| cheng du\r\n厦门| xia men"));

    // Every character of GB 2312 (rows B0..F7; row D7 ends at F9) has one plain reading.
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        // Row 0xD7 stops at trail 0xF9, and every other row runs to 0xFE. The index subtracts the
        // table's first lead 0x81 and first trail 0x40.
        for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail) {
            const QByteArray &reading = pinyinTable[lead - 0x81][trail - 0x40].readings;
            // Only the 长 entry may hold two readings. Every other entry must be one blank-free
            // word of one to six letters.
            EXPECT_TRUE(reading == "chang zhang"
                || (!reading.isEmpty() && reading.size() <= 6 && !reading.contains(' ')))
                << std::hex << lead << trail << " " << reading.toStdString();
        }
    }
}

TEST_F(ShippedData, station_list_has_26_lines_of_unique_names_beijing_first_in_line_b)
{
    const QByteArray raw = readFileBytes(file(u"station.fdb"_s));
    EXPECT_FALSE(raw.endsWith('\n'));
    // One line per letter, so index 1 holds the names starting with b.
    ASSERT_EQ(s_stations->size(), 26);
    EXPECT_TRUE(s_stations->at(1).startsWith(u"北京|北京北|北京东|北京南|北京西|"_s));

    // Names must be unique across all lines, not only within one. Empty lines are letters with no
    // stations.
    QSet<QString> seen;
    for (const QString &line : *s_stations) {
        if (line.isEmpty())
            continue;
        for (const QString &name : line.split(u'|')) {
            EXPECT_FALSE(name.isEmpty() || name.contains(u' ')) << line.toStdString();
            EXPECT_FALSE(seen.contains(name)) << name.toStdString();
            seen.insert(name);
        }
    }
    EXPECT_EQ(seen.size(), 2746);

    // value_or turns a rejected input into an empty list, so the comparison still runs and fails
    // plainly.
    EXPECT_EQ(completeStation(*s_stations, u"bj"_s).value_or(QStringList()).mid(0, 5),
        (QStringList { u"北京"_s, u"北京北"_s, u"北京东"_s, u"北京南"_s, u"北京西"_s }));
}

TEST_F(ShippedData, a_city_s_initials_offer_the_city_before_its_other_stations)
{
    const std::vector<std::pair<QString, QString>> cases = {
        { u"bj"_s, u"北京"_s },
        { u"tj"_s, u"天津"_s },
        { u"gz"_s, u"广州"_s },
        { u"sh"_s, u"上海"_s },
        { u"cq"_s, u"重庆"_s },
        { u"xa"_s, u"西安"_s },
    };
    // value(0) gives an empty string for an empty list, so a missing city fails the check instead
    // of reading out of range.
    for (const auto &[typed, first] : cases)
        EXPECT_EQ(completeStation(*s_stations, typed).value_or(QStringList()).value(0), first)
            << typed.toStdString();
}

TEST_F(ShippedData, place_names_read_as_the_railway_reads_them)
{
    const std::vector<std::pair<QString, QByteArray>> names = {
        { u"蚌埠"_s, "bengbu" },
        { u"佛山"_s, "foshan" },
        { u"喀什"_s, "kashi" },
        { u"长春"_s, "changchun" },
        { u"长沙"_s, "changsha" },
        { u"重庆北"_s, "chongqingbei" },
        { u"厦门"_s, "xiamen" },
        { u"成都"_s, "chengdu" },
        { u"北京西"_s, "beijingxi" },
    };
    for (const auto &[name, pinyin] : names)
        EXPECT_EQ(pinyinOf(gbk(name), 1, ""), pinyin) << name.toStdString();

    // The whole railway list: its full pinyin against the one the shipped tables give.
    QFile source(QStringLiteral(AMBROLIN_SOURCE_DATA_DIR "/stations.tsv"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    int total = 0;
    int agreeing = 0;
    for (const QByteArray &line : source.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // Only lines of exactly three tab-separated fields count: the name first, then its
        // expected full pinyin.
        if (fields.size() != 3)
            continue;
        ++total;
        if (pinyinOf(gbk(QString::fromUtf8(fields[0])), 1, "") == fields[1])
            ++agreeing;
    }
    const double share = 100.0 * agreeing / total;
    std::cout << "full pinyin agrees for " << agreeing << " of " << total << " names (" << share
              << "%)\n";
    // RecordProperty adds the share to the test report as well as the console.
    RecordProperty("pinyin_agreement_percent", std::to_string(share));
    // 2750 source names against 2746 unique shipped names. At 99 percent, at most 27 of the 2750
    // may disagree.
    EXPECT_EQ(total, 2750);
    EXPECT_GE(share, 99.0);
}

TEST_F(ShippedData, database_holds_the_five_tables_in_source_order)
{
    platform::Database db(file(u"Merovant.db"_s), platform::Database::Mode::ReadOnly);
    // count(column) counts only non-NULL values, so each count also shows that the listed columns
    // are filled in every row.
    const std::vector<std::pair<QString, qint64>> counts = {
        { u"SELECT count(areaCode), count(areaLevel), count(areaName) FROM t_area"_s, 3356 },
        { u"SELECT count(*) FROM T_tel_daiShouDian"_s, 0 },
        { u"SELECT count(tieLuJu), count(zhanMing) FROM T_tel_huoCheZhan"_s, 73 },
        { u"SELECT count(code), count(name), count(flag) FROM T_weather"_s, 2599 },
        { u"SELECT count(code), count(name) FROM T_weatherConfig"_s, 33 },
    };
    for (const auto &[sql, count] : counts) {
        platform::Statement st = db.prepare(sql);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnInt64(0), count) << sql.toStdString();
    }

    // ?1 is bound below. The row found shows that a station with neither address nor phone still
    // has a name.
    platform::Statement tel
        = db.prepare(u"SELECT zhanMing, address, tel, lvKeChengJiang, tuoYun FROM T_tel_huoCheZhan "
                     "WHERE tieLuJu = ?1 AND address IS NULL AND tel IS NULL"_s);
    tel.bindText(1, u"北京局"_s);
    ASSERT_TRUE(tel.step());
    EXPECT_FALSE(tel.columnText(0).isEmpty());
    // A NULL column reads as a null QString.
    EXPECT_EQ(tel.columnText(1), QString()) << "NULL reads as the empty text";

    platform::Statement area
        = db.prepare(u"SELECT areaCode, areaLevel, areaName, typeof(areaLevel) FROM t_area"_s);
    ASSERT_TRUE(area.step());
    EXPECT_EQ(area.columnText(0), u"11000000"_s);
    EXPECT_EQ(area.columnInt64(1), 2);
    EXPECT_EQ(area.columnText(2), u"北京市"_s);
    // typeof shows that the level is stored as an integer, not as text.
    EXPECT_EQ(area.columnText(3), u"integer"_s);

    platform::Statement weather = db.prepare(u"SELECT code, name, flag FROM T_weather"_s);
    // Without ORDER BY the rows come back in table order. The codes go from 04 to 07.
    for (const char *expected : { "01", "02", "03", "04", "07" }) {
        ASSERT_TRUE(weather.step());
        EXPECT_EQ(weather.columnText(0), QLatin1StringView(expected));
    }
    EXPECT_THROW(db.prepare(u"SELECT nothing FROM nowhere"_s), platform::Error);
    EXPECT_THROW(platform::Database(file(u"missing.db"_s), platform::Database::Mode::ReadOnly),
        platform::Error);
}

} // namespace
