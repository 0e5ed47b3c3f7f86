#pragma once

// Percent-encoding for the addresses the program builds.

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <functional>

// Percent-encodes the UTF-8 form of `s`: bytes 0x20..0x7F other than *#%<>+ [] pass,
// every other byte becomes "%" and two upper-case hex digits.
QString urlEncodeUtf8(QStringView s);

// "%" and two upper-case hex digits for every byte of `bytes` that `escape` picks; every
// other byte stays as it is. Each place that builds an address says by its own rule which
// bytes it must have encoded.
QByteArray percentEncode(QByteArrayView bytes, const std::function<bool(char)> &escape);

// `text` with every character of `asciiChars` that is ASCII percent-encoded as above; all
// other characters stay as they are, to be converted together with the rest of an address.
QString percentEncodeChars(QStringView text, QLatin1StringView asciiChars);
