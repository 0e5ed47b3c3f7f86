/*
 * The filter boxes edit the shared filter strings: a checked box appends its code, an unchecked
 * one removes every copy, and an unchecked empty code leaves the filter alone.
 */
#include "common/ui/FilterBoxes.h"

#include "common/SharedState.h"
#include "common/ui/GridScrolling.h"

#include <QCheckBox>

namespace {

void updateFilter(QString &filter, const QString &code, const QCheckBox *box)
{
    if (box->isChecked())
        filter.append(code);
    else if (!code.isEmpty())
        filter.remove(code);
}

} // namespace

void updateTrainTypeFilter(const QString &code, QCheckBox *box, QTableWidget *grid)
{
    // Emptying the grid first leaves no rows shown under the old filter.
    clearGrid(grid);
    updateFilter(trainTypeFilter, code, box);
}

void updateSeatTypeFilter(const QString &code, QCheckBox *box, QTableWidget *grid)
{
    clearGrid(grid);
    updateFilter(seatTypeFilter, code, box);
}

void updateSeatTypeFilter(const QString &code, const QCheckBox *box)
{
    updateFilter(seatTypeFilter, code, box);
}
