// The pinyin table and polyphone loaders, then pinyinOf over text, with tables made from
// the input: pieces are the pinyin table, the polyphone table and the text (all GBK).

#include "common/Pinyin.h"
#include "fuzz/FuzzInput.h"

#include <QFile>

namespace {

void writeFile(const QString &fileName, QByteArrayView bytes)
{
    QFile file(fileName);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QTemporaryDir &dir = fuzz::scratchDir();
    const fuzz::Input input = fuzz::splitInput(data, size, 3);
    const QString pyFile = dir.filePath(QStringLiteral("py.tmb"));
    const QString polyFile = dir.filePath(QStringLiteral("polyphone.tmb"));
    writeFile(pyFile, input.pieces[0]);
    writeFile(polyFile, input.pieces[1]);

    // Each input starts from empty polyphone tables, so that a crash replays alone.
    polyphoneNames = { QByteArray() };
    polyphoneReadings = { QByteArray() };
    const quint64 generation = pinyinTablesGeneration();
    FUZZ_CHECK(loadPinyinTable(pyFile));
    FUZZ_CHECK(loadPolyphoneTable(polyFile));
    FUZZ_CHECK(pinyinTablesGeneration() > generation);
    FUZZ_CHECK(polyphoneNames.size() == polyphoneReadings.size());

    const QByteArray text = input.pieces[2].toByteArray();
    const qint32 flags = (input.selector & 0x80) ? -1 : qint32(input.selector & 0x0F);
    static const QByteArray separators[]
        = { QByteArray(), QByteArrayLiteral(" "), QByteArrayLiteral(","), QByteArrayLiteral("--") };
    const QByteArray &sep = separators[(input.selector >> 4) & 0x03];
    const QByteArray code = pinyinOf(text, flags, sep);
    if (flags < 0)
        FUZZ_CHECK(code.isEmpty());

    // Lines and splits, as the loaders use them.
    ByteStringList parts;
    const int count = splitBySet(text, " \t|", parts);
    FUZZ_CHECK(count == parts.size() - 1);
    for (qsizetype i = 1; i < parts.size(); ++i)
        FUZZ_CHECK(!parts[i].isEmpty());
    const int entry = findPolyphone(text);
    FUZZ_CHECK(entry >= 0 && entry < polyphoneNames.size());
    if (entry > 0)
        FUZZ_CHECK(text.startsWith(polyphoneNames[entry]));
    return 0;
}
