#pragma once

// The helper library shared by the page parsers and the windows: the two page fetchers,
// the marker-based HTML cutting, the GBK code page, date texts, the train-type and
// seat-class filters, and a few small routines.

#include "foundation/Define.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QTableView;
class QTableWidget;

namespace platform {
class CancelToken;
class HttpFetcher;
class Sound;
} // namespace platform

// ---- the system code page -----------------------------------------------------------

// Text to GBK; a character GBK lacks becomes "?".
QByteArray toGbk(QStringView text);
// GBK to text; never fails: a byte sequence GBK does not define becomes U+FFFD.
QString fromGbk(QByteArrayView bytes);

// ---- page fetching ------------------------------------------------------------------

// Limits of one fetch; a fetch that exceeds one of them fails. Zero means no limit.
struct FetchLimits
{
    std::chrono::milliseconds readTimeout { 0 }; // longest wait for the next byte
    std::chrono::milliseconds overallTimeout { 0 };
    qint64 maxBytes = 0;
};

inline constexpr qint64 maxPageBytes = 16 * 1024 * 1024;
inline constexpr FetchLimits htmlFetchLimits { std::chrono::milliseconds(9000),
    std::chrono::seconds(60), maxPageBytes };
inline constexpr FetchLimits rawFetchLimits { std::chrono::milliseconds(0),
    std::chrono::seconds(30), maxPageBytes };

inline const QByteArray htmlUserAgent
    = QByteArrayLiteral("Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)");

// What a fetch runs through. Every member may be left empty: no fetcher means httpPerform, no
// token means the fetch can only be ended by the program's end, no proxy means the
// proxy in force (`proxyInfo`), copied once when the request is prepared.
struct FetchContext
{
    std::shared_ptr<platform::HttpFetcher> fetcher;
    std::shared_ptr<const platform::CancelToken> cancel;
    std::optional<TInfo_Proxy> proxy;
};

// Fetches a page over HTTP, through the proxy of `proxyInfo` when its type is not 0, and
// returns the body decoded as UTF-8 (a body that is not well-formed UTF-8 gives the empty
// text) or as GBK. `host` never reaches the wire: the Host header always comes from the
// URL. Raises platform::ConvertError for a proxy port that is not an integer (before
// anything is sent) and platform::Error for every failed fetch, including a status of
// 400 or above.
QString getHtml(const QString &url, const QString &host, bool utf8,
    const FetchContext &context = {}, const FetchLimits &limits = htmlFetchLimits);

// Fetches a page on a direct connection and returns its bytes undecoded. `url` is GBK
// text; "http://" is put in front when it does not start with it. The empty URL gives the
// empty result without a request. Raises platform::Error, as getHtml does, for every page
// not had whole: no answer, a status of 400 or above, a body that ends before its
// announced length or breaks off, a redirect that leads nowhere (a loop, a scheme other
// than http), a body beyond `limits.maxBytes`, a cancelled fetch.
QByteArray getUrlContent(QByteArrayView url, const FetchContext &context = {},
    const FetchLimits &limits = rawFetchLimits);

// ---- HTML cutting ---------------------------------------------------------------------
//
// Positions and lengths count UTF-16 code units. Marker searches are exact and
// case-sensitive. Each operation has a QStringView form that returns a view into its
// argument, so that a parser can walk a long page without copying it; the QString forms
// give new texts and leave the caller's text as it is.

// `s` without the characters up to U+0020 (blanks, tabs, line breaks, other controls) at
// both ends; other white space, such as the ideographic space, stays.
QStringView trimControls(QStringView s);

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

// The text from the first `startTag` up to the first `endTag` searched from that start
// marker's own first character, with every `startTag` and "&nbsp;" deleted and the
// characters up to U+0020 trimmed at both ends. Empty when a marker is missing or empty.
QString getBetween(QStringView s, QStringView startTag, QStringView endTag);

// `s` from the first `sub` on (`sub` included); `s` itself when `sub` is missing or empty.
QStringView cutFrom(QStringView s, QStringView sub);
QString cutFrom(const QString &s, QStringView sub);

// `count` times: drops everything before the first `sub` and `len` + 1 characters from
// that match's first character on. A pass that finds no `sub` changes nothing.
QStringView skipPast(QStringView s, QStringView sub, int count, int len);
QString skipPast(const QString &s, QStringView sub, int count, int len);

// Non-overlapping occurrences of `sub`, counted from the left; 0 for an empty `sub`.
int countSubStr(QStringView s, QStringView sub);

