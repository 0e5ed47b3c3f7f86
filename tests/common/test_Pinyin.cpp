/*
 * Checks pinyinOf, which turns double-byte text into pinyin, and the loaders that fill the global
 * tables it reads: pinyinTable from loadPinyinTable, and polyphoneNames with polyphoneReadings
 * from loadPolyphoneTable. Most tests first make a PinyinTables, and the expected readings come
 * from the tables it loads. Because the tables are global, a result depends on which file was
 * loaded last; the test without PinyinTables loads a missing file on purpose. loadTextLines and
 * splitBySet follow the same rule as the polyphone lists: index 0 holds an empty placeholder and
 * entries start at 1.
 */
#include "common/Pinyin.h"
#include "tests/common/PinyinFixture.h"
#include "tests/support/Printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One conversion: input bytes, flag bits and separator, the exact bytes pinyinOf must return, and
// a name that the failure message shows.
struct PinyinCase
{
    const char *what;
    QByteArray text;
    // As the cases show, bit 1 gives full syllables and bit 2 initials, with ? for a character
    // that has no reading. Bit 4 keeps blanks, punctuation and stray bytes. Bit 8 together with
    // bit 1 gives every reading, joined by commas. Any negative value gives an empty result.
    qint32 flags;
    // The separator is appended after each double-byte character's output, even when that output
    // is empty, but never after a single byte: K1北 with - gives k1bei-.
    QByteArray sep;
    QByteArray expected;
};

// Traced for 北无 with flags 3: 北 gives its syllable bei, and 无 has no reading, so bit 1 adds
// nothing and bit 2 adds ?, which makes bei?. With flags 2 alone the initial b is used, which
// gives b?.
TEST(PinyinOf, converts_each_kind_of_character_by_its_rule)
{
    // The expected readings below are this table's entries, not real pinyin: 乐 is stored as
    // abcdefghijkl so that the ten-letter cut shows.
    PinyinTables tables;
    // Polyphone names are tried at every position, so 长春 after 北 still reads changchun. A 长
    // outside any listed name falls back to its first table reading, chang.
    const std::vector<PinyinCase> cases = {
        { "syllables", gbk(u"北京西"), 1, "", "beijingxi" },
        { "initials", gbk(u"北京西"), 2, "", "bjx" },
        { "polyphone syllables", gbk(u"长春"), 1, "", "changchun" },
        { "polyphone initials", gbk(u"长春"), 2, "", "cc" },
        { "first reading outside a polyphone name", gbk(u"长沙"), 1, "", "changsha" },
        { "polyphone at the start only of its name", gbk(u"重庆北"), 1, "", "chongqingbei" },
        { "polyphone 厦门", gbk(u"厦门"), 1, "", "xiamen" },
        { "polyphone 成都", gbk(u"成都"), 1, "", "chengdu" },
        { "polyphone inside a text", gbk(u"北长春"), 1, "", "beichangchun" },
        { "separator after every double-byte character", gbk(u"北京"), 1, "-", "bei-jing-" },
        { "separator after every polyphone syllable", gbk(u"长春"), 2, "-", "c-c-" },
        { "no separator after single bytes", gbk(u"K1北"), 1, "-", "k1bei-" },
        { "ASCII lower-cased and kept", gbk(u"K123次"), 1, "", "k123ci" },
        { "blank and punctuation dropped", gbk(u"北 京,"), 1, "", "beijing" },
        { "blank and punctuation kept with bit 4", gbk(u"北 京,"), 5, "", "bei jing," },
        { "unknown character gives nothing", gbk(u"北无"), 1, "", "bei" },
        { "unknown character gives ? with bit 2", gbk(u"北无"), 2, "", "b?" },
        { "unknown character gives ? with bits 1 and 2", gbk(u"北无"), 3, "", "bei?" },
        { "all readings with bit 8", gbk(u"和"), 9, "", "he,huo" },
        { "bit 8 alone changes nothing", gbk(u"和"), 8, "", "h" },
        { "polyphone beats all readings", gbk(u"长春"), 9, "", "changchun" },
        { "first reading lower-cased", gbk(u"绿"), 1, "", "lv" },
        { "initial lower-cased", gbk(u"绿"), 2, "", "l" },
        { "reading cut to ten letters", gbk(u"乐"), 1, "", "abcdefghij" },
        { "all readings are not cut", gbk(u"乐"), 9, "", "abcdefghijkl" },
        { "circled number", gbk(u"①"), 1, "", "1" },
        { "parenthesised twelve", gbk(u"⑿"), 1, "", "12" },
        { "roman twelve", gbk(u"Ⅻ"), 2, "", "12" },
        { "small roman ten", gbk(u"ⅹ"), 1, "", "10" },
        { "numbered symbol row gap", QByteArray("\xA2\xAB"), 3, "-", "-" },
        { "row A2 below A1 without bit 2", QByteArray("\xA2\x50"), 1, "-", "-" },
        { "row A2 below A1 with bit 2", QByteArray("\xA2\x50"), 2, "-", "?-" },
        { "full-width letter keeps its case", gbk(u"Ａｂ９"), 1, "", "Ab9" },
        { "full-width punctuation dropped", gbk(u"！"), 2, "", "" },
        { "full-width punctuation kept with bit 4", gbk(u"！"), 4, "", "!" },
        { "Greek small and capital", gbk(u"αΑωΘ"), 1, "", "aaoth" },
        { "Greek gap gives nothing", QByteArray("\xA6\xB9"), 3, "", "" },
        { "negative flags", gbk(u"北京"), -1, "", "" },
        { "lone trailing lead byte dropped", gbk(u"北") + '\x81', 1, "", "bei" },
        { "lone trailing lead byte kept with bit 4", gbk(u"北") + '\x81', 5, "", "bei\x81" },
        { "lead byte before a low byte is single",
            QByteArray("\x81"
                       "1"),
            1, "", "1" },
        { "lead byte FF has no entry", QByteArray("\xFF\x41"), 3, "", "?" },
        { "trail byte FF has no entry", QByteArray("\x81\xFF"), 3, "", "?" },
        { "row A2 trail FF is empty", QByteArray("\xA2\xFF"), 3, "", "" },
        { "row A3 trail below A1 is empty", QByteArray("\xA3\x50"), 7, "", "" },
        { "row A3 trail FF is empty", QByteArray("\xA3\xFF"), 7, "", "" },
        { "empty text", QByteArray(), 3, "-", "" },
    };
    for (const PinyinCase &c : cases)
        EXPECT_EQ(pinyinOf(c.text, c.flags, c.sep), c.expected) << c.what;
}

