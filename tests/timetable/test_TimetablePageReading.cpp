/*
 * Tests the timetable addresses and page readers. encodeTypedText percent-encodes the characters
 * that would break a query value. The two address builders put the typed text, untrimmed and
 * unchanged in case, into fixed query paths on the configured timetable site. The two readers turn
 * fixture HTML into StationPairTrain and TrainStop records. Most page cases build HTML from
 * fixture records and then cut or rewrite it, checking that missing cells, unlinked stations,
 * names holding 分 and the D, C and G fare layout never move a value into the wrong field or row.
 * The last tests cover input checks and the text each grid column shows.
 */
#include "common/Sites.h"
#include "tests/support/FixtureTimetable.h"
#include "tests/support/Printers.h"
#include "timetable/StationPairTimetable.h"
#include "timetable/TimetablePage.h"
#include "timetable/TrainStopsTimetable.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only the timetable base is replaced, so expected addresses can start with a short literal.
Sites siteAt(const QString &base)
{
    Sites sites = Sites::defaults();
    sites.timetable = base;
    return sites;
}

// Drops the row count the reader returns, for tests that only look at the records.
StationPairTrains readTrains(const QString &page)
{
    StationPairTrains trains;
    readStationPairPage(page, trains);
    return trains;
}

// Same as readTrains, for the stops page.
TrainStops readStops(const QString &page)
{
    TrainStops stops;
    readTrainStopsPage(page, stops);
    return stops;
}

// One ordinary train. Its soft-seat fare is "&nbsp;", which the reader is expected to turn into an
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
    QString typed;
    QString encoded;
};

class EncodeTypedText : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(EncodeTypedText, keeps_the_typed_value_one_value)
{
    EXPECT_EQ(encodeTypedText(GetParam().typed), GetParam().encoded);
}

// '&', '=', '#', '?', '+', space and '%' are encoded, while '/', ':' and CJK text stay as typed.
// "a%26b" becomes "a%2526b", so text that is already encoded is encoded again rather than passed
// through. Empty stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, EncodeTypedText,
    ::testing::Values(TypedCase { u"北京"_s, u"北京"_s }, TypedCase { u"T109"_s, u"T109"_s },
        TypedCase { u"a&b=c"_s, u"a%26b%3Dc"_s }, TypedCase { u"x#y?z+w"_s, u"x%23y%3Fz%2Bw"_s },
        TypedCase { u" 北京 "_s, u"%20北京%20"_s }, TypedCase { u"t/1:9"_s, u"t/1:9"_s },
        TypedCase { u"100%"_s, u"100%25"_s }, TypedCase { u"a%26b"_s, u"a%2526b"_s },
        TypedCase { QString(), QString() }));

TEST(TimetableUrl, station_pair_address_carries_both_names_untrimmed)
{
    EXPECT_EQ(stationPairTimetableUrl(u"北京"_s, u"上海"_s, siteAt(u"http://h"_s)),
        u"http://h/chaxun/result.asp?txtChuFa=北京&txtDaoDa=上海"_s);
    // A space is kept as %20, and a typed "&txtDaoDa=" stays inside the arrival value instead of
    // adding a parameter.
    EXPECT_EQ(stationPairTimetableUrl(u" "_s, u"A&txtDaoDa=B"_s, siteAt(u"http://h"_s)),
        u"http://h/chaxun/result.asp?txtChuFa=%20&txtDaoDa=A%26txtDaoDa%3DB"_s);
}

TEST(TimetableUrl, train_address_keeps_the_letter_case)
{
    // The train number is neither upper-cased nor trimmed.
    EXPECT_EQ(trainStopsUrl(u"t 109"_s, siteAt(u"http://h"_s)),
        u"http://h/chaxun/resultc.asp?txtCheCi=t%20109"_s);
    // "%31" is not decoded, so its '%' becomes %25.
    EXPECT_EQ(trainStopsUrl(u"T%31"_s, siteAt(u"http://h"_s)),
        u"http://h/chaxun/resultc.asp?txtCheCi=T%2531"_s);
}