// ---- date and moment texts ------------------------------------------------------------
//
// A date text reads as year-month-day separated by "-" (one- or two-digit month and
// day); a moment text as a date text, optionally followed by blanks and h:m or h:m:s.
// Texts are written with dateFormat and momentFormat (Define.h).

std::optional<QDate> tryReadDate(QStringView s);
// Whether `s` reads as a moment text (a date text alone is one too).
bool isMomentText(QStringView s);
// Raise platform::ConvertError for an unreadable text. A date alone reads as midnight.
QDate readDate(QStringView s);
QDateTime readMoment(QStringView s);

// "年" and "月" become "-", "日" is removed: '8月19日' gives '8-19'.
QString chineseDateToIso(QString s);
// Removes "小时", "分钟" and "前": '5分钟前' gives '5'.
QString stripTimeUnits(QString s);
// Puts the year in front of a month-day text (which may carry a time): the current
// year, the next when that lies at least 9 whole months back, the previous when it lies
// at least 6 whole months ahead. Raises platform::ConvertError for a text that is not a
// month-day or a day the chosen year lacks.
QString completeDateYear(const QString &monthDay, const QDateTime &now);
bool isValidDate(const QString &s);
// '5分钟前', '2小时前', '刚刚' and '昨天' to a moment or date text; any other text as it is.
// Raises platform::ConvertError when the number is not a plain decimal integer.
QString relativeToAbsoluteTime(const QString &s, const QDateTime &now);
// A moment of today as '刚刚', 'n分钟前' or 'n小时前'; a later or earlier moment as it is.
// Raises platform::ConvertError for an unreadable moment.
QString absoluteToRelativeTime(const QString &s, const QDateTime &now);
// Whether `date` lies within the `daysText` days ("3 天之内") from `fromDate` on; always
// true for an empty `fromDate`. Raises platform::ConvertError for unreadable input.
bool isWithinDays(const QString &fromDate, const QString &daysText, const QString &date);

// ---- filters --------------------------------------------------------------------------

// Whether the first character of the train number is a letter of `filter`, or an ASCII
// digit while "P" is in `filter`.
bool matchTrainType(QStringView train, QStringView filter);
// Whether a seat text belongs to one of the seat-class codes in `filter`.
bool matchSeatType(QStringView filter, QStringView seatText);
// Newest first: -1 when item1's release time text is the greater, 1 when the smaller. A text
// that is no moment text counts as older than every moment.
int compareByReleaseTime(const TInfo_SP *item1, const TInfo_SP *item2);
// The same order on two release time texts: moment texts first, compared code unit by code
// unit, then the others, compared the same way.
int compareReleaseTimes(QStringView time1, QStringView time2);
// The same with isMomentText of each text already known, for sorts that read each text once.
int compareReleaseTimes(QStringView time1, bool isMoment1, QStringView time2, bool isMoment2);

// Filter boxes: connect these to the box's clicked signal, so that `box` already shows
// its new state. Empties `grid`; then a box that is now checked appends `code` to the
// filter, one that is now unchecked removes every copy of `code` from it.
void updateTrainTypeFilter(const QString &code, QCheckBox *box, QTableWidget *grid);
void updateSeatTypeFilter(const QString &code, QCheckBox *box, QTableWidget *grid);
// The same for a grid that a refresh empties by itself: only the filter changes.
void updateSeatTypeFilter(const QString &code, const QCheckBox *box);

// ---- small routines -------------------------------------------------------------------

// Empties every cell, keeping the row and column counts, and scrolls up by one row
// (never past the top).
void clearGrid(QTableWidget *grid);
// Moves the grid's vertical scroll position one row towards the top, never past it.
void scrollGridUpOneRow(QTableView *grid);
// Lists of at least this many records count as large when they are freed.
inline constexpr std::size_t largeListRecords = 1000;
// Notes that `records` records were just freed; a large number makes the next
// trimWorkingSet hand the freed heap memory back. Thread-safe.
void noteListFreed(std::size_t records);
// Hands freed heap memory back to the system once after each large list was freed, and
// otherwise does nothing, so that a timer may call it as often as it likes.
void trimWorkingSet();
// Starts the sound file; a missing or unplayable file is silent.
void playSound(platform::Sound &sound, const QString &fileName);

// The data-file helpers (decompressStream, extractResFile) belong to this library too.
#include "foundation/UnitFunctionData.h"
