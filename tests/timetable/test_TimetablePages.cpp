/*
 * Checks how typed text becomes a query address and how the two kinds of timetable page, trains
 * between two stations and the stops of one train, are read into records. Pages come from the
 * fixture builders and are often edited in place first: cells cut away, links stripped, titles
 * shortened, numbers blanked. Each test then pins one rule of the readers: every field stays under
 * its own column, a short row borrows nothing from the next, and a row without a train number adds
 * no record. The readers fill a list, and the helpers below return its snapshot so assertions see
 * the records in page order.
 */
#include "tests/support/FixtureTimetable.h"
#include "tests/support/Printers.h"
#include "timetable/TimetablePage.h"
#include "timetable/UtilThreadPJ_CC.h"
#include "timetable/UtilThreadPJ_ZZ.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

Sites siteAt(const QString &base)
{
    Sites sites = Sites::defaults();
    sites.timetable = base;
    return sites;
}

// Reads into a fresh list and drops the count readPage_ZZ returns; tests that check that count
// call readPage_ZZ themselves.
std::vector<TInfo_SKB_ZZ> readZZ(const QString &page)
{
    ListSKB_ZZ list;
    readPage_ZZ(page, list);
    return list.snapshot();
}

// Same as readZZ for a page of one train's stops, read by readPage_CC.
std::vector<TInfo_SKB_CC> readCC(const QString &page)
{
    ListSKB_CC list;
    readPage_CC(page, list);
    return list.snapshot();
}

// A complete row that differs only by its number; the values follow the member order of
// fixture::TimetableTrain, and the soft-seat cell is "&nbsp;", which the reader turns into an
// empty string.
fixture::TimetableTrain train(const QString &number)
{
    return { number, u"特快"_s, u"北京"_s, u"19:33"_s, u"上海"_s, u"10:01"_s, u"14小时28分"_s,
        u"1463"_s, u"179"_s, u"&nbsp;"_s, u"304/315/325"_s, u"476/497"_s };
}

} // namespace

// ---- addresses ------------------------------------------------------------------------

struct TypedCase
{
    // The text as typed into a box.
    QString typed;
    // The exact expected result of encodeTypedText for that text.
    QString encoded;
};

class EncodeTypedText : public ::testing::TestWithParam<TypedCase>
{
};

// Once encoded, characters such as '&', '=', '#', '?' and '+' can no longer split or end the query
// value.
TEST_P(EncodeTypedText, keeps_the_typed_value_one_value)
{
    EXPECT_EQ(encodeTypedText(GetParam().typed), GetParam().encoded);
}

// Chinese text, letters, '/' and ':' pass unchanged, while '%' itself becomes "%25", so
// already-encoded text such as "a%26b" is not taken as an escape and turns into "a%2526b". A null
// QString stays null.
INSTANTIATE_TEST_SUITE_P(Cases, EncodeTypedText,
    ::testing::Values(TypedCase { u"北京"_s, u"北京"_s }, TypedCase { u"T109"_s, u"T109"_s },
        TypedCase { u"a&b=c"_s, u"a%26b%3Dc"_s }, TypedCase { u"x#y?z+w"_s, u"x%23y%3Fz%2Bw"_s },
        TypedCase { u" 北京 "_s, u"%20北京%20"_s }, TypedCase { u"t/1:9"_s, u"t/1:9"_s },
        TypedCase { u"100%"_s, u"100%25"_s }, TypedCase { u"a%26b"_s, u"a%2526b"_s },
        TypedCase { QString(), QString() }));

// "Untrimmed": a lone space is kept as "%20", and an arrival name holding "&txtDaoDa=" cannot add
// a second parameter to the address.
TEST(GetSKBUrl, station_pair_address_carries_both_names_untrimmed)
{
    EXPECT_EQ(getSKBUrl_ZZ(u"北京"_s, u"上海"_s, siteAt(u"http://h"_s)),
        u"http://h/chaxun/result.asp?txtChuFa=北京&txtDaoDa=上海"_s);
    EXPECT_EQ(getSKBUrl_ZZ(u" "_s, u"A&txtDaoDa=B"_s, siteAt(u"http://h"_s)),
        u"http://h/chaxun/result.asp?txtChuFa=%20&txtDaoDa=A%26txtDaoDa%3DB"_s);
}

