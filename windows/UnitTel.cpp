/*
 * Fills the phone directory window from the local read-only database. On the agency tab, each
 * province or city choice refills the next combo box, and city and county choices reload the
 * agency grid. On the station tab, the bureau list leads to that bureau's stations. Queries run
 * through guarded and use the connection that FDB opens once. ShengCode, ShiCode and DsdCondition
 * carry the codes chosen so far into later lookups and keyword searches.
 */
#include "windows/UnitTel.h"

#include "foundation/Define.h"
#include "foundation/UnitFunction.h"
#include "platform/Database.h"
#include "platform/Error.h"
#include "platform/ErrorGuard.h"
#include "platform/WindowPlacement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// The fewest rows a filled grid shows: a query with 12 results still gets 50 rows, and fillGrid
// writes nothing to the 38 past the results.
constexpr int minimumGridRows = 50;

// Replaces the items of a box without firing its change event; afterwards none is chosen.
void refill(QComboBox *box, const QStringList &items)
{
    // The blocker keeps clear, addItems and the reset to -1 from firing currentIndexChanged, so
    // refilling the city box does not run shiChange on its first item; the user's next pick is the
    // first change the box reports.
    const QSignalBlocker blocker(box);
    box->setUpdatesEnabled(false);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setUpdatesEnabled(true);
}

void setCell(QTableWidget *grid, int column, int row, const QString &text)
{
    if (QTableWidgetItem *cell = grid->item(row, column))
        cell->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// Empties the grid, sizes it for `count` rows (at least 50) and lets `read` fill it,
// numbering the rows from 1.
void fillGrid(QTableWidget *grid, qint64 count, const std::function<void(const RowVisitor &)> &read)
{
    // Clamped both ways because the count is 64-bit and the row count an int: 12 gives 50 rows,
    // and a count above INT_MAX is cut to INT_MAX.
    grid->setRowCount(int(std::clamp<qint64>(count, minimumGridRows, INT_MAX)));
    int row = 0;
    read([&](const QStringList &cells) {
        // Column 0 holds the 1-based row number and the visitor's cells fill columns 1 onward, so
        // the third row read starts with "3".
        setCell(grid, 0, row, QString::number(row + 1));
        for (int i = 0; i < cells.size(); ++i)
            setCell(grid, i + 1, row, cells.at(i));
        ++row;
    });
    grid->scrollToTop();
}

} // namespace

TFormTel::TFormTel(platform::Services services, QWidget *owner)
    : QDialog(owner)
    , m_services(std::move(services))
{
    buildLayout();
    FormCreate();
}

TFormTel::~TFormTel() = default;

void TFormTel::guarded(const std::function<void()> &handler)
{
    platform::runGuarded(*m_services.messageBoxes, this, [&] {
        try {
            handler();
        } catch (const platform::Error &e) {
            // Rethrown with a prefix so runGuarded's error box marks the failure as a database
            // one; exceptions of other types pass through unchanged.
            throw platform::Error(u"数据库错误："_s + e.message());
        }
    });
}

platform::Database &TFormTel::FDB()
{
    if (!m_db)
        m_db = std::make_unique<platform::Database>(
            tempPath + u"Merovant.db"_s, platform::Database::Mode::ReadOnly);
    return *m_db;
}

void TFormTel::FormCreate()
{
    guarded([this] { refill(sheng, provinceNames(FDB())); });
}

// ---- tabs ---------------------------------------------------------------------------

void TFormTel::Button2Click()
{
    // Both tab handlers set every check state themselves because clicking an already checked tab
    // button unchecks it; this puts the check back on the shown tab.
    Button1->setChecked(false);
    LayoutHCZ->hide();
    Button2->setChecked(true);
    LayoutDSD->show();
}

void TFormTel::Button1Click()
{
    Button1->setChecked(true);
    LayoutHCZ->show();
    Button2->setChecked(false);
    LayoutDSD->hide();
    guarded([this] {
        ListBox_ju->setUpdatesEnabled(false);
        ListBox_ju->clear();
        // The guard turns updates back on even when bureauNames throws; the bureau list is
        // reloaded on every visit to the station tab.
        const auto resume = qScopeGuard([this] { ListBox_ju->setUpdatesEnabled(true); });
        for (const QString &bureau : bureauNames(FDB()))
            ListBox_ju->addItem(bureauDisplayName(bureau));
    });
}

// ---- agencies -----------------------------------------------------------------------

void TFormTel::shengChange()
{
    guarded([this] {
        if (const auto code = provinceCode(FDB(), sheng->currentText()))
            ShengCode = code->left(2);
        if (ShengCode.isEmpty())
            return;
        refill(shi, cityNames(FDB(), ShengCode));
    });
}

void TFormTel::shiChange()
{
    guarded([this] {
        if (const auto code = cityCode(FDB(), ShengCode, shi->currentText()))
            ShiCode = *code;
        if (ShiCode.isEmpty())
            return;
        // ShiCode is replaced by its cityPrefix before it keys the counties, and that prefix
        // becomes the agency filter, so picking a city reloads the agency grid with no keyword.
        ShiCode = cityPrefix(ShiCode);
        refill(xian, countyNames(FDB(), ShiCode));
        DsdCondition = ShiCode;
        getDSD({ DsdCondition, std::nullopt });
    });
}

void TFormTel::xianChange()
{
    guarded([this] {
        DsdCondition = countyCode(FDB(), ShiCode.left(4), xian->currentText()).value_or(QString());
        getDSD({ DsdCondition, std::nullopt });
    });
}

void TFormTel::BitmapButton2Click()
{
    const QString keyword = keyWord_DSD->text();
    if (keyword.isEmpty())
        return;
    guarded([&] { getDSD({ DsdCondition, keyword }); });
}

void TFormTel::getDSD(const AgencyFilter &filter)
{
    clearGrid(StringGrid_DSD);
    platform::Database &db = FDB();
    fillGrid(StringGrid_DSD, countAgencies(db, filter),
        [&](const RowVisitor &row) { readAgencies(db, filter, row); });
}

// ---- stations -----------------------------------------------------------------------

std::optional<QString> TFormTel::selectedBureau() const
{
    const QList<QListWidgetItem *> selected = ListBox_ju->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // Turns the shown text back into the stored name, undoing the bureauDisplayName applied when
    // the list was filled.
    return bureauStoredName(selected.first()->text());
}

void TFormTel::ListBox_juClick()
{
    if (const auto bureau = selectedBureau())
        guarded([&] { getHCZ({ *bureau, std::nullopt }); });
}

void TFormTel::BitmapButton1Click()
{
    if (const auto bureau = selectedBureau())
        guarded([&] { getHCZ({ *bureau, keyWord_HCZ->text() }); });
}

void TFormTel::getHCZ(const StationFilter &filter)
{
    clearGrid(StringGrid_HCZ);
    platform::Database &db = FDB();
    fillGrid(StringGrid_HCZ, countStations(db, filter),
        [&](const RowVisitor &row) { readStations(db, filter, row); });
}

void showTelForm(QWidget *owner, const platform::Services &services)
{
    TFormTel window(services, owner);
    platform::centreOver(window, owner);
    window.exec();
}
