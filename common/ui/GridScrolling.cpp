#include "common/ui/GridScrolling.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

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

void clearGrid(QTableWidget *grid)
{
    const int rows = grid->rowCount();
    const int columns = grid->columnCount();
    if (rows > 0 && columns > 0) {
        // The view hears of the emptying once, not once for every cell.
        {
            const QSignalBlocker blockModel(grid->model());
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    if (QTableWidgetItem *cell = grid->item(row, column))
                        cell->setText(QString());
                }
            }
        }
        QAbstractItemModel *model = grid->model();
        emit model->dataChanged(model->index(0, 0), model->index(rows - 1, columns - 1));
    }
    scrollGridUpOneRow(grid);
}

void scrollGridUpOneRow(QTableView *grid)
{
    QScrollBar *bar = grid->verticalScrollBar();
    const int oneRow = grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem
        ? 1
        : grid->verticalHeader()->defaultSectionSize();
    bar->setValue(std::max(bar->minimum(), bar->value() - oneRow));
}
