/*
 * Runs the phone directory dialog. It opens the database read-only on first use and fills two tabs
 * from the directory queries. On the agency tab, cascading province, city and county boxes each
 * refill the box below and store the code prefix that the next query uses. The station tab lists
 * the bureaus and shows one bureau's stations. Both grids go through showRows, which counts first
 * to size the model and then reads the rows. Database steps run inside m_guard, which is given the
 * message boxes and an error caption.
 */
#include "directory/ui/PhoneDirectoryWindow.h"

#include "common/ui/RecordTableModel.h"
#include "platform/Database.h"
#include "platform/Error.h"
#include "platform/ErrorGuard.h"
#include "platform/WindowPlacement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Replaces the items of a box without firing its change event; afterwards none is chosen.
void refill(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker blocker(box);
    // Updates are paused so the box redraws once, after all the items are in.
    box->setUpdatesEnabled(false);
    box->clear();
    box->addItems(items);
    // -1 leaves no item chosen, so the user's next pick is always a change.
    box->setCurrentIndex(-1);
    box->setUpdatesEnabled(true);
}

// Rows of a grid at least, once its first answer has come (blank rows fill it before).
constexpr int minimumGridRows = 50;

// Shows the rows `read` visits in `grid` over `rows`, scrolled to the top. The grid is emptied
// first and sized for `count` rows (at least 50); a read that fails part-way leaves the rows
// read before the failure on screen.
void showRows(QTableView *grid, RecordTableModel<DirectoryRow> *rows,
    const std::function<qint64()> &count, const std::function<void(const RowVisitor &)> &read)
{
    rows->clear();
    // The count is clamped to int range and raised to at least 50, so 12 matches give 50 rows and
    // 80 give 80.
    rows->setMinimumRows(int(std::clamp<qint64>(count(), minimumGridRows, INT_MAX)));
    auto records = std::make_shared<DirectoryRows>();
    // The guard runs on every exit, including an exception from read, so the records gathered so
    // far reach the model before the error travels on.
    const auto show = qScopeGuard([&] {
        rows->showRecords(records);
        grid->scrollToTop();
    });
    read([&](const QStringList &cells) { records->push_back(cells); });
}

} // namespace

void showPhoneDirectoryWindow(
    QWidget *owner, const platform::Services &services, const QString &dataFolder)
{
    // The dialog lives on the stack and runs modally; it is destroyed, together with its database,
    // when exec returns.
    PhoneDirectoryWindow window(services, dataFolder, owner);
    platform::centreOver(window, owner);
    window.exec();
}

PhoneDirectoryWindow::PhoneDirectoryWindow(
    platform::Services services, QString dataFolder, QWidget *owner)
    : QDialog(owner)
    , m_services(std::move(services))
    , m_guard(m_services.messageBoxes, this, u"数据库错误："_s)
    , m_dataFolder(std::move(dataFolder))
{
    buildLayout();
    loadProvinces();
}

PhoneDirectoryWindow::~PhoneDirectoryWindow() = default;

platform::Database &PhoneDirectoryWindow::database()
{
    // The database is opened on first use and kept for the dialog's life; every caller reaches it
    // from inside m_guard.
    if (!m_db)
        m_db = std::make_unique<platform::Database>(
            m_dataFolder + u"Merovant.db"_s, platform::Database::Mode::ReadOnly);
    return *m_db;
}

void PhoneDirectoryWindow::loadProvinces()
{
    m_guard([this] { refill(m_provinceBox, provinceNames(database())); });
}

// ---- tabs ---------------------------------------------------------------------------

void PhoneDirectoryWindow::showAgencyTab()
{
    m_stationTabButton->setChecked(false);
    m_stationTab->hide();
    m_agencyTabButton->setChecked(true);
    m_agencyTab->show();
}