// With the readings emptied, double-byte characters give nothing, or ? under bit 2. ① still gives
// 1, so that row's digits do not depend on the loaded table.
TEST(PinyinOf, double_byte_characters_give_nothing_before_the_tables_are_loaded)
{
    // No PinyinTables here, so whatever an earlier test loaded is replaced by the empty table from
    // the missing file.
    QTemporaryDir dir;
    loadPinyinTable(dir.filePath(u"missing.fdb"_s));
    EXPECT_EQ(pinyinOf(gbk(u"北京"), 1, ""), "");
    EXPECT_EQ(pinyinOf(gbk(u"北京"), 2, ""), "??");
    EXPECT_EQ(pinyinOf(gbk(u"①"), 2, ""), "1");
}

TEST(LoadPinyinTable, missing_file_empties_the_table)
{
    PinyinTables tables;
    ASSERT_EQ(pinyinOf(gbk(u"北"), 1, ""), "bei");
    // The loader returns false for a missing file yet still clears the earlier readings, so 北 with
    // flags 3 drops from bei to ?.
    EXPECT_FALSE(loadPinyinTable(tables.path(u"missing.fdb")));
    EXPECT_EQ(pinyinOf(gbk(u"北"), 3, ""), "?");
}

// A line's first two bytes choose the entry pinyinTable[lead - 0x81][trail - 0x40], and the
// reading is whatever follows the first bar after those two bytes, trimmed. For the key 0x81 0x7C
// the trail byte is itself the bar, so the search must start after the key. The key 0x82 0x7C with
// no later bar stores nothing.
TEST(LoadPinyinTable, reads_lines_by_their_first_two_bytes)
{
    PinyinTables tables;
    const QByteArray bei = gbk(u"北");
    const QByteArray content = QByteArrayLiteral("TMB1.0\n") + "\x81\x40|  one  two \r\n" // trimmed
        + "\x81\x41 without a bar\r" // empty entry
        + "\x81\x7C|pipe\n" // trail byte is the bar itself
        + "\x81\x7Dno|bar\n" // bar later in the line
        + "\x82\x7Cnobar\n" // trail "|" but no separator
        + bei + "|old\r\n" + bei + "|new\r\n" // later line wins
        + "\x80\x40|ignored\n" + "\x81\x39|ignored";
    // The header line and the lines keyed 0x80 0x40 and 0x81 0x39 have a key byte below 0x81 or
    // 0x40, the table's first indexes.
    writeFile(tables.path(u"py.fdb"), content);
    ASSERT_TRUE(loadPinyinTable(tables.path(u"py.fdb")));

    // Key 0x81 0x40 is entry [0][0]. Trimming removes only the outer blanks, so the double blank
    // inside stays.
    EXPECT_EQ(pinyinTable[0][0].readings, "one  two");
    EXPECT_EQ(pinyinTable[0][1].readings, "");
    // '|' - 0x40 is 60, the column for trail byte 0x7C. '}' gives 61.
    EXPECT_EQ(pinyinTable[0]['|' - 0x40].readings, "pipe");
    EXPECT_EQ(pinyinTable[0]['}' - 0x40].readings, "bar");
    // Lead byte 0x82 is row 1.
    EXPECT_EQ(pinyinTable[1]['|' - 0x40].readings, "");
    EXPECT_EQ(pinyinOf(bei, 1, ""), "new");
    // With flags 9 the stored text is split at blanks, the double blank counting as one, and the
    // parts are joined by commas.
    EXPECT_EQ(pinyinOf(QByteArray("\x81\x40"), 9, ""), "one,two");
}