// ---- trains between two stations ------------------------------------------------------

TEST(StationPairPage, a_page_without_rows_reads_nothing)
{
    // An empty page also reads no rows.
    StationPairTrains list;
    EXPECT_EQ(readStationPairPage(fixture::noTrainsPage(), list), 0);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(readStationPairPage(QString(), list), 0);
}

TEST(StationPairPage, reads_every_field_of_each_train_in_page_order)
{
    StationPairTrains list;
    // Eight trains and a notice row; the notice and the train shown without a link are dropped.
    EXPECT_EQ(readStationPairPage(fixture::stationPairPage(fixture::sampleTrains(), true), list), 9);
    const auto &records = list;
    ASSERT_EQ(records.size(), 7u);
    QStringList trains;
    for (const auto &r : records)
        trains.append(r.train);
    EXPECT_EQ(trains,
        (QStringList { u"G1"_s, u"G3"_s, u"D31"_s, u"1461"_s, u"T103"_s, u"Z21"_s, u"T109"_s }));

    // Index 6 is T109, the last train, read from the same values as the train() helper.
    const StationPairTrain &t = records[6];
    EXPECT_EQ(t.trainType, u"特快"_s);
    EXPECT_EQ(t.departureStation, u"北京"_s);
    EXPECT_EQ(t.departureTime, u"19:33"_s);
    EXPECT_EQ(t.arrivalStation, u"上海"_s);
    EXPECT_EQ(t.arrivalTime, u"10:01"_s);
    EXPECT_EQ(t.distance, u"1463"_s);
    EXPECT_EQ(t.travelTime, u"14小时28分"_s);
    EXPECT_EQ(t.hardSeatFare, u"179"_s);
    EXPECT_EQ(t.softSeatFare, QString()); // "&nbsp;"
    EXPECT_EQ(t.hardSleeperFares, u"304/315/325"_s);
    EXPECT_EQ(t.softSleeperFares, u"476/497"_s);

    // On a G train the two seat fares are filled and both sleeper fields are empty.
    const StationPairTrain &g = records[0];
    EXPECT_EQ(g.trainType, u"高速"_s);
    EXPECT_EQ(g.departureStation, u"北京南"_s);
    EXPECT_EQ(g.arrivalStation, u"上海虹桥"_s);
    EXPECT_EQ(g.hardSeatFare, u"555"_s);
    EXPECT_EQ(g.softSeatFare, u"935"_s);
    EXPECT_EQ(g.hardSleeperFares, QString());
    EXPECT_EQ(g.softSleeperFares, QString());
}

TEST(StationPairPage, a_row_missing_cells_takes_nothing_from_the_next_row)
{
    fixture::TimetableTrain cut = train(u"K1"_s);
    cut.mileage = cut.hardSeat = cut.softSeat = cut.hardSleeper = cut.softSleeper = u"&nbsp;"_s;
    QString page = fixture::stationPairPage({ cut, train(u"T109"_s) });
    // The first row ends after its travel time: no distance and no fare cells at all.
    const qsizetype travel = page.indexOf(u"14小时28分</td>");
    const qsizetype nextRow = page.indexOf(u"<tr id=\"tr2\"");
    page.remove(travel + 12, nextRow - travel - 12);

    const auto records = readTrains(page);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].train, u"K1"_s);
    EXPECT_EQ(records[0].travelTime, u"14小时28分"_s);
    EXPECT_EQ(records[0].distance, QString());
    EXPECT_EQ(records[0].hardSeatFare, QString());
    EXPECT_EQ(records[0].softSleeperFares, QString());
    // The second row's values are unaffected by the short first row.
    EXPECT_EQ(records[1].distance, u"1463"_s);
    EXPECT_EQ(records[1].hardSeatFare, u"179"_s);
}

