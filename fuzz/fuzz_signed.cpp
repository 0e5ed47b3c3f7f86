// The check of a signed release file. Any bytes are checked against the program's own
// release key and a key made here from a fixed seed: what passes is the file without its
// signature and trailer. The bytes signed here pass with that key alone, and with any one
// bit flipped they pass no more. The same bytes as Latin-1 text go through the hex key
// reader, which takes exactly 2 × size hexadecimal digits. The selector picks the bit to
// flip and the key size.

#include "common/Sites.h"
#include "fuzz/FuzzInput.h"
#include "platform/SignedFile.h"

#include <algorithm>

namespace {

const QByteArray fuzzSeed = QByteArray(platform::signingSeedSize, '\x5a');

void checkAccepted(QByteArrayView file, const std::optional<QByteArray> &content)
{
    if (!content)
        return;
    FUZZ_CHECK(file.size()
        == content->size() + platform::signatureSize + platform::signedFileTrailer.size());
    FUZZ_CHECK(file.startsWith(*content) && file.endsWith(platform::signedFileTrailer));
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QByteArray releaseKey
        = QByteArray::fromHex(Sites::defaults().updatePublicKey.toLatin1());
    static const QByteArray fuzzKey = platform::signingKeyPairOfSeed(fuzzSeed).publicKey;
    FUZZ_CHECK(releaseKey.size() == platform::signingPublicKeySize);
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const QByteArrayView bytes(data + 1, qsizetype(size - 1));

    checkAccepted(bytes, platform::verifySignedFile(bytes, releaseKey));
    checkAccepted(bytes, platform::verifySignedFile(bytes, fuzzKey));

    const QByteArray signedFile = platform::signContent(bytes, fuzzSeed);
    FUZZ_CHECK(platform::verifySignedFile(signedFile, fuzzKey) == bytes.toByteArray());
    FUZZ_CHECK(!platform::verifySignedFile(signedFile, releaseKey));
    FUZZ_CHECK(!platform::verifySignedFile(signedFile, fuzzKey.first(31)));
    QByteArray flipped = signedFile;
    const qsizetype at
        = qsizetype((std::size_t(selector) * 131 + size) % std::size_t(flipped.size()));
    flipped[at] = char(flipped[at] ^ (1 << (selector & 7)));
    FUZZ_CHECK(!platform::verifySignedFile(flipped, fuzzKey));

    const QString text = QString::fromLatin1(bytes);
    const qsizetype keySize = (selector & 1) ? text.size() / 2 : qsizetype(selector >> 1);
    const std::optional<QByteArray> key = platform::readHexKey(text, keySize);
    const bool wellFormed
        = text.size() == 2 * keySize && std::all_of(text.begin(), text.end(), isHexDigit);
    FUZZ_CHECK(key.has_value() == wellFormed);
    if (key) {
        FUZZ_CHECK(key->size() == keySize);
        FUZZ_CHECK(QString::fromLatin1(key->toHex()) == text.toLower());
    }
    return 0;
}
