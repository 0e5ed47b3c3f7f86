// The directory window, offscreen, on a small database of the test's own.

#include "foundation/Define.h"
#include "tests/support/Fakes.h"
#include "tests/support/Printers.h"
#include "tests/windows/TestDatabases.h"
#include "windows/UnitTel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty string for a cell that has no item, so rows that were never filled read as
// empty.
QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

QStringList rowOf(const QTableWidget *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells.append(cell(grid, row, c));
    return cells;
}

// Collects the box's entries in order, so the list can be compared in one expectation.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Rows of the grid that hold anything.
int filledRows(const QTableWidget *grid)
{
    int rows = 0;
    // Only column 0 is read, the column that holds each row's number.
    for (int r = 0; r < grid->rowCount(); ++r)
        rows += cell(grid, r, 0).isEmpty() ? 0 : 1;
    return rows;
}

// setCurrentIndex emits the same change signal as a user's pick, so the window reacts; a text not
// found fails the test, and the ASSERT returns only from this helper.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

void clickItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

class TelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        // The window looks for its database under tempPath, as the missing-database test shows, so
        // the path is set before the file is written.
        tempPath = m_dir.path() + u'/';
        writeDirectoryDatabase(tempPath + u"Merovant.db"_s);
    }
    // Shared state is reset again so that this test's area choices do not reach the next test.
    void TearDown() override { resetSharedState(); }

    std::unique_ptr<TFormTel> open()
    {
        auto window = std::make_unique<TFormTel>(m_fakes.services(), nullptr);
        window->show();
        return window;
    }

    QTemporaryDir m_dir;
    FakeServices m_fakes;
};

TEST_F(TelWindow, opens_on_the_agency_tab_with_the_provinces_and_empty_grids)
{
    auto w = open();
    EXPECT_EQ(w->Text_Title->text(), u"火车站、火车票代售点信息查询"_s);
    EXPECT_EQ(items(w->sheng),
        (QStringList {
            u"北京市"_s, u"天津市"_s, u"河南省"_s, u"上海市"_s, u"广东省"_s, u"重庆市"_s }));
    // No province is chosen at opening, so the lower boxes and the bureau list are empty.
    EXPECT_EQ(w->sheng->currentIndex(), -1);
    EXPECT_EQ(w->shi->count(), 0);
    EXPECT_EQ(w->xian->count(), 0);
    EXPECT_EQ(w->ListBox_ju->count(), 0);
    EXPECT_TRUE(w->LayoutDSD->isVisible());
    EXPECT_FALSE(w->LayoutHCZ->isVisible());
    EXPECT_TRUE(w->Button2->isChecked());
    EXPECT_FALSE(w->Button1->isChecked());
    // Both grids start with 100 rows, before any search has run.
    EXPECT_EQ(w->StringGrid_DSD->rowCount(), 100);
    EXPECT_EQ(w->StringGrid_HCZ->rowCount(), 100);
    EXPECT_EQ(w->StringGrid_DSD->horizontalHeaderItem(3)->text(), u"联系电话"_s);
    EXPECT_EQ(w->StringGrid_HCZ->horizontalHeaderItem(3)->text(), u"讯问电话"_s);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

TEST_F(TelWindow, a_district_of_beijing_shows_its_agencies_and_no_counties)
{
    auto w = open();
    choose(w->sheng, u"北京市"_s);
    EXPECT_EQ(items(w->shi), (QStringList { u"朝阳区"_s, u"海淀区"_s, u"延庆县"_s }));
    EXPECT_EQ(w->shi->currentIndex(), -1);
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 0);

    choose(w->shi, u"朝阳区"_s);
    EXPECT_EQ(w->xian->count(), 0);
    // After a search the agency grid has 50 rows, of which only the matches are filled.
    EXPECT_EQ(w->StringGrid_DSD->rowCount(), 50);
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 2);
    EXPECT_EQ(cell(w->StringGrid_DSD, 0, 0), u"1"_s);
    EXPECT_EQ(cell(w->StringGrid_DSD, 1, 0), u"2"_s);
    EXPECT_EQ(cell(w->StringGrid_DSD, 0, 1), u"11010500"_s);
    EXPECT_EQ(cell(w->StringGrid_DSD, 1, 1), u"11010500"_s);
}

