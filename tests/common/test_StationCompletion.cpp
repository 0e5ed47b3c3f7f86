/*
 * Checks how station names are decoded from the station file and completed from typed letters.
 * decodeStationLines picks the encoding from a byte-order mark, or otherwise reads double-byte
 * text, and splits at every kind of line end. completeStation uses the typed text's first letter
 * to choose one line of the 26-line list and matches names by pinyin initials or syllables from
 * the pinyin table loaded at call time. The unpacking fixture registers five compressed resources
 * and checks what unpackDataFiles writes, loads and fills, and in which order.
 */
#include "common/DataFiles.h"
#include "common/StationCompletion.h"
#include "platform/Error.h"
#include "tests/common/PinyinFixture.h"
#include "tests/support/Printers.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 26 lines; B, J and O hold names, the others (I among them) are empty.
QStringList fixtureStations()
{
    // A line's index is the letter's place in the alphabet: 1 for b, 9 for j, 14 for o.
    QStringList lines(26);
    lines[1] = u"北京|北京东|北京北|北京南|北京西|包头"_s;
    lines[9] = u"景德镇|济南"_s;
    lines[14] = u"欧"_s;
    return lines;
}

TEST(DecodeStationLines, picks_the_encoding_and_splits_every_kind_of_line_end)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QStringList lines;
    };
    // Without a mark the bytes are read as double-byte text. CR, LF and CR LF each end a line and
    // empty lines are kept, but a final line end adds none, so an empty file gives an empty list.
    const std::vector<Case> cases = {
        { "GBK with CR LF", gbk(u"北京|天津\r\n上海"), { u"北京|天津"_s, u"上海"_s } },
        { "UTF-8 BOM", "\xEF\xBB\xBF" + u"北京\n上海"_s.toUtf8(), { u"北京"_s, u"上海"_s } },
        { "UTF-16LE BOM", QByteArray("\xFF\xFE\x17\x53\x0D\x00\x0A\x00\xAC\x4E", 10),
            { u"北"_s, u"京"_s } },
        { "UTF-16BE BOM", QByteArray("\xFE\xFF\x53\x17\x00\x0D\x4E\xAC", 8), { u"北"_s, u"京"_s } },
        { "empty lines count", "a\r\n\r\nb\n\nc\r\rd",
            { u"a"_s, u""_s, u"b"_s, u""_s, u"c"_s, u""_s, u"d"_s } },
        { "final line end adds no line", "a\r\nb\r\n", { u"a"_s, u"b"_s } },
        { "lone line end", "\r\n", { u""_s } },
        { "empty file", "", {} },
        { "user-defined GBK area", "\xF8\xB1\xF8\xB2", { u"\uE244\uE245"_s } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeStationLines(c.bytes), c.lines) << c.what;
}