// The train address uses resultc.asp and txtCheCi; a lower-case "t" is not upper-cased and "%31"
// is not decoded but encoded to "%2531".
TEST(GetSKBUrl, train_address_keeps_the_letter_case)
{
    EXPECT_EQ(getSKBUrl_CC(u"t 109"_s, siteAt(u"http://h"_s)),
        u"http://h/chaxun/resultc.asp?txtCheCi=t%20109"_s);
    EXPECT_EQ(getSKBUrl_CC(u"T%31"_s, siteAt(u"http://h"_s)),
        u"http://h/chaxun/resultc.asp?txtCheCi=T%2531"_s);
}

// ---- trains between two stations ------------------------------------------------------

TEST(ReadPage_ZZ, a_page_without_rows_reads_nothing)
{
    ListSKB_ZZ list;
    EXPECT_EQ(readPage_ZZ(fixture::noTrainsPage(), list), 0);
    EXPECT_EQ(list.size(), 0u);
    // A null page gives zero as well, with nothing added to the list.
    EXPECT_EQ(readPage_ZZ(QString(), list), 0);
}

TEST(ReadPage_ZZ, reads_every_field_of_each_train_in_page_order)
{
    ListSKB_ZZ list;
    // Eight trains and a notice row; the notice and the train shown without a link are dropped.
    EXPECT_EQ(readPage_ZZ(fixture::stationPairPage(fixture::sampleTrains(), true), list), 9);
    // readPage_ZZ returned 9 above while the list keeps 7, so its result counts the rows it met,
    // not the records it stored.
    const auto records = list.snapshot();
    ASSERT_EQ(records.size(), 7u);
    QStringList trains;
    for (const auto &r : records)
        trains.append(r.train);
    EXPECT_EQ(trains,
        (QStringList { u"G1"_s, u"G3"_s, u"D31"_s, u"1461"_s, u"T103"_s, u"Z21"_s, u"T109"_s }));

    // The last record is checked field by field, so a shift of even one column would show here.
    const TInfo_SKB_ZZ &t = records[6];
    EXPECT_EQ(t.trainType, u"特快"_s);
    EXPECT_EQ(t.startStation, u"北京"_s);
    EXPECT_EQ(t.startTime, u"19:33"_s);
    EXPECT_EQ(t.arriveStation, u"上海"_s);
    EXPECT_EQ(t.arriveTime, u"10:01"_s);
    EXPECT_EQ(t.mileage, u"1463"_s);
    EXPECT_EQ(t.spendTime, u"14小时28分"_s);
    EXPECT_EQ(t.surplusYZ, u"179"_s);
    EXPECT_EQ(t.surplusRZ, QString()); // "&nbsp;"
    EXPECT_EQ(t.surplusYW, u"304/315/325"_s);
    EXPECT_EQ(t.surplusRW, u"476/497"_s);

    // G1 has no sleeper fares: its empty sleeper cells give empty strings, and its type and start
    // station come back as separate values.
    const TInfo_SKB_ZZ &g = records[0];
    EXPECT_EQ(g.trainType, u"高速"_s);
    EXPECT_EQ(g.startStation, u"北京南"_s);
    EXPECT_EQ(g.arriveStation, u"上海虹桥"_s);
    EXPECT_EQ(g.surplusYZ, u"555"_s);
    EXPECT_EQ(g.surplusRZ, u"935"_s);
    EXPECT_EQ(g.surplusYW, QString());
    EXPECT_EQ(g.surplusRW, QString());
}