TEST(StationPairPage, a_station_or_travel_time_without_the_minutes_sign_keeps_the_fares_in_place)
{
    // 分 inside a station name, and a travel time without 分, must not move where the distance and
    // fares are read from.
    fixture::TimetableTrain a = train(u"K47"_s);
    a.from = u"分宜"_s;
    fixture::TimetableTrain b = train(u"K48"_s);
    b.travel = u"15小时"_s;
    const auto records = readTrains(fixture::stationPairPage({ a, b }));
    ASSERT_EQ(records.size(), 2u);
    for (const auto &r : records) {
        EXPECT_EQ(r.distance, u"1463"_s) << r.train.toStdString();
        EXPECT_EQ(r.hardSeatFare, u"179"_s) << r.train.toStdString();
        EXPECT_EQ(r.hardSleeperFares, u"304/315/325"_s) << r.train.toStdString();
        EXPECT_EQ(r.softSleeperFares, u"476/497"_s) << r.train.toStdString();
    }
    EXPECT_EQ(records[0].departureStation, u"分宜"_s);
    EXPECT_EQ(records[1].travelTime, u"15小时"_s);
}

TEST(StationPairPage, stations_shown_without_links_keep_the_fares_in_place)
{
    QString page = fixture::stationPairPage({ train(u"K1"_s) });
    // Station links are replaced by their bare text, and the assertion confirms that no link is
    // left.
    page.replace(QRegularExpression(u"<a href=\"result\\.asp[^\"]*\">([^<]*)</a>"_s), u"\\1"_s);
    ASSERT_FALSE(page.contains(u"txtChuFa"_s));
    const auto records = readTrains(page);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].travelTime, u"14小时28分"_s);
    EXPECT_EQ(records[0].distance, u"1463"_s);
    EXPECT_EQ(records[0].hardSeatFare, u"179"_s);
    EXPECT_EQ(records[0].softSeatFare, QString());
    EXPECT_EQ(records[0].hardSleeperFares, u"304/315/325"_s);
    EXPECT_EQ(records[0].softSleeperFares, u"476/497"_s);
}

TEST(StationPairPage, a_one_character_title_gives_a_one_character_type)
{
    fixture::TimetableTrain t = train(u"K1"_s);
    t.kind = u"快"_s;
    QString page = fixture::stationPairPage({ t });
    // The title attribute is cut to the type alone, with no station text after it.
    page.replace(u"title=\"快 北京始发\""_s, u"title=\"快\""_s);
    const auto records = readTrains(page);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].trainType, u"快"_s);
}

TEST(StationPairPage, a_link_without_a_number_adds_no_record)
{
    QString page = fixture::stationPairPage({ train(u"K1"_s), train(u"K2"_s) });
    // An empty number in the first train's link drops that train, and the second is still read.
    page.replace(u"txtCheCi=K1\""_s, u"txtCheCi=\""_s);
    const auto records = readTrains(page);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].train, u"K2"_s);
}

// ---- the stops of one train -----------------------------------------------------------

TEST(TrainStopsPage, a_page_without_rows_reads_nothing)
{
    TrainStops list;
    EXPECT_EQ(readTrainStopsPage(fixture::noTrainsPage(), list), 0);
    EXPECT_EQ(list.size(), 0u);
}

