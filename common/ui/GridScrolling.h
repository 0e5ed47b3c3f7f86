#pragma once

// Emptying and scrolling the result grids.

class QTableView;
class QTableWidget;

// Empties every cell, keeping the row and column counts, and scrolls up by one row
// (never past the top).
void clearGrid(QTableWidget *grid);
// Moves the grid's vertical scroll position one row towards the top, never past it.
void scrollGridUpOneRow(QTableView *grid);
