/*
 * Builds the read-only result grids and scrolls them one row at a time.
 */
#include "common/ui/GridScrolling.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

QTableView *newResultGrid(const QString &objectName, QAbstractItemModel *model,
    const QList<int> &widths, int rowHeight, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < int(widths.size()); ++column)
        grid->setColumnWidth(column, widths[column]);
    return grid;
}

void scrollGridUpOneRow(QTableView *grid)
{
    QScrollBar *bar = grid->verticalScrollBar();
    // A per-item scroll bar counts rows, so one step is 1; a per-pixel one counts pixels, so one
    // step is the row height, e.g. 22.
    const int oneRow = grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem
        ? 1
        : grid->verticalHeader()->defaultSectionSize();
    // Clamped to the minimum: at value 10 with 22-pixel rows, the bar goes to its minimum rather
    // than to -12.
    bar->setValue(std::max(bar->minimum(), bar->value() - oneRow));
}
