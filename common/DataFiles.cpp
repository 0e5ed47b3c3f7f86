/*
 * Keeps a process-wide list of embedded zlib streams, found by name and type without letter case,
 * and inflates them into files. unpackDataFiles walks the fixed file table in order.
 * extractEmbeddedFile finds each stream, inflates it into memory through decompressStream and
 * replaces the target file in one step; the tables and station list are then read back from disk.
 * Until registerEmbeddedResources runs, every lookup finds nothing.
 */
#include "common/DataFiles.h"

#include "common/Pinyin.h"
#include "common/StationCompletion.h"
#include "platform/DataFolder.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QFileInfo>
#include <array>
#include <vector>
#include <zlib.h>

namespace {

// A function-local static is built on first use, so registration from any start-up code finds it
// constructed.
std::vector<EmbeddedResource> &registry()
{
    static std::vector<EmbeddedResource> resources;
    return resources;
}

constexpr qint64 bufferSize = 4096;

// Owns a zlib inflater for one stream.
class Inflater final
{
public:
    Inflater()
    {
        if (inflateInit(&m_stream) != Z_OK)
            throw platform::Error(QStringLiteral("zlib: cannot start inflating"));
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    z_stream *operator->() { return &m_stream; }
    z_stream *get() { return &m_stream; }

private:
    z_stream m_stream {};
};

[[noreturn]] void raiseZlib(z_stream *stream, int rc)
{
    const char *message = stream->msg ? stream->msg : zError(rc);
    throw platform::Error(QStringLiteral("zlib: ") + QString::fromUtf8(message));
}

// The embedded data files and the names they are written under, in the order of writing.
struct DataFile
{
    QLatin1StringView resourceName;
    QLatin1StringView fileName;
};
constexpr std::array dataFiles = {
    DataFile { QLatin1StringView("notify"), QLatin1StringView("notify.mp3") },
    DataFile { QLatin1StringView("py"), QLatin1StringView("py.fdb") },
    DataFile { QLatin1StringView("polyphone"), QLatin1StringView("polyphone.fdb") },
    DataFile { QLatin1StringView("station"), QLatin1StringView("station.fdb") },
    DataFile { QLatin1StringView("Merovant"), QLatin1StringView("Merovant.db") },
};

} // namespace

void registerEmbeddedResources(std::span<const EmbeddedResource> resources)
{
    // assign replaces any earlier set, so a second call drops the first set's entries rather than
    // adding to them.
    registry().assign(resources.begin(), resources.end());
}

std::optional<QByteArrayView> findEmbeddedResource(const QString &name, const QString &type)
{
    for (const EmbeddedResource &r : registry()) {
        if (name.compare(QLatin1StringView(r.name), Qt::CaseInsensitive) == 0
            && type.compare(QLatin1StringView(r.type), Qt::CaseInsensitive) == 0)
            return QByteArrayView(r.data, qsizetype(r.size));
    }
    return std::nullopt;
}

void decompressStream(QIODevice &Source, QIODevice &Dest)
{
    Dest.seek(0);
    Inflater inflater;
    std::array<char, bufferSize> input {};
    std::array<char, bufferSize> output {};
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // New input is read only once zlib has taken all of the previous chunk, so no compressed
        // byte is skipped or read twice.
        if (inflater->avail_in == 0) {
            const qint64 got = Source.read(input.data(), bufferSize);
            if (got < 0)
                throw platform::Error(QStringLiteral("zlib: cannot read the compressed data"));
            if (got == 0)
                throw platform::Error(QStringLiteral("zlib: the compressed data end too early"));
            inflater->next_in = reinterpret_cast<Bytef *>(input.data());
            inflater->avail_in = uInt(got);
        }
        inflater->next_out = reinterpret_cast<Bytef *>(output.data());
        inflater->avail_out = uInt(bufferSize);
        rc = inflate(inflater.get(), Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress on this pass, and the loop goes on to feed more
        // input; a stream that asks for a preset dictionary is reported as damaged data.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            raiseZlib(inflater.get(), rc == Z_NEED_DICT ? Z_DATA_ERROR : rc);
        const qint64 produced = bufferSize - qint64(inflater->avail_out);
        // produced is what this pass filled: 4096 minus 1000 left free gives 3096 bytes; a short
        // write raises rather than leaving Dest quietly incomplete.
        if (produced > 0 && Dest.write(output.data(), produced) != produced)
            throw platform::Error(QStringLiteral("cannot write the inflated data"));
    }
}

void extractEmbeddedFile(const QString &ResName, const QString &ResType, const QString &FileName)
{
    const std::optional<QByteArrayView> resource = findEmbeddedResource(ResName, ResType);
    if (!resource)
        throw platform::Error(QStringLiteral("missing resource ") + ResName);

    // fromRawData wraps the resource bytes without copying them, which is why they must stay alive
    // while registered; the whole file is inflated into memory before anything is written.
    QByteArray compressed = QByteArray::fromRawData(resource->data(), resource->size());
    QBuffer source(&compressed);
    source.open(QIODevice::ReadOnly);
    QByteArray inflated;
    QBuffer dest(&inflated);
    dest.open(QIODevice::WriteOnly);
    decompressStream(source, dest);

    // The new file takes the old one's place in one step, so a reader sees either whole.
    try {
        platform::replaceFile(FileName, inflated);
    } catch (const platform::Error &) {
        // What cannot be replaced (a folder in its place, say) keeps whatever it holds.
        if (QFileInfo(FileName).exists() || QFileInfo(FileName).isSymLink())
            return;
        throw;
    }
}

QStringList dataFileNames()
{
    QStringList names;
    for (const DataFile &file : dataFiles)
        names.append(file.fileName);
    return names;
}

void unpackDataFiles(const QString &dir, QStringList &stations)
{
    const QString type = QStringLiteral("exefile");
    for (const DataFile &file : dataFiles)
        extractEmbeddedFile(file.resourceName, type, dir + file.fileName);

    // Only files of the user's are read: what could not be replaced may have been planted.
    loadPinyinTableFrom(platform::readOwnFile(dir + QStringLiteral("py.fdb")).bytesIfRead());
    loadPolyphoneTableFrom(
        platform::readOwnFile(dir + QStringLiteral("polyphone.fdb")).bytesIfRead());

    const QString stationFile = dir + QStringLiteral("station.fdb");
    const platform::OwnFileContent stationList = platform::readOwnFile(stationFile);
    // A missing station list leaves `stations` as it was; any other failed read raises.
    if (stationList.outcome == platform::OwnFileContent::Outcome::Missing)
        return;
    if (!stationList.read())
        throw platform::Error(QStringLiteral("cannot read ") + stationFile);
    stations = decodeStationLines(stationList.bytes);
}
