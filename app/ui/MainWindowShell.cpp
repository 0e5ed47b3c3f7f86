// The main window's shell: the title, the tool bar and the doors to the other windows, the
// two tabs, the balloon through which the tabs report input errors, and the notification-area
// icon with its menu.

#include "app/ui/AboutBox.h"
#include "app/ui/MainWindow.h"
#include "common/ProgramInfo.h"
#include "common/Sites.h"
#include "common/ui/Theme.h"
#include "directory/ui/PhoneDirectoryWindow.h"
#include "listings/ui/ListingsTab.h"
#include "platform/TooltipBalloon.h"
#include "platform/TrayIcon.h"
#include "platform/WindowDrag.h"
#include "remaining/ui/RemainingTicketsTab.h"
#include "settings/ui/NetworkSettingsWindow.h"
#include "timetable/ui/TimetableWindow.h"
#include "weather/ui/WeatherWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fixed size of the main window. buildLayout also halves these values to centre it: 1028 / 2 = 514
// and 721 / 2 = 360, because integer division drops the half pixel.
constexpr int windowWidth = 1028;
constexpr int windowHeight = 721;

// The selectors match the object names set in this file (#mainWindow, #titleBar, #title,
// #toolBar), so renaming one of those objects drops its style. The @ names are left for
// theme::styleSheet, which receives this text in buildLayout.
const char *const windowStyle = R"(
#mainWindow { background: @page; }
#titleBar { background: @title; }
#title { color: white; font-size: 15px; font-weight: bold; padding: 8px 12px; }
#toolBar { background: @accent; }
#toolBar QToolButton { color: white; font-size: 14px; padding: 10px 14px; border: none; }
#toolBar QToolButton:hover { background: @accentHover; }
#toolBar QToolButton:pressed { background: @title; }
QLineEdit { background: white; border: 1px solid @boxBorder; border-radius: 2px; padding: 0 4px; }
QLineEdit:focus { border-color: @accent; }
QLineEdit:disabled { background: @boxDisabled; color: @boxDisabledText; }
)";

// The button is parented to the bar, which owns it. Auto-raise with the pointing-hand cursor gives
// it the flat, link-like look that the style sheet colours.
QToolButton *newToolButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

// addAction appends, so the order of calls sets the order of the menu.
QAction *newMenuItem(QMenu *menu, const QString &objectName, const QString &text)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(objectName);
    return item;
}

} // namespace

// Order matters here: the balloon must exist before buildTabs, which hands m_balloon to both tabs.
// The tray menu must come after the tabs, because buildTrayMenu connects to m_listingsTab.
// WA_StyledBackground is needed for a plain QWidget to paint the style sheet's background.
void MainWindow::buildLayout()
{
    setObjectName(u"mainWindow"_s);
    setWindowTitle(applicationTitle);
    setFixedSize(windowWidth, windowHeight);
    setStyleSheet(theme::styleSheet(QString::fromUtf8(windowStyle)));
    setAttribute(Qt::WA_StyledBackground);

    m_balloon = new platform::TooltipBalloon(this);
    // Like every other handler in this file, the close button runs its work through m_guard.
    connect(m_balloon->closeButton(), &QAbstractButton::clicked, this,
        [this] { m_guard([this] { closeBalloon(); }); });

    auto *tabs = new QWidget(this);
    buildTabs(tabs);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildTitleBar());
    root->addWidget(buildToolBar());
    // Stretch factor 1 gives the tabs all the height left under the title bar and the tool bar.
    root->addWidget(tabs, 1);
    // The balloon stays above the tabs.
    m_balloon->raise();

    buildTrayMenu();
    // The menu must already be built at this point, because the tray icon is shown with it.
    m_setup.services.trayIcon->show(u"Ambrolin"_s, m_trayMenu);

    // primaryScreen can return null. In that case the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window in the available area: with a centre of (960, 520), the top-left
        // corner goes to (446, 160).
        move(area.center() - QPoint(windowWidth / 2, windowHeight / 2));
    }
}

QWidget *MainWindow::buildTitleBar()
{
    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(u"titleBar"_s);
    titleBar->setAttribute(Qt::WA_StyledBackground);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(u"Ambrolin - 全功能软件 "_s + releaseAppVersion, titleBar);
    m_title->setObjectName(u"title"_s);
    // The window filters the title's events so that eventFilter sees its mouse events for
    // dragging.
    m_title->installEventFilter(this);
    titleLayout->addWidget(m_title);
    return titleBar;
}

