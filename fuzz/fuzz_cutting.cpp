// The HTML cutting routines, the URL encoder and the filters over text made from the input.
// Pieces: the page, the first marker and the second marker; the selector says whether the
// input is read as UTF-8 cut at NUL bytes or as raw UTF-16 (which may hold lone
// surrogates) cut at U+0000, and gives the count and length of skipPast. Read as UTF-8, the
// byte forms of the cutting routines must find what the text forms find.

#include "common/Filters.h"
#include "common/HtmlCutting.h"
#include "common/UrlEncoding.h"
#include "fuzz/FuzzInput.h"
#include "listings/TransferListing.h"

#include <QStringList>
#include <algorithm>

namespace {

QStringList textsFrom(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Input input = fuzz::splitInput(data, size, 3);
    if (!(input.selector & 1)) {
        return { QString::fromUtf8(input.pieces[0]), QString::fromUtf8(input.pieces[1]),
            QString::fromUtf8(input.pieces[2]) };
    }
    const QString all = fuzz::utf16From(QByteArrayView(data + 1, qsizetype(size - 1)));
    QStringList texts = all.split(QChar(0));
    while (texts.size() > 3)
        texts[2] += QChar(0) + texts.takeAt(3);
    while (texts.size() < 3)
        texts.append(QString());
    return texts;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// On a valid UTF-8 page and ASCII markers, the byte forms find what the text forms find.
void checkByteForms(const fuzz::Input &input)
{
    const QByteArrayView s = input.pieces[0], a = input.pieces[1], b = input.pieces[2];
    if (!s.isValidUtf8() || !isAscii(a) || !isAscii(b))
        return;
    const QString text = QString::fromUtf8(s);
    const QString between = getBetween(text, QString::fromLatin1(a), QString::fromLatin1(b));
    FUZZ_CHECK(getBetween(s, a, b) == between);
    QByteArray page = s.toByteArray();
    FUZZ_CHECK(QString::fromUtf8(getBetweenInPlace(page, a, b)) == between);
    FUZZ_CHECK(QString::fromUtf8(cutFrom(s, a)) == cutFrom(text, QString::fromLatin1(a)));
    FUZZ_CHECK(QString::fromUtf8(trimControls(s)) == trimControls(text));
}

bool isSuffixOf(QStringView part, QStringView whole)
{
    return part.size() <= whole.size() && whole.sliced(whole.size() - part.size()) == part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QStringList texts = textsFrom(data, size);
    if (!(data[0] & 1))
        checkByteForms(fuzz::splitInput(data, size, 3));
    const QString &s = texts[0];
    const QString &a = texts[1];
    const QString &b = texts[2];
    const int count = (data[0] >> 1) & 0x07;
    const int len = (data[0] >> 4) - 4;

    const QString between = getBetween(s, a, b);
    FUZZ_CHECK(between.size() <= s.size());
    if (a.isEmpty() || b.isEmpty())
        FUZZ_CHECK(between.isEmpty());

    const QStringView cutView = cutFrom(QStringView(s), a);
    FUZZ_CHECK(cutFrom(s, a) == cutView);
    FUZZ_CHECK(isSuffixOf(cutView, s));
    if (!a.isEmpty() && s.contains(a))
        FUZZ_CHECK(cutView.startsWith(a));

    const QStringView skipView = skipPast(QStringView(s), a, count, len);
    FUZZ_CHECK(skipPast(s, a, count, len) == skipView);
    FUZZ_CHECK(isSuffixOf(skipView, s));

    const int n = countSubStr(s, a);
    FUZZ_CHECK(n >= 0 && qint64(n) * a.size() <= s.size());
    if (n > 0)
        FUZZ_CHECK(s.contains(a));

    const QStringView trimmed = trimControls(s);
    FUZZ_CHECK(trimmed.isEmpty() || (trimmed.front() > u' ' && trimmed.back() > u' '));
    FUZZ_CHECK(s.contains(trimmed));

    for (const QChar c : urlEncodeUtf8(s))
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() < 0x80);

    matchTrainType(s, a);
    matchSeatType(a, s);
    TransferListing first, second;
    first.releaseTime = s;
    second.releaseTime = a;
    FUZZ_CHECK(compareByReleaseTime(&first, &second) == -compareByReleaseTime(&second, &first));
    return 0;
}
