// Data-file extraction over the input taken as a compressed data file: damaged data raise
// platform::Error and nothing else; what inflates agrees with zlib's one-call inflate, and
// an extracted file holds exactly it. The selector's low bit also runs the extraction.

#include "common/DataFiles.h"
#include "fuzz/FuzzInput.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QTemporaryDir &dir = fuzz::scratchDir();
    if (size < 1)
        return 0;
    const bool extract = data[0] & 1;
    QByteArray compressed(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QBuffer source(&compressed);
    source.open(QIODevice::ReadOnly);
    QByteArray inflated;
    QBuffer dest(&inflated);
    dest.open(QIODevice::WriteOnly);
    bool ok = true;
    try {
        decompressStream(source, dest);
    } catch (const platform::Error &) {
        ok = false;
    }
    if (ok && !inflated.isEmpty()) {
        std::array<char, 4> header {};
        qToBigEndian(quint32(inflated.size()), header.data());
        FUZZ_CHECK(qUncompress(QByteArray(header.data(), 4) + compressed) == inflated);
    }

    if (!extract)
        return 0;
    static QByteArray resourceBytes;
    resourceBytes = compressed;
    const EmbeddedResource resource { "fuzz.fdb", "exefile",
        reinterpret_cast<const unsigned char *>(resourceBytes.constData()),
        std::size_t(resourceBytes.size()) };
    registerEmbeddedResources({ &resource, 1 });
    const QString fileName = dir.filePath(QStringLiteral("fuzz.fdb"));
    bool extracted = true;
    try {
        extractEmbeddedFile(QStringLiteral("FUZZ.fdb"), QStringLiteral("EXEFILE"), fileName);
    } catch (const platform::Error &) {
        extracted = false;
    }
    registerEmbeddedResources({});
    FUZZ_CHECK(extracted == ok);
    if (extracted) {
        QFile file(fileName);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        FUZZ_CHECK(file.readAll() == inflated);
    }
    return 0;
}
