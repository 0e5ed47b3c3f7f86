/*
 * Builds and checks signed files with libsodium's Ed25519 calls: a file is the content, then a
 * detached signature of it, then the fixed trailer. Keys are handled as a 32-byte seed, and each
 * call that needs the full secret key rebuilds it from the seed into a SecretKey that zeroes
 * itself when it leaves scope. Every public function except readHexKey first calls requireSodium.
 */
#include "platform/SignedFile.h"

#include "platform/Error.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

void requireSodium()
{
    // The static is set on the first call only, so sodium_init runs once; a failed start is
    // remembered and every later call throws as well.
    static const bool ready = ::sodium_init() >= 0;
    if (!ready)
        throw Error(u"The crypto library cannot start"_s);
}

const unsigned char *bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

// A secret key in libsodium's form (seed and public key), wiped when it goes.
class SecretKey
{
public:
    SecretKey() = default;
    SecretKey(const SecretKey &) = delete;
    SecretKey &operator=(const SecretKey &) = delete;
    // sodium_memzero is used rather than a plain fill so the wipe is not dropped as a dead store;
    // copying is deleted so no unwiped second copy can exist.
    ~SecretKey() { ::sodium_memzero(m_bytes, sizeof m_bytes); }

    unsigned char *data() { return m_bytes; }

private:
    unsigned char m_bytes[crypto_sign_SECRETKEYBYTES] = {};
};

static_assert(crypto_sign_BYTES == signatureSize);
static_assert(crypto_sign_SEEDBYTES == signingSeedSize);
static_assert(crypto_sign_PUBLICKEYBYTES == signingPublicKeySize);

} // namespace

SigningKeyPair newSigningKeyPair()
{
    requireSodium();
    // The pair is derived wholly from this random seed, so keeping the seed alone is enough to
    // rebuild the pair later with signingKeyPairOfSeed.
    QByteArray seed(signingSeedSize, '\0');
    ::randombytes_buf(seed.data(), size_t(seed.size()));
    return signingKeyPairOfSeed(seed);
}

SigningKeyPair signingKeyPairOfSeed(QByteArrayView seed)
{
    requireSodium();
    if (seed.size() != signingSeedSize)
        throw Error(u"A signing key must be %1 bytes long"_s.arg(signingSeedSize));
    SigningKeyPair pair;
    pair.seed = seed.toByteArray();
    pair.publicKey = QByteArray(signingPublicKeySize, '\0');
    // Only the public key is kept; the expanded secret key the call needs is wiped when `secret`
    // leaves scope.
    SecretKey secret;
    ::crypto_sign_seed_keypair(
        reinterpret_cast<unsigned char *>(pair.publicKey.data()), secret.data(), bytes(seed));
    return pair;
}

QByteArray signContent(QByteArrayView content, QByteArrayView seed)
{
    requireSodium();
    if (seed.size() != signingSeedSize)
        throw Error(u"A signing key must be %1 bytes long"_s.arg(signingSeedSize));
    // The pair is rebuilt from the seed for each signature; the public half is not used here.
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    SecretKey secret;
    ::crypto_sign_seed_keypair(publicKey, secret.data(), bytes(seed));

    QByteArray file;
    file.reserve(content.size() + signatureSize + signedFileTrailer.size());
    file.append(content);
    QByteArray signature(signatureSize, '\0');
    ::crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
        bytes(content), (unsigned long long)content.size(), secret.data());
    file.append(signature);
    file.append(signedFileTrailer);
    return file;
}

std::optional<QByteArray> verifySignedFile(QByteArrayView file, QByteArrayView publicKey)
{
    requireSodium();
    // tail is 64 + 16 = 80 bytes; for a 100-byte file the content is bytes 0–19, the signature
    // bytes 20–83 and the trailer bytes 84–99. An 80-byte file has empty content.
    const qsizetype tail = signatureSize + signedFileTrailer.size();
    if (publicKey.size() != signingPublicKeySize || file.size() < tail
        || !file.endsWith(signedFileTrailer))
        return std::nullopt;
    const QByteArrayView content = file.first(file.size() - tail);
    const QByteArrayView signature = file.sliced(content.size(), signatureSize);
    if (::crypto_sign_verify_detached(
            bytes(signature), bytes(content), (unsigned long long)content.size(), bytes(publicKey))
        != 0)
        return std::nullopt;
    return content.toByteArray();
}

std::optional<QByteArray> readHexKey(QStringView text, qsizetype size)
{
    // For a 32-byte key exactly 64 digits are needed; the digit check runs before fromHex, which
    // would skip non-hex characters and return fewer bytes.
    if (text.size() != 2 * size)
        return std::nullopt;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex
            = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace platform
