#pragma once

// Marker-based cutting of HTML pages.
//
// Positions and lengths count UTF-16 code units. Marker searches are exact and
// case-sensitive. Each operation has a QStringView form that returns a view into its
// argument, so that a parser can walk a long page without copying it; the QString forms
// give new texts and leave the caller's text as it is.
//
// The QByteArrayView forms read a page of UTF-8 bytes without decoding it whole. With ASCII
// markers and a page of valid UTF-8 they find exactly what the text forms find in the
// decoded page, since no byte of a character beyond ASCII is an ASCII byte: a marker matches
// only where it matches in the text, and every cut lies between characters.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>

// `s` without the characters up to U+0020 (blanks, tabs, line breaks, other controls) at
// both ends; other white space, such as the ideographic space, stays.
QStringView trimControls(QStringView s);

// The text from the first `startTag` up to the first `endTag` searched from that start
// marker's own first character, with every `startTag` and "&nbsp;" deleted and the
// characters up to U+0020 trimmed at both ends. Empty when a marker is missing or empty.
QString getBetween(QStringView s, QStringView startTag, QStringView endTag);

// The byte forms of trimControls and getBetween (the text decoded from the bytes cut out).
QByteArrayView trimControls(QByteArrayView s);
QString getBetween(QByteArrayView s, QByteArrayView startTag, QByteArrayView endTag);

// getBetween's cut kept as UTF-8 bytes and cleaned where it stands in `page`, whose bytes
// there are overwritten: a long cut is not copied. The view points into `page`.
QByteArrayView getBetweenInPlace(QByteArray &page, QByteArrayView startTag, QByteArrayView endTag);

// `s` from the first `sub` on (`sub` included); `s` itself when `sub` is missing or empty.
QStringView cutFrom(QStringView s, QStringView sub);
QString cutFrom(const QString &s, QStringView sub);
QByteArrayView cutFrom(QByteArrayView s, QByteArrayView sub);

// `count` times: drops everything before the first `sub` and `len` + 1 characters from
// that match's first character on. A pass that finds no `sub` changes nothing.
QStringView skipPast(QStringView s, QStringView sub, int count, int len);
QString skipPast(const QString &s, QStringView sub, int count, int len);

// Non-overlapping occurrences of `sub`, counted from the left; 0 for an empty `sub`.
int countSubStr(QStringView s, QStringView sub);

// Calls `readRow` with the text of each row of `page`, in page order, and returns the number
// of rows. A row's text begins one character after its row marker and ends at the next row
// marker (the last row runs to the page's end), so that a cell missing from one row is never
// taken from the next. An empty marker gives no rows.
template <typename ReadRow>
int forEachMarkedRow(QStringView page, QStringView marker, ReadRow &&readRow)
{
    if (marker.isEmpty())
        return 0;
    int rows = 0;
    qsizetype at = page.indexOf(marker);
    while (at >= 0) {
        const qsizetype next = page.indexOf(marker, at + marker.size());
        const qsizetype begin = std::min(at + marker.size() + 1, page.size());
        const qsizetype end = next < 0 ? page.size() : std::max(next, begin);
        readRow(page.sliced(begin, end - begin));
        ++rows;
        at = next;
    }
    return rows;
}
