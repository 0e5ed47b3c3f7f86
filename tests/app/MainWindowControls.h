/*
 * Gives the tests typed pointers to the main window's controls, found by object name with
 * findChild. Every helper goes through the one template `control`, which records a non-fatal test
 * failure when no child has the name and then returns null. The two tabs are looked up below the
 * whole window. The controls inside a tab are looked up below that tab, because both tabs use some
 * of the same object names. Timers, menus and actions are reached the same way as widgets.
 */
#pragma once

// The main window's controls as the tests reach them: by their object names, below the
// window or below the tab that holds them.

#include "app/ui/MainWindow.h"
#include "common/ui/StationCompleter.h"
#include "listings/ui/ListingsTab.h"
#include "platform/DateEdit.h"
#include "platform/TooltipBalloon.h"
#include "remaining/ui/RemainingTicketsTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace ui {

// The child of `parent` named `name`; a failure of the test when there is none.
template <typename T> T *control(const QObject &parent, const char *name)
{
    // findChild searches all descendants by default, so the name only has to be unique below
    // `parent`; if it is not, whichever match Qt's search meets first is returned.
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    // EXPECT_NE rather than ASSERT_NE: the failure is recorded, the test goes on and the caller
    // gets null back. An ASSERT could not stand here anyway, since it only works in functions that
    // return void.
    EXPECT_NE(found, nullptr) << "no control named " << name;
    return found;
}

// The two tabs are found below the whole window; the helpers further down then search below one
// tab for the controls inside it.
inline RemainingTicketsTab *remainingTicketsTab(const QWidget &window)
{
    return control<RemainingTicketsTab>(window, "remainingTicketsTab");
}

inline ListingsTab *listingsTab(const QWidget &window)
{
    return control<ListingsTab>(window, "listingsTab");
}

inline platform::TooltipBalloon *balloon(const QWidget &window)
{
    return control<platform::TooltipBalloon>(window, "tooltip");
}

inline QLabel *titleLabel(const QWidget &window)
{
    return control<QLabel>(window, "title");
}

inline QToolButton *remainingTicketsButton(const QWidget &window)
{
    return control<QToolButton>(window, "remainingTicketsButton");
}

inline QToolButton *listingsButton(const QWidget &window)
{
    return control<QToolButton>(window, "listingsButton");
}

inline QToolButton *timetableButton(const QWidget &window)
{
    return control<QToolButton>(window, "timetableButton");
}

inline QToolButton *directoryButton(const QWidget &window)
{
    return control<QToolButton>(window, "directoryButton");
}

inline QToolButton *weatherButton(const QWidget &window)
{
    return control<QToolButton>(window, "weatherButton");
}

inline QToolButton *proxySettingsButton(const QWidget &window)
{
    return control<QToolButton>(window, "proxySettingsButton");
}

inline QToolButton *aboutButton(const QWidget &window)
{
    return control<QToolButton>(window, "aboutButton");
}

inline QToolButton *feedbackButton(const QWidget &window)
{
    return control<QToolButton>(window, "feedbackButton");
}

inline QToolButton *exitButton(const QWidget &window)
{
    return control<QToolButton>(window, "exitButton");
}

// QTimer, QMenu and QAction children are found just like widgets, since findChild works on any
// QObject child.
inline QTimer *startupTimer(const QWidget &window)
{
    return control<QTimer>(window, "startupTimer");
}

inline QMenu *trayMenu(const QWidget &window)
{
    return control<QMenu>(window, "trayMenu");
}

// The tray and menu items are QAction objects; their object names leave out the word Item that
// these helpers' names carry.
inline QAction *stopCollectingItem(const QWidget &window)
{
    return control<QAction>(window, "stopCollecting");
}

inline QAction *hideWindowItem(const QWidget &window)
{
    return control<QAction>(window, "hideWindow");
}

inline QAction *homePageItem(const QWidget &window)
{
    return control<QAction>(window, "homePage");
}

inline QAction *trayAboutItem(const QWidget &window)
{
    return control<QAction>(window, "trayAbout");
}

inline QAction *trayExitItem(const QWidget &window)
{
    return control<QAction>(window, "trayExit");
}

// Both tabs name their boxes startStation, arriveStation, startDate and returnTrip; searching
// below the given tab rather than the window is what tells the two apart.
inline QLineEdit *remainingStartStation(const QWidget &window)
{
    return control<QLineEdit>(*remainingTicketsTab(window), "startStation");
}

inline QLineEdit *remainingArriveStation(const QWidget &window)
{
    return control<QLineEdit>(*remainingTicketsTab(window), "arriveStation");
}

inline platform::DateEdit *remainingStartDate(const QWidget &window)
{
    return control<platform::DateEdit>(*remainingTicketsTab(window), "startDate");
}

inline QCheckBox *remainingReturnTrip(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "returnTrip");
}

inline QPushButton *queryButton(const QWidget &window)
{
    return control<QPushButton>(*remainingTicketsTab(window), "queryButton");
}

inline QCheckBox *allTrainTypes(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "allTrainTypes");
}

inline QCheckBox *intercityTrains(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "intercityTrains");
}

