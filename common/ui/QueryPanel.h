#pragma once

// What the two search tabs share: the panel under their two rows of inputs, its captions,
// text boxes and check boxes, and the style of the panel, its orange button and the result
// grid below it.

#include <QString>

class QCheckBox;
class QGridLayout;
class QLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace queryPanel {

// The height of every box in the query row.
inline constexpr int inputHeight = 22;

// The object names of the parts one tab styles.
struct StyledNames
{
    QString tab;
    QString panel;
    QString completionList;
    QString button;
    QString grid;
};

// The style sheet of a search tab with these parts.
QString style(const StyledNames &names);

// The panel's background, a child of `tab` laid under its rows of inputs. Made before the
// inputs, so that they stand above it.
QWidget *newPanel(const QString &objectName, QWidget *tab);
// Lays `tab` out: `panel` under the query row and the filter row, then the grid, which takes
// the height left. Rows from 4 on are the tab's own.
QGridLayout *layOutTab(
    QWidget *tab, QWidget *panel, QLayout *queryRow, QLayout *filterRow, QWidget *grid);
// A caption, right-aligned before its box.
QLabel *newLabel(const QString &text, QWidget *parent);
// A text box of the query row's height, with a clear button.
QLineEdit *newTextBox(const QString &objectName, int width, QWidget *parent);
// A filter box, ticked at the start.
QCheckBox *newCheckBox(const QString &objectName, const QString &text, QWidget *parent);

} // namespace queryPanel
