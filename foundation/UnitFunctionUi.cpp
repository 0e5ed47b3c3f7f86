/*
 * Backs the filter boxes: a click empties the grid, then adds or removes the box's code in the
 * shared train-type or seat-class filter text, so the next refresh reads the new filter.
 */
#include "foundation/UnitFunction.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

namespace {

void updateFilter(QString &filter, const QString &code, const QCheckBox *box, QTableWidget *grid)
{
    clearGrid(grid);
    if (box->isChecked())
        filter.append(code);
    else if (!code.isEmpty())
        filter.remove(code);
}

} // namespace

void updateTrainTypeFilter(const QString &code, QCheckBox *box, QTableWidget *grid)
{
    updateFilter(trainTypeFilter, code, box, grid);
}

void updateSeatTypeFilter(const QString &code, QCheckBox *box, QTableWidget *grid)
{
    updateFilter(seatTypeFilter, code, box, grid);
}

void clearGrid(QTableWidget *grid)
{
    for (int column = 0; column < grid->columnCount(); ++column) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (QTableWidgetItem *cell = grid->item(row, column))
                cell->setText(QString());
        }
    }
    scrollGridUpOneRow(grid);
}

void scrollGridUpOneRow(QTableWidget *grid)
{
    QScrollBar *bar = grid->verticalScrollBar();
    // In per-item mode one step is one row; otherwise it is the default row height in pixels, so
    // with 24-pixel rows a value of 30 becomes 6.
    const int oneRow = grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem
        ? 1
        : grid->verticalHeader()->defaultSectionSize();
    bar->setValue(std::max(bar->minimum(), bar->value() - oneRow));
}
