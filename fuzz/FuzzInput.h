#pragma once

// What the fuzz targets share: cutting one input into the pieces a target needs, and a
// check that stops the run with a message (a crash is what the fuzzer looks for).

#include <QByteArrayView>
#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzz {

// The first byte steers the target; the rest is cut at NUL bytes into `count` pieces, the
// last taking whatever remains. Missing pieces are empty.
struct Input
{
    std::uint8_t selector = 0;
    QList<QByteArrayView> pieces;
};

inline Input splitInput(const std::uint8_t *data, std::size_t size, int count)
{
    Input input;
    QByteArrayView rest;
    if (size > 0) {
        input.selector = data[0];
        rest = QByteArrayView(data + 1, qsizetype(size - 1));
    }
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype nul = rest.indexOf('\0');
        if (nul < 0) {
            input.pieces.append(rest);
            rest = {};
            continue;
        }
        input.pieces.append(rest.first(nul));
        rest = rest.sliced(nul + 1);
    }
    input.pieces.append(rest);
    return input;
}

// The bytes read as UTF-16 in the machine's order, lone surrogates and all; an odd last
// byte is dropped. Copied, since fuzz data are not aligned for 16-bit reads.
inline QString utf16From(QByteArrayView bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes.data(), std::size_t(text.size()) * 2);
    return text;
}

// A folder for the files a target writes, in memory where the system offers it, since the
// INI writer syncs every file it replaces.
inline QTemporaryDir &scratchDir()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/ambrolin-fuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/ambrolin-fuzz-XXXXXX"));
    FUZZ_CHECK(dir.isValid());
    return dir;
}

} // namespace fuzz