// Neither a missing file (false) nor a file with no usable line (true) drops the loaded entries.
// The list keeps five slots, index 0 unused plus four entries, and 重庆 keeps its polyphone reading.
TEST(LoadPolyphoneTable, missing_or_empty_file_keeps_the_entries)
{
    PinyinTables tables;
    EXPECT_FALSE(loadPolyphoneTable(tables.path(u"missing.fdb")));
    EXPECT_EQ(pinyinOf(gbk(u"重庆"), 1, ""), "chongqing");

    writeFile(tables.path(u"empty.fdb"), "no entry here\r\n\r\n");
    EXPECT_TRUE(loadPolyphoneTable(tables.path(u"empty.fdb")));
    EXPECT_EQ(polyphoneNames.size(), 5);
    EXPECT_EQ(pinyinOf(gbk(u"重庆"), 1, ""), "chongqing");
}

// Two valid lines give three slots; the X line and the line without a bar add nothing.
// findPolyphone returns the first entry whose name begins the text, or 0 for none. So 长 at index 1
// shadows 长春 at index 2, and 长春 reads chang plus chun from the main table. 重庆 is no longer listed
// and takes its first reading, zhong.
TEST(LoadPolyphoneTable, new_file_replaces_the_entries_and_the_first_match_wins)
{
    PinyinTables tables;
    writeFile(
        tables.path(u"poly.fdb"), gbk(u"长|  chang \r\n长春| zhang chun\r\nX|ignored\r\n没有竖线"));
    ASSERT_TRUE(loadPolyphoneTable(tables.path(u"poly.fdb")));

    ASSERT_EQ(polyphoneNames.size(), 3);
    EXPECT_EQ(polyphoneNames[1], gbk(u"长"));
    EXPECT_EQ(polyphoneReadings[1], "chang");
    EXPECT_EQ(findPolyphone(gbk(u"长春")), 1);
    EXPECT_EQ(findPolyphone(gbk(u"春长")), 0);
    EXPECT_EQ(pinyinOf(gbk(u"长春"), 1, ""), "changchun");
    EXPECT_EQ(pinyinOf(gbk(u"重庆"), 1, ""), "zhongqing");
}

// The bar search passes over the first character's trail byte 0x7C, so the name keeps both
// characters and the readings are the trimmed rest.
TEST(LoadPolyphoneTable, name_whose_trail_byte_is_a_bar_is_kept_whole)
{
    PinyinTables tables;
    writeFile(tables.path(u"poly.fdb"), QByteArray("\x81\x7C\x81\x40| ab cd"));
    ASSERT_TRUE(loadPolyphoneTable(tables.path(u"poly.fdb")));
    EXPECT_EQ(polyphoneNames.value(1), QByteArray("\x81\x7C\x81\x40"));
    EXPECT_EQ(polyphoneReadings.value(1), "ab cd");
}

// Lines end at CR, LF or CR LF and are trimmed. Empty lines and the line holding byte 0x01 and a
// blank are left out. The stale content is replaced, starting with an empty placeholder at index
// 0. A missing file returns false and leaves only the placeholder.
TEST(LoadTextLines, keeps_trimmed_non_empty_lines_after_a_placeholder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lines.txt"_s);
    writeFile(path, " a \r\n\r\n\tb\rc\n\x01 \n d");
    QList<QByteArray> lines { "stale" };
    ASSERT_TRUE(loadTextLines(path, lines));
    EXPECT_EQ(lines, (QList<QByteArray> { "", "a", "b", "c", "d" }));

    EXPECT_FALSE(loadTextLines(dir.filePath(u"missing.txt"_s), lines));
    EXPECT_EQ(lines, QList<QByteArray> { "" });
}

// A run of separator characters counts as one, and the result is the number of tokens. Tokens
// start at parts[1], after an empty placeholder. Input made only of separators returns 0 and
// leaves just the placeholder.
TEST(SplitBySet, skips_empty_tokens_and_fills_from_index_one)
{
    ByteStringList parts { "stale", "stale" };
    EXPECT_EQ(splitBySet("  chang\t\tzhang ", " \t", parts), 2);
    EXPECT_EQ(parts, (ByteStringList { "", "chang", "zhang" }));
    EXPECT_EQ(splitBySet(" \t ", " \t", parts), 0);
    EXPECT_EQ(parts, ByteStringList { "" });
}

} // namespace