QWidget *MainWindow::buildToolBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(u"toolBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(2);
    // Each entry holds an object name, a label and an action, in left-to-right order. The "&&"
    // shows a literal ampersand, since a single & in a button's text marks a shortcut letter.
    const std::tuple<QString, QString, std::function<void()>> buttons[] = {
        { u"remainingTicketsButton"_s, u"余票查询"_s, [this] { showRemainingTicketsTab(); } },
        { u"listingsButton"_s, u"搜转让票"_s, [this] { showListingsTab(); } },
        { u"timetableButton"_s, u"时刻表票价"_s, [this] { openTimetable(); } },
        { u"directoryButton"_s, u"火车站&&代售点"_s, [this] { openPhoneDirectory(); } },
        { u"weatherButton"_s, u"天气查询"_s, [this] { openWeather(); } },
        { u"proxySettingsButton"_s, u"代理设置"_s, [this] { openProxySettings(); } },
        { u"aboutButton"_s, u"关于"_s, [this] { openAbout(); } },
        { u"feedbackButton"_s, u"意见反馈"_s,
            [this] { openWebPage(currentSites().makerFeedback); } },
        { u"exitButton"_s, u"退出"_s, [this] { close(); } },
    };
    for (const auto &[name, text, action] : buttons) {
        QToolButton *button = newToolButton(name, text, bar);
        // The stretch goes in before the exit button, so that button sits alone at the right end.
        if (name == u"exitButton"_s)
            layout->addStretch(1);
        layout->addWidget(button);
        // The action is copied into the lambda: the buttons array is destroyed when buildToolBar
        // returns, while the connection lasts as long as the button.
        connect(button, &QToolButton::clicked, this, [this, action = action] { m_guard(action); });
    }
    return bar;
}

void MainWindow::buildTabs(QWidget *tabs)
{
    RemainingTicketsTabSetup remaining;
    remaining.services = m_setup.services;
    remaining.balloon = m_balloon;
    remaining.stations = m_stations;
    // Both tabs receive the address of the same m_cancel member, so they share one cancel object
    // that lives as long as the window.
    remaining.cancel = &m_cancel;
    remaining.fetchLimits = m_setup.fetchLimits;
    m_remainingTab = new RemainingTicketsTab(std::move(remaining), tabs);

    ListingsTabSetup listings;
    listings.services = m_setup.services;
    listings.balloon = m_balloon;
    listings.stations = m_stations;
    listings.store = m_store;
    listings.dataFolder = m_dataFolder;
    listings.cancel = &m_cancel;
    listings.fetchLimits = m_setup.fetchLimits;
    listings.directFetchLimits = m_setup.directFetchLimits;
    listings.loopInterval = m_setup.listingLoopInterval;
    m_listingsTab = new ListingsTab(std::move(listings), tabs);
    connect(m_listingsTab, &ListingsTab::timetableRequested, this,
        [this](const QString &train) { m_guard([&] { openTimetable(train); }); });

    auto *layout = new QVBoxLayout(tabs);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_remainingTab);
    layout->addWidget(m_listingsTab);
    // The remaining-tickets tab is the one shown at start. Both tabs sit in one layout, and only
    // one is visible at a time.
    m_listingsTab->hide();
}

// Leaving a tab hides its completion list: left open, the list would show again with its old
// names when the tab comes back.
void MainWindow::showRemainingTicketsTab()
{
    m_listingsTab->hideCompletionList();
    m_remainingTab->show();
    m_listingsTab->hide();
}

void MainWindow::showListingsTab()
{
    m_remainingTab->hideCompletionList();
    m_listingsTab->show();
    m_remainingTab->hide();
    // Focus is given after show, once the listings tab is visible.
    m_listingsTab->focusStartStation();
}

// ---- doors: each opens a new window in its initial state, owned by this one, modal -----

void MainWindow::openTimetable(const QString &train)
{
    // Called without a train from the tool bar, and with one from the listings tab's
    // timetableRequested signal.
    showTimetableWindow(this, m_setup.services, m_stations, train);
}

