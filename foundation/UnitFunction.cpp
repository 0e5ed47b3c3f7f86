/*
 * Shared helpers for the program's workers and windows. They cover GBK conversion, page fetching
 * through platform::httpGet with the proxy in force, and cutting texts out of HTML by marker
 * strings. They read and rewrite date and moment texts, including relative ones such as minutes
 * ago. They also hold the train and seat filters, the release-time order of listings, and a flag
 * that lets a large freed list ask for a later heap trim. Date texts are checked for form by
 * parseFields and for calendar sense by QDate and QTime.
 */
#include "foundation/UnitFunction.h"

#include "platform/Error.h"
#include "platform/Http.h"
#include "platform/Sound.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <malloc.h>
#include <string_view>

using namespace Qt::StringLiterals;

// ---- the system code page -----------------------------------------------------------

QByteArray toGbk(QStringView text)
{
    // GBK is not a codec Qt carries itself; the assertion checks that the build supplies it, and
    // only in debug builds.
    QStringEncoder encoder("GBK");
    Q_ASSERT(encoder.isValid());
    return encoder.encode(text);
}

QString fromGbk(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    Q_ASSERT(decoder.isValid());
    // A last byte below 0x80 cannot be a GBK lead byte, so nothing can be lost at the end.
    if (bytes.isEmpty() || uchar(bytes.back()) < 0x80)
        return decoder.decode(bytes);
    // A lead byte at the very end would silently vanish; a line feed behind it (never a
    // GBK trail byte) makes the decoder report it as U+FFFD instead.
    QByteArray padded;
    padded.reserve(bytes.size() + 1);
    padded.append(bytes);
    padded.append('\n');
    QString text = decoder.decode(padded);
    text.chop(1);
    return text;
}

// ---- page fetching ------------------------------------------------------------------

namespace {

// Puts a URL on the wire: bytes that may not stand in a request line (control bytes,
// blanks and everything beyond ASCII) are percent-encoded; all else is left as it is.
QByteArray wireUrl(QByteArrayView url)
{
    // For example, "a b" becomes "a%20b", while an existing "%20" stays as it is, so an already
    // encoded URL is not encoded twice.
    return percentEncode(url, [](char c) { return uchar(c) <= 0x20 || uchar(c) >= 0x7F; });
}

QString decodeStrictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Any invalid UTF-8 gives an empty text rather than one with replacement characters.
    return decoder.hasError() ? QString() : text;
}

