// The phone-directory window, offscreen, on a small database of the test's own.

#include "directory/ui/PhoneDirectoryWindow.h"
#include "platform/Database.h"
#include "tests/directory/DirectoryDatabase.h"
#include "tests/support/Fakes.h"
#include "tests/support/Printers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the text shown in one cell of the grid's model. An empty row's cells read as empty text.
QString cell(const QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

int rowCount(const QTableView *grid)
{
    return grid->model()->rowCount();
}

QString header(const QTableView *grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

QStringList rowOf(const QTableView *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        cells.append(cell(grid, row, c));
    return cells;
}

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
int filledRows(const QTableView *grid)
{
    int rows = 0;
    for (int r = 0; r < rowCount(grid); ++r)
        rows += cell(grid, r, 0).isEmpty() ? 0 : 1;
    return rows;
}

// Stops the calling test when the text is not an item. Choosing sets the current index, which
// fires the box's index-changed handling as a user's choice would.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

// Clicks the centre of the item's rectangle in the viewport, so the window reacts to a real mouse
// click and not only to a set selection. The item must be visible and appear exactly once.
void clickItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// The window's controls, found by their object names.
struct Controls
{
    // The members below are filled by find in declaration order, after window is set. window must
    // therefore stay declared first, or find would read an unset pointer.
    explicit Controls(QWidget *w)
        : window(w)
    { }

    // Records a failure but still returns null, so a missing control fails the test without
    // stopping the lookup of the rest.
    template <typename T> T *find(const char *name) const
    {
        T *control = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    QWidget *window;
    QLabel *title = find<QLabel>("title");
    QToolButton *closeButton = find<QToolButton>("closeButton");
    QToolButton *agencyTabButton = find<QToolButton>("agencyTabButton");
    QToolButton *stationTabButton = find<QToolButton>("stationTabButton");
    QWidget *agencyTab = find<QWidget>("agencyTab");
    QWidget *stationTab = find<QWidget>("stationTab");
    QComboBox *provinceBox = find<QComboBox>("provinceBox");
    QComboBox *cityBox = find<QComboBox>("cityBox");
    QComboBox *countyBox = find<QComboBox>("countyBox");
    QLineEdit *agencyKeyword = find<QLineEdit>("agencyKeyword");
    QPushButton *agencySearchButton = find<QPushButton>("agencySearchButton");
    QTableView *agencyGrid = find<QTableView>("agencyGrid");
    QListWidget *bureauList = find<QListWidget>("bureauList");
    QLineEdit *stationKeyword = find<QLineEdit>("stationKeyword");
    QPushButton *stationSearchButton = find<QPushButton>("stationSearchButton");
    QTableView *stationGrid = find<QTableView>("stationGrid");
};

// A window open for a test, with its controls.
struct OpenWindow : Controls
{
    // The base is built first from the raw pointer; owned then takes the window and deletes it
    // when the OpenWindow goes away.
    explicit OpenWindow(std::unique_ptr<PhoneDirectoryWindow> w)
        : Controls(w.get())
        , owned(std::move(w))
    { }

    bool isVisible() const { return window->isVisible(); }

    std::unique_ptr<PhoneDirectoryWindow> owned;
};

class PhoneDirectoryWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window takes a folder ending in a slash and finds Merovant.db inside it, so the
        // database goes exactly there.
        m_dataFolder = m_dir.path() + u'/';
        writeDirectoryDatabase(m_dataFolder + u"Merovant.db"_s);
    }

    std::unique_ptr<OpenWindow> open()
    {
        // The window starts with no parent and is shown at once, so visibility checks and clicks
        // work offscreen.
        auto window
            = std::make_unique<PhoneDirectoryWindow>(m_fakes.services(), m_dataFolder, nullptr);
        window->show();
        return std::make_unique<OpenWindow>(std::move(window));
    }

    QTemporaryDir m_dir;
    QString m_dataFolder;
    FakeServices m_fakes;
};

TEST_F(PhoneDirectoryWindowTest, opens_on_the_agency_tab_with_the_provinces_and_empty_grids)
{
    auto w = open();
    EXPECT_EQ(w->title->text(), u"火车站、火车票代售点信息查询"_s);
    EXPECT_EQ(items(w->provinceBox),
        (QStringList {
            u"北京市"_s, u"天津市"_s, u"河南省"_s, u"上海市"_s, u"广东省"_s, u"重庆市"_s }));
    // No province is chosen at first, so the city box, county box and grids all start empty.
    EXPECT_EQ(w->provinceBox->currentIndex(), -1);
    EXPECT_EQ(w->cityBox->count(), 0);
    EXPECT_EQ(w->countyBox->count(), 0);
    EXPECT_EQ(w->bureauList->count(), 0);
    EXPECT_TRUE(w->agencyTab->isVisible());
    EXPECT_FALSE(w->stationTab->isVisible());
    EXPECT_TRUE(w->agencyTabButton->isChecked());
    EXPECT_FALSE(w->stationTabButton->isChecked());
    // The grids start with 100 blank rows and no query behind them; headers differ per tab, as
    // column 3 shows.
    EXPECT_EQ(rowCount(w->agencyGrid), 100);
    EXPECT_EQ(rowCount(w->stationGrid), 100);
    EXPECT_EQ(header(w->agencyGrid, 3), u"联系电话"_s);
    EXPECT_EQ(header(w->stationGrid, 3), u"讯问电话"_s);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

// A municipality's district leaves the county box empty, and the grid fills at once without a
// search click.
TEST_F(PhoneDirectoryWindowTest, a_district_of_beijing_shows_its_agencies_and_no_counties)
{
    auto w = open();
    choose(w->provinceBox, u"北京市"_s);
    EXPECT_EQ(items(w->cityBox), (QStringList { u"朝阳区"_s, u"海淀区"_s, u"延庆县"_s }));
    EXPECT_EQ(w->cityBox->currentIndex(), -1);
    EXPECT_EQ(filledRows(w->agencyGrid), 0);

    choose(w->cityBox, u"朝阳区"_s);
    EXPECT_EQ(w->countyBox->count(), 0);
    // Two results still give 50 rows; only the first two are numbered, starting from 1, in column
    // 0.
    EXPECT_EQ(rowCount(w->agencyGrid), 50);
    EXPECT_EQ(filledRows(w->agencyGrid), 2);
    EXPECT_EQ(cell(w->agencyGrid, 0, 0), u"1"_s);
    EXPECT_EQ(cell(w->agencyGrid, 1, 0), u"2"_s);
    EXPECT_EQ(cell(w->agencyGrid, 0, 1), u"11010500"_s);
    EXPECT_EQ(cell(w->agencyGrid, 1, 1), u"11010500"_s);
}

// 广州市 shows 10 agencies, city-level first. Choosing a county narrows this to its one row.
TEST_F(PhoneDirectoryWindowTest, province_city_and_county_narrow_the_agencies_step_by_step)
{
    auto w = open();
    choose(w->provinceBox, u"广东省"_s);
    choose(w->cityBox, u"广州市"_s);
    EXPECT_EQ(items(w->countyBox), (QStringList { u"荔湾区"_s, u"天河区"_s }));
    EXPECT_EQ(w->countyBox->currentIndex(), -1);
    EXPECT_EQ(filledRows(w->agencyGrid), 10);
    EXPECT_EQ(rowOf(w->agencyGrid, 0),
        (QStringList { u"1"_s, u"44010000"_s, u"广州市区代售点"_s, u"020-86007777"_s,
            u"越秀区环市西路7号"_s }));

    choose(w->countyBox, u"荔湾区"_s);
    EXPECT_EQ(filledRows(w->agencyGrid), 1);
    EXPECT_EQ(cell(w->agencyGrid, 0, 2), u"荔湾代售点"_s);

    // Another province replaces the cities only; the grid and the county box stay.
    choose(w->provinceBox, u"河南省"_s);
    // Only the city box is reloaded; the old county stays chosen and still drives the next search.
    EXPECT_EQ(items(w->cityBox), QStringList { u"郑州市"_s });
    EXPECT_EQ(items(w->countyBox), (QStringList { u"荔湾区"_s, u"天河区"_s }));
    EXPECT_EQ(filledRows(w->agencyGrid), 1);

    // A search now still looks within the county chosen last.
    w->agencyKeyword->setText(u"代售"_s);
    QTest::mouseClick(w->agencySearchButton, Qt::LeftButton);
    EXPECT_EQ(filledRows(w->agencyGrid), 1);
}

// An empty keyword changes nothing. Before any area is chosen, a keyword searches every agency;
// the NULL telephone shows as an empty cell.
TEST_F(PhoneDirectoryWindowTest,
    keyword_search_does_nothing_when_empty_and_searches_all_before_an_area)
{
    auto w = open();
    QTest::mouseClick(w->agencySearchButton, Qt::LeftButton);
    EXPECT_EQ(filledRows(w->agencyGrid), 0);

    w->agencyKeyword->setText(u"天河路"_s);
    QTest::mouseClick(w->agencySearchButton, Qt::LeftButton);
    ASSERT_EQ(filledRows(w->agencyGrid), 1);
    EXPECT_EQ(rowOf(w->agencyGrid, 0),
        (QStringList { u"1"_s, u"44010600"_s, u"天河代售点"_s, QString(), u"天河区天河路9号"_s }));

    // The quote-laden keyword is bound text, so it matches no row and the grid empties.
    w->agencyKeyword->setText(u"' or ''='"_s);
    QTest::mouseClick(w->agencySearchButton, Qt::LeftButton);
    EXPECT_EQ(filledRows(w->agencyGrid), 0);

    // With a city chosen the keyword looks within it, and choosing again forgets it.
    choose(w->provinceBox, u"北京市"_s);
    choose(w->cityBox, u"朝阳区"_s);
    w->agencyKeyword->setText(u"代售点"_s);
    QTest::mouseClick(w->agencySearchButton, Qt::LeftButton);
    // Both 朝阳区 rows contain 代售点. Picking 海淀区 reruns the listing without the keyword, which stays
    // in the box.
    EXPECT_EQ(filledRows(w->agencyGrid), 2);
    choose(w->cityBox, u"海淀区"_s);
    EXPECT_EQ(filledRows(w->agencyGrid), 1);
    EXPECT_EQ(w->agencyKeyword->text(), u"代售点"_s);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

TEST_F(PhoneDirectoryWindowTest, more_than_fifty_agencies_give_as_many_numbered_rows)
{
    auto w = open();
    w->agencyGrid->scrollToBottom();
    choose(w->provinceBox, u"河南省"_s);
    choose(w->cityBox, u"郑州市"_s);
    // With 60 results the grid grows to 60 rows, numbered 1 to 60, and not 50.
    EXPECT_EQ(rowCount(w->agencyGrid), zhongyuanAgencies);
    EXPECT_EQ(filledRows(w->agencyGrid), zhongyuanAgencies);
    EXPECT_EQ(cell(w->agencyGrid, zhongyuanAgencies - 1, 0), QString::number(zhongyuanAgencies));
    EXPECT_EQ(w->agencyGrid->rowAt(0), 0); // scrolled to the top

    // Fewer rows afterwards: the grid shrinks back to 50.
    choose(w->provinceBox, u"广东省"_s);
    choose(w->cityBox, u"深圳市"_s);
    // A later listing with one row shrinks the grid back to 50, not to 1.
    EXPECT_EQ(rowCount(w->agencyGrid), 50);
    EXPECT_EQ(filledRows(w->agencyGrid), 1);
}

// Opening the station tab fills the bureau list with display names. The search needs a selected
// bureau, and a click on one lists its stations at once.
TEST_F(PhoneDirectoryWindowTest, the_station_tab_lists_bureaus_and_their_stations)
{
    auto w = open();
    QTest::mouseClick(w->stationTabButton, Qt::LeftButton);
    EXPECT_TRUE(w->stationTab->isVisible());
    EXPECT_FALSE(w->agencyTab->isVisible());
    EXPECT_TRUE(w->stationTabButton->isChecked());
    EXPECT_FALSE(w->agencyTabButton->isChecked());
    EXPECT_EQ(items(w->bureauList),
        (QStringList { u"哈尔滨铁路局"_s, u"北京局铁路局"_s, u"广铁集团"_s, u"青藏铁路公司"_s }));

    // No bureau selected: the search does nothing.
    QTest::mouseClick(w->stationSearchButton, Qt::LeftButton);
    EXPECT_EQ(filledRows(w->stationGrid), 0);

    clickItem(w->bureauList, u"广铁集团"_s);
    EXPECT_EQ(rowCount(w->stationGrid), 50);
    ASSERT_EQ(filledRows(w->stationGrid), 2);
    EXPECT_EQ(rowOf(w->stationGrid, 0),
        (QStringList {
            u"1"_s, u"广州"_s, u"广州"_s, QString(), u"越秀区环市西路159号"_s, u"√"_s, u"√"_s }));

    clickItem(w->bureauList, u"北京局铁路局"_s);
    ASSERT_EQ(filledRows(w->stationGrid), 2);
    // Column 0 is the row number, so the stored bureau name sits in column 1 and the tuoYun text,
    // spaces kept, in column 6.
    EXPECT_EQ(cell(w->stationGrid, 0, 1), u"北京局"_s);
    EXPECT_EQ(cell(w->stationGrid, 0, 6), u"  √"_s);

    w->stationKeyword->setText(u"西"_s);
    QTest::mouseClick(w->stationSearchButton, Qt::LeftButton);
    ASSERT_EQ(filledRows(w->stationGrid), 1);
    EXPECT_EQ(cell(w->stationGrid, 0, 2), u"北京西"_s);

    // Back and forth: the list is rebuilt without a selection, the grid keeps its rows.
    QTest::mouseClick(w->agencyTabButton, Qt::LeftButton);
    EXPECT_TRUE(w->agencyTab->isVisible());
    EXPECT_TRUE(w->agencyTabButton->isChecked());
    EXPECT_FALSE(w->stationTabButton->isChecked());
    QTest::mouseClick(w->stationTabButton, Qt::LeftButton);
    EXPECT_TRUE(w->bureauList->selectedItems().isEmpty());
    EXPECT_EQ(filledRows(w->stationGrid), 1);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

// The stations of one bureau become a view whose telephone column overflows an integer on
// one row, so that reading them fails there, after the count has succeeded.
TEST_F(PhoneDirectoryWindowTest, a_read_that_fails_part_way_keeps_the_rows_read_before)
{
    constexpr int stations = 60;
    constexpr int failingRow = 31;
    {
        platform::Database db(m_dataFolder + u"Merovant.db"_s, platform::Database::Mode::ReadWrite);
        // The table is renamed and replaced by a view of the same name, which exposes the stored
        // rowid as ROWID since a view has none of its own. Rows with fault 0 show their real tel.
        // The one row whose fault is the smallest 64-bit integer makes abs overflow, so SQLite
        // raises an error only when that row is read.
        db.exec(uR"(
ALTER TABLE T_tel_huoCheZhan RENAME TO storedStations;
ALTER TABLE storedStations ADD COLUMN fault integer DEFAULT 0;
CREATE VIEW T_tel_huoCheZhan AS SELECT ROWID AS ROWID, tieLuJu, zhanMing, address,
    iif(fault, abs(fault), tel) AS tel, lvKeChengJiang, tuoYun FROM storedStations;
)"_s);
        QStringList rows;
        // Row i = 31 gets the overflowing fault, and every other row gets 0. All 60 rows are filed
        // under 郑州, which the list shows as 郑州铁路局.
        for (int i = 1; i <= stations; ++i)
            rows.append(u"('郑州', '郑州站%1', '二七区%1号', '0371-%1', %2)"_s.arg(i).arg(
                i == failingRow ? u"-9223372036854775807 - 1"_s : u"0"_s));
        db.exec(u"INSERT INTO storedStations (tieLuJu, zhanMing, address, tel, fault) VALUES "_s
            + rows.join(u", "_s) + u';');
    }
    auto w = open();
    QTest::mouseClick(w->stationTabButton, Qt::LeftButton);
    clickItem(w->bureauList, u"郑州铁路局"_s);

    // The count succeeds and sizes the grid to 60 rows. The read stops at row 31 with one database
    // error box, and the 30 rows before it stay, ending with 郑州站30 as row 30.
    ASSERT_EQ(m_fakes.messageBoxes->shown.size(), 1);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.first().text.startsWith(u"数据库错误："_s));
    EXPECT_EQ(rowCount(w->stationGrid), stations);
    EXPECT_EQ(filledRows(w->stationGrid), failingRow - 1);
    EXPECT_EQ(rowOf(w->stationGrid, failingRow - 2),
        (QStringList { QString::number(failingRow - 1), u"郑州"_s, u"郑州站30"_s, u"0371-30"_s,
            u"二七区30号"_s, QString(), QString() }));
}

TEST_F(PhoneDirectoryWindowTest, a_missing_database_is_reported_and_never_created)
{
    // With the file gone, opening reports one error. The window stays visible with no provinces.
    QFile::remove(m_dataFolder + u"Merovant.db"_s);
    auto w = open();
    ASSERT_EQ(m_fakes.messageBoxes->shown.size(), 1);
    EXPECT_EQ(m_fakes.messageBoxes->shown.first().kind, MessageBoxKind::Error);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.first().text.startsWith(u"数据库错误："_s));
    EXPECT_EQ(w->provinceBox->count(), 0);
    EXPECT_TRUE(w->isVisible());

    QTest::mouseClick(w->stationTabButton, Qt::LeftButton);
    // Switching to the station tab tries the database again and reports a second error; the file
    // is still not created.
    EXPECT_EQ(m_fakes.messageBoxes->shown.size(), 2);
    EXPECT_EQ(w->bureauList->count(), 0);
    EXPECT_FALSE(QFile::exists(m_dataFolder + u"Merovant.db"_s));
}

// The first window is destroyed at the end of the inner block. The second window's keyword search
// must then reach beyond 朝阳区's 2 rows, which shows it started with no area chosen.
TEST_F(PhoneDirectoryWindowTest, a_new_window_starts_without_the_area_of_the_last_one)
{
    {
        auto w = open();
        choose(w->provinceBox, u"北京市"_s);
        choose(w->cityBox, u"朝阳区"_s);
    }
    auto w = open();
    w->agencyKeyword->setText(u"代售点"_s);
    QTest::mouseClick(w->agencySearchButton, Qt::LeftButton);
    EXPECT_GT(filledRows(w->agencyGrid), 2);
}

TEST_F(PhoneDirectoryWindowTest, runs_modally_until_the_close_button_is_pressed)
{
    bool sawWindow = false;
    // The zero-time timer fires only once the modal loop inside showPhoneDirectoryWindow is
    // running. It checks the modal window and clicks close, which lets the call below return.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        ASSERT_EQ(modal->objectName(), u"phoneDirectoryWindow"_s);
        const Controls w(modal);
        sawWindow = w.provinceBox->count() == 6;
        QTest::mouseClick(w.closeButton, Qt::LeftButton);
    });
    showPhoneDirectoryWindow(nullptr, m_fakes.services(), m_dataFolder);
    EXPECT_TRUE(sawWindow);
}

} // namespace