TEST(ReadPage_ZZ, a_row_missing_cells_takes_nothing_from_the_next_row)
{
    fixture::TimetableTrain cut = train(u"K1"_s);
    // The cut row's own distance and fares are blanks anyway, so any non-empty value in the first
    // record could only come from the next row.
    cut.mileage = cut.hardSeat = cut.softSeat = cut.hardSleeper = cut.softSleeper = u"&nbsp;"_s;
    QString page = fixture::stationPairPage({ cut, train(u"T109"_s) });
    // The first row ends after its travel time: no distance and no fare cells at all.
    const qsizetype travel = page.indexOf(u"14小时28分</td>");
    const qsizetype nextRow = page.indexOf(u"<tr id=\"tr2\"");
    // The travel cell "14小时28分" is 7 characters and "</td>" 5 more, so removing from travel + 12
    // up to the second row keeps that cell and drops the rest of the row, its closing tag
    // included.
    page.remove(travel + 12, nextRow - travel - 12);

    const auto records = readZZ(page);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].train, u"K1"_s);
    EXPECT_EQ(records[0].spendTime, u"14小时28分"_s);
    EXPECT_EQ(records[0].mileage, QString());
    EXPECT_EQ(records[0].surplusYZ, QString());
    EXPECT_EQ(records[0].surplusRW, QString());
    EXPECT_EQ(records[1].mileage, u"1463"_s);
    EXPECT_EQ(records[1].surplusYZ, u"179"_s);
}

// Both rows break the minutes sign '分' as a landmark: K47's start station contains it and K48's
// travel time has none; the fares must still land in their own fields.
TEST(ReadPage_ZZ, a_station_or_travel_time_without_the_minutes_sign_keeps_the_fares_in_place)
{
    fixture::TimetableTrain a = train(u"K47"_s);
    a.from = u"分宜"_s;
    fixture::TimetableTrain b = train(u"K48"_s);
    b.travel = u"15小时"_s;
    const auto records = readZZ(fixture::stationPairPage({ a, b }));
    ASSERT_EQ(records.size(), 2u);
    for (const auto &r : records) {
        EXPECT_EQ(r.mileage, u"1463"_s) << r.train.toStdString();
        EXPECT_EQ(r.surplusYZ, u"179"_s) << r.train.toStdString();
        EXPECT_EQ(r.surplusYW, u"304/315/325"_s) << r.train.toStdString();
        EXPECT_EQ(r.surplusRW, u"476/497"_s) << r.train.toStdString();
    }
    EXPECT_EQ(records[0].startStation, u"分宜"_s);
    EXPECT_EQ(records[1].spendTime, u"15小时"_s);
}

TEST(ReadPage_ZZ, stations_shown_without_links_keep_the_fares_in_place)
{
    QString page = fixture::stationPairPage({ train(u"K1"_s) });
    // Removes each station link to result.asp but keeps its text, so the names appear bare; the
    // assertion below proves the replacement took place.
    page.replace(QRegularExpression(u"<a href=\"result\\.asp[^\"]*\">([^<]*)</a>"_s), u"\\1"_s);
    ASSERT_FALSE(page.contains(u"txtChuFa"_s));
    const auto records = readZZ(page);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].spendTime, u"14小时28分"_s);
    EXPECT_EQ(records[0].mileage, u"1463"_s);
    EXPECT_EQ(records[0].surplusYZ, u"179"_s);
    EXPECT_EQ(records[0].surplusRZ, QString());
    EXPECT_EQ(records[0].surplusYW, u"304/315/325"_s);
    EXPECT_EQ(records[0].surplusRW, u"476/497"_s);
}

TEST(ReadPage_ZZ, a_one_character_title_gives_a_one_character_type)
{
    fixture::TimetableTrain t = train(u"K1"_s);
    t.kind = u"快"_s;
    QString page = fixture::stationPairPage({ t });
    // Shortens the title to the single type character; the type read must be that character alone.
    page.replace(u"title=\"快 北京始发\""_s, u"title=\"快\""_s);
    const auto records = readZZ(page);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].trainType, u"快"_s);
}

