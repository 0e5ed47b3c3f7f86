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

std::vector<const TInfo_SP *> newestFirst(const std::vector<TInfo_SP> &listings)
{
    // The sort reads the release times from a compact array of its own rather than from the
    // records spread over memory, and no record is moved: a refresh of thousands of listings
    // stays cheap.
    struct Key
    {
        QStringView releaseTime;
        bool isMoment;
        const TInfo_SP *listing;
    };
    std::vector<Key> keys;
    keys.reserve(listings.size());
    for (const TInfo_SP &listing : listings)
        keys.push_back({ listing.releaseTime, isMomentText(listing.releaseTime), &listing });
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return compareReleaseTimes(a.releaseTime, a.isMoment, b.releaseTime, b.isMoment) < 0;
    });
    std::vector<const TInfo_SP *> order;
    order.reserve(keys.size());
    for (const Key &key : keys)
        order.push_back(key.listing);
    return order;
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

// Hands each cell text of the row that shows `listing` as row `row` to `write(column,
// text)`. The listing's own texts go as they are, not as copies: a refresh of thousands of
// rows then does no work for a text that the cell already holds.
template <typename Write>
void forEachRowText(const TInfo_SP &listing, int row, const QDateTime &now, Write &&write)
{
    write(0, listing.id);
    write(1, QString::number(row + 1));
    write(2, listing.isNew);
    write(3, listing.train);
    write(4, QString(listing.startStation + u" - "_s + listing.arriveStation));
    write(5, listing.seatType);
    write(6, listing.ticketCount);
    write(7, listing.startDate);
    write(8, releasedText(listing.releaseTime, now));
    write(9, listing.infoSource);
}

} // namespace

std::array<QString, listingGridColumns> listingRowTexts(
    const TInfo_SP &listing, int row, const QDateTime &now)
{
    std::array<QString, listingGridColumns> texts;
    forEachRowText(
        listing, row, now, [&](int column, const QString &text) { texts[size_t(column)] = text; });
    return texts;
}

std::array<QString, listingGridColumns> listingGridHeaders()
{
    return { QString(), u"序号"_s, QString(), u"车次"_s, u"出发站 - 到达站"_s, u"席别"_s, u"票数"_s,
        u"发车日期"_s, u"信息发布时间"_s, u"数据来源"_s };
}

namespace {

// A cell of the listing grid that keeps its text itself. A refresh rewrites thousands of
// cells; this spares each of them the round trip through QVariant and the model's change
// signal, and the view hears of the whole refresh once.
class ListingCell final : public QTableWidgetItem
{
public:
    static constexpr int cellType = QTableWidgetItem::UserType + 1;

    explicit ListingCell(QString text)
        : QTableWidgetItem(cellType)
        , m_text(std::move(text))
    { }

    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_text;
        return QTableWidgetItem::data(role);
    }

    // Writes from elsewhere (setText, clearing the grid) reach the view as usual.
    void setData(int role, const QVariant &value) override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            QTableWidgetItem::setData(role, value);
            return;
        }
        if (!setTextQuietly(value.toString()))
            return;
        QTableWidget *grid = tableWidget();
        // A caller that blocks the model's signals (emptying the grid) tells the view itself.
        if (!grid || grid->model()->signalsBlocked())
            return;
        QAbstractItemModel *model = grid->model();
        const QModelIndex at = model->index(grid->row(this), grid->column(this));
        emit model->dataChanged(at, at, { Qt::DisplayRole, Qt::EditRole });
    }

    QTableWidgetItem *clone() const override { return new ListingCell(*this); }

    // Sets the text without telling the view; true when it changed.
    bool setTextQuietly(const QString &text)
    {
        if (text == m_text)
            return false;
        m_text = text;
        return true;
    }

private:
    QString m_text;
};

QTableWidgetItem *newListingCell(int column, const QString &text)
{
    auto *cell = new ListingCell(text);
    if (column == newMarkColumn) {
        cell->setForeground(QColor(0xd0, 0x1f, 0x1f));
        cell->setTextAlignment(Qt::AlignCenter);
    }
    return cell;
}

void writeCell(QTableWidget *grid, int row, int column, const QString &text)
{
    QTableWidgetItem *cell = grid->item(row, column);
    if (!cell)
        grid->setItem(row, column, newListingCell(column, text));
    else if (cell->type() == ListingCell::cellType)
        static_cast<ListingCell *>(cell)->setTextQuietly(text);
    else
        cell->setText(text);
}

} // namespace

void fillListingGrid(
    QTableWidget *grid, const std::vector<const TInfo_SP *> &rows, const QDateTime &now)
{
    const int rowCount = std::max<int>(int(rows.size()), listingGridMinimumRows);
    if (grid->rowCount() != rowCount)
        grid->setRowCount(rowCount);
    if (!rows.empty()) {
        // The view hears of the refresh once, not once for every cell.
        {
            const QSignalBlocker blockModel(grid->model());
            for (int row = 0; row < int(rows.size()); ++row) {
                forEachRowText(*rows[size_t(row)], row, now,
                    [&](int column, const QString &text) { writeCell(grid, row, column, text); });
            }
        }
        QAbstractItemModel *model = grid->model();
        emit model->dataChanged(
            model->index(0, 0), model->index(int(rows.size()) - 1, listingGridColumns - 1));
    }
    scrollGridUpOneRow(grid);
}
