/*
 * Builds search addresses for the classifieds site and reads its result pages into the listing
 * store. Each item cut from a page first gives a head of train, travel date and address, which
 * acceptListing judges before the other fields are read inside the store's locked accept. Every
 * field is cut from the item's HTML by its place among lines, "-", blanks and "tc" cells.
 * startClassifiedsFetch fetches and reads on a worker and turns any exception into a failure
 * result.
 */
#include "listings/ClassifiedsListingSource.h"

#include "common/DateTexts.h"
#include "common/Gbk.h"
#include "common/HtmlCutting.h"
#include "common/PageFetch.h"
#include "common/Pinyin.h"
#include "common/Sites.h"
#include "common/UrlEncoding.h"
#include "listings/ListingSource.h"
#include "listings/TransferListing.h"
#include "platform/Worker.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView tcCell = u"class=\"tc\"";

bool isAsciiLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Typed text as one path segment or query value: nothing but letters, digits, "-" and "_"
// stays as typed, so "/", "?", "#", blanks and ".." cannot change the address.
QString encodeTyped(const QString &text)
{
    // The text is UTF-8 encoded first, so every non-ASCII character becomes escaped bytes and the
    // result is pure ASCII; "K 12" gives "K%2012".
    return QString::fromLatin1(percentEncode(
        text.toUtf8(), [](char c) { return !isAsciiLetterOrDigit(c) && c != '-' && c != '_'; }));
}

QString stationPinyin(const QString &station)
{
    // pinyinOf reads GBK bytes, so the station is encoded to GBK before it and the syllables are
    // lower-cased after.
    return QString::fromLatin1(pinyinOf(toGbk(station), PinyinFullSyllables, {})).toLower();
}

QString dateSuffix(const QString &startDate)
{
    if (startDate.isEmpty())
        return {};
    // A readable date is written again as yyyyMMdd followed by "00", whatever form it was typed
    // in.
    if (const auto date = tryReadDate(startDate))
        return u"/?StartTime="_s + date->toString(u"yyyyMMdd"_s) + u"00"_s;
    // An unreadable text still goes into the query: its dashes are dropped and the rest encoded,
    // e.g. "ab-c" gives "/?StartTime=abc00".
    QString digits = startDate;
    digits.remove(u'-');
    return u"/?StartTime="_s + encodeTyped(digits) + u"00"_s;
}

// The line of the ticket count: three lines below the one of the item's first "-".
QStringView ticketCountLine(QStringView item)
{
    return skipPast(cutFrom(item, u"-"), u"\r", 3, 1);
}

} // namespace

QString classifiedsSearchUrl(const QString &startStation, const QString &arriveStation,
    const QString &train, const QString &startDate, const Sites &sites)
{
    const QString base = sites.classifieds + u"/huochepiao/"_s;
    if (!train.isEmpty())
        return base + encodeTyped(train) + dateSuffix(startDate);
    if (!startStation.isEmpty() && !arriveStation.isEmpty())
        return base + stationPinyin(startStation) + u'-' + stationPinyin(arriveStation)
            + dateSuffix(startDate);
    // With only one station, or none, the result is the portal home page, without a date.
    return sites.portalHome;
}

QString classifiedsTrain(QStringView item)
{
    // Reads the line after the one holding the item's first "-", from that line's first blank to
    // its end.
    const QStringView s = afterFirst(cutFrom(item, u"-"), u'\n');
    return getBetween(s, u" ", u"\n");
}

QString classifiedsStartStation(QStringView item)
{
    const QStringView s = afterFirst(cutFrom(item, u".shtml\">"), u'\n');
    return getBetween(s, u" ", u"-");
}

QString classifiedsArriveStation(QStringView item)
{
    return getBetween(item, u"-", u"\n");
}

QString classifiedsSeatType(QStringView item)
{
    // Found past the first "tc" cell marker (the release time past the third), between the tag's
    // close and "</td>".
    return getBetween(skipPast(item, tcCell, 1, 11), u"\">", u"</td>");
}

