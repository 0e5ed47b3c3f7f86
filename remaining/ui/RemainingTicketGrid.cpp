/*
 * Describes the remaining-ticket grid's 14 columns in one table, gridColumns. The model's heads,
 * its cell texts and the view's column widths are all read from that table, so the three stay in
 * the same order. cellText reads a record's field through the column's member pointer. The view is
 * made by newResultGrid and then set to single selection, alternating colours and no word wrap.
 */
#include "remaining/ui/RemainingTicketGrid.h"

#include "common/ui/GridScrolling.h"

#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The grid's columns: head, width (the last column takes the rest) and the record's text.
struct GridColumn
{
    QString head;
    int width;
    // Pointer to a QString member of the record, read as r.*text, so each column names its field
    // without a switch.
    QString RemainingTicket::*text;
};

const GridColumn gridColumns[] = {
    { u" 车次"_s, 62, &RemainingTicket::train },
    { u"出发站"_s, 80, &RemainingTicket::startStation },
    { u"到达站"_s, 80, &RemainingTicket::arriveStation },
    { u"发时"_s, 48, &RemainingTicket::startTime },
    { u"到时"_s, 48, &RemainingTicket::arriveTime },
    { u"硬座/二等座"_s, 84, &RemainingTicket::hardSeats },
    { u"软座/一等座"_s, 84, &RemainingTicket::softSeats },
    { u"硬卧"_s, 46, &RemainingTicket::hardSleepers },
    { u"软卧"_s, 46, &RemainingTicket::softSleepers },
    { u"高级卧"_s, 52, &RemainingTicket::deluxeSleepers },
    { u"无座"_s, 46, &RemainingTicket::withoutSeat },
    { u"始发站 - 终点站"_s, 150, &RemainingTicket::firstAndLastStation },
    { u"运行时间"_s, 86, &RemainingTicket::travelTime },
    { u"车型"_s, 60, &RemainingTicket::trainType },
};

// The train's number stands one space in, like its head.
QString cellText(const RemainingTicket &r, int /*row*/, int column)
{
    // column indexes gridColumns directly, so it must lie in 0 to 13; the row is unused because
    // the record itself is passed.
    const QString &text = r.*gridColumns[column].text;
    // Column 0 gets a leading space, so G101 shows as " G101", lined up with its head " 车次".
    return column == 0 ? u" "_s + text : text;
}

} // namespace

RemainingTicketGridModel *newRemainingTicketGridModel(int minimumRows, QObject *parent)
{
    QStringList heads;
    for (const GridColumn &c : gridColumns)
        heads << c.head;
    // The heads are collected in the same loop order as cellText's indexes, so head i always
    // belongs to field i.
    return new RemainingTicketGridModel(heads, cellText, minimumRows, parent);
}

QTableView *newRemainingTicketGrid(RemainingTicketGridModel *model, QWidget *parent)
{
    QList<int> widths;
    for (const GridColumn &c : gridColumns)
        widths << c.width;
    QTableView *grid = newResultGrid(u"remainingTicketGrid"_s, model, widths, 22, parent);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column, 车型, stretches to the grid's right edge.
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}
