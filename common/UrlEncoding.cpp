/*
 * Percent-encoding helpers that share escapedByte, which turns a byte into "%" and its two
 * upper-case hex digits, such as 0xE4 into "%E4".
 */
#include "common/UrlEncoding.h"

#include <array>
#include <cstring>

namespace {

// "%" and the two upper-case hex digits of `b`.
std::array<char, 3> escapedByte(uchar b)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    return { '%', hex[b >> 4], hex[b & 0x0F] };
}

} // namespace

QByteArray percentEncode(QByteArrayView bytes, const std::function<bool(char)> &escape)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        if (escape(c))
            out.append(escapedByte(uchar(c)).data(), 3);
        else
            out.append(c);
    }
    return out;
}

QString percentEncodeChars(QStringView text, QLatin1StringView asciiChars)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Only ASCII characters can match the Latin-1 set; with a space in asciiChars, "a b"
        // becomes "a%20b".
        if (c.unicode() < 0x80 && asciiChars.contains(c))
            out.append(QLatin1StringView(escapedByte(uchar(c.unicode())).data(), 3));
        else
            out.append(c);
    }
    return out;
}

QString urlEncodeUtf8(QStringView s)
{
    return QString::fromLatin1(percentEncode(s.toUtf8(), [](char c) {
        const auto b = uchar(c);
        // The range test comes first, so a zero byte never reaches strchr, whose terminator would
        // match it.
        return b < 0x20 || b > 0x7F || std::strchr("*#%<>+ []", c);
    }));
}