QString classifiedsTicketCount(QStringView item)
{
    return getBetween(ticketCountLine(item), u" ", u"张");
}

QString classifiedsStartDate(QStringView item, const QDateTime &now)
{
    // The date follows the "张" that ends the ticket count, not the first "张" of the
    // item: station names such as 张家口 hold that character too.
    const QStringView line = ticketCountLine(item);
    const qsizetype blank = line.indexOf(u' ');
    const qsizetype mark = blank < 0 ? -1 : line.indexOf(u'张', blank);
    // No blank, or no "张" after it, gives an empty text, which readHeadDate takes as no date.
    if (mark < 0)
        return {};
    const QString text = getBetween(line.sliced(mark), u"张", u"</a>");
    if (text.isEmpty())
        return {};
    // The year is completed against now; readDate raises for a text it cannot read, and the result
    // is written with dateFormat.
    return readDate(completeDateYear(chineseDateToIso(text), now)).toString(dateFormat);
}

QString classifiedsReleaseTime(QStringView item, const QDateTime &now)
{
    QString text = getBetween(skipPast(item, tcCell, 3, 11), u"class=\"tc\">", u"</td>");
    // A text with "-" is a month-day and time; its year is completed against now before
    // relativeToAbsoluteTime.
    if (text.contains(u'-'))
        text = readMoment(completeDateYear(text, now)).toString(momentFormat);
    return relativeToAbsoluteTime(text, now);
}

QString classifiedsListingUrl(QStringView item)
{
    return getBetween(item, u"href=\"", u"\">");
}

QString classifiedsTradeAddress(QStringView)
{
    return u"--"_s;
}

ListingStore::Outcome readClassifiedsItem(
    QStringView item, ListingStore &store, const QDateTime &now)
{
    // The head is read first so that acceptListing can skip an item with no train, readable date
    // or address before any other field is read.
    ListingHead head;
    head.train = classifiedsTrain(item);
    head.startDate = readHeadDate([&] { return classifiedsStartDate(item, now); });
    head.url = classifiedsListingUrl(item);
    // The store calls this only inside its lock, after the address and date checks; a ConvertError
    // from a field skips this item alone.
    return acceptListing(store, head, now.date(), [&] {
        TransferListing record;
        record.startStation = classifiedsStartStation(item);
        record.arriveStation = classifiedsArriveStation(item);
        record.seatType = classifiedsSeatType(item);
        record.ticketCount = classifiedsTicketCount(item);
        record.releaseTime = classifiedsReleaseTime(item, now);
        record.tradeAddress = classifiedsTradeAddress(item);
        record.infoSource = u"58同城"_s;
        return record;
    });
}

int readClassifiedsPage(QStringView page, ListingStore &store, const QDateTime &now)
{
    int added = 0;
    for (const QStringView item : cutItems(page, classifiedsItemMarker)) {
        // Only Added counts; Seen and Skipped items, such as ones taken by an earlier fetch, do
        // not.
        if (readClassifiedsItem(item, store, now) == ListingStore::Outcome::Added)
            ++added;
    }
    return added;
}

QFuture<ListingFetchResult> startClassifiedsFetch(QString url, std::shared_ptr<ListingStore> store,
    std::shared_ptr<const platform::Clock> clock, FetchContext context, FetchLimits limits)
{
    return platform::runWorker(
        [url = std::move(url), store = std::move(store), clock = std::move(clock),
            context = std::move(context), limits]() -> ListingFetchResult {
            if (!store || !clock)
                return platform::Failure { u"No listing store or clock to read the page with"_s };
            try {
                const QString page = fetchPageText(url, PageEncoding::Utf8, context, limits);
                // now is read once, so every item of the page is judged against one moment.
                return readClassifiedsPage(page, *store, clock->now());
            } catch (...) {
                // Any exception of the fetch or the reading becomes the failure result; listings
                // already added from this page stay in the store.
                return platform::currentFailure();
            }
        });
}
