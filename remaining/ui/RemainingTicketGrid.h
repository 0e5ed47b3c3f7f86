#pragma once

// The remaining-ticket answer's grid: its model, its columns and how it looks and chooses.

#include "common/ui/RecordTableModel.h"
#include "remaining/RemainingTicket.h"

class QTableView;
class QWidget;

using RemainingTicketGridModel = RecordTableModel<RemainingTicket>;

// The grid's model, with its 14 columns, never fewer than `minimumRows` rows.
RemainingTicketGridModel *newRemainingTicketGridModel(int minimumRows, QObject *parent);

// The grid over `model`: rows chosen whole and one at a time, in alternating colours, the
// last column to the edge.
QTableView *newRemainingTicketGrid(RemainingTicketGridModel *model, QWidget *parent);