TEST(ReadPage_ZZ, a_link_without_a_number_adds_no_record)
{
    QString page = fixture::stationPairPage({ train(u"K1"_s), train(u"K2"_s) });
    // The K1 link keeps its parameter name but loses its value: that row is skipped while K2 is
    // still read.
    page.replace(u"txtCheCi=K1\""_s, u"txtCheCi=\""_s);
    const auto records = readZZ(page);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].train, u"K2"_s);
}

// ---- the stops of one train -----------------------------------------------------------

TEST(ReadPage_CC, a_page_without_rows_reads_nothing)
{
    ListSKB_CC list;
    EXPECT_EQ(readPage_CC(fixture::noTrainsPage(), list), 0);
    EXPECT_EQ(list.size(), 0u);
}

TEST(ReadPage_CC, reads_every_stop_with_the_first_stop_from_its_own_row)
{
    // The T109 sample has seven stops; the first has "----" for its arrival and running time.
    const auto records = readCC(fixture::trainPage(fixture::sampleStopsT109()));
    ASSERT_EQ(records.size(), 7u);

    const TInfo_SKB_CC &first = records[0];
    EXPECT_EQ(first.train, u"T109"_s);
    EXPECT_EQ(first.stationNum, u"1"_s);
    EXPECT_EQ(first.stationName, u"北京"_s);
    EXPECT_EQ(first.arriveTime, u"----"_s);
    EXPECT_EQ(first.StartTime, u"19:33"_s);
    EXPECT_EQ(first.runTime, u"----"_s);
    EXPECT_EQ(first.countDay, u"1"_s);
    // Its own distance and its own (empty) fares, not those of the second stop.
    EXPECT_EQ(first.mileage, u"0"_s);
    EXPECT_EQ(first.surplusYZ, QString());
    EXPECT_EQ(first.surplusRZ, QString());
    EXPECT_EQ(first.surplusYW, QString());
    EXPECT_EQ(first.surplusRW, QString());

    const TInfo_SKB_CC &second = records[1];
    EXPECT_EQ(second.stationNum, u"2"_s);
    EXPECT_EQ(second.stationName, u"天津"_s);
    EXPECT_EQ(second.arriveTime, u"20:55"_s);
    EXPECT_EQ(second.StartTime, u"21:02"_s);
    EXPECT_EQ(second.runTime, u"1小时22分"_s);
    EXPECT_EQ(second.countDay, u"1"_s);
    EXPECT_EQ(second.mileage, u"137"_s);
    EXPECT_EQ(second.surplusYZ, u"23"_s);
    EXPECT_EQ(second.surplusRZ, QString());
    EXPECT_EQ(second.surplusYW, u"75/82/88"_s);
    EXPECT_EQ(second.surplusRW, u"118/124"_s);

    EXPECT_EQ(records[6].stationName, u"上海"_s);
    EXPECT_EQ(records[6].StartTime, u"----"_s);
    EXPECT_EQ(records[6].mileage, u"1463"_s);
    EXPECT_EQ(records[6].surplusRW, u"476/497"_s);
}

// D31's five stops use the layout of trains starting with D, C or G, checked case by case in
// HasClassFares.
TEST(ReadPage_CC, a_multiple_unit_train_reads_second_class_then_first_class_under_the_rest)
{
    const auto records = readCC(fixture::trainPage(fixture::sampleStopsD31()));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].mileage, u"0"_s);
    EXPECT_EQ(records[0].surplusYZ, QString());
    EXPECT_EQ(records[1].stationName, u"天津西"_s);
    EXPECT_EQ(records[1].runTime, u"39分"_s);
    EXPECT_EQ(records[1].mileage, u"130"_s);
    // The second-class fare 30 goes to surplusYZ and the first-class fare 36 to each of the other
    // three fields.
    EXPECT_EQ(records[1].surplusYZ, u"30"_s);
    EXPECT_EQ(records[1].surplusRZ, u"36"_s);
    EXPECT_EQ(records[1].surplusYW, u"36"_s);
    EXPECT_EQ(records[1].surplusRW, u"36"_s);
    EXPECT_EQ(records[4].surplusYZ, u"309"_s);
    EXPECT_EQ(records[4].surplusRZ, u"371"_s);
}