// A decimal integer with an optional sign and nothing else, within 32 bits.
int readInteger(QStringView s)
{
    bool ok = false;
    int value = 0;
    // "+80" and "-3" pass the check; "", " 80" and "8a" do not. "99999999999" passes the check but
    // fails toInt, so it too raises ConvertError.
    const bool plain = !s.isEmpty()
        && std::all_of(s.begin() + ((s.front() == u'-' || s.front() == u'+') ? 1 : 0), s.end(),
            [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (plain)
        value = s.toInt(&ok);
    if (!ok)
        throw platform::ConvertError(u"'%1' is not a valid integer value"_s.arg(s));
    return value;
}

platform::HttpRequest requestWithLimits(
    QByteArray url, const FetchContext &context, const FetchLimits &limits)
{
    platform::HttpRequest request;
    request.url = std::move(url);
    request.cancel = context.cancel;
    request.readTimeout = limits.readTimeout;
    request.overallTimeout = limits.overallTimeout;
    request.maxBytes = limits.maxBytes;
    return request;
}

platform::HttpFetcher &fetcherOf(const FetchContext &context)
{
    return context.fetcher ? *context.fetcher : *platform::defaultHttpFetcher();
}

} // namespace

QString getHtml(const QString &url, const QString &host, bool utf8, const FetchContext &context,
    const FetchLimits &limits)
{
    Q_UNUSED(host); // the Host header is always the URL's own
    // A single copy of the proxy settings is used for the whole request, even if the GUI thread
    // replaces them meanwhile.
    const TInfo_Proxy proxy = context.proxy ? *context.proxy : proxyInfo.get();
    platform::HttpRequest request = requestWithLimits(wireUrl(url.toUtf8()), context, limits);
    if (proxy.proxyType != 0) {
        // The port text is read before the address is checked, so a port that is not a number
        // raises ConvertError even when an empty address means no proxy is set.
        const int port = readInteger(proxy.proxyPost);
        if (!proxy.proxyAddress.isEmpty())
            request.proxy = platform::HttpProxy { proxy.proxyAddress, port, proxy.proxyUser,
                proxy.proxyPassword };
    }
    request.headers = { QByteArrayLiteral("Cache-Control: no-cache") };
    request.userAgent = htmlUserAgent;
    request.followRedirects = true;
    request.httpOnly = true;

    const platform::HttpResponse response = platform::httpGet(fetcherOf(context), request);
    return utf8 ? decodeStrictUtf8(response.body) : fromGbk(response.body);
}

QByteArray getUrlContent(QByteArrayView url, const FetchContext &context, const FetchLimits &limits)
{
    if (url.isEmpty())
        return {};
    QByteArray full;
    if (url.first(std::min<qsizetype>(7, url.size())).toByteArray().toUpper() != "HTTP://")
        full = QByteArrayLiteral("http://");
    full.append(url);

    platform::HttpRequest request = requestWithLimits(wireUrl(full), context, limits);
    request.followRedirects = true;
    request.httpOnly = true;
    // An error page or a page cut short must never be read as if it were the answer.
    return platform::httpGet(fetcherOf(context), request).body;
}

// ---- HTML cutting ---------------------------------------------------------------------

namespace {

// "%" and the two upper-case hex digits of `b`.
std::array<char, 3> escapedByte(uchar b)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // 0x20 gives "%20", 0xE4 gives "%E4".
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
        // Only ASCII characters listed in asciiChars are escaped; every other character, ASCII or
        // not, is copied as it is.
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
        // Control bytes, every byte from 0x80 up and the listed punctuation are escaped. "a b"
        // becomes "a%20b", and each byte of a multi-byte UTF-8 character is escaped on its own.
        return b < 0x20 || b > 0x7F || std::strchr("*#%<>+ []", c);
    }));
}

QStringView trimControls(QStringView s)
{
    // Every character up to U+0020 is dropped from both ends (blanks, tabs, line ends); U+00A0 is
    // kept.
    while (!s.isEmpty() && s.front().unicode() <= 0x20)
        s = s.sliced(1);
    while (!s.isEmpty() && s.back().unicode() <= 0x20)
        s.chop(1);
    return s;
}

// Example: "<b>x</b>" with "<b>" and "</b>": rest = "<b>x</b>", q = 4, the cut is "<b>x", and
// removing "<b>" leaves "x". Every copy of startTag and every "&nbsp;" in the cut is removed, not
// only the first.
QString getBetween(QStringView s, QStringView startTag, QStringView endTag)
{
    if (startTag.isEmpty() || endTag.isEmpty())
        return {};
    const qsizetype p = s.indexOf(startTag);
    if (p < 0)
        return {};
    const QStringView rest = s.sliced(p);
    // Searched from the start marker's own first character, so an end marker inside the
    // start marker is found there and gives the empty text.
    const qsizetype q = rest.indexOf(endTag);
    if (q <= 0)
        return {};
    QString t = rest.first(q).toString();
    t.remove(startTag.toString());
    t.remove(u"&nbsp;"_s);
    return trimControls(t).toString();
}

// The marker is kept at the start of the result; when there is no marker, the whole text is
// returned.
QStringView cutFrom(QStringView s, QStringView sub)
{
    if (sub.isEmpty())
        return s;
    const qsizetype p = s.indexOf(sub);
    return p < 0 ? s : s.sliced(p);
}

QString cutFrom(const QString &s, QStringView sub)
{
    const QStringView cut = cutFrom(QStringView(s), sub);
    // When nothing was cut, the original QString is returned, so no copy is made.
    return cut.size() == s.size() ? s : cut.toString();
}

