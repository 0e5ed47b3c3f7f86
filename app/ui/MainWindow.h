#pragma once

// The main window: start-up, the history file, the title, the tool bar with the doors to
// the other windows, the notification-area icon and its menu, and the balloon of the two
// search tabs it holds.

#include "common/PageFetch.h"
#include "platform/Cancel.h"
#include "platform/ErrorGuard.h"
#include "platform/Services.h"
#include "update/UpdateCheck.h"
#include "update/UpdateOffer.h"

#include <QFuture>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

class ListingStore;
class ListingsTab;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class RemainingTicketsTab;
struct HistoryInputs;

namespace platform {
class DataProtection;
class IniFile;
class OneRunFolder;
class TooltipBalloon;
} // namespace platform

// What the main window needs from outside: the platform services and the work of the
// first tick that later parts of the program supply.
struct MainWindowSetup
{
    platform::Services services;
    // Starts the update check, whose answer this window acts on.
    std::function<QFuture<UpdateCheckResult>()> startUpdateCheck;
    // Writes the data files into the data folder and fills the station list.
    std::function<void(const QString &dir, QStringList &stations)> unpackDataFiles;
    // Opens the update window over the main window (modal) with the offer of the update check.
    std::function<void(QWidget *owner, const UpdateOffer &offer)> showUpdateWindow;
    // Where the proxy password's protection key lives (empty: the user's config folder).
    QString protectionKeyFolder;
    // Who must own the data folder (empty: the user running the program); tests set another
    // owner to have the folder refused.
    std::optional<uid_t> dataFolderOwner;
    // The limits of the page fetches the tabs' workers make (tests shorten them).
    FetchLimits fetchLimits = htmlFetchLimits;
    // The limits of the fetches on a direct connection (the railway-ticket site's listings).
    FetchLimits directFetchLimits = rawFetchLimits;
    // The listing collection's loop: the time between two rounds of fetches after the first.
    std::chrono::milliseconds listingLoopInterval { 5000 };
};

class MainWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(MainWindowSetup setup, QWidget *parent = nullptr);
    ~MainWindow() override;

    bool isStarted() const { return m_started; }

    // The data folder of this run, ending in "/" (empty when there is none).
    const QString &dataFolder() const { return m_dataFolder; }
    // The station names (filled on the first tick).
    std::shared_ptr<const QStringList> stations() const { return m_stations; }
    // The collected transfer listings.
    const std::shared_ptr<ListingStore> &listingStore() const { return m_store; }

    // Shows the balloon with `message` above `control`, after giving `control` the focus.
    void showBalloon(const QString &message, QWidget *control);

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Start-up, history and update answers (MainWindow.cpp).
    void openDataFolder();
    void reportRefusedDataFolder();
    void startUp();
    void readHistory();
    void showHistoryInputs(const HistoryInputs &in);
    bool saveHistory();
    void updateCheckEnded(const UpdateCheckResult &result);

    // The shell (MainWindowShell.cpp).
    void buildLayout();
    QWidget *buildTitleBar();
    QWidget *buildToolBar();
    void buildTabs(QWidget *tabs);
    void buildTrayMenu();
    void showRemainingTicketsTab();
    void showListingsTab();
    void openTimetable(const QString &train = {});
    void openPhoneDirectory();
    void openWeather();
    void openProxySettings();
    void openAbout();
    void openWebPage(const QString &url);
    void closeBalloon();
    void hideOrShowWindow();

    MainWindowSetup m_setup;
    // Shows what a handler raises in the error box over this window.
    platform::HandlerGuard m_guard;
    std::unique_ptr<platform::DataProtection> m_protection;
    std::unique_ptr<platform::IniFile> m_history;
    // The data folder, why it is not used in this run (empty: it is), and the folder of this
    // run alone that then holds the data files instead.
    QString m_dataFolder;
    QString m_dataFolderRefusal;
    std::unique_ptr<platform::OneRunFolder> m_oneRunFolder;
    // Every fetch the tabs start carries a token of this group.
    platform::CancelGroup m_cancel;
    std::shared_ptr<QStringList> m_stations = std::make_shared<QStringList>();
    std::shared_ptr<ListingStore> m_store;
    bool m_started = false;
    QTimer *m_startupTimer = nullptr;

    QLabel *m_title = nullptr;
    platform::TooltipBalloon *m_balloon = nullptr;
    RemainingTicketsTab *m_remainingTab = nullptr;
    ListingsTab *m_listingsTab = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_stopCollecting = nullptr;
    QAction *m_hideWindow = nullptr;
    QAction *m_trayAbout = nullptr;
    bool m_hiddenToTray = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