TEST(TrainStopsPage, reads_every_stop_with_the_first_stop_from_its_own_row)
{
    // The first stop's arrival and running time are "----".
    const auto records = readStops(fixture::trainPage(fixture::sampleStopsT109()));
    ASSERT_EQ(records.size(), 7u);

    const TrainStop &first = records[0];
    EXPECT_EQ(first.train, u"T109"_s);
    EXPECT_EQ(first.stopNumber, u"1"_s);
    EXPECT_EQ(first.station, u"北京"_s);
    EXPECT_EQ(first.arrivalTime, u"----"_s);
    EXPECT_EQ(first.departureTime, u"19:33"_s);
    EXPECT_EQ(first.runningTime, u"----"_s);
    EXPECT_EQ(first.day, u"1"_s);
    // Its own distance and its own (empty) fares, not those of the second stop.
    EXPECT_EQ(first.distance, u"0"_s);
    EXPECT_EQ(first.hardSeatFare, QString());
    EXPECT_EQ(first.softSeatFare, QString());
    EXPECT_EQ(first.hardSleeperFares, QString());
    EXPECT_EQ(first.softSleeperFares, QString());

    const TrainStop &second = records[1];
    EXPECT_EQ(second.stopNumber, u"2"_s);
    EXPECT_EQ(second.station, u"天津"_s);
    EXPECT_EQ(second.arrivalTime, u"20:55"_s);
    EXPECT_EQ(second.departureTime, u"21:02"_s);
    EXPECT_EQ(second.runningTime, u"1小时22分"_s);
    EXPECT_EQ(second.day, u"1"_s);
    EXPECT_EQ(second.distance, u"137"_s);
    EXPECT_EQ(second.hardSeatFare, u"23"_s);
    EXPECT_EQ(second.softSeatFare, QString());
    EXPECT_EQ(second.hardSleeperFares, u"75/82/88"_s);
    EXPECT_EQ(second.softSleeperFares, u"118/124"_s);

    EXPECT_EQ(records[6].station, u"上海"_s);
    EXPECT_EQ(records[6].departureTime, u"----"_s);
    EXPECT_EQ(records[6].distance, u"1463"_s);
    EXPECT_EQ(records[6].softSleeperFares, u"476/497"_s);
}

TEST(TrainStopsPage, a_multiple_unit_train_reads_second_class_then_first_class_under_the_rest)
{
    // D31's second class is read under the hard-seat field and its first class under the other
    // three.
    const auto records = readStops(fixture::trainPage(fixture::sampleStopsD31()));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].distance, u"0"_s);
    EXPECT_EQ(records[0].hardSeatFare, QString());
    EXPECT_EQ(records[1].station, u"天津西"_s);
    EXPECT_EQ(records[1].runningTime, u"39分"_s);
    EXPECT_EQ(records[1].distance, u"130"_s);
    EXPECT_EQ(records[1].hardSeatFare, u"30"_s);
    EXPECT_EQ(records[1].softSeatFare, u"36"_s);
    EXPECT_EQ(records[1].hardSleeperFares, u"36"_s);
    EXPECT_EQ(records[1].softSleeperFares, u"36"_s);
    EXPECT_EQ(records[4].hardSeatFare, u"309"_s);
    EXPECT_EQ(records[4].softSeatFare, u"371"_s);
}

// The distance and the four fares of one stop, read from a page holding that stop alone.
struct StopFaresCase
{
    // The name becomes the test's suffix, through the name generator given at instantiation.
    std::string name;
    fixture::TimetableStop stop;
    QString mileage;
    QStringList fares; // under 硬座价, 软座价, 硬卧上/中/下, 软卧上/下
};

void PrintTo(const StopFaresCase &c, std::ostream *os)
{
    *os << c.name;
}

class StopFares : public ::testing::TestWithParam<StopFaresCase>
{
};

TEST_P(StopFares, every_field_sits_under_its_own_column)
{
    // A page holding this stop alone, so no value can come from a neighbouring row.
    const auto records = readStops(fixture::trainPage({ GetParam().stop }));
    ASSERT_EQ(records.size(), 1u);
    const TrainStop &r = records[0];
    const fixture::TimetableStop &stop = GetParam().stop;
    EXPECT_EQ(
        (QStringList { r.train, r.stopNumber, r.station, r.arrivalTime, r.departureTime,
            r.runningTime, r.day }),
        (QStringList { stop.train, stop.number, stop.station, stop.arrives, stop.departs,
            stop.runTime, stop.day }));
    EXPECT_EQ(r.distance, GetParam().mileage);
    EXPECT_EQ(
        (QStringList { r.hardSeatFare, r.softSeatFare, r.hardSleeperFares, r.softSleeperFares }), GetParam().fares);
}

