#pragma once

// The listing tab apart from its widgets: the checks of its inputs, what the listing grid
// shows of the collected transfer listings (which pass the date-range and seat-class
// filters, in which order, the texts of each row), and which listing pages may be opened.

#include "listings/TransferListing.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

enum class ListingSearchInput { StartStation, ArriveStation, StartTime };

struct ListingSearchInputProblem
{
    ListingSearchInput box; // the box the balloon points at
    QString message;
    friend bool operator==(const ListingSearchInputProblem &, const ListingSearchInputProblem &)
        = default;
};

// The first problem of the inputs of a collection; none when it may start. A train number
// or both stations are enough; an empty date means no date limit. Texts are taken as they
// stand.
std::optional<ListingSearchInputProblem> checkListingSearchInputs(const QString &startStation,
    const QString &arriveStation, const QString &train, const QString &startDate,
    const QDate &today);

// Whether a listing's address may go to the browser: it parses strictly as a URL with a
// host, and its scheme, in any letter case, is http or https.
bool isListingWebAddress(const QString &url);

struct ListingFilter
{
    QString startDate; // the start-date box's text; empty admits every travel date
    QString rangeText; // the selected item of the range box, such as "3 天之内"
    QString seatClasses;
};

// Whether a listing passes both filters. A listing whose travel date cannot be read
// passes the date test: it is shown with its text as it stands.
bool passesListingFilter(const TransferListing &listing, const ListingFilter &filter);

// passesListingFilter for the many listings of one refresh: the verdicts are kept per seat
// text and per travel-date text, which repeat across thousands of listings.
class ListingFilterTest
{
public:
    explicit ListingFilterTest(ListingFilter filter)
        : m_filter(std::move(filter))
    { }
    bool operator()(const TransferListing &listing);

private:
    ListingFilter m_filter;
    QHash<QString, bool> m_seats;
    QHash<QString, bool> m_dates;
};

// The listings latest release time first.
std::vector<const TransferListing *> newestFirst(std::vector<const TransferListing *> listings);

// The entries of the date-range box: "1 天之内" to "20 天之内".
inline constexpr int dateRangeEntries = 20;

inline constexpr int listingGridColumns = 10;
inline constexpr int listingGridMinimumRows = 50;
// The grid's columns that the tab reads: the hidden id, the "新" mark of a listing not
// opened yet, the train.
inline constexpr int idColumn = 0;
inline constexpr int newMarkColumn = 2;
inline constexpr int trainColumn = 3;

// The text of `column` in the grid row that shows `listing` as row `row` (from 0): the
// hidden id, the row number, the "new" mark, train, stations, seat, count, date, release
// time (relative to `now` where it can be read, else as it stands) and source.
QString listingCellText(const TransferListing &listing, int row, int column, const QDateTime &now);
// All cells of that row.
std::array<QString, listingGridColumns> listingRowTexts(
    const TransferListing &listing, int row, const QDateTime &now);

// The grid's column headers.
std::array<QString, listingGridColumns> listingGridHeaders();
