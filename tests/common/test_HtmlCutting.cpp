// The HTML cutting operations, the URL encoder and the GBK conversions.

#include "common/Gbk.h"
#include "common/HtmlCutting.h"
#include "common/UrlEncoding.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct BetweenCase
{
    QString s, startTag, endTag, expected;
};

// The result runs from the first start marker to the first end marker after it, with start markers
// in between removed. Lowercase "&nbsp;" is removed in one pass, so "&nb&nbsp;sp;" leaves
// "&nbsp;". ASCII spaces and control characters are trimmed, while U+3000 and U+00A0 stay. An
// empty or missing marker, or an end marker found only before the start, gives an empty string.
TEST(GetBetween, cuts_cleans_and_trims_as_the_parsers_expect)
{
    const std::vector<BetweenCase> cases = {
        { u"..<td> 12&nbsp;</td>.."_s, u"<td>"_s, u"</td>"_s, u"12"_s },
        { u"<b>1<b>2</i>"_s, u"<b>"_s, u"</i>"_s, u"12"_s }, // inner start markers go too
        { u"x>y>z"_s, u">"_s, u">"_s, u""_s }, // end marker found in the start marker
        { u"abc"_s, u"b"_s, u"z"_s, u""_s },
        { u"</td>x<td>y"_s, u"<td>"_s, u"</td>"_s, u""_s }, // end marker only before the start
        { u"<td>x</td>"_s, u"<td>"_s, u"<t"_s, u""_s }, // end marker at the start marker's start
        { u"<td>x</td>"_s, u""_s, u"</td>"_s, u""_s },
        { u"<td>x</td>"_s, u"<td>"_s, u""_s, u""_s },
        { u"<b><<b>b></i>"_s, u"<b>"_s, u"</i>"_s, u"<b>"_s }, // one pass: no marker formed anew
        { u"<td>a&nbsp;b&NBSP;c</td>"_s, u"<td>"_s, u"</td>"_s, u"ab&NBSP;c"_s },
        { u"<td>\r\n\t\u3000上海\u00A0 \u0001</td>"_s, u"<td>"_s, u"</td>"_s,
            u"\u3000上海\u00A0"_s },
        { u"<span class=\"c\">北京</span><span class=\"c\">上海</span>"_s, u"<span class=\"c\">"_s,
            u"</span>"_s, u"北京"_s },
        { u"<td>&nb&nbsp;sp;x</td>"_s, u"<td>"_s, u"</td>"_s, u"&nbsp;x"_s },
    };
    // The byte forms find the same in the page's UTF-8, text and bytes alike, the one that
    // cleans in place too.
    for (const auto &c : cases) {
        const QByteArray s = c.s.toUtf8(), start = c.startTag.toUtf8(), end = c.endTag.toUtf8();
        EXPECT_EQ(getBetween(c.s, c.startTag, c.endTag), c.expected) << c.s.toStdString();
        EXPECT_EQ(getBetween(s, start, end), c.expected) << c.s.toStdString();
        // The in-place form changes its argument, so it gets a copy of s.
        QByteArray page = s;
        EXPECT_EQ(getBetweenInPlace(page, start, end), c.expected.toUtf8()) << c.s.toStdString();
    }
}

struct CutCase
{
    QString s, sub;
    int count = 0, len = 0;
    QString expected;
};

// Each of count rounds finds the marker and moves to one character past the first character of the
// hit; then len more characters go, clamped at both ends. For "a<td>b<td>c" with count 2 and len
// 3, the rounds leave "td>b<td>c" then "td>c", and dropping 3 leaves "c". A count of 0 or less, or
// an empty marker, changes nothing; when the markers run out, the rounds stop early.
TEST(SkipPast, drops_the_marker_and_len_characters_count_times)
{
    const std::vector<CutCase> cases = {
        { u"a<td>b<td>c"_s, u"<td>"_s, 2, 4, u""_s },
        { u"a<td>b<td>c"_s, u"<td>"_s, 2, 3, u"c"_s },
        { u"x<tr>y<tr>z"_s, u"<tr"_s, 1, 0, u"tr>y<tr>z"_s },
        { u"x<tr>y<tr>z"_s, u"<tr"_s, 2, 0, u"tr>z"_s },
        { u"a<td>b<td>c"_s, u"<td>"_s, 9, 3, u"c"_s }, // no marker left: no change
        { u"a<td>b"_s, u"<td>"_s, 0, 4, u"a<td>b"_s },
        { u"a<td>b"_s, u"<td>"_s, -1, 4, u"a<td>b"_s },
        { u"a<td>b"_s, u""_s, 1, 4, u"a<td>b"_s },
        { u"x class=\"tc\">\n9<"_s, u"class=\"tc\""_s, 1, 11, u"9<"_s },
        { u"line\r\nnext"_s, u"\r"_s, 1, 1, u"next"_s },
        { u"北京<td>上海"_s, u"<td>"_s, 1, 4, u"海"_s }, // a Chinese character counts as one
        { u"a<td>"_s, u"<td>"_s, 1, 40, u""_s },
        { u"ab<td>c"_s, u"<td>"_s, 1, -2, u"b<td>c"_s },
        { u"ab<td>c"_s, u"<td>"_s, 3, -9, u"ab<td>c"_s },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(skipPast(c.s, c.sub, c.count, c.len), c.expected) << c.s.toStdString();
        // The view form must give the same text as the string form in every case.
        EXPECT_EQ(skipPast(QStringView(c.s), c.sub, c.count, c.len).toString(), c.expected);
    }
}