// Drops the station link and, when a name is given, replaces the station. An empty name keeps the
// original.
fixture::TimetableStop unlinked(fixture::TimetableStop stop, const QString &station = {})
{
    stop.linked = false;
    if (!station.isEmpty())
        stop.station = station;
    return stop;
}

// Changes only the train number, so the fare layout is chosen from the number while the cells stay
// the same.
fixture::TimetableStop renamed(fixture::TimetableStop stop, const QString &train)
{
    stop.train = train;
    return stop;
}

std::vector<StopFaresCase> stopFaresCases()
{
    const QList<fixture::TimetableStop> t109 = fixture::sampleStopsT109();
    const QList<fixture::TimetableStop> d31 = fixture::sampleStopsD31();
    // usual holds T109's fares at its second stop, and none holds those of a first stop.
    const QStringList usual { u"23"_s, QString(), u"75/82/88"_s, u"118/124"_s };
    const QStringList none { QString(), QString(), QString(), QString() };
    // Second class under the hard-seat column, first class under the other three.
    const QStringList classes { u"30"_s, u"36"_s, u"36"_s, u"36"_s };
    // K1D has D only inside the number, so it keeps the usual layout. C2001 and G1 take the class
    // layout from their first letter.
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

TEST(TrainStopsPage, each_row_takes_its_fare_layout_from_its_own_train_number)
{
    const QList<fixture::TimetableStop> d31 = fixture::sampleStopsD31();
    const QList<fixture::TimetableStop> t109 = fixture::sampleStopsT109();
    // D and T rows are mixed on one page, so each row must choose its own layout rather than
    // follow the first row.
    const auto records = readStops(fixture::trainPage({ d31[1], t109[1], d31[2] }));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].hardSeatFare, u"30"_s);
    EXPECT_EQ(records[0].hardSleeperFares, u"36"_s);
    EXPECT_EQ(records[1].hardSeatFare, u"23"_s);
    EXPECT_EQ(records[1].hardSleeperFares, u"75/82/88"_s);
    EXPECT_EQ(records[2].hardSeatFare, u"110"_s);
    EXPECT_EQ(records[2].softSleeperFares, u"132"_s);
}

TEST(TrainStopsPage, an_empty_or_blank_train_cell_adds_no_record)
{
    // An empty train cell and a "&nbsp;" cell each drop their row, leaving only the third stop.
    QList<fixture::TimetableStop> stops = fixture::sampleStopsT109().mid(0, 3);
    stops[0].train = QString();
    stops[1].train = u"&nbsp;"_s;
    const auto records = readStops(fixture::trainPage(stops));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].station, u"济南"_s);
}

TEST(TrainStopsPage, a_row_cut_short_takes_nothing_from_the_next_row)
{
    QString page = fixture::trainPage(fixture::sampleStopsT109().mid(1, 2));
    // The first row loses every cell after its running time.
    const qsizetype cut = page.indexOf(u"1小时22分</td>") + 11;
    page.remove(cut, page.indexOf(u"<tr bgcolor=\"#ffffff\"", cut) - cut);
    const auto records = readStops(page);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].day, QString());
    EXPECT_EQ(records[0].distance, QString());
    EXPECT_EQ(records[0].hardSeatFare, QString());
    // The second row still reads its own distance.
    EXPECT_EQ(records[1].distance, u"497"_s);
}

TEST(TrainStopsPage, a_station_named_with_the_minutes_sign_keeps_the_fares_in_place)
{
    // The one stop is given a name holding 分, to show the reader does not locate fare columns by
    // that character.
    QList<fixture::TimetableStop> stops = fixture::sampleStopsT109().mid(1, 1);
    stops[0].station = u"分宜"_s;
    const auto records = readStops(fixture::trainPage(stops));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].station, u"分宜"_s);
    EXPECT_EQ(records[0].distance, u"137"_s);
    EXPECT_EQ(records[0].hardSeatFare, u"23"_s);
}

struct LayoutCase
{
    const char16_t *train;
    bool classFares;
};