inline QCheckBox *highSpeedTrains(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "highSpeedTrains");
}

inline QCheckBox *multipleUnitTrains(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "multipleUnitTrains");
}

inline QCheckBox *directTrains(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "directTrains");
}

inline QCheckBox *expressTrains(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "expressTrains");
}

inline QCheckBox *fastTrains(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "fastTrains");
}

inline QCheckBox *ordinaryTrains(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "ordinaryTrains");
}

inline QCheckBox *extraTrains(const QWidget &window)
{
    return control<QCheckBox>(*remainingTicketsTab(window), "extraTrains");
}

inline QTableView *remainingTicketGrid(const QWidget &window)
{
    return control<QTableView>(*remainingTicketsTab(window), "remainingTicketGrid");
}

inline QProgressBar *queryIndicator(const QWidget &window)
{
    return control<QProgressBar>(*remainingTicketsTab(window), "queryIndicator");
}

inline QLabel *sourceNote(const QWidget &window)
{
    return control<QLabel>(*remainingTicketsTab(window), "sourceNote");
}

inline QListWidget *remainingCompletionList(const QWidget &window)
{
    return control<QListWidget>(*remainingTicketsTab(window), "remainingCompletionList");
}

// The remaining tab's completer is named after its list with Completer added, so the list and its
// completer stay two distinct objects.
inline StationCompleter *remainingCompleter(const QWidget &window)
{
    return control<StationCompleter>(
        *remainingTicketsTab(window), "remainingCompletionListCompleter");
}

// These boxes share their names with the remaining tab's boxes; only the tab passed to control
// tells them apart. The two completion lists carry names of their own.
inline QLineEdit *listingStartStation(const QWidget &window)
{
    return control<QLineEdit>(*listingsTab(window), "startStation");
}

inline QLineEdit *listingArriveStation(const QWidget &window)
{
    return control<QLineEdit>(*listingsTab(window), "arriveStation");
}

inline QListWidget *listingCompletionList(const QWidget &window)
{
    return control<QListWidget>(*listingsTab(window), "listingCompletionList");
}

inline QLineEdit *listingTrain(const QWidget &window)
{
    return control<QLineEdit>(*listingsTab(window), "train");
}

inline platform::DateEdit *listingStartDate(const QWidget &window)
{
    return control<platform::DateEdit>(*listingsTab(window), "startDate");
}

// The date-range box is a QComboBox; the main window tests read its entries through currentText
// and count.
inline QComboBox *listingDateRange(const QWidget &window)
{
    return control<QComboBox>(*listingsTab(window), "dateRange");
}

inline QCheckBox *realTimeCollection(const QWidget &window)
{
    return control<QCheckBox>(*listingsTab(window), "realTimeCollection");
}

inline QCheckBox *newListingAlert(const QWidget &window)
{
    return control<QCheckBox>(*listingsTab(window), "newListingAlert");
}

inline QCheckBox *listingReturnTrip(const QWidget &window)
{
    return control<QCheckBox>(*listingsTab(window), "returnTrip");
}

inline QPushButton *collectButton(const QWidget &window)
{
    return control<QPushButton>(*listingsTab(window), "collectButton");
}

inline QCheckBox *allSeatClasses(const QWidget &window)
{
    return control<QCheckBox>(*listingsTab(window), "allSeatClasses");
}

inline QCheckBox *softSleepers(const QWidget &window)
{
    return control<QCheckBox>(*listingsTab(window), "softSleepers");
}

inline QCheckBox *hardSleepers(const QWidget &window)
{
    return control<QCheckBox>(*listingsTab(window), "hardSleepers");
}

inline QCheckBox *softSeats(const QWidget &window)
{
    return control<QCheckBox>(*listingsTab(window), "softSeats");
}

inline QCheckBox *hardSeats(const QWidget &window)
{
    return control<QCheckBox>(*listingsTab(window), "hardSeats");
}

inline QCheckBox *standingTickets(const QWidget &window)
{
    return control<QCheckBox>(*listingsTab(window), "standingTickets");
}

inline QTableView *listingGrid(const QWidget &window)
{
    return control<QTableView>(*listingsTab(window), "listingGrid");
}

// The collection timer sits below the listings tab, unlike the startup timer, which is found below
// the whole window.
inline QTimer *collectionTimer(const QWidget &window)
{
    return control<QTimer>(*listingsTab(window), "collectionTimer");
}

inline QMenu *listingGridMenu(const QWidget &window)
{
    return control<QMenu>(*listingsTab(window), "listingGridMenu");
}

inline QAction *openListingItem(const QWidget &window)
{
    return control<QAction>(*listingsTab(window), "openListing");
}

inline QAction *listingTimetableItem(const QWidget &window)
{
    return control<QAction>(*listingsTab(window), "listingTimetable");
}

// The two removal actions have object names ending in Listings, which these helpers' names leave
// out.
inline QAction *removeViewedItem(const QWidget &window)
{
    return control<QAction>(*listingsTab(window), "removeViewedListings");
}

inline QAction *removeAllItem(const QWidget &window)
{
    return control<QAction>(*listingsTab(window), "removeAllListings");
}

} // namespace ui