TEST_F(TelWindow, province_city_and_county_narrow_the_agencies_step_by_step)
{
    auto w = open();
    choose(w->sheng, u"广东省"_s);
    choose(w->shi, u"广州市"_s);
    EXPECT_EQ(items(w->xian), (QStringList { u"荔湾区"_s, u"天河区"_s }));
    EXPECT_EQ(w->xian->currentIndex(), -1);
    // A city alone lists the agencies of all its counties, here ten.
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 10);
    EXPECT_EQ(rowOf(w->StringGrid_DSD, 0),
        (QStringList { u"1"_s, u"44010000"_s, u"广州市区代售点"_s, u"020-86007777"_s,
            u"越秀区环市西路7号"_s }));

    choose(w->xian, u"荔湾区"_s);
    // Choosing a county narrows the grid to that county's single agency.
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 1);
    EXPECT_EQ(cell(w->StringGrid_DSD, 0, 2), u"荔湾代售点"_s);

    // Another province replaces the cities only; the grid and the county box stay.
    choose(w->sheng, u"河南省"_s);
    EXPECT_EQ(items(w->shi), QStringList { u"郑州市"_s });
    EXPECT_EQ(items(w->xian), (QStringList { u"荔湾区"_s, u"天河区"_s }));
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 1);

    // A search now still looks within the county chosen last.
    w->keyWord_DSD->setText(u"代售"_s);
    QTest::mouseClick(w->BitmapButton2, Qt::LeftButton);
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 1);
}

TEST_F(TelWindow, keyword_search_does_nothing_when_empty_and_searches_all_before_an_area)
{
    auto w = open();
    // With an empty keyword the search leaves the grid untouched.
    QTest::mouseClick(w->BitmapButton2, Qt::LeftButton);
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 0);

    // Before any area is chosen, the keyword searches every agency.
    w->keyWord_DSD->setText(u"天河路"_s);
    QTest::mouseClick(w->BitmapButton2, Qt::LeftButton);
    ASSERT_EQ(filledRows(w->StringGrid_DSD), 1);
    EXPECT_EQ(rowOf(w->StringGrid_DSD, 0),
        (QStringList { u"1"_s, u"44010600"_s, u"天河代售点"_s, QString(), u"天河区天河路9号"_s }));

    // A keyword made of quotes matches no row, so it is read as text and not as part of the query.
    w->keyWord_DSD->setText(u"' or ''='"_s);
    QTest::mouseClick(w->BitmapButton2, Qt::LeftButton);
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 0);

    // With a city chosen the keyword looks within it, and choosing again forgets it.
    choose(w->sheng, u"北京市"_s);
    choose(w->shi, u"朝阳区"_s);
    w->keyWord_DSD->setText(u"代售点"_s);
    QTest::mouseClick(w->BitmapButton2, Qt::LeftButton);
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 2);
    // Choosing another district lists that district's agency, not the keyword's matches, although
    // the keyword stays in its box.
    choose(w->shi, u"海淀区"_s);
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 1);
    EXPECT_EQ(w->keyWord_DSD->text(), u"代售点"_s);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

TEST_F(TelWindow, more_than_fifty_agencies_give_as_many_numbered_rows)
{
    auto w = open();
    // The grid is scrolled to the bottom first, so the row check below proves the window scrolls
    // back to the top.
    w->StringGrid_DSD->scrollToBottom();
    choose(w->sheng, u"河南省"_s);
    choose(w->shi, u"郑州市"_s);
    // With more than 50 agencies, the grid grows to exactly as many rows, numbered from 1 up to
    // their count.
    EXPECT_EQ(w->StringGrid_DSD->rowCount(), zhongyuanAgencies);
    EXPECT_EQ(filledRows(w->StringGrid_DSD), zhongyuanAgencies);
    EXPECT_EQ(
        cell(w->StringGrid_DSD, zhongyuanAgencies - 1, 0), QString::number(zhongyuanAgencies));
    EXPECT_EQ(w->StringGrid_DSD->rowAt(0), 0); // scrolled to the top

    // Fewer rows afterwards: the grid shrinks back to 50.
    choose(w->sheng, u"广东省"_s);
    choose(w->shi, u"深圳市"_s);
    EXPECT_EQ(w->StringGrid_DSD->rowCount(), 50);
    EXPECT_EQ(filledRows(w->StringGrid_DSD), 1);
}

