#include "listings/ListingView.h"

#include "common/DateTexts.h"
#include "common/Filters.h"
#include "listings/TransferListing.h"
#include "platform/Error.h"

#include <QUrl>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

std::optional<ListingSearchInputProblem> checkListingSearchInputs(const QString &startStation,
    const QString &arriveStation, const QString &train, const QString &startDate,
    const QDate &today)
{
    if (train.isEmpty() && startStation.isEmpty())
        return ListingSearchInputProblem { ListingSearchInput::StartStation,
            u"    请输入出发站,或者输入车次！"_s };
    if (train.isEmpty() && arriveStation.isEmpty())
        return ListingSearchInputProblem { ListingSearchInput::ArriveStation,
            u"    请输入到达站，或者车次！"_s };
    if (startDate.isEmpty())
        return std::nullopt;
    if (!isValidDate(startDate))
        return ListingSearchInputProblem { ListingSearchInput::StartTime,
            u"    这是什么日期？请填写正确的日期！"_s };
    if (readDate(startDate) < today)
        return ListingSearchInputProblem { ListingSearchInput::StartTime,
            u"发车日期已过，莫非您想回到过去？"_s };
    return std::nullopt;
}

bool isListingWebAddress(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme();
    return scheme.compare(u"http"_s, Qt::CaseInsensitive) == 0
        || scheme.compare(u"https"_s, Qt::CaseInsensitive) == 0;
}

namespace {

bool passesDateFilter(const QString &startDate, const ListingFilter &filter)
{
    try {
        return isWithinDays(filter.startDate, filter.rangeText, startDate);
    } catch (const platform::Error &) {
        return true;
    }
}

// The verdict kept for `key`, worked out by `judge` the first time.
template <typename Judge>
bool keptVerdict(QHash<QString, bool> &verdicts, const QString &key, Judge &&judge)
{
    const auto found = verdicts.constFind(key);
    if (found != verdicts.constEnd())
        return *found;
    const bool verdict = judge();
    verdicts.insert(key, verdict);
    return verdict;
}

} // namespace

bool passesListingFilter(const TransferListing &listing, const ListingFilter &filter)
{
    return matchSeatType(filter.seatClasses, listing.seatType)
        && passesDateFilter(listing.startDate, filter);
}

bool ListingFilterTest::operator()(const TransferListing &listing)
{
    return keptVerdict(m_seats, listing.seatType, [&] {
        return matchSeatType(m_filter.seatClasses, listing.seatType);
    }) && keptVerdict(m_dates, listing.startDate, [&] {
        return passesDateFilter(listing.startDate, m_filter);
    });
}

namespace {

// A release time as the sort below reads it. A text of at most 24 code units under 0x100, as
// moment texts are, is also packed eight units to a word, in order and padded with zeros:
// two packed texts then compare as their words and, where those are equal, their lengths,
// exactly as they compare code unit by code unit, without reading the texts themselves from
// records spread over memory. With thousands of listings, a sort that reads them waits on
// memory far more than it compares, and more so the more listings there are.
struct ReleaseKey
{
    static constexpr qsizetype packedUnits = 24;

    explicit ReleaseKey(const TransferListing *listing)
        : listing(listing)
        , length(listing->releaseTime.size())
        , isMoment(isMomentText(listing->releaseTime))
        , isPacked(length <= packedUnits)
    {
        const QString &text = listing->releaseTime;
        for (qsizetype i = 0; i < text.size() && isPacked; ++i) {
            const char16_t unit = text[i].unicode();
            isPacked = unit <= 0xff;
            if (isPacked)
                packed[size_t(i / 8)] |= quint64(unit) << (8 * (7 - i % 8));
        }
    }

    // Whether this release time is the later of the two, as compareReleaseTimes orders them.
    bool isLaterThan(const ReleaseKey &other) const
    {
        if (isPacked && other.isPacked && isMoment == other.isMoment) {
            if (packed != other.packed)
                return packed > other.packed;
            return length > other.length;
        }
        return compareReleaseTimes(
                   listing->releaseTime, isMoment, other.listing->releaseTime, other.isMoment)
            < 0;
    }

    const TransferListing *listing;
    std::array<quint64, 3> packed {};
    qsizetype length;
    bool isMoment;
    bool isPacked;
};

} // namespace

std::vector<const TransferListing *> newestFirst(std::vector<const TransferListing *> listings)
{
    std::vector<ReleaseKey> keys(listings.begin(), listings.end());
    std::stable_sort(keys.begin(), keys.end(),
        [](const ReleaseKey &a, const ReleaseKey &b) { return a.isLaterThan(b); });
    for (size_t i = 0; i < keys.size(); ++i)
        listings[i] = keys[i].listing;
    return listings;
}

namespace {

QString releasedText(const QString &releaseTime, const QDateTime &now)
{
    try {
        return absoluteToRelativeTime(releaseTime, now);
    } catch (const platform::Error &) {
        return releaseTime; // an unreadable release time is shown as it stands
    }
}

} // namespace

QString listingCellText(const TransferListing &listing, int row, int column, const QDateTime &now)
{
    switch (column) {
    case idColumn:
        return listing.id;
    case 1:
        return QString::number(row + 1);
    case newMarkColumn:
        return listing.newMark;
    case trainColumn:
        return listing.train;
    case 4:
        return listing.startStation + u" - "_s + listing.arriveStation;
    case 5:
        return listing.seatType;
    case 6:
        return listing.ticketCount;
    case 7:
        return listing.startDate;
    case 8:
        return releasedText(listing.releaseTime, now);
    case 9:
        return listing.infoSource;
    default:
        return {};
    }
}

std::array<QString, listingGridColumns> listingRowTexts(
    const TransferListing &listing, int row, const QDateTime &now)
{
    std::array<QString, listingGridColumns> texts;
    for (int column = 0; column < listingGridColumns; ++column)
        texts[size_t(column)] = listingCellText(listing, row, column, now);
    return texts;
}

std::array<QString, listingGridColumns> listingGridHeaders()
{
    return { QString(), u"序号"_s, QString(), u"车次"_s, u"出发站 - 到达站"_s, u"席别"_s, u"票数"_s,
        u"发车日期"_s, u"信息发布时间"_s, u"数据来源"_s };
}
