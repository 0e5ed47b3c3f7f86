// The two timetable pages built from their rows, for the fixture sites, tests and benchmarks.

#include "tests/support/FixtureSites.h"
#include "tests/support/FixtureTimetable.h"

#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace fixture {

namespace {

// The page's own text for an empty cell; stop() fills all seven fare fields with it before copying
// the given fares, and the samples use it for empty columns.
const QString nbsp = u"&nbsp;"_s;

// Encodes to GBK bytes for wireValue, the same encoding the served pages get.
std::string gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return QByteArray(encoder.encode(text)).toStdString();
}

QString centred(const QString &text)
{
    return u"<td align=\"center\">"_s + text + u"</td>\n"_s;
}

// Every page starts with this charset declaration and a title ending in the site's name; callers
// append the body and close body and html themselves.
QString pageHead(const QString &title)
{
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
           u"<title>"_s
        + title + u" - 火车票网</title></head>\n<body>\n"_s;
}

// One row of the station-pair table. The 1-based index fills both the tr id and the first cell.
// The departure cell's title puts the kind before the departure station. Both station names link
// to result.asp with the name as it stands, unencoded. That gives twelve cells, one under each
// header column.
QString trainRow(const TimetableTrain &t, int index)
{
    const QString number = QString::number(index);
    const QString trainCell = t.linked
        ? u"<a href=\"resultc.asp?txtCheCi="_s + t.train + u"\">"_s + t.train + u"</a>"_s
        : t.train;
    return u"<tr id=\"tr"_s + number
        + u"\" bgcolor=\"#ffffff\" onmouseover=\"this.bgColor='#e6f0ff'\" "
          u"onmouseout=\"this.bgColor='#ffffff'\">\n"_s
        + centred(number) + centred(trainCell) + u"<td title=\""_s + t.kind + u" "_s + t.from
        + u"始发\"><a href=\"result.asp?txtChuFa="_s + t.from + u"\">"_s + t.from + u"</a></td>\n"_s
        + centred(t.departs) + u"<td><a href=\"result.asp?txtChuFa="_s + t.to + u"\">"_s + t.to
        + u"</a></td>\n"_s + centred(t.arrives) + centred(t.travel) + centred(t.mileage)
        + centred(t.hardSeat) + centred(t.softSeat) + centred(t.hardSleeper)
        + centred(t.softSleeper) + u"</tr>\n"_s;
}

// Tested only on the first letter, for example "D31" and "G1" yes, "T109" and "1461" no.
bool hasClassFares(const QString &train)
{
    return train.startsWith(u'D') || train.startsWith(u'C') || train.startsWith(u'G');
}

// Twelve cells, or fifteen when the row's own train passes hasClassFares; trainPage picks its
// header columns from the first stop's train.
QString stopRow(const TimetableStop &s)
{
    const QString station = s.linked
        ? u"<a href=\"result.asp?txtChuFa="_s + s.station + u"\">"_s + s.station + u"</a>"_s
        : s.station;
    QString row = u"<tr bgcolor=\"#ffffff\" onMouseOver=\"this.bgColor='#e6f0ff'\" "
                  u"onMouseOut=\"this.bgColor='#ffffff'\">\n"_s
        + centred(s.train) + centred(s.number) + centred(station) + centred(s.arrives)
        + centred(s.departs) + centred(s.runTime) + centred(s.day) + centred(s.mileage)
        + centred(s.hardSeat) + centred(s.softSeat) + centred(s.hardSleeper)
        + centred(s.softSleeper);
    if (hasClassFares(s.train))
        row += centred(s.deluxeSleeper) + centred(s.secondClass) + centred(s.firstClass);
    return row + u"</tr>\n"_s;
}

// The aggregate leaves linked at its default of true. Fares are copied in the order hard seat,
// soft seat, hard sleeper, soft sleeper, deluxe, second class, first class. Missing ones stay
// nbsp, and any beyond seven are ignored. For example, T109's second stop passes four fares, so
// its last three cells stay nbsp.
TimetableStop stop(const QString &train, int number, const QString &station, const QString &arrives,
    const QString &departs, const QString &runTime, const QString &day, const QString &mileage,
    const QStringList &fares)
{
    TimetableStop s { train, QString::number(number), station, arrives, departs, runTime, day,
        mileage, nbsp, nbsp, nbsp, nbsp, nbsp, nbsp, nbsp };
    QString *const cells[] = { &s.hardSeat, &s.softSeat, &s.hardSleeper, &s.softSleeper,
        &s.deluxeSleeper, &s.secondClass, &s.firstClass };
    for (qsizetype i = 0; i < fares.size() && i < qsizetype(std::size(cells)); ++i)
        *cells[i] = fares[i];
    return s;
}

} // namespace

