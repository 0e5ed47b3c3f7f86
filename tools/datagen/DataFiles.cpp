#include "DataGen.h"
#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringEncoder>
#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <zlib.h>

namespace datagen {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// The tables of Merovant.db and the TSV file each is filled from (none: left empty).
struct TableSource
{
    QString table;
    QString file;
    QStringList columns;
};

const QString schema = QStringLiteral(
    "CREATE TABLE t_area (areaCode text, areaLevel integer, areaName text);"
    "CREATE TABLE T_tel_daiShouDian (areaCode text, name text, address text, tel text);"
    "CREATE TABLE T_tel_huoCheZhan (tieLuJu text, zhanMing text, address text, tel text,"
    " lvKeChengJiang text, tuoYun text);"
    "CREATE TABLE T_weather (code text, name text, flag text);"
    "CREATE TABLE T_weatherConfig (code text, name text);");

QList<TableSource> tableSources()
{
    return {
        { QStringLiteral("t_area"), QStringLiteral("areas.tsv"),
            { QStringLiteral("areaCode"), QStringLiteral("areaLevel"),
                QStringLiteral("areaName") } },
        { QStringLiteral("T_tel_huoCheZhan"), QStringLiteral("tel_stations.tsv"),
            { QStringLiteral("tieLuJu"), QStringLiteral("zhanMing"), QStringLiteral("address"),
                QStringLiteral("tel"), QStringLiteral("lvKeChengJiang"),
                QStringLiteral("tuoYun") } },
        { QStringLiteral("T_weather"), QStringLiteral("weather_places.tsv"),
            { QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("flag") } },
        { QStringLiteral("T_weatherConfig"), QStringLiteral("weather_config.tsv"),
            { QStringLiteral("code"), QStringLiteral("name") } },
    };
}

QByteArray compress(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &size,
        reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK)
        fail(QStringLiteral("zlib: ") + QString::fromLatin1(zError(rc)));
    out.resize(qsizetype(size));
    return out;
}

// The bytes as a C++ string literal, one line per 40 bytes, every byte an octal escape so
// that no escape can run into the next character.
QByteArray cppLiteral(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() * 4 + bytes.size() / 10 + 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 40 == 0)
            out += i == 0 ? "\n    \"" : "\"\n    \"";
        const uchar b = uchar(bytes[i]);
        const char escape[4]
            = { '\\', char('0' + (b >> 6)), char('0' + ((b >> 3) & 7)), char('0' + (b & 7)) };
        out.append(escape, 4);
    }
    out += '"';
    return out;
}

void fillTable(platform::Database &db, const TableSource &source, const QString &sourceDir)
{
    QStringList marks;
    for (qsizetype i = 1; i <= source.columns.size(); ++i)
        marks.append(QStringLiteral("?%1").arg(i));
    platform::Statement insert
        = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(source.table, source.columns.join(u','), marks.join(u',')));
    const auto rows = readTsv(sourceDir + u'/' + source.file, int(source.columns.size()));
    for (const TsvRow &row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (row[i].isEmpty()) // an empty field stands for NULL
                insert.bindNull(i + 1);
            else
                insert.bindText(i + 1, row[i]);
        }
        insert.step();
        insert.reset();
    }
}

} // namespace

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + fileName + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    // An unchanged output keeps its time stamp, so that the build does not recompile it.
    QFile old(fileName);
    if (old.open(QIODevice::ReadOnly) && old.size() == bytes.size() && old.readAll() == bytes)
        return;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(
            QStringLiteral("cannot write ") + fileName + QStringLiteral(": ") + file.errorString());
}

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || (bytes.contains('?') && !text.contains(u'?')))
        fail(QStringLiteral("no GBK form for ") + text);
    return bytes;
}

QList<TsvRow> readTsv(const QString &fileName, int columns)
{
    QList<TsvRow> rows;
    const QString text = QString::fromUtf8(readBytes(fileName));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TsvRow row = lines[i].split(u'\t');
        if (row.size() != columns)
            fail(fileName
                + QStringLiteral(": line %1 has %2 fields, expected %3")
                      .arg(i + 1)
                      .arg(row.size())
                      .arg(columns));
        rows.append(std::move(row));
    }
    return rows;
}

Readings readKMandarin(const QString &fileName)
{
    Readings readings;
    for (const TsvRow &row : readTsv(fileName, 2)) {
        bool ok = false;
        const uint code = row[0].mid(2).toUInt(&ok, 16);
        if (!row[0].startsWith(u"U+") || !ok)
            fail(fileName + QStringLiteral(": bad code point ") + row[0]);
        readings.insert(char32_t(code), row[1].split(u' ', Qt::SkipEmptyParts));
    }
    return readings;
}

