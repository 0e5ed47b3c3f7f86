#pragma once

// Making and scrolling the result grids.

#include <QList>

class QAbstractItemModel;
class QString;
class QTableView;
class QWidget;

// A read-only grid over `model` that chooses whole rows: no row numbers, rows `rowHeight`
// pixels high, the columns `widths` wide, header cells that never light up.
QTableView *newResultGrid(const QString &objectName, QAbstractItemModel *model,
    const QList<int> &widths, int rowHeight, QWidget *parent);

// Moves the grid's vertical scroll position one row towards the top, never past it.
void scrollGridUpOneRow(QTableView *grid);