TEST(CutFrom, keeps_the_text_from_the_first_marker_on)
{
    const std::vector<CutCase> cases = {
        { u"ab<td>x<td>y"_s, u"<td>"_s, 0, 0, u"<td>x<td>y"_s },
        { u"ab<td>x"_s, u"<tr>"_s, 0, 0, u"ab<td>x"_s },
        { u"ab<td>x"_s, u""_s, 0, 0, u"ab<td>x"_s },
        { u"ab<TD>x"_s, u"<td>"_s, 0, 0, u"ab<TD>x"_s }, // exact case
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cutFrom(c.s, c.sub), c.expected);
        EXPECT_EQ(cutFrom(QStringView(c.s), c.sub).toString(), c.expected);
    }
}

// With count 2 and len 3, skipPast over the view leaves "two". The data check proves the result
// points into page's own buffer, so the view is valid only while page lives.
TEST(CutFrom, value_forms_leave_the_callers_text_and_views_point_into_it)
{
    const QString page = u"head<tr>one<tr>two"_s;
    const QString cut = cutFrom(page, u"<tr>");
    const QString skipped = skipPast(page, u"<tr>", 1, 4);
    EXPECT_EQ(page, u"head<tr>one<tr>two"_s);
    EXPECT_EQ(cut, u"<tr>one<tr>two"_s);
    EXPECT_EQ(skipped, u"ne<tr>two"_s);

    const QStringView view = skipPast(QStringView(page), u"<tr>", 2, 3);
    EXPECT_EQ(view, u"two");
    EXPECT_EQ(view.data(), page.constData() + page.indexOf(u"two"));
}

