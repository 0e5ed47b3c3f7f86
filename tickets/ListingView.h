#pragma once

// What the listing grid shows of the collected transfer listings: which pass the
// date-range and seat-class filters, in which order, and the texts of each row.

#include "foundation/Define.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

class QTableWidget;

struct ListingFilter
{
    QString startDate; // the start-date box's text; empty admits every travel date
    QString rangeText; // the selected item of the range box, such as "3 天之内"
    QString seatTypeFilter;
};

// Whether a listing passes both filters. A listing whose travel date cannot be read
// passes the date test: it is shown with its text as it stands.
bool passesListingFilter(const TInfo_SP &listing, const ListingFilter &filter);

// Latest release time first.
void sortNewestFirst(std::vector<TInfo_SP> &listings);

inline constexpr int listingGridColumns = 10;
inline constexpr int listingGridMinimumRows = 50;

// The cells of the grid row that shows `listing` as row `row` (from 0): the hidden id,
// the row number, the "new" mark, train, stations, seat, count, date, release time
// (relative to `now` where it can be read, else as it stands) and source.
std::array<QString, listingGridColumns> listingRowTexts(
    const TInfo_SP &listing, int row, const QDateTime &now);

// The grid's column headers.
std::array<QString, listingGridColumns> listingGridHeaders();

// Writes the kept listings into the first rows of `grid` (at least 50 rows), leaving the
// rows below as they are, and moves the scroll position one row towards the top.
void fillListingGrid(QTableWidget *grid, const std::vector<TInfo_SP> &kept, const QDateTime &now);
