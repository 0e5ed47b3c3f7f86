// Emptying and scrolling a result grid, on real widgets.

#include "common/Filters.h"
#include "common/ui/GridScrolling.h"
#include "tests/support/Printers.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window with a filled grid.
class GridScrolling : public ::testing::Test
{
protected:
    // The check box sits above a 40-row grid in a 300 by 240 window, so the grid must scroll. The
    // ASSERT waits for the window to be exposed because the scroll range settles only once the
    // window is shown; if exposure fails, the test stops before its body runs.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_window);
        m_box = new QCheckBox(u"普快"_s, &m_window);
        m_box->setChecked(true);
        m_grid = new QTableWidget(40, 3, &m_window);
        layout->addWidget(m_box);
        layout->addWidget(m_grid);
        fillGrid();
        m_window.resize(300, 240);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Every cell gets a non-empty "K<row>" text, so gridIsEmpty can only hold after clearGrid has
    // run.
    void fillGrid()
    {
        for (int row = 0; row < m_grid->rowCount(); ++row)
            for (int column = 0; column < m_grid->columnCount(); ++column)
                m_grid->setItem(row, column, new QTableWidgetItem(u"K%1"_s.arg(row)));
    }

    // A missing item and an item with empty text both count as empty; one cell with text makes the
    // result false.
    bool gridIsEmpty() const
    {
        for (int row = 0; row < m_grid->rowCount(); ++row)
            for (int column = 0; column < m_grid->columnCount(); ++column)
                if (m_grid->item(row, column) && !m_grid->item(row, column)->text().isEmpty())
                    return false;
        return true;
    }

    // A check box reacts only to clicks on its indicator and caption.
    void click()
    {
        QStyleOptionButton option;
        option.initFrom(m_box);
        const QRect area
            = m_box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, m_box);
        QTest::mouseClick(m_box, Qt::LeftButton, {}, area.center());
    }

    QWidget m_window;
    QCheckBox *m_box = nullptr;
    QTableWidget *m_grid = nullptr;
};

TEST_F(GridScrolling, clear_grid_empties_cells_and_scrolls_up_one_row_at_most)
{
    QScrollBar *bar = m_grid->verticalScrollBar();
    // Waits until layout gives the bar a range above 5; otherwise setValue(5) would be clamped and
    // the expected value would be measured from the wrong start.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 5; }));
    bar->setValue(5);
    const int before = bar->value();

    clearGrid(m_grid);
    EXPECT_TRUE(gridIsEmpty());
    EXPECT_EQ(m_grid->rowCount(), 40);
    EXPECT_EQ(m_grid->columnCount(), 3);
    // In per-item mode the bar counts rows, so from 5 the expected value is 4; in per-pixel mode
    // one row is rowHeight(0) pixels.
    const int oneRow = m_grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem
        ? 1
        : m_grid->rowHeight(0);
    EXPECT_EQ(bar->value(), before - oneRow);

    // At the top there is no row to scroll up by, so the value must stay at 0.
    bar->setValue(0);
    clearGrid(m_grid);
    EXPECT_EQ(bar->value(), 0);
}

} // namespace