void MainWindow::openPhoneDirectory()
{
    showPhoneDirectoryWindow(this, m_setup.services, m_dataFolder);
}

void MainWindow::openWeather()
{
    showWeatherWindow(this, m_setup.services, m_dataFolder);
}

void MainWindow::openProxySettings()
{
    showNetworkSettingsWindow(this, m_setup.services);
}

// While this about box is open the tray menu cannot open a second one.
void MainWindow::openAbout()
{
    // The tray's about item is disabled for as long as the modal box runs, and enabled again once
    // it returns.
    m_trayAbout->setEnabled(false);
    m_guard([this] { showAboutBox(this); });
    m_trayAbout->setEnabled(true);
}

void MainWindow::openWebPage(const QString &url)
{
    m_setup.services.shell->openUrl(url);
}

// ---- balloon ------------------------------------------------------------------------

void MainWindow::showBalloon(const QString &message, QWidget *control)
{
    // The focus moves first: leaving another input then hides the old balloon, not this one.
    control->setFocus();
    // The balloon is placed by the control it reports on.
    m_balloon->showFor(message, control);
}

void MainWindow::closeBalloon()
{
    m_balloon->hideBalloon();
    // Stopping the animation as well as hiding keeps a running animation from going on after the
    // balloon is closed.
    m_balloon->stopAnimation();
}

// ---- notification-area icon ---------------------------------------------------------

void MainWindow::buildTrayMenu()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(u"trayMenu"_s);
    m_stopCollecting = newMenuItem(m_trayMenu, u"stopCollecting"_s, u"终止搜票"_s);
    // Starts disabled. The connection at the end of this method then tracks the listings tab's
    // collecting state.
    m_stopCollecting->setEnabled(false);
    m_trayMenu->addSeparator();
    m_hideWindow = newMenuItem(m_trayMenu, u"hideWindow"_s, u"后台运行"_s);
    m_trayMenu->addSeparator();
    QAction *homePage = newMenuItem(m_trayMenu, u"homePage"_s, u"官方网站"_s);
    m_trayAbout = newMenuItem(m_trayMenu, u"trayAbout"_s, u"关于"_s);
    m_trayMenu->addSeparator();
    QAction *exit = newMenuItem(m_trayMenu, u"trayExit"_s, u"退出"_s);

    // Same pattern as the tool bar: each action is copied into its connection and run through
    // m_guard.
    const std::pair<QAction *, std::function<void()>> items[] = {
        { m_stopCollecting, [this] { m_listingsTab->stopCollecting(); } },
        { m_hideWindow, [this] { hideOrShowWindow(); } },
        { homePage, [this] { openWebPage(currentSites().makerHome); } },
        { m_trayAbout, [this] { openAbout(); } },
        { exit, [this] { close(); } },
    };
    for (const auto &[item, action] : items) {
        connect(item, &QAction::triggered, this, [this, action = action] { m_guard(action); });
    }
    // collectingChanged's argument goes straight to setEnabled, so the item is only usable while
    // collecting runs.
    connect(m_listingsTab, &ListingsTab::collectingChanged, m_stopCollecting, &QAction::setEnabled);
}

// Hides the window into the notification area, or brings it back.
void MainWindow::hideOrShowWindow()
{
    // m_hiddenToTray records which way the next call goes, and the item's text is switched to
    // match.
    if (!m_hiddenToTray) {
        // Without a notification area nothing could bring the window back.
        if (!m_setup.services.trayIcon->isAvailable())
            return;
        hide();
        m_hiddenToTray = true;
        m_hideWindow->setText(u"显示程序"_s);
    } else {
        show();
        m_hiddenToTray = false;
        m_hideWindow->setText(u"隐藏程序"_s);
    }
}

// ---- title drag -----------------------------------------------------------------------

// The window has no system title bar: dragging the title line moves it.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only press, move and release events on the title are passed on to the drag helper.
    // m_dragOffset and m_dragging carry the drag's state between those calls.
    if (watched == m_title
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove
            || type == QEvent::MouseButtonRelease))
        platform::dragWindowByTitle(
            *this, *static_cast<QMouseEvent *>(event), m_dragOffset, m_dragging);
    // The result of the base filter is returned, so the title still receives every event this
    // filter looks at.
    return QWidget::eventFilter(watched, event);
}
