// ambrolin_datagen SOURCE_DIR OUTPUT_DIR
// Builds py.fdb, polyphone.fdb, station.fdb and Merovant.db from the sources in SOURCE_DIR,
// copies notify.mp3, then writes one zlib stream per file and ShippedResources.cpp, all into
// OUTPUT_DIR.

#include "DataGen.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>

using namespace datagen;

namespace {

// Rows whose first field is not exactly one code point are dropped without error. A later row for
// the same character replaces an earlier one.
QHash<char32_t, QString> readOverrides(const QString &fileName)
{
    QHash<char32_t, QString> overrides;
    for (const TsvRow &row : readTsv(fileName, 2)) {
        const QList<uint> c = row[0].toUcs4();
        if (c.size() == 1)
            overrides.insert(char32_t(c[0]), row[1]);
    }
    return overrides;
}

// The steps run in order. Every data file, notify.mp3 included, must already lie in out when
// writeEmbeddedSource compresses it. The output directory is made first, so that the writes can
// succeed.
void run(const QString &src, const QString &out)
{
    QDir().mkpath(out);
    const QList<StationRow> stations = readStations(src + QStringLiteral("/stations.tsv"));
    const Readings kMandarin = readKMandarin(src + QStringLiteral("/kMandarin.tsv"));

    writeBytes(out + QStringLiteral("/py.fdb"),
        buildPinyinTable(
            stations, kMandarin, readOverrides(src + QStringLiteral("/pinyin_overrides.tsv"))));
    writeBytes(out + QStringLiteral("/polyphone.fdb"),
        buildPolyphoneTable(readTsv(src + QStringLiteral("/polyphone.tsv"), 2)));
    writeBytes(out + QStringLiteral("/station.fdb"), buildStationList(stations));
    buildDatabase(src, out + QStringLiteral("/Merovant.db"));
    writeBytes(out + QStringLiteral("/notify.mp3"), readBytes(src + QStringLiteral("/notify.mp3")));

    writeEmbeddedSource(out,
        { { QStringLiteral("notify"), QStringLiteral("notify.mp3") },
            { QStringLiteral("py"), QStringLiteral("py.fdb") },
            { QStringLiteral("polyphone"), QStringLiteral("polyphone.fdb") },
            { QStringLiteral("station"), QStringLiteral("station.fdb") },
            { QStringLiteral("Merovant"), QStringLiteral("Merovant.db") } },
        out + QStringLiteral("/ShippedResources.cpp"));
}

} // namespace

int main(int argc, char **argv)
{
    // Exit code 2 means wrong usage and 1 means any std::exception raised while building, reported
    // with its message. The code is 0 otherwise.
    if (argc != 3) {
        std::fprintf(stderr, "usage: ambrolin_datagen SOURCE_DIR OUTPUT_DIR\n");
        return 2;
    }
    try {
        run(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ambrolin_datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
