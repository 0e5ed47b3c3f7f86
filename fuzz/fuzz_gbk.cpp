// GBK decoding and encoding over the input: decoding any bytes gives well-formed text, and
// text that decoded cleanly encodes back to bytes that decode to the same text.

#include "common/Gbk.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const QString text = fromGbk(bytes);
    FUZZ_CHECK(text.isValidUtf16());
    FUZZ_CHECK(text.size() <= bytes.size());
    if (!text.contains(QChar::ReplacementCharacter))
        FUZZ_CHECK(fromGbk(toGbk(text)) == text);
    // Bytes never vanish without a trace, a lone lead byte at the end included.
    if (!bytes.isEmpty())
        FUZZ_CHECK(!text.isEmpty());
    if (size == 1 && data[0] >= 0x81 && data[0] <= 0xFE)
        FUZZ_CHECK(text == QString(QChar::ReplacementCharacter));

    // Any UTF-16, lone surrogates included, encodes without failing.
    const QString raw = fuzz::utf16From(bytes);
    const QByteArray encoded = toGbk(raw);
    FUZZ_CHECK(encoded.size() <= 2 * raw.size());
    return 0;
}