void PhoneDirectoryWindow::showStationTab()
{
    m_stationTabButton->setChecked(true);
    m_stationTab->show();
    m_agencyTabButton->setChecked(false);
    m_agencyTab->hide();
    // The bureau list is rebuilt on every switch to this tab, and the scope guard turns updates
    // back on even if the query throws.
    m_guard([this] {
        m_bureauList->setUpdatesEnabled(false);
        m_bureauList->clear();
        const auto resume = qScopeGuard([this] { m_bureauList->setUpdatesEnabled(true); });
        for (const QString &bureau : bureauNames(database()))
            m_bureauList->addItem(bureauDisplayName(bureau));
    });
}

// ---- agencies -----------------------------------------------------------------------

void PhoneDirectoryWindow::onProvinceChosen()
{
    m_guard([this] {
        // A name with no code leaves the previous m_provinceCode in place; of a found code only
        // the first two characters are kept as the province prefix.
        if (const auto code = provinceCode(database(), m_provinceBox->currentText()))
            m_provinceCode = code->left(2);
        // Until some province has been found, the code is empty and the city box stays as it is.
        if (m_provinceCode.isEmpty())
            return;
        refill(m_cityBox, cityNames(database(), m_provinceCode));
    });
}

void PhoneDirectoryWindow::onCityChosen()
{
    m_guard([this] {
        // As with provinces, a name with no code keeps the previous city prefix.
        if (const auto code = cityCode(database(), m_provinceCode, m_cityBox->currentText()))
            m_cityPrefix = *code;
        if (m_cityPrefix.isEmpty())
            return;
        // The full code is stored first and then cut, so the counties and agencies are matched by
        // the shared prefix.
        m_cityPrefix = cityPrefix(m_cityPrefix);
        refill(m_countyBox, countyNames(database(), m_cityPrefix));
        // Choosing a city resets the area to the whole city, dropping any county chosen before.
        m_areaPrefix = m_cityPrefix;
        showAgencies({ m_areaPrefix, std::nullopt });
    });
}

void PhoneDirectoryWindow::onCountyChosen()
{
    m_guard([this] {
        // Counties are looked up under the first four characters, which for a municipality drops
        // the two extra ones. A county that is not found gives an empty but present prefix, and
        // "'' || '%'" then matches every area code.
        m_areaPrefix = countyCode(database(), m_cityPrefix.left(4), m_countyBox->currentText())
                           .value_or(QString());
        showAgencies({ m_areaPrefix, std::nullopt });
    });
}

void PhoneDirectoryWindow::searchAgencies()
{
    const QString keyword = m_agencyKeyword->text();
    // An empty keyword does nothing here.
    if (keyword.isEmpty())
        return;
    m_guard([&] { showAgencies({ m_areaPrefix, keyword }); });
}

void PhoneDirectoryWindow::showAgencies(const AgencyFilter &filter)
{
    platform::Database &db = database();
    // The count and the read use the same filter, so the grid's size follows the rows read.
    showRows(
        m_agencyGrid, m_agencyRows, [&] { return countAgencies(db, filter); },
        [&](const RowVisitor &row) { readAgencies(db, filter, row); });
}

// ---- stations -----------------------------------------------------------------------

std::optional<QString> PhoneDirectoryWindow::selectedBureau() const
{
    const QList<QListWidgetItem *> selected = m_bureauList->selectedItems();
    // With no bureau selected, a click or a search does nothing.
    if (selected.isEmpty())
        return std::nullopt;
    // The list holds display names, so the stored name is recovered before querying.
    return bureauStoredName(selected.first()->text());
}

void PhoneDirectoryWindow::onBureauClicked()
{
    if (const auto bureau = selectedBureau())
        m_guard([&] { showStations({ *bureau, std::nullopt }); });
}

void PhoneDirectoryWindow::searchStations()
{
    if (const auto bureau = selectedBureau())
        m_guard([&] { showStations({ *bureau, m_stationKeyword->text() }); });
}

void PhoneDirectoryWindow::showStations(const StationFilter &filter)
{
    platform::Database &db = database();
    showRows(
        m_stationGrid, m_stationRows, [&] { return countStations(db, filter); },
        [&](const RowVisitor &row) { readStations(db, filter, row); });
}
