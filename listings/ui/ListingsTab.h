#pragma once

// The transfer-listing tab: the search inputs, the collection's start button and switches,
// the seat-class boxes, and the listing grid with its menu.

#include "common/PageFetch.h"
#include "common/ui/SearchTab.h"
#include "listings/ListingCollector.h"
#include "listings/ListingSource.h"
#include "listings/TransferListing.h"
#include "platform/Cancel.h"
#include "platform/ErrorGuard.h"
#include "platform/Services.h"

#include <QIcon>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class ListingGridModel;
class ListingStore;
class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class StationCompleter;

namespace platform {
class DateEdit;
} // namespace platform

// What the tab needs from the main window.
struct ListingsTabSetup : SearchTabSetup
{
    // The collected listings, shared with the fetches in flight.
    std::shared_ptr<ListingStore> store;
    // The data folder (ending in "/"), which holds the alert sound.
    QString dataFolder;
    // Every fetch carries a token of this group; it lives as long as the tab.
    platform::CancelGroup *cancel = nullptr;
    // The limits of the classifieds site's fetches, and of the railway site's (a direct
    // connection).
    FetchLimits fetchLimits = htmlFetchLimits;
    FetchLimits directFetchLimits = rawFetchLimits;
    // The time between two rounds of fetches after the first.
    std::chrono::milliseconds loopInterval { 5000 };
};

// The five inputs, as the history file keeps them.
struct ListingSearchInputs
{
    QString startStation;
    QString arriveStation;
    QString train;
    QString startDate;
    int dateRange = 0;
};

class ListingsTab final : public QWidget
{
    Q_OBJECT
public:
    ListingsTab(ListingsTabSetup setup, QWidget *parent);
    ~ListingsTab() override;

    ListingSearchInputs inputs() const;
    void showInputs(const ListingSearchInputs &inputs);
    void focusStartStation();
    // Hides the station boxes' completion list, as the main window leaves this tab.
    void hideCompletionList();

    // Starts a collection after checking the inputs, or stops the running one.
    void startOrStop();
    void stopCollecting();
    bool isCollecting() const { return m_collector.isCollecting(); }
    const ListingCollector &collector() const { return m_collector; }
    // The start button's glyphs: idle, collecting.
    const std::array<QIcon, 2> &startButtonGlyphs() const { return m_glyphs; }

    // Shows the collected listings that pass the filters, newest first, then alerts.
    void refresh();

signals:
    void collectingChanged(bool collecting);
    // "时刻表/票价" of the grid's menu: the timetable of this train is wanted.
    void timetableRequested(const QString &train);

private:
    QHBoxLayout *buildQueryRow();
    QHBoxLayout *buildFilterRow();
    QWidget *buildGrid();
    void buildGridMenu();
    void connectControls();

    void collectButtonClicked();
    void setSearchInputsEnabled(bool enabled);
    void runRound();
    void startFetch(ListingSite site, const ListingSearchInputs &in);
    void fetchEnded(ListingSite site, const ListingFetchResult &result);
    void fetchFinished(ListingSite site);
    void fetchFailed(ListingSite site, const QString &reason);
    void refreshAfterGridAction();
    const TransferListing *selectedListing() const;
    void openSelectedListing();
    void askForTimetable();
    void removeViewedListings();
    void removeAllListings();
    void seatClassClicked(const QString &code, bool shown);
    void allSeatClassesClicked(bool shown);

    ListingsTabSetup m_setup;
    // Shows what a handler raises in the error box over this tab.
    platform::HandlerGuard m_guard;
    ListingCollector m_collector;
    StationCompleter *m_completer = nullptr;
    QLineEdit *m_startStation = nullptr;
    QLineEdit *m_arriveStation = nullptr;
    QLineEdit *m_train = nullptr;
    platform::DateEdit *m_startDate = nullptr;
    InputBalloon m_inputBalloon;
    QComboBox *m_dateRange = nullptr;
    QPushButton *m_collectButton = nullptr;
    std::array<QIcon, 2> m_glyphs;
    QCheckBox *m_allSeatClasses = nullptr;
    std::vector<std::pair<QCheckBox *, QString>> m_seatClassBoxes;
    QCheckBox *m_returnTrip = nullptr;
    QCheckBox *m_realTime = nullptr;
    QCheckBox *m_alerts = nullptr;
    QTableView *m_grid = nullptr;
    ListingGridModel *m_gridModel = nullptr;
    QMenu *m_gridMenu = nullptr;
    QAction *m_openListing = nullptr;
    QAction *m_timetable = nullptr;
    QAction *m_removeViewed = nullptr;
    QAction *m_removeAll = nullptr;
    QTimer *m_timer = nullptr;
    // The listings of a refresh are gathered here; the grid's model hands back the storage
    // of those it showed before, so that a refresh of thousands of listings reuses it.
    std::vector<SharedListing> m_shown;
};
