#pragma once

// The data generator: builds the five data files the program carries from the sources in
// resources/data, then one zlib stream per file and a C++ source holding the streams.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace datagen {

using TsvRow = QStringList;

// Reads a UTF-8 TSV file (LF line ends, no header); every row must have `columns` fields.
QList<TsvRow> readTsv(const QString &fileName, int columns);
QByteArray readBytes(const QString &fileName);
void writeBytes(const QString &fileName, const QByteArray &bytes);
// GBK bytes of a text; raises when a character has no GBK form.
QByteArray toGbk(const QString &text);

// Readings by character (UCS-4 code point), the first being the default.
using Readings = QHash<char32_t, QStringList>;
Readings readKMandarin(const QString &fileName);

struct StationRow
{
    QString name;
    QString fullPinyin;
    QString initials;
};
QList<StationRow> readStations(const QString &fileName);

// Splits a station's full pinyin into one syllable per character of its name (blanks
// dropped), or returns an empty list when no split fits.
QStringList splitStationPinyin(
    const StationRow &station, const Readings &kMandarin, const QSet<QString> &syllables);

// py.fdb: "TMB1.0", then "character|reading" for every GBK character that has a reading.
QByteArray buildPinyinTable(const QList<StationRow> &stations, const Readings &kMandarin,
    const QHash<char32_t, QString> &overrides);
// polyphone.fdb: "name| syllables" per line.
QByteArray buildPolyphoneTable(const QList<TsvRow> &rows);
// The names of one completion line with each city's main station (北京) moved right before
// the first of its 东/西/南/北 siblings (北京北, 北京东 ...); every other name keeps its place.
QStringList mainStationsFirst(const QStringList &names);
// station.fdb: 26 lines A..Z of names joined by "|", each line in the order above.
QByteArray buildStationList(const QList<StationRow> &stations);
// Merovant.db, written to fileName.
void buildDatabase(const QString &sourceDir, const QString &fileName);

struct EmbeddedFile
{
    QString resourceName;
    QString fileName;
};
// Compresses each file of dir into "<file>.z" and writes the C++ source registering them.
void writeEmbeddedSource(
    const QString &dir, const QList<EmbeddedFile> &files, const QString &sourceFile);

} // namespace datagen
