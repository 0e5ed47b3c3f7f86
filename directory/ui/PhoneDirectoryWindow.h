#pragma once

// The phone directory: ticket agencies narrowed by province, city, county and keyword,
// and railway stations by bureau and keyword, read from the local database.

#include "common/ui/RecordTableModel.h"
#include "directory/PhoneDirectoryQueries.h"
#include "platform/ErrorGuard.h"
#include "platform/Services.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QToolButton;

namespace platform {
class Database;
} // namespace platform

// Shows the directory modally over its owner and frees it when it closes. Its database is
// the file Merovant.db in `dataFolder` (ending in "/").
void showPhoneDirectoryWindow(
    QWidget *owner, const platform::Services &services, const QString &dataFolder);

class PhoneDirectoryWindow final : public QDialog
{
    Q_OBJECT
public:
    PhoneDirectoryWindow(platform::Services services, QString dataFolder, QWidget *owner);
    ~PhoneDirectoryWindow() override;

private:
    void loadProvinces();
    void buildLayout();
    QWidget *buildTitleBar();
    QWidget *buildTabButtons();
    QWidget *buildAgencyTab();
    QWidget *buildStationTab();

    void showAgencyTab();
    void showStationTab();
    void onProvinceChosen();
    void onCityChosen();
    void onCountyChosen();
    void searchAgencies();
    void onBureauClicked();
    void searchStations();
    void showAgencies(const AgencyFilter &filter);
    void showStations(const StationFilter &filter);

    // The connection, opened on first use: read-only, and an error when the file is missing.
    platform::Database &database();
    // The stored name of the bureau selected in the list; none when none is selected.
    std::optional<QString> selectedBureau() const;
    // Runs a handler; a database error it raises goes to the program's error box.
    platform::Services m_services;
    // Runs the handlers of the window's controls and messages: an error goes to the error box.
    platform::HandlerGuard m_guard;
    QString m_dataFolder;
    std::unique_ptr<platform::Database> m_db;
    QString m_provinceCode;
    QString m_cityPrefix;
    // The agencies' area prefix; none until a city or county has been chosen.
    std::optional<QString> m_areaPrefix;

    QLabel *m_title = nullptr;
    QToolButton *m_closeButton = nullptr;
    QToolButton *m_agencyTabButton = nullptr;
    QToolButton *m_stationTabButton = nullptr;
    QWidget *m_agencyTab = nullptr;
    QWidget *m_stationTab = nullptr;
    QComboBox *m_provinceBox = nullptr;
    QComboBox *m_cityBox = nullptr;
    QComboBox *m_countyBox = nullptr;
    QLineEdit *m_agencyKeyword = nullptr;
    QPushButton *m_agencySearchButton = nullptr;
    QTableView *m_agencyGrid = nullptr;
    QListWidget *m_bureauList = nullptr;
    QWidget *m_searchConditions = nullptr;
    QLineEdit *m_stationKeyword = nullptr;
    QPushButton *m_stationSearchButton = nullptr;
    QTableView *m_stationGrid = nullptr;
    // Each grid shows blank rows until its first answer, then at least 50 rows.
    RecordTableModel<DirectoryRow> *m_agencyRows = nullptr;
    RecordTableModel<DirectoryRow> *m_stationRows = nullptr;
};
