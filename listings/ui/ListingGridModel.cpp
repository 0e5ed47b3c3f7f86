#include "listings/ui/ListingGridModel.h"

#include "listings/ListingView.h"
#include "listings/TransferListing.h"

#include <QColor>
#include <QHash>
#include <algorithm>

namespace {

// Sets the row in `rows` (the records of `listings` in row order) of each listing shown
// before that is a key of `newRowOf`; one no longer shown keeps its -1. A listing still shown
// is most often the very record shown before, found by its address alone. Only one not found
// so (gone, or changed, which puts an altered copy in its place) is looked for by its id,
// which is unique; that reads the id of every listing, in the order they lie in memory.
void findNewRows(QHash<const TransferListing *, int> &newRowOf,
    const std::vector<SharedListing> &listings, const std::vector<const TransferListing *> &rows)
{
    qsizetype missing = newRowOf.size();
    for (int row = 0; row < int(rows.size()) && missing > 0; ++row) {
        const auto wanted = newRowOf.find(rows[size_t(row)]);
        if (wanted != newRowOf.end()) {
            *wanted = row;
            --missing;
        }
    }
    if (missing == 0)
        return;
    QHash<QString, const TransferListing *> missingById;
    for (auto wanted = newRowOf.cbegin(); wanted != newRowOf.cend(); ++wanted) {
        if (*wanted < 0)
            missingById.insert(wanted.key()->id, wanted.key());
    }
    for (size_t i = 0; i < listings.size() && !missingById.isEmpty(); ++i) {
        const auto wanted = missingById.constFind(listings[i]->id);
        if (wanted != missingById.cend()) {
            const auto row = std::find(rows.begin(), rows.end(), listings[i].get());
            newRowOf[*wanted] = int(row - rows.begin());
            missingById.erase(wanted);
        }
    }
}

} // namespace

int ListingGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return std::max({ int(m_rows.size()), listingGridMinimumRows, m_heldRows });
}

int ListingGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : listingGridColumns;
}

QVariant ListingGridModel::data(const QModelIndex &index, int role) const
{
    const TransferListing *listing = index.isValid() ? listingAt(index.row()) : nullptr;
    if (!listing)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return listingCellText(*listing, index.row(), index.column(), m_now);
    case Qt::ForegroundRole:
        if (index.column() == newMarkColumn)
            return QColor(0xd0, 0x1f, 0x1f);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == newMarkColumn)
            return int(Qt::AlignCenter);
        return {};
    default:
        return {};
    }
}

QVariant ListingGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= listingGridColumns)
        return {};
    return listingGridHeaders()[size_t(section)];
}

const TransferListing *ListingGridModel::listingAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : nullptr;
}

void ListingGridModel::showListings(std::vector<SharedListing> &listings, const QDateTime &now)
{
    std::vector<const TransferListing *> rows;
    rows.reserve(listings.size());
    for (const SharedListing &listing : listings)
        rows.push_back(listing.get());
    rows = newestFirst(std::move(rows));
    const int newCount = std::max(int(rows.size()), listingGridMinimumRows);

    // The rows move as in a sort, with the row count unchanged: rows the new listings need
    // are added blank before, rows they leave blank are removed after.
    if (newCount > rowCount()) {
        beginInsertRows({}, rowCount(), newCount - 1);
        m_heldRows = newCount;
        endInsertRows();
    }
    const int heldCount = rowCount();

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Keyed by the records shown so far, which m_listings keeps alive until the swap below.
    QHash<const TransferListing *, int> newRowOf;
    for (const QModelIndex &index : before) {
        if (const TransferListing *listing = listingAt(index.row()))
            newRowOf.insert(listing, -1);
    }
    if (!newRowOf.isEmpty())
        findNewRows(newRowOf, listings, rows);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const TransferListing *listing = listingAt(index.row());
        const int row = listing ? newRowOf.value(listing, -1) : -1;
        after.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    m_listings.swap(listings);
    m_rows = std::move(rows);
    m_now = now;
    m_heldRows = heldCount;
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // Listings that kept their row may still show other texts (the "新" mark, the time).
    emit dataChanged(index(0, 0), index(heldCount - 1, listingGridColumns - 1));

    if (heldCount > newCount) {
        beginRemoveRows({}, newCount, heldCount - 1);
        m_heldRows = 0;
        endRemoveRows();
    }
    m_heldRows = 0;
}

void ListingGridModel::clear()
{
    std::vector<SharedListing> none;
    showListings(none, m_now);
}