class HasClassFares : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(HasClassFares, follows_the_first_letter_of_the_train_number)
{
    EXPECT_EQ(hasClassFares(QStringView(GetParam().train)), GetParam().classFares);
}

// Only an upper-case D, C or G as the first character selects class fares. Lower-case d and an
// empty number do not.
INSTANTIATE_TEST_SUITE_P(Cases, HasClassFares,
    ::testing::Values(LayoutCase { u"D31", true }, LayoutCase { u"C2001", true },
        LayoutCase { u"G1", true }, LayoutCase { u"T109", false }, LayoutCase { u"K1D", false },
        LayoutCase { u"1461", false }, LayoutCase { u"d31", false }, LayoutCase { u"", false }));

// ---- what the window asks before a query and shows after it ----------------------------

TEST(TimetableInputs, only_an_empty_box_is_missing_and_the_departure_is_asked_first)
{
    // Only an empty box counts as missing, so a lone space passes. The departure box is reported
    // before the arrival box.
    const struct
    {
        QString departure;
        QString arrival;
        std::optional<MissingStation::Box> missing;
        QString message;
    } cases[] = {
        { {}, {}, MissingStation::Departure, u"    请输入出发站！"_s },
        { {}, u"上海"_s, MissingStation::Departure, u"    请输入出发站！"_s },
        { u" "_s, {}, MissingStation::Arrival, u"    请输入到达站！"_s },
        { u" "_s, u" "_s, std::nullopt, {} },
        { u"北京"_s, u"上海"_s, std::nullopt, {} },
    };
    for (const auto &c : cases) {
        const auto missing = missingStation(c.departure, c.arrival);
        ASSERT_EQ(missing.has_value(), c.missing.has_value()) << c.departure.toStdString();
        if (missing) {
            EXPECT_EQ(missing->box, *c.missing);
            EXPECT_EQ(missing->message, c.message);
        }
    }
    // The train check works the same way: only empty is missing.
    EXPECT_EQ(missingTrainNumber({}), u"    请输入车次！"_s);
    EXPECT_EQ(missingTrainNumber(u" "_s), std::nullopt);
    EXPECT_EQ(missingTrainNumber(u"T109"_s), std::nullopt);
}

TEST(TimetableGridTexts, a_train_is_numbered_from_one_and_its_type_goes_before_its_station)
{
    const StationPairTrain train { u"T109"_s, u"特快"_s, u"北京"_s, u"19:33"_s, u"上海"_s,
        u"10:01"_s, u"1463"_s, u"14小时28分"_s, u"179"_s, QString(), u"304/315/325"_s,
        u"476/497"_s };
    QStringList cells;
    // Row 6 is shown as 7, and column 2 joins the type and departure station with " - ". The empty
    // soft-seat fare stays empty.
    for (int column = 0; column < 12; ++column)
        cells.append(stationPairCell(train, 6, column));
    EXPECT_EQ(cells,
        (QStringList { u"7"_s, u"T109"_s, u"特快 - 北京"_s, u"19:33"_s, u"上海"_s, u"10:01"_s,
            u"1463"_s, u"14小时28分"_s, u"179"_s, QString(), u"304/315/325"_s, u"476/497"_s }));

    const TrainStop stop { u"D31"_s, u"2"_s, u"天津西"_s, u"11:44"_s, u"11:46"_s, u"39分"_s,
        u"1"_s, u"130"_s, u"30"_s, u"36"_s, u"36"_s, u"36"_s };
    cells.clear();
    // The stop's twelve cells are its record fields in order, with no joined column.
    for (int column = 0; column < 12; ++column)
        cells.append(trainStopCell(stop, 1, column));
    EXPECT_EQ(cells,
        (QStringList { u"D31"_s, u"2"_s, u"天津西"_s, u"11:44"_s, u"11:46"_s, u"39分"_s, u"1"_s,
            u"130"_s, u"30"_s, u"36"_s, u"36"_s, u"36"_s }));
}