// The notice row goes in just before the third train's row. For example, G1, G3, D31 comes out as
// G1, G3, notice, D31. With fewer than three trains there is no notice row. Its id "tr0" and its
// single spanning cell name no train.
QString stationPairPage(const QList<TimetableTrain> &trains, bool notice)
{
    QString page = pageHead(u"列车时刻表查询结果"_s)
        + u"<table width=\"100%\" border=\"0\" cellspacing=\"1\" bgcolor=\"#a0c0e0\">\n"
          u"<tr bgcolor=\"#e6f0ff\"><th>序号</th><th>车次</th><th>出发站</th><th>发时</th>"
          u"<th>到达站</th><th>到时</th><th>运行时间</th><th>里程</th><th>硬座</th>"
          u"<th>软座</th><th>硬卧上/中/下</th><th>软卧上/下</th></tr>\n"_s;
    int index = 0;
    for (const TimetableTrain &t : trains) {
        ++index;
        if (notice && index == 3)
            page += u"<tr id=\"tr0\"><td colspan=\"12\">以下车次途经本站</td></tr>\n"_s;
        page += trainRow(t, index);
    }
    return page + u"</table>\n<p>票价仅供参考，以车站公布为准。</p>\n</body></html>\n"_s;
}

// The title and the class-fare columns follow the first stop's train. An empty list gives an empty
// train name, no extra columns and a table holding only its header.
QString trainPage(const QList<TimetableStop> &stops)
{
    const QString train = stops.isEmpty() ? QString() : stops.front().train;
    QString page = pageHead(train + u"次列车时刻表"_s)
        + u"<table width=\"100%\" border=\"0\" cellspacing=\"1\" bgcolor=\"#a0c0e0\">\n"
          u"<tr bgcolor=\"#e6f0ff\"><th>车次</th><th>站次</th><th>站名</th><th>到达时间</th>"
          u"<th>开车时间</th><th>运行时间</th><th>天数</th><th>里程</th><th>硬座</th>"
          u"<th>软座</th><th>硬卧上/中/下</th><th>软卧上/下</th>"_s;
    if (hasClassFares(train))
        page += u"<th>高级软卧</th><th>二等座</th><th>一等座</th>"_s;
    page += u"</tr>\n"_s;
    for (const TimetableStop &s : stops)
        page += stopRow(s);
    return page + u"</table>\n</body></html>\n"_s;
}

// No table, only a message paragraph after the common head.
QString noTrainsPage()
{
    return pageHead(u"查询结果"_s) + u"<p>对不起，没有找到符合条件的列车。</p>\n</body></html>\n"_s;
}

// Eight trains in departure order. Only L31 passes linked as false, so its train cell carries no
// link.
QList<TimetableTrain> sampleTrains()
{
    // The page's own columns: high-speed trains show second and first class under the two
    // seat columns.
    return {
        { u"G1"_s, u"高速动车组"_s, u"北京南"_s, u"09:00"_s, u"上海虹桥"_s, u"13:48"_s,
            u"4小时48分"_s, u"1318"_s, u"555"_s, u"935"_s, nbsp, nbsp },
        { u"G3"_s, u"高速动车组"_s, u"北京南"_s, u"10:00"_s, u"上海虹桥"_s, u"14:49"_s,
            u"4小时49分"_s, u"1318"_s, u"555"_s, u"935"_s, nbsp, nbsp },
        { u"D31"_s, u"动车组"_s, u"北京南"_s, u"11:05"_s, u"上海"_s, u"20:55"_s, u"9小时50分"_s,
            u"1463"_s, u"309"_s, u"371"_s, nbsp, nbsp },
        { u"1461"_s, u"普快"_s, u"北京"_s, u"11:55"_s, u"上海"_s, u"08:32"_s, u"20小时37分"_s,
            u"1463"_s, u"158"_s, nbsp, u"283/294/304"_s, nbsp },
        { u"T103"_s, u"特快"_s, u"北京"_s, u"15:20"_s, u"上海"_s, u"07:02"_s, u"15小时42分"_s,
            u"1463"_s, u"179"_s, nbsp, u"304/315/325"_s, u"476/497"_s },
        { u"L31"_s, u"临时旅客列车"_s, u"北京"_s, u"17:40"_s, u"上海"_s, u"11:20"_s,
            u"17小时40分"_s, u"1463"_s, u"158"_s, nbsp, nbsp, nbsp, false },
        { u"Z21"_s, u"直达特快"_s, u"北京"_s, u"19:10"_s, u"上海"_s, u"07:06"_s, u"11小时56分"_s,
            u"1463"_s, u"179"_s, nbsp, u"325/337/348"_s, u"499/521"_s },
        { u"T109"_s, u"特快"_s, u"北京"_s, u"19:33"_s, u"上海"_s, u"10:01"_s, u"14小时28分"_s,
            u"1463"_s, u"179"_s, nbsp, u"304/315/325"_s, u"476/497"_s },
    };
}

