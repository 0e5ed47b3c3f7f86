#pragma once

// Signed release files: the content, then its Ed25519 signature (64 bytes), then a fixed
// 16-byte trailer that marks the file as signed. The signature covers the content only.
// Signing needs the 32-byte secret seed of a key pair; checking needs its public key.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace platform {

inline constexpr qsizetype signatureSize = 64;
inline constexpr qsizetype signingSeedSize = 32;
inline constexpr qsizetype signingPublicKeySize = 32;
inline constexpr QByteArrayView signedFileTrailer = "AMBROLIN-ED25519";

struct SigningKeyPair
{
    QByteArray seed; // secret: never written anywhere but a file its owner names
    QByteArray publicKey;
};

// A new random key pair. Raises platform::Error when the crypto library cannot start.
SigningKeyPair newSigningKeyPair();

// The key pair of a seed; raises platform::Error for a seed that is not 32 bytes.
SigningKeyPair signingKeyPairOfSeed(QByteArrayView seed);

// `content` followed by its signature and the trailer.
QByteArray signContent(QByteArrayView content, QByteArrayView seed);

// The content of a signed file whose signature `publicKey` confirms; nullopt for a file
// without the trailer, a wrong or damaged signature, or a key that is not 32 bytes.
std::optional<QByteArray> verifySignedFile(QByteArrayView file, QByteArrayView publicKey);

// Exactly `size` bytes written as 2 × `size` hexadecimal digits, and nothing else.
std::optional<QByteArray> readHexKey(QStringView text, qsizetype size);

} // namespace platform
