#pragma once

// The data files the program carries: a registry of the embedded zlib streams, looked up
// by name and type, their unpacking into files, and the unpacking of all of them at start.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <span>

class QIODevice;

// One embedded resource: a complete zlib stream compiled into the program.
struct EmbeddedResource
{
    const char *name;
    const char *type;
    const unsigned char *data;
    std::size_t size;
};

// Replaces the set of embedded resources; the entries' bytes must stay alive while they are
// registered. The program registers its own at start; tests register fixtures.
void registerEmbeddedResources(std::span<const EmbeddedResource> resources);
// The bytes of the resource of that name and type (names compare without letter case, as
// resource names do), or nothing.
std::optional<QByteArrayView> findEmbeddedResource(const QString &name, const QString &type);

// Inflates the zlib stream read from Source (from its current position) into Dest, which is
// first moved to its start. Raises platform::Error for damaged or truncated data.
void decompressStream(QIODevice &Source, QIODevice &Dest);

// Writes the inflated resource into FileName, mode 0600: a new file in the same folder takes
// the old one's place in one step (a symbolic link there is replaced, its target never
// written). A FileName that exists but cannot be replaced is left untouched. Raises
// platform::Error for a missing resource, damaged data or a file that cannot be written.
void extractEmbeddedFile(const QString &ResName, const QString &ResType, const QString &FileName);

// Writes the five data files into dir (ending in "/"), loads the pinyin tables and replaces
// stations with the lines of the station list when that file exists. Only regular files of
// the user's are read (see platform::readOwnFile): a table file that is not is not loaded.
// Raises platform::Error when a file cannot be unpacked (the files after it are then not
// written), or when the station list is there but is not such a file or cannot be read.
void unpackDataFiles(const QString &dir, QStringList &stations);

// The names of the five data files unpackDataFiles writes, in its order.
QStringList dataFileNames();