TEST_F(TelWindow, the_station_tab_lists_bureaus_and_their_stations)
{
    auto w = open();
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_TRUE(w->LayoutHCZ->isVisible());
    EXPECT_FALSE(w->LayoutDSD->isVisible());
    EXPECT_TRUE(w->Button1->isChecked());
    EXPECT_FALSE(w->Button2->isChecked());
    EXPECT_EQ(items(w->ListBox_ju),
        (QStringList { u"哈尔滨铁路局"_s, u"北京局铁路局"_s, u"广铁集团"_s, u"青藏铁路公司"_s }));

    // No bureau selected: the search does nothing.
    QTest::mouseClick(w->BitmapButton1, Qt::LeftButton);
    EXPECT_EQ(filledRows(w->StringGrid_HCZ), 0);

    clickItem(w->ListBox_ju, u"广铁集团"_s);
    // Clicking a bureau fills the station grid at once; its rows are laid out to 50.
    EXPECT_EQ(w->StringGrid_HCZ->rowCount(), 50);
    ASSERT_EQ(filledRows(w->StringGrid_HCZ), 2);
    EXPECT_EQ(rowOf(w->StringGrid_HCZ, 0),
        (QStringList {
            u"1"_s, u"广州"_s, u"广州"_s, QString(), u"越秀区环市西路159号"_s, u"√"_s, u"√"_s }));

    clickItem(w->ListBox_ju, u"北京局铁路局"_s);
    ASSERT_EQ(filledRows(w->StringGrid_HCZ), 2);
    EXPECT_EQ(cell(w->StringGrid_HCZ, 0, 1), u"北京局"_s);
    // The checkmark cell keeps its leading spaces as they are stored.
    EXPECT_EQ(cell(w->StringGrid_HCZ, 0, 6), u"  √"_s);

    w->keyWord_HCZ->setText(u"西"_s);
    QTest::mouseClick(w->BitmapButton1, Qt::LeftButton);
    ASSERT_EQ(filledRows(w->StringGrid_HCZ), 1);
    EXPECT_EQ(cell(w->StringGrid_HCZ, 0, 2), u"北京西"_s);

    // Back and forth: the list is rebuilt without a selection, the grid keeps its rows.
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    EXPECT_TRUE(w->LayoutDSD->isVisible());
    EXPECT_TRUE(w->Button2->isChecked());
    EXPECT_FALSE(w->Button1->isChecked());
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_TRUE(w->ListBox_ju->selectedItems().isEmpty());
    EXPECT_EQ(filledRows(w->StringGrid_HCZ), 1);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

TEST_F(TelWindow, a_missing_database_is_reported_and_never_created)
{
    QFile::remove(tempPath + u"Merovant.db"_s);
    auto w = open();
    ASSERT_EQ(m_fakes.messageBoxes->shown.size(), 1);
    EXPECT_EQ(m_fakes.messageBoxes->shown.first().kind, MessageBoxKind::Error);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.first().text.startsWith(u"数据库错误："_s));
    EXPECT_EQ(w->sheng->count(), 0);
    EXPECT_TRUE(w->isVisible());

    // Opening the station tab also reads the database, so a second error is reported and the
    // bureau list stays empty.
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_EQ(m_fakes.messageBoxes->shown.size(), 2);
    EXPECT_EQ(w->ListBox_ju->count(), 0);
    // The file is never created by the window.
    EXPECT_FALSE(QFile::exists(tempPath + u"Merovant.db"_s));
}

TEST_F(TelWindow, a_new_window_starts_without_the_area_of_the_last_one)
{
    {
        auto w = open();
        choose(w->sheng, u"北京市"_s);
        choose(w->shi, u"朝阳区"_s);
    }
    auto w = open();
    w->keyWord_DSD->setText(u"代售点"_s);
    QTest::mouseClick(w->BitmapButton2, Qt::LeftButton);
    // More than the two agencies of the earlier district are found, so the keyword searched every
    // area and not the one chosen before.
    EXPECT_GT(filledRows(w->StringGrid_DSD), 2);
}

TEST_F(TelWindow, runs_modally_until_the_close_button_is_pressed)
{
    bool sawWindow = false;
    // showTelForm blocks in its modal loop, so this timer runs inside that loop, checks that all
    // six provinces are loaded, and closes the window.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TFormTel *>(QApplication::activeModalWidget());
        sawWindow = w && w->sheng->count() == 6;
        if (w)
            QTest::mouseClick(w->CloseButton1, Qt::LeftButton);
    });
    showTelForm(nullptr, m_fakes.services());
    EXPECT_TRUE(sawWindow);
}

} // namespace