// Each pass drops everything up to p + len + 1. With len equal to the marker's length minus 1,
// this is exactly past the marker. Example: "a,b,c" with "," and count 2, len 0: after the first
// pass "b,c", after the second "c".
QStringView skipPast(QStringView s, QStringView sub, int count, int len)
{
    if (sub.isEmpty())
        return s;
    for (int i = 0; i < count; ++i) {
        const qsizetype p = s.indexOf(sub);
        if (p < 0)
            break;
        const qint64 drop = qint64(p) + len + 1;
        if (drop <= 0)
            break; // nothing is deleted, so every further pass would do the same
        // Clamped so that a len reaching past the end leaves an empty text instead of an
        // out-of-range slice.
        s = s.sliced(std::min<qint64>(drop, s.size()));
    }
    return s;
}

QString skipPast(const QString &s, QStringView sub, int count, int len)
{
    const QStringView rest = skipPast(QStringView(s), sub, count, len);
    return rest.size() == s.size() ? s : rest.toString();
}

int countSubStr(QStringView s, QStringView sub)
{
    if (sub.isEmpty() || s.isEmpty())
        return 0;
    int n = 0;
    // Matches do not overlap: "aaaa" holds "aa" twice.
    for (qsizetype from = s.indexOf(sub); from >= 0; from = s.indexOf(sub, from + sub.size()))
        ++n;
    return n;
}

// ---- date and moment texts ------------------------------------------------------------

