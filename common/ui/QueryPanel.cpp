/*
 * Builds the pieces the search tabs share: one style sheet whose placeholder selectors are filled
 * in per tab, the gradient panel, and a grid layout that puts the panel behind the two input rows
 * with the result grid below.
 */
#include "common/ui/QueryPanel.h"

#include "common/ui/Theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace queryPanel {

QString style(const StyledNames &names)
{
    // The @ words go to theme::styleSheet as they stand; the #PANEL-like words are placeholders
    // replaced below.
    QString sheet = theme::styleSheet(uR"(
#PANEL {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #325f8c, stop:1 @panelDeep);
    border-radius: 4px; }
#TAB > QLabel, #TAB > QCheckBox { color: #E0E0E0; }
#LIST { background: white; border: 1px solid @accent; }
#BUTTON {
    color: white; font-weight: bold; border: 1px solid #b8650a; border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @queryButton, stop:1 #e07b12); }
#BUTTON:hover { background: #f39a33; }
#GRID {
    background: white; alternate-background-color: #f2f6fb;
    gridline-color: @gridLine; border: 1px solid @boxBorder; }
#GRID QHeaderView::section {
    background: @gridHeader; color: @panelDeep; border: none;
    border-right: 1px solid @gridHeaderLine; border-bottom: 1px solid @boxBorder; padding: 4px 2px; }
)");
    // Each placeholder becomes an ID selector: a grid named resultGrid turns "#GRID
    // QHeaderView::section" into "#resultGrid QHeaderView::section".
    sheet.replace(QLatin1StringView("#PANEL"), u'#' + names.panel);
    sheet.replace(QLatin1StringView("#TAB"), u'#' + names.tab);
    sheet.replace(QLatin1StringView("#LIST"), u'#' + names.completionList);
    sheet.replace(QLatin1StringView("#BUTTON"), u'#' + names.button);
    sheet.replace(QLatin1StringView("#GRID"), u'#' + names.grid);
    return sheet;
}

QWidget *newPanel(const QString &objectName, QWidget *tab)
{
    auto *panel = new QWidget(tab);
    panel->setObjectName(objectName);
    // A plain QWidget paints a style-sheet background only with this attribute, so the gradient
    // would not show without it.
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

QGridLayout *layOutTab(
    QWidget *tab, QWidget *panel, QLayout *queryRow, QLayout *filterRow, QWidget *grid)
{
    auto *layout = new QGridLayout(tab);
    layout->setContentsMargins(16, 40, 16, 8);
    // No vertical spacing, so the two input rows touch and the panel spanning rows 0 and 1 covers
    // them without gaps.
    layout->setVerticalSpacing(0);
    layout->addWidget(panel, 0, 0, 2, 1);
    layout->addLayout(queryRow, 0, 0);
    layout->addLayout(filterRow, 1, 0);
    // A fixed 10-pixel row separates the panel from the grid; row 3's stretch gives the grid all
    // the remaining height.
    layout->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    layout->addWidget(grid, 3, 0);
    layout->setRowStretch(3, 1);
    return layout;
}

QLabel *newLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *newTextBox(const QString &objectName, int width, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setClearButtonEnabled(true);
    box->setFixedSize(width, inputHeight);
    return box;
}

QCheckBox *newCheckBox(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    box->setChecked(true);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

} // namespace queryPanel