// The distance and the four fares of one stop, read from a page holding that stop alone.
struct StopFaresCase
{
    // Used as the test name suffix by the naming lambda of the instantiation.
    std::string name;
    fixture::TimetableStop stop;
    QString mileage;
    QStringList fares; // under 硬座价, 软座价, 硬卧上/中/下, 软卧上/下
};

// Lets gtest print a failing case by its name rather than by the raw bytes of the struct.
void PrintTo(const StopFaresCase &c, std::ostream *os)
{
    *os << c.name;
}

class StopFares : public ::testing::TestWithParam<StopFaresCase>
{
};

TEST_P(StopFares, every_field_sits_under_its_own_column)
{
    // A page holding only this stop, so no neighbouring row can supply a value.
    const auto records = readCC(fixture::trainPage({ GetParam().stop }));
    ASSERT_EQ(records.size(), 1u);
    const TInfo_SKB_CC &r = records[0];
    const fixture::TimetableStop &stop = GetParam().stop;
    EXPECT_EQ(
        (QStringList { r.train, r.stationNum, r.stationName, r.arriveTime, r.StartTime,
            r.runTime, r.countDay }),
        (QStringList { stop.train, stop.number, stop.station, stop.arrives, stop.departs,
            stop.runTime, stop.day }));
    EXPECT_EQ(r.mileage, GetParam().mileage);
    EXPECT_EQ(
        (QStringList { r.surplusYZ, r.surplusRZ, r.surplusYW, r.surplusRW }), GetParam().fares);
}

// Marks the stop as shown without a link and, when a station is given, renames it; an empty
// station keeps the sample's name.
fixture::TimetableStop unlinked(fixture::TimetableStop stop, const QString &station = {})
{
    stop.linked = false;
    if (!station.isEmpty())
        stop.station = station;
    return stop;
}

// Changes only the train number, so the fare layout follows the new number while the cells stay
// those of the sample stop.
fixture::TimetableStop renamed(fixture::TimetableStop stop, const QString &train)
{
    stop.train = train;
    return stop;
}

std::vector<StopFaresCase> stopFaresCases()
{
    const QList<fixture::TimetableStop> t109 = fixture::sampleStopsT109();
    const QList<fixture::TimetableStop> d31 = fixture::sampleStopsD31();
    // The values of T109's second stop, which has no soft-seat fare.
    const QStringList usual { u"23"_s, QString(), u"75/82/88"_s, u"118/124"_s };
    // A first stop has no fares at all.
    const QStringList none { QString(), QString(), QString(), QString() };
    // Second class under the hard-seat column, first class under the other three.
    const QStringList classes { u"30"_s, u"36"_s, u"36"_s, u"36"_s };
    return {
        { "linked_station", t109[1], u"137"_s, usual },
        { "station_without_link", unlinked(t109[1]), u"137"_s, usual },
        { "first_stop_without_link", unlinked(t109[0]), u"0"_s, none },
        { "station_without_link_named_with_the_minutes_sign", unlinked(t109[1], u"分宜"_s),
            u"137"_s, usual },
        { "train_number_with_D_elsewhere", renamed(t109[1], u"K1D"_s), u"137"_s, usual },
        { "D_train", d31[1], u"130"_s, classes },
        { "D_train_station_without_link", unlinked(d31[1]), u"130"_s, classes },
        { "D_train_first_stop", d31[0], u"0"_s, none },
        { "C_train", renamed(d31[1], u"C2001"_s), u"130"_s, classes },
        { "G_train_station_without_link", unlinked(renamed(d31[1], u"G1"_s)), u"130"_s, classes },
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, StopFares, ::testing::ValuesIn(stopFaresCases()),
    [](const ::testing::TestParamInfo<StopFaresCase> &info) { return info.param.name; });

// Mixing D31, T109 and D31 rows on one page checks that the layout is chosen again for each row,
// not once per page.
TEST(ReadPage_CC, each_row_takes_its_fare_layout_from_its_own_train_number)
{
    const QList<fixture::TimetableStop> d31 = fixture::sampleStopsD31();
    const QList<fixture::TimetableStop> t109 = fixture::sampleStopsT109();
    const auto records = readCC(fixture::trainPage({ d31[1], t109[1], d31[2] }));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].surplusYZ, u"30"_s);
    EXPECT_EQ(records[0].surplusYW, u"36"_s);
    EXPECT_EQ(records[1].surplusYZ, u"23"_s);
    EXPECT_EQ(records[1].surplusYW, u"75/82/88"_s);
    EXPECT_EQ(records[2].surplusYZ, u"110"_s);
    EXPECT_EQ(records[2].surplusRW, u"132"_s);
}