TEST(CompleteStation, matches_initials_or_else_syllables_within_the_first_letters_line)
{
    PinyinTables tables;
    const QStringList stations = fixtureStations();
    const QStringList beijing = { u"北京"_s, u"北京东"_s, u"北京北"_s, u"北京南"_s, u"北京西"_s };
    struct Case
    {
        const char *what;
        QString typed;
        std::optional<QStringList> expected;
    };
    // jing finds only 景德镇 because only line j is searched, never 北京 on line b. bq has a valid
    // first letter and no match, which gives an empty list. nullopt is reserved for input whose
    // first non-blank character is not a letter, and for blank input.
    const std::vector<Case> cases = {
        { "initials", u"bj"_s, beijing },
        { "upper case", u"BJ"_s, beijing },
        { "blanks around", u" bj\t"_s, beijing },
        { "full syllables", u"beijing"_s, beijing },
        { "line of the first letter only", u"jing"_s, QStringList { u"景德镇"_s } },
        { "whole typed text must occur", u"bjx"_s, QStringList { u"北京西"_s } },
        { "no candidate shows an empty list", u"bq"_s, QStringList {} },
        { "single name of a line", u"o"_s, QStringList { u"欧"_s } },
        { "empty line", u"i"_s, QStringList {} },
        { "digit first", u"1b"_s, std::nullopt },
        { "Chinese first", u"北京"_s, std::nullopt },
        { "punctuation first", u"-bj"_s, std::nullopt },
        { "empty", u""_s, std::nullopt },
        { "blanks only", u"  "_s, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(completeStation(stations, c.typed), c.expected) << c.what;
    // z is letter 25 and needs at least 26 lines, so a 3-line list gives nullopt. c is index 2 and
    // fits.
    EXPECT_EQ(completeStation(QStringList(3), u"z"_s), std::nullopt) << "list too short";
    EXPECT_EQ(completeStation(QStringList(3), u"c"_s), QStringList {}) << "list just long enough";
}

TEST(CompleteStation, follows_a_reloaded_table_or_a_changed_station_list)
{
    PinyinTables tables;
    QStringList stations = fixtureStations();
    ASSERT_EQ(completeStation(stations, u"bt"_s), QStringList { u"包头"_s });

    // Reading 包 as pao makes its initials pt, so bt no longer matches: completion uses the table
    // in force at the call.
    writeFile(tables.path(u"py2.fdb"), gbk(u"TMB1.0\r\n包|pao\r\n头|tou"));
    loadPinyinTable(tables.path(u"py2.fdb"));
    EXPECT_EQ(completeStation(stations, u"bt"_s), QStringList {});

    // Back to the fixture table. Matches come out in line order, 包头 before 北京.
    loadPinyinTable(tables.path(u"py.fdb"));
    stations[1] = u"包头|北京"_s;
    EXPECT_EQ(completeStation(stations, u"b"_s), (QStringList { u"包头"_s, u"北京"_s }));
}

class UnpackDataFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        add("notify", "sound");
        add("py", fixturePinyinTable());
        add("polyphone", fixturePolyphoneTable());
        add("station", gbk(u"安\r\n北京|包头"));
        add("Merovant", "database");
    }
    void TearDown() override { registerEmbeddedResources({}); }

    // Each resource is stored compressed, and m_names and m_streams stay index-aligned.
    void add(const char *name, const QByteArray &content)
    {
        m_streams.push_back(zlibStream(content));
        m_names.push_back(name);
    }
    void registerAll()
    {
        // Each entry points into a buffer of m_streams, so m_streams must stay unchanged while the
        // entries are registered. TearDown registers an empty list.
        m_resources.clear();
        for (std::size_t i = 0; i < m_streams.size(); ++i) {
            m_resources.push_back({ m_names[i], "exefile",
                reinterpret_cast<const unsigned char *>(m_streams[i].constData()),
                std::size_t(m_streams[i].size()) });
        }
        registerEmbeddedResources(m_resources);
    }
    // Ends with a slash because unpackDataFiles is given a directory prefix.
    QString dir() const { return m_dir.path() + u'/'; }
    bool exists(const char *file) const
    {
        return QFileInfo::exists(dir() + QLatin1StringView(file));
    }

    QTemporaryDir m_dir;
    std::vector<QByteArray> m_streams;
    std::vector<const char *> m_names;
    std::vector<EmbeddedResource> m_resources;
};

TEST_F(UnpackDataFiles, writes_the_files_loads_the_tables_and_the_station_list)
{
    registerAll();
    // Empties the pinyin table first, so the beijing reading below can only come from the unpacked
    // table.
    loadPinyinTable(dir() + u"missing"_s);
    QStringList stations { u"old"_s };
    unpackDataFiles(dir(), stations);

    EXPECT_EQ(readFileBytes(dir() + u"notify.mp3"_s), "sound");
    EXPECT_EQ(readFileBytes(dir() + u"Merovant.db"_s), "database");
    EXPECT_TRUE(exists("py.fdb") && exists("polyphone.fdb") && exists("station.fdb"));
    // The unpacked station file replaces the old list entirely and is split at its CR LF.
    EXPECT_EQ(stations, (QStringList { u"安"_s, u"北京|包头"_s }));
    EXPECT_EQ(pinyinOf(gbk(u"北京"), 1, ""), "beijing");
}

TEST_F(UnpackDataFiles, a_failed_file_raises_before_the_later_files_and_the_lists)
{
    // Files come out in the order sound, py, polyphone, station, database. A damaged station
    // stream therefore raises after the first three are written, no later file appears, and the
    // list keeps its old content.
    m_streams[3] = m_streams[3].left(5); // the station list is damaged
    registerAll();
    QStringList stations { u"old"_s };
    EXPECT_THROW(unpackDataFiles(dir(), stations), platform::Error);

    EXPECT_TRUE(exists("notify.mp3") && exists("py.fdb") && exists("polyphone.fdb"));
    EXPECT_FALSE(exists("station.fdb"));
    EXPECT_FALSE(exists("Merovant.db"));
    EXPECT_EQ(stations, QStringList { u"old"_s });
}

} // namespace
