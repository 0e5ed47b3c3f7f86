#pragma once

// The train-type and seat-class boxes of the grids that still keep their filters in the
// shared state (trainTypeFilter, seatTypeFilter).

#include <QString>

class QCheckBox;
class QTableWidget;

// Filter boxes: connect these to the box's clicked signal, so that `box` already shows
// its new state. Empties `grid`; then a box that is now checked appends `code` to the
// filter, one that is now unchecked removes every copy of `code` from it.
void updateTrainTypeFilter(const QString &code, QCheckBox *box, QTableWidget *grid);
void updateSeatTypeFilter(const QString &code, QCheckBox *box, QTableWidget *grid);
// The same for a grid that a refresh empties by itself: only the filter changes.
void updateSeatTypeFilter(const QString &code, const QCheckBox *box);
