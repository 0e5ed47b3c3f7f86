#pragma once

// The rows of the listing grid: the listings that pass the filters, newest first, and
// blank rows below them up to the grid's fifty rows.

#include "listings/TransferListing.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <vector>

class ListingGridModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows `listings` newest first, their release times relative to `now`; every row below
    // them is blank. A row stands for its listing, not for its place: the selection, and any
    // other persistent index, follows the listing to its new row, and an index on a listing
    // no longer shown, or on a blank row, becomes invalid. The model keeps the shares;
    // `listings` is left with those shown before, so that its storage serves the next refresh.
    void showListings(std::vector<SharedListing> &listings, const QDateTime &now);
    // Shows no listing.
    void clear();

    // The listing shown in `row`; null for a blank row. Valid until the next change.
    const TransferListing *listingAt(int row) const;
    int listingCount() const { return int(m_rows.size()); }

private:
    std::vector<SharedListing> m_listings;
    // The shown listings in row order, those of m_listings.
    std::vector<const TransferListing *> m_rows;
    QDateTime m_now;
    // While the rows change, the row count is held at least at this.
    int m_heldRows = 0;
};
