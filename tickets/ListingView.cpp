#include "tickets/ListingView.h"

#include "foundation/UnitFunction.h"
#include "platform/Error.h"

#include <QSignalBlocker>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<SPInputProblem> checkSPInputs(const QString &startStation,
    const QString &arriveStation, const QString &train, const QString &startDate,
    const QDate &today)
{
    if (train.isEmpty() && startStation.isEmpty())
        return SPInputProblem { SPInput::StartStation, u"    请输入出发站,或者输入车次！"_s };
    if (train.isEmpty() && arriveStation.isEmpty())
        return SPInputProblem { SPInput::ArriveStation, u"    请输入到达站，或者车次！"_s };
    if (startDate.isEmpty())
        return std::nullopt;
    if (!isValidDate(startDate))
        return SPInputProblem { SPInput::StartTime, u"    这是什么日期？请填写正确的日期！"_s };
    if (readDate(startDate) < today)
        return SPInputProblem { SPInput::StartTime, u"发车日期已过，莫非您想回到过去？"_s };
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

bool passesListingFilter(const TInfo_SP &listing, const ListingFilter &filter)
{
    return matchSeatType(filter.seatTypeFilter, listing.seatType)
        && passesDateFilter(listing.startDate, filter);
}

bool ListingFilterTest::operator()(const TInfo_SP &listing)
{
    return keptVerdict(m_seats, listing.seatType, [&] {
        return matchSeatType(m_filter.seatTypeFilter, listing.seatType);
    }) && keptVerdict(m_dates, listing.startDate, [&] {
        return passesDateFilter(listing.startDate, m_filter);
    });
}

void sortNewestFirst(std::vector<TInfo_SP> &listings)
{
    // Sorting small (pointer, index) pairs and moving each record once keeps the cost of a
    // refresh linear in practice; moving whole records at every merge step does not.
    std::vector<const TInfo_SP *> order;
    order.reserve(listings.size());
    for (const TInfo_SP &listing : listings)
        order.push_back(&listing);
    std::stable_sort(order.begin(), order.end(),
        [](const TInfo_SP *a, const TInfo_SP *b) { return compareByReleaseTime(a, b) < 0; });
    std::vector<TInfo_SP> sorted;
    sorted.reserve(listings.size());
    for (const TInfo_SP *listing : order)
        sorted.push_back(std::move(*const_cast<TInfo_SP *>(listing)));
    listings = std::move(sorted);
}

std::array<QString, listingGridColumns> listingRowTexts(
    const TInfo_SP &listing, int row, const QDateTime &now)
{
    QString released = listing.releaseTime;
    try {
        released = absoluteToRelativeTime(listing.releaseTime, now);
    } catch (const platform::Error &) {
        // An unreadable release time is shown as it stands.
    }
    return { listing.id, QString::number(row + 1), listing.isNew, listing.train,
        listing.startStation + u" - "_s + listing.arriveStation, listing.seatType,
        listing.ticketCount, listing.startDate, released, listing.infoSource };
}

std::array<QString, listingGridColumns> listingGridHeaders()
{
    return { QString(), u"序号"_s, QString(), u"车次"_s, u"出发站 - 到达站"_s, u"席别"_s, u"票数"_s,
        u"发车日期"_s, u"信息发布时间"_s, u"数据来源"_s };
}

namespace {

QTableWidgetItem *newListingCell(int column, const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    if (column == newMarkColumn) {
        cell->setForeground(QColor(0xd0, 0x1f, 0x1f));
        cell->setTextAlignment(Qt::AlignCenter);
    }
    return cell;
}

} // namespace

void fillListingGrid(QTableWidget *grid, const std::vector<TInfo_SP> &kept, const QDateTime &now)
{
    const int rows = std::max<int>(int(kept.size()), listingGridMinimumRows);
    if (grid->rowCount() != rows)
        grid->setRowCount(rows);
    if (!kept.empty()) {
        // The view hears of the refresh once, not once for every cell.
        {
            const QSignalBlocker blockModel(grid->model());
            for (int row = 0; row < int(kept.size()); ++row) {
                const auto texts = listingRowTexts(kept[size_t(row)], row, now);
                for (int column = 0; column < listingGridColumns; ++column) {
                    if (QTableWidgetItem *cell = grid->item(row, column))
                        cell->setText(texts[size_t(column)]);
                    else
                        grid->setItem(row, column, newListingCell(column, texts[size_t(column)]));
                }
            }
        }
        QAbstractItemModel *model = grid->model();
        emit model->dataChanged(
            model->index(0, 0), model->index(int(kept.size()) - 1, listingGridColumns - 1));
    }
    scrollGridUpOneRow(grid);
}