// Counting resumes after each whole hit, so "aaaa" holds two "aa" and "aaa" only one. An empty
// marker counts 0, and the thousand-row text checks a long count.
TEST(CountSubStr, counts_non_overlapping_markers)
{
    struct Case
    {
        QString s, sub;
        int expected;
    };
    QString thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += u"<tr>x"_s;
    const std::vector<Case> cases = {
        { u"aaaa"_s, u"aa"_s, 2 },
        { u"aaa"_s, u"aa"_s, 1 },
        { u"a|b|c"_s, u"|"_s, 2 },
        { u"abc"_s, u""_s, 0 },
        { u""_s, u"a"_s, 0 },
        { u"上海上海"_s, u"上海"_s, 2 },
        { thousand, u"<tr>"_s, 1000 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(countSubStr(c.s, c.sub), c.expected) << c.s.left(20).toStdString();
}

TEST(CuttingHelpers, walking_a_table_with_views_gives_every_cell)
{
    const QString page = u"<table><tr><td>K511</td><td> 北京 </td></tr>"
                         u"<tr><td>T1</td><td>上海&nbsp;</td></tr></table>"_s;
    QStringView rest = cutFrom(QStringView(page), u"<tr>");
    const int rows = countSubStr(rest, u"<tr>");
    QStringList cells;
    // For each row, skipping "<tr>" with len 3 lands just past its ">", and getBetween takes the
    // first cell. Skipping "</td>" with len 4 then steps past that cell, so the second getBetween
    // finds the next cell rather than the first again. Trimming and "&nbsp;" removal turn " 北京 "
    // and "上海&nbsp;" into bare names.
    for (int i = 0; i < rows; ++i) {
        rest = skipPast(rest, u"<tr>", 1, 3);
        cells << getBetween(rest, u"<td>", u"</td>");
        rest = skipPast(rest, u"</td>", 1, 4);
        cells << getBetween(rest, u"<td>", u"</td>");
    }
    EXPECT_EQ(cells, (QStringList { u"K511"_s, u"北京"_s, u"T1"_s, u"上海"_s }));
}

// Each row starts past the marker and the one character after it (here the tag's ">") and ends
// just before the next marker or at the page's end. The count returned equals the number of rows
// handed to the callback.
TEST(ForEachMarkedRow, gives_each_row_up_to_the_next_marker)
{
    struct Case
    {
        const char *what;
        QString page, marker;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        { "rows end at the next marker, the last at the page's end",
            u"head<tr>a<td>1</td><tr>b<td>2</td></table>"_s, u"<tr"_s,
            { u"a<td>1</td>"_s, u"b<td>2</td></table>"_s } },
        { "a cell missing from one row is not taken from the next",
            u"<tr>x</tr><tr>y<td>2</td>"_s, u"<tr"_s, { u"x</tr>"_s, u"y<td>2</td>"_s } },
        { "a marker at the page's end gives an empty row", u"a<tr"_s, u"<tr"_s, { QString() } },
        { "two markers side by side give an empty row", u"<tr<tr>z"_s, u"<tr"_s,
            { QString(), u"z"_s } },
        { "no marker, no rows", u"<table></table>"_s, u"<tr"_s, {} },
        { "an empty marker gives no rows", u"abc"_s, QString(), {} },
    };
    for (const auto &c : cases) {
        QStringList rows;
        const int count
            = forEachMarkedRow(c.page, c.marker, [&](QStringView row) { rows << row.toString(); });
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(count, c.rows.size()) << c.what;
    }
}

// Non-ASCII text is sent as uppercase %XX of its UTF-8 bytes. Space, "+", "%", tab, "*", "#", "<",
// ">", "[" and "]" are encoded, while & = ? / " | : . - _ ~ and DEL stay as they are. An existing
// escape is encoded again, so "%41" becomes "%2541".
TEST(UrlEncodeUtf8, encodes_utf8_bytes_and_the_nine_reserved_characters)
{
    struct Case
    {
        QString s, expected;
    };
    const std::vector<Case> cases = {
        { u"Default.aspx?A=上海&D=3"_s, u"Default.aspx?A=%E4%B8%8A%E6%B5%B7&D=3"_s },
        { u"北京 a+b"_s, u"%E5%8C%97%E4%BA%AC%20a%2Bb"_s },
        { u"100%\t"_s, u"100%25%09"_s },
        { u"*#<>[]"_s, u"%2A%23%3C%3E%5B%5D"_s },
        { u"&=?/\"|:.-_~\u007F"_s, u"&=?/\"|:.-_~\u007F"_s },
        { u"http://h/p?x=%41"_s, u"http://h/p?x=%2541"_s },
        { u""_s, u""_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(urlEncodeUtf8(c.s), c.expected);
}

TEST(PercentEncode, encodes_exactly_the_bytes_its_rule_picks)
{
    const auto notDigit = [](char c) { return c < '0' || c > '9'; };
    // The explicit length of 8 keeps the embedded NUL and the two bytes after it in the input. The
    // rule picks every non-digit, so only 9 and 1 stay unencoded.
    EXPECT_EQ(percentEncode(QByteArray("9a1 %\0\xFF\x7F", 8), notDigit), "9%611%20%25%00%FF%7F");
    EXPECT_EQ(percentEncode("\xB1\xB1&?", [](char c) { return c == '&'; }), "\xB1\xB1%26?");
    EXPECT_EQ(percentEncode("", notDigit), "");
}

TEST(PercentEncodeChars, encodes_only_the_listed_ascii_characters)
{
    // Only listed characters are encoded; "%" is not in the list, so it stays.
    EXPECT_EQ(
        percentEncodeChars(u"北京 A&B=c?d#e+f%", "&=#?+ "_L1), u"北京%20A%26B%3Dc%3Fd%23e%2Bf%"_s);
    // A listed character beyond ASCII stays: it has no one byte that stands for it.
    EXPECT_EQ(percentEncodeChars(u"é-é"_s, "\xE9-"_L1), u"é%2Dé"_s);
    EXPECT_EQ(percentEncodeChars(u""_s, "&"_L1), u""_s);
}

// The private-use pair goes to four bytes and back again unchanged. A character with no GBK form
// becomes "?", and empty bytes give an empty string.
TEST(Gbk, converts_both_ways_with_the_user_defined_area)
{
    EXPECT_EQ(toGbk(u"北京A"),
        QByteArray("\xB1\xB1\xBE\xA9"
                   "A"));
    EXPECT_EQ(toGbk(u"\uE244\uE245"), QByteArray("\xF8\xB1\xF8\xB2"));
    EXPECT_EQ(toGbk(u"€"), QByteArray("\x80"));
    EXPECT_EQ(toGbk(u"a\U0001F600b"), QByteArray("a?b")); // no GBK form
    EXPECT_EQ(fromGbk(QByteArray("\xB1\xB1\xBE\xA9"
                                 "A")),
        u"北京A"_s);
    EXPECT_EQ(fromGbk(QByteArray("\xF8\xB1\xF8\xB2")), u"\uE244\uE245"_s);
    EXPECT_EQ(fromGbk(QByteArray()), u""_s);
}

TEST(Gbk, bytes_it_does_not_define_become_replacement_characters)
{
    // An undefined pair gives one replacement character, and the byte after the lead byte is kept
    // as its own character, here the space.
    EXPECT_EQ(fromGbk(QByteArray("\x81\x20"
                                 "x")),
        u"\uFFFD x"_s);
    EXPECT_EQ(fromGbk(QByteArray("A\xB1")), u"A\uFFFD"_s); // a lead byte at the very end
}

} // namespace
