#pragma once

// The railway-ticket site's two timetable pages, as the fixture sites serve them: trains
// between two stations, and the stops of one train. Tests and benchmarks build pages of
// their own from the same rows.

#include <QList>
#include <QString>
#include <string>

namespace fixture {

// One train of the station-pair page; the fare cells hold the page's own text ("&nbsp;"
// for none). Without `linked` the train cell holds plain text and no link.
struct TimetableTrain
{
    QString train;
    QString kind; // the departure cell's title: the kind of train first
    QString from;
    QString departs;
    QString to;
    QString arrives;
    QString travel;
    QString mileage;
    QString hardSeat;
    QString softSeat;
    QString hardSleeper;
    QString softSleeper;
    bool linked = true;
};

// One stop of the train-number page. Trains whose number begins with D, C or G carry three
// more fare cells: deluxe soft sleeper, second and first class. Without `linked` the station
// cell holds plain text and no link.
struct TimetableStop
{
    QString train;
    QString number;
    QString station;
    QString arrives;
    QString departs;
    QString runTime;
    QString day;
    QString mileage;
    QString hardSeat;
    QString softSeat;
    QString hardSleeper;
    QString softSleeper;
    QString deluxeSleeper;
    QString secondClass;
    QString firstClass;
    bool linked = true;
};

// Whole pages (text, before GBK encoding). `notice` adds a row that names no train.
QString stationPairPage(const QList<TimetableTrain> &trains, bool notice = false);
QString trainPage(const QList<TimetableStop> &stops);
QString noTrainsPage();

// The trains 北京 → 上海 and the stops of T109 and D31 that the fixture sites serve.
QList<TimetableTrain> sampleTrains();
QList<TimetableStop> sampleStopsT109();
QList<TimetableStop> sampleStopsD31();

// Pages of `count` rows, every one naming its train, made from the samples.
QString stationPairPageOf(int count);
QString trainPageOf(int count);

// A query value as it stands in the request line: GBK bytes, those that may not stand in a
// request line percent-encoded.
std::string wireValue(const QString &value);

// Request targets of the two pages on the fixture sites.
std::string stationPairTarget(const QString &from, const QString &to);
std::string trainTarget(const QString &train);

} // namespace fixture