QList<StationRow> readStations(const QString &fileName)
{
    QList<StationRow> stations;
    for (const TsvRow &row : readTsv(fileName, 3))
        stations.append({ row[0], row[1], row[2] });
    return stations;
}

QByteArray buildPolyphoneTable(const QList<TsvRow> &rows)
{
    QStringList lines;
    for (const TsvRow &row : rows)
        lines.append(row[0] + QStringLiteral("| ") + row[1]);
    return toGbk(lines.join(QStringLiteral("\r\n")));
}

QStringList mainStationsFirst(const QStringList &names)
{
    static const QString directions = QStringLiteral("东西南北");
    // Each name's key: the position of the first of itself and its siblings, siblings'
    // siblings included. A sibling is one character longer than its main station, so the
    // longest names are settled first.
    QHash<QString, qsizetype> key;
    for (qsizetype i = 0; i < names.size(); ++i)
        key.insert(names[i], i);
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return names[a].size() > names[b].size(); });
    for (const qsizetype i : std::as_const(order)) {
        const QString &name = names[i];
        if (name.size() < 2 || !directions.contains(name.back()))
            continue;
        const auto main = key.find(name.chopped(1));
        if (main != key.end())
            *main = std::min(*main, key.value(name));
    }
    // Names sharing a key lead to the same name, so each is a beginning of the next longer.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const qsizetype keyA = key.value(names[a]);
        const qsizetype keyB = key.value(names[b]);
        return keyA != keyB ? keyA < keyB : names[a].size() < names[b].size();
    });
    QStringList ordered;
    ordered.reserve(names.size());
    for (const qsizetype i : std::as_const(order))
        ordered.append(names[i]);
    return ordered;
}

QByteArray buildStationList(const QList<StationRow> &stations)
{
    QList<QStringList> lines(26);
    QSet<QString> seen;
    for (const StationRow &station : stations) {
        // Names with blanks repeat real names under other codes.
        if (station.name.isEmpty() || station.name.contains(u' ') || seen.contains(station.name))
            continue;
        const QChar first
            = station.fullPinyin.isEmpty() ? QChar() : station.fullPinyin[0].toUpper();
        if (first < u'A' || first > u'Z')
            fail(QStringLiteral("no pinyin letter for ") + station.name);
        seen.insert(station.name);
        lines[first.unicode() - u'A'].append(station.name);
    }
    QStringList joined;
    for (const QStringList &line : lines)
        joined.append(mainStationsFirst(line).join(u'|'));
    return toGbk(joined.join(QStringLiteral("\r\n")));
}

void buildDatabase(const QString &sourceDir, const QString &fileName)
{
    const QString work = fileName + QStringLiteral(".new");
    QFile::remove(work);
    {
        platform::Database db(work, platform::Database::Mode::ReadWrite);
        db.exec(schema);
        db.exec(QStringLiteral("BEGIN"));
        for (const TableSource &source : tableSources())
            fillTable(db, source, sourceDir);
        db.exec(QStringLiteral("COMMIT"));
    }
    writeBytes(fileName, readBytes(work));
    QFile::remove(work);
}

void writeEmbeddedSource(
    const QString &dir, const QList<EmbeddedFile> &files, const QString &sourceFile)
{
    QByteArray arrays;
    QByteArray entries;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QByteArray stream = compress(readBytes(dir + u'/' + files[i].fileName));
        writeBytes(dir + u'/' + files[i].fileName + QStringLiteral(".z"), stream);
        const QByteArray var = "stream" + QByteArray::number(i);
        arrays += "const char " + var + "[] =" + cppLiteral(stream) + ";\n";
        entries += "        {\"" + files[i].resourceName.toLatin1()
            + "\", \"exefile\", "
              "reinterpret_cast<const unsigned char *>("
            + var + "), sizeof(" + var + ") - 1},\n";
    }
    QByteArray source = "// Generated by ambrolin_datagen from resources/data. Do not edit.\n"
                        "#include \"resources/EmbeddedResources.h\"\n\n"
                        "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\n"
                        "namespace {\n\n";
    source += arrays;
    source += "\n} // namespace\n\n"
              "std::span<const EmbeddedResource> shippedResources()\n{\n"
              "    static const EmbeddedResource resources[] = {\n";
    source += entries;
    source += "    };\n    return resources;\n}\n";
    writeBytes(sourceFile, source);
}

} // namespace datagen
