#pragma once

// Making, emptying and scrolling the result grids.

#include <QList>

class QAbstractItemModel;
class QString;
class QTableView;
class QTableWidget;
class QWidget;

// A read-only grid over `model` that chooses whole rows: no row numbers, rows `rowHeight`
// pixels high, the columns `widths` wide, header cells that never light up.
QTableView *newResultGrid(const QString &objectName, QAbstractItemModel *model,
    const QList<int> &widths, int rowHeight, QWidget *parent);

// Empties every cell, keeping the row and column counts, and scrolls up by one row
// (never past the top).
void clearGrid(QTableWidget *grid);
// Moves the grid's vertical scroll position one row towards the top, never past it.
void scrollGridUpOneRow(QTableView *grid);