TEST(ReadPage_CC, an_empty_or_blank_train_cell_adds_no_record)
{
    QList<fixture::TimetableStop> stops = fixture::sampleStopsT109().mid(0, 3);
    // An empty number and a blank "&nbsp;" number both drop their row, so only the third stop, 济南,
    // is read.
    stops[0].train = QString();
    stops[1].train = u"&nbsp;"_s;
    const auto records = readCC(fixture::trainPage(stops));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].stationName, u"济南"_s);
}

TEST(ReadPage_CC, a_row_cut_short_takes_nothing_from_the_next_row)
{
    QString page = fixture::trainPage(fixture::sampleStopsT109().mid(1, 2));
    // The first row loses every cell after its running time.
    const qsizetype cut = page.indexOf(u"1小时22分</td>") + 11;
    page.remove(cut, page.indexOf(u"<tr bgcolor=\"#ffffff\"", cut) - cut);
    const auto records = readCC(page);
    ASSERT_EQ(records.size(), 2u);
    // The day cell was cut away too, so it reads empty instead of taking the next row's day.
    EXPECT_EQ(records[0].countDay, QString());
    EXPECT_EQ(records[0].mileage, QString());
    EXPECT_EQ(records[0].surplusYZ, QString());
    EXPECT_EQ(records[1].mileage, u"497"_s);
}

TEST(ReadPage_CC, a_station_named_with_the_minutes_sign_keeps_the_fares_in_place)
{
    QList<fixture::TimetableStop> stops = fixture::sampleStopsT109().mid(1, 1);
    // The station name contains '分', which must not move the following cells.
    stops[0].station = u"分宜"_s;
    const auto records = readCC(fixture::trainPage(stops));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].stationName, u"分宜"_s);
    EXPECT_EQ(records[0].mileage, u"137"_s);
    EXPECT_EQ(records[0].surplusYZ, u"23"_s);
}

struct LayoutCase
{
    // A UTF-16 literal, wrapped into a QStringView when the test runs.
    const char16_t *train;
    bool classFares;
};

class HasClassFares : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(HasClassFares, follows_the_first_letter_of_the_train_number)
{
    // Only an upper-case D, C or G as the first letter gives the class layout: "K1D", "d31",
    // "1461" and the empty string all give the usual one.
    EXPECT_EQ(hasClassFares_CC(QStringView(GetParam().train)), GetParam().classFares);
}

INSTANTIATE_TEST_SUITE_P(Cases, HasClassFares,
    ::testing::Values(LayoutCase { u"D31", true }, LayoutCase { u"C2001", true },
        LayoutCase { u"G1", true }, LayoutCase { u"T109", false }, LayoutCase { u"K1D", false },
        LayoutCase { u"1461", false }, LayoutCase { u"d31", false }, LayoutCase { u"", false }));