// T is not a class-fare letter, so rows have twelve cells. The origin has "----" for arrival and
// run time and no fares; the terminus has "----" for departure.
QList<TimetableStop> sampleStopsT109()
{
    const QString t = u"T109"_s;
    const QString none = u"----"_s;
    return {
        stop(t, 1, u"北京"_s, none, u"19:33"_s, none, u"1"_s, u"0"_s, {}),
        stop(t, 2, u"天津"_s, u"20:55"_s, u"21:02"_s, u"1小时22分"_s, u"1"_s, u"137"_s,
            { u"23"_s, nbsp, u"75/82/88"_s, u"118/124"_s }),
        stop(t, 3, u"济南"_s, u"00:30"_s, u"00:38"_s, u"4小时57分"_s, u"2"_s, u"497"_s,
            { u"62"_s, nbsp, u"139/145/151"_s, u"214/225"_s }),
        stop(t, 4, u"徐州"_s, u"03:49"_s, u"03:57"_s, u"8小时16分"_s, u"2"_s, u"816"_s,
            { u"102"_s, nbsp, u"189/197/205"_s, u"293/307"_s }),
        stop(t, 5, u"南京"_s, u"06:48"_s, u"06:58"_s, u"11小时15分"_s, u"2"_s, u"1157"_s,
            { u"143"_s, nbsp, u"254/264/273"_s, u"398/416"_s }),
        stop(t, 6, u"常州"_s, u"08:26"_s, u"08:30"_s, u"12小时53分"_s, u"2"_s, u"1293"_s,
            { u"159"_s, nbsp, u"280/291/301"_s, u"438/458"_s }),
        stop(t, 7, u"上海"_s, u"10:01"_s, none, u"14小时28分"_s, u"2"_s, u"1463"_s,
            { u"179"_s, nbsp, u"304/315/325"_s, u"476/497"_s }),
    };
}

// D qualifies, so the header and every row carry fifteen cells. Seven fares are passed, and only
// second and first class hold prices.
QList<TimetableStop> sampleStopsD31()
{
    const QString t = u"D31"_s;
    const QString none = u"----"_s;
    return {
        stop(t, 1, u"北京南"_s, none, u"11:05"_s, none, u"1"_s, u"0"_s, {}),
        stop(t, 2, u"天津西"_s, u"11:44"_s, u"11:46"_s, u"39分"_s, u"1"_s, u"130"_s,
            { nbsp, nbsp, nbsp, nbsp, nbsp, u"30"_s, u"36"_s }),
        stop(t, 3, u"济南"_s, u"13:40"_s, u"13:43"_s, u"2小时35分"_s, u"1"_s, u"495"_s,
            { nbsp, nbsp, nbsp, nbsp, nbsp, u"110"_s, u"132"_s }),
        stop(t, 4, u"南京"_s, u"17:26"_s, u"17:29"_s, u"6小时21分"_s, u"1"_s, u"1160"_s,
            { nbsp, nbsp, nbsp, nbsp, nbsp, u"237"_s, u"285"_s }),
        stop(t, 5, u"上海"_s, u"20:55"_s, none, u"9小时50分"_s, u"1"_s, u"1463"_s,
            { nbsp, nbsp, nbsp, nbsp, nbsp, u"309"_s, u"371"_s }),
    };
}

// Cycles through the eight samples, so a count of 10 gives all eight, then G1 and G3. Forcing
// linked makes the L31 copies carry a link too. No notice row is added. A count of 0 or less gives
// the header only.
QString stationPairPageOf(int count)
{
    const QList<TimetableTrain> samples = sampleTrains();
    QList<TimetableTrain> trains;
    for (int i = 0; i < count; ++i) {
        trains.append(samples[i % samples.size()]);
        trains.back().linked = true;
    }
    return stationPairPage(trains);
}

// Skips T109's origin, which has no fares, by taking index 1 + i % 6. For example, a count of 8
// uses stops 2 to 7, then stops 2 and 3. Station numbers are rewritten to run 1 to count.
QString trainPageOf(int count)
{
    const QList<TimetableStop> samples = sampleStopsT109();
    QList<TimetableStop> stops;
    for (int i = 0; i < count; ++i) {
        TimetableStop s = samples[1 + i % (samples.size() - 1)];
        s.number = QString::number(i + 1);
        stops.append(s);
    }
    return trainPage(stops);
}

// Bytes at or below 0x20 or at or above 0x7F become %XX with uppercase hex. Printable ASCII passes
// unchanged, including '&', '=' and '%', so "T109" stays "T109". A GBK lead byte is always at
// least 0x81 and gets encoded, but a trail byte can fall in the printable range and then stays
// literal.
std::string wireValue(const QString &value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : gbk(value)) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F) {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// Both names go through wireValue, so the route key holds the same bytes as the query value in the
// request line.
std::string stationPairTarget(const QString &from, const QString &to)
{
    return railwayPrefix + "/chaxun/result.asp?txtChuFa=" + wireValue(from)
        + "&txtDaoDa=" + wireValue(to);
}

// Same encoding as stationPairTarget, on the train-number page's path.
std::string trainTarget(const QString &train)
{
    return railwayPrefix + "/chaxun/resultc.asp?txtCheCi=" + wireValue(train);
}

} // namespace fixture