namespace {

// Reads 1 to maxDigits ASCII digits at `pos`.
std::optional<int> readDigits(QStringView s, qsizetype &pos, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // Only ASCII digits count. For example, with at most 4 digits "20111" yields 2011 and leaves
    // pos on the last "1".
    while (pos < s.size() && digits < maxDigits && s[pos] >= u'0' && s[pos] <= u'9') {
        value = value * 10 + (s[pos].unicode() - u'0');
        ++pos;
        ++digits;
    }
    if (digits < minDigits)
        return std::nullopt;
    return value;
}

bool readChar(QStringView s, qsizetype &pos, char16_t c)
{
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// The fields of a date or moment text, checked for form only.
struct MomentFields
{
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// Accepted forms are "2011-8-18", and with allowTime also "2011-8-18 9:05" or "2011-08-18
// 09:05:30". The year has exactly four digits, the other fields one or two. Ranges such as month
// 13 pass this check and are rejected by QDate or QTime.
std::optional<MomentFields> parseFields(QStringView s, bool allowTime)
{
    MomentFields f;
    qsizetype pos = 0;
    const auto y = readDigits(s, pos, 4, 4);
    if (!y || !readChar(s, pos, u'-'))
        return std::nullopt;
    const auto m = readDigits(s, pos, 1, 2);
    if (!m || !readChar(s, pos, u'-'))
        return std::nullopt;
    const auto d = readDigits(s, pos, 1, 2);
    if (!d)
        return std::nullopt;
    f.year = *y;
    f.month = *m;
    f.day = *d;
    if (pos == s.size())
        return f;
    if (!allowTime || !readChar(s, pos, u' '))
        return std::nullopt;
    // Any number of blanks may stand between the date and the time.
    while (readChar(s, pos, u' ')) { }
    const auto hh = readDigits(s, pos, 1, 2);
    if (!hh || !readChar(s, pos, u':'))
        return std::nullopt;
    const auto mm = readDigits(s, pos, 1, 2);
    if (!mm)
        return std::nullopt;
    f.hour = *hh;
    f.minute = *mm;
    if (readChar(s, pos, u':')) {
        const auto ss = readDigits(s, pos, 1, 2);
        if (!ss)
            return std::nullopt;
        f.second = *ss;
    }
    if (pos != s.size())
        return std::nullopt;
    return f;
}

[[noreturn]] void raiseNotDate(QStringView s)
{
    throw platform::ConvertError(u"'%1' is not a valid date"_s.arg(s));
}

// Moments compare as wall-clock readings: the local time zone's changes do not count.
QDateTime wallClock(const QDate &date, const QTime &time)
{
    // UTC serves here only as a zone without daylight-saving jumps, so msecsTo and addSecs count
    // plain clock time.
    return QDateTime(date, time, Qt::UTC);
}

QDateTime wallClock(const QDateTime &moment)
{
    return wallClock(moment.date(), moment.time());
}

} // namespace

std::optional<QDate> tryReadDate(QStringView s)
{
    const auto f = parseFields(s, false);
    if (!f)
        return std::nullopt;
    const QDate date(f->year, f->month, f->day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDate readDate(QStringView s)
{
    const auto date = tryReadDate(s);
    if (!date)
        raiseNotDate(s);
    return *date;
}

namespace {

std::optional<std::pair<QDate, QTime>> tryReadMomentParts(QStringView s)
{
    const auto f = parseFields(s, true);
    if (!f)
        return std::nullopt;
    const QDate date(f->year, f->month, f->day);
    const QTime time(f->hour, f->minute, f->second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair { date, time };
}

// A moment text as its wall-clock date and time; no time zone is consulted, which keeps
// a refresh of thousands of listings from asking the system for its zone every time.
std::pair<QDate, QTime> readMomentParts(QStringView s)
{
    const auto parts = tryReadMomentParts(s);
    if (!parts)
        raiseNotDate(s);
    return *parts;
}

} // namespace

bool isMomentText(QStringView s)
{
    return tryReadMomentParts(s).has_value();
}

QDateTime readMoment(QStringView s)
{
    const auto [date, time] = readMomentParts(s);
    // Built in local time, unlike the wall-clock values used inside this file.
    return QDateTime(date, time);
}

QString chineseDateToIso(QString s)
{
    s.replace(u"年"_s, u"-"_s);
    s.replace(u"月"_s, u"-"_s);
    s.remove(u"日"_s);
    return s;
}

QString stripTimeUnits(QString s)
{
    s.remove(u"小时"_s);
    s.remove(u"分钟"_s);
    s.remove(u"前"_s);
    return s;
}

// Example: now 2011-12-20, text "01-05 10:00". In 2011 that moment lies about 11 whole months back
// and before today, so 2012 is tried. 2012-01-05 is 0 months away, so the result is "2012-01-05
// 10:00". With now 2011-01-10 and text "12-28", 2011-12-28 is 11 months ahead, so the year drops
// to 2010.
QString completeDateYear(const QString &monthDay, const QDateTime &now)
{
    const int year = now.date().year();
    const QString withYear = QString::number(year) + u'-' + monthDay;
    const auto f = parseFields(withYear, true);
    if (!f)
        raiseNotDate(withYear);
    const QTime time(f->hour, f->minute, f->second);
    if (!time.isValid())
        raiseNotDate(withYear);
    const bool leapDay = f->month == 2 && f->day == 29;
    if (!QDate(year, f->month, f->day).isValid() && !leapDay)
        raiseNotDate(withYear);

    // The moment in a given year; 29 February of a year without it stands as 1 March,
    // so that the year rules can still choose a year that has it.
    const auto momentIn = [&](int y) {
        const QDate date(y, f->month, f->day);
        return wallClock(date.isValid() ? date : QDate(y, 3, 1), time);
    };
    const QDateTime nowWall = wallClock(now);
    const auto wholeMonths = [&](const QDateTime &t) {
        constexpr qint64 averageMonthMs = 2'629'800'000;
        return qAbs(t.msecsTo(nowWall)) / averageMonthMs;
    };

    int chosen = year;
    QDateTime t = momentIn(chosen);
    if (wholeMonths(t) > 8 && t.date() < now.date()) {
        chosen = year + 1;
        t = momentIn(chosen);
    }
    if (wholeMonths(t) > 5 && t.date() > now.date())
        chosen = chosen - 1;

    const QString result = QString::number(chosen) + u'-' + monthDay;
    if (!QDate(chosen, f->month, f->day).isValid())
        raiseNotDate(result);
    return result;
}

bool isValidDate(const QString &s)
{
    return tryReadDate(s).has_value();
}

QString relativeToAbsoluteTime(const QString &s, const QDateTime &now)
{
    const QDateTime nowWall = wallClock(now);
    if (s.contains(u"分钟"))
        return nowWall.addSecs(-60 * qint64(readInteger(stripTimeUnits(s)))).toString(momentFormat);
    if (s.contains(u"小时"))
        return nowWall.addSecs(-3600 * qint64(readInteger(stripTimeUnits(s))))
            .toString(momentFormat);
    if (s.contains(u"刚刚"))
        return nowWall.toString(momentFormat);
    if (s.contains(u"昨天"))
        return now.date().addDays(-1).toString(dateFormat);
    return s;
}

QString absoluteToRelativeTime(const QString &s, const QDateTime &now)
{
    // Only moments from today are rewritten; other days, and moments later than now (negative
    // minutes), come back unchanged.
    const auto [date, at] = readMomentParts(s);
    if (date != now.date())
        return s;
    const QTime current = now.time();
    const int minutes = (current.hour() * 60 + current.minute()) - (at.hour() * 60 + at.minute());
    if (minutes >= 60)
        return QString::number(current.hour() - at.hour()) + u"小时前"_s;
    if (minutes >= 1)
        return QString::number(minutes) + u"分钟前"_s;
    if (minutes == 0)
        return u"刚刚"_s;
    return s;
}

bool isWithinDays(const QString &fromDate, const QString &daysText, const QString &date)
{
    if (fromDate.isEmpty())
        return true;
    QString number = daysText;
    // "3 天之内" gives 3: from 2011-08-18 the dates 18, 19 and 20 count, the 21st does not. An empty
    // fromDate accepts every date.
    number.remove(u" 天之内"_s);
    const qint64 days = readInteger(number);
    const QDate from = readDate(fromDate);
    const QDate at = readDate(date);
    return at >= from && from.daysTo(at) <= days - 1;
}

// ---- filters --------------------------------------------------------------------------

bool matchTrainType(QStringView train, QStringView filter)
{
    if (train.isEmpty())
        return false;
    const QChar first = train.front();
    if (filter.contains(first))
        return true;
    // "K101" matches "CGDZTKPL" by its K. A number that starts with a digit, such as "1461",
    // matches only when the filter holds P.
    return filter.contains(u'P') && first >= u'0' && first <= u'9';
}

bool matchSeatType(QStringView filter, QStringView seatText)
{
    // Each code also matches the seat names of the newer train classes: RZ matches 一等座, YZ matches
    // 二等座, ZP matches 无座.
    return (filter.contains(u"RW") && seatText.contains(u"软卧"))
        || (filter.contains(u"YW") && seatText.contains(u"硬卧"))
        || (filter.contains(u"RZ") && (seatText.contains(u"软座") || seatText.contains(u"一等座")))
        || (filter.contains(u"YZ") && (seatText.contains(u"硬座") || seatText.contains(u"二等座")))
        || (filter.contains(u"ZP") && (seatText.contains(u"站票") || seatText.contains(u"无座")));
}

int compareByReleaseTime(const TInfo_SP *item1, const TInfo_SP *item2)
{
    // A missing item makes the pair count as equal.
    if (!item1 || !item2)
        return 0;
    return compareReleaseTimes(item1->releaseTime, item2->releaseTime);
}

int compareReleaseTimes(QStringView time1, QStringView time2)
{
    return compareReleaseTimes(time1, isMomentText(time1), time2, isMomentText(time2));
}

int compareReleaseTimes(QStringView time1, bool isMoment1, QStringView time2, bool isMoment2)
{
    // A release time that names no moment ("3天前") must not rise above real ones because
    // of its first character.
    if (isMoment1 != isMoment2)
        return isMoment1 ? -1 : 1;
    // Qt's case-sensitive comparison orders by UTF-16 code units, as this comparison must.
    const int order = time1.compare(time2);
    // The order is reversed, so the newer text comes first: "2011-08-18 10:30:00" before
    // "09:00:00" gives -1. Text order matches time order only for zero-padded momentFormat texts.
    return order > 0 ? -1 : (order < 0 ? 1 : 0);
}

// ---- small routines -------------------------------------------------------------------

namespace {

// Atomic, so noteListFreed and trimWorkingSet need no lock. exchange makes one request lead to at
// most one trim.
std::atomic<bool> trimPending { false };

} // namespace

void noteListFreed(std::size_t records)
{
    // Smaller lists never ask for a trim.
    if (records >= largeListRecords)
        trimPending.store(true);
}

void trimWorkingSet()
{
    if (trimPending.exchange(false))
        malloc_trim(0);
}

void playSound(platform::Sound &sound, const QString &fileName)
{
    // Every exception from play is swallowed, so a broken sound file or device never stops the
    // caller.
    try {
        sound.play(fileName);
    } catch (...) {
        // No sound is all a failure may mean.
    }
}
