// The timetable window's controls and their layout.

#include "common/ui/GridScrolling.h"
#include "common/ui/RecordTableModel.h"
#include "common/ui/SearchTab.h"
#include "common/ui/Theme.h"
#include "common/ui/WindowChrome.h"
#include "platform/TooltipBalloon.h"
#include "timetable/ui/TimetableWindow.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// buildLayout fixes the window at this size, and newBox makes every input box boxHeight tall.
constexpr int windowWidth = 862;
constexpr int windowHeight = 650;
constexpr int boxHeight = 22;
// Rows of a grid before its first answer.
constexpr int blankGridRows = 100;
// The balloon's fixed size. buildBalloon places its icon, text and close button by hand inside
// these bounds, and showBalloon lifts it by its height above the box it points at: with a box top
// at y = 100 it rests at 100 − 81 + 3 = 22 and bobs up to 12.
constexpr int balloonWidth = 215;
constexpr int balloonHeight = 81;

// Each # selector matches an objectName set in the build functions below, so renaming an object
// drops its style. The :checked rule draws the checked tab button in the page colour, joining it
// to the page beneath, and the :disabled rules grey the boxes and search buttons while
// setStationPairInputsEnabled or setTrainInputsEnabled holds them off during a query.
const char *const windowStyle = R"(
#timetableWindow { background: @page; border: 1px solid @title; }
#titleBar { background: @title; }
#title { color: white; font-size: 15px; font-weight: bold; padding: 6px 12px; }
#closeButton { color: white; font-size: 16px; border: none; padding: 4px 12px; }
#closeButton:hover { background: @alert; }
#tabBar { background: @accent; }
#tabBar QPushButton { color: white; font-size: 14px; padding: 7px 18px; border: none; }
#tabBar QPushButton:hover { background: @accentHover; }
#tabBar QPushButton:checked { background: @page; color: @title; font-weight: bold; }
#statusText { color: white; }
#busyIndicator { border: none; background: @title; max-height: 4px; }
#busyIndicator::chunk { background: @timetableBusy; }
QLineEdit { background: white; border: 1px solid @boxBorder; border-radius: 2px; padding: 0 4px; }
QLineEdit:focus { border-color: @accent; }
QLineEdit:disabled { background: @timetableBoxDisabled; color: @timetableBoxDisabledText; }
#stationPairSearch, #trainSearch { background: @accent; color: white; border: none;
  border-radius: 3px; padding: 3px 16px; }
#stationPairSearch:hover, #trainSearch:hover { background: @accentHover; }
#stationPairSearch:disabled, #trainSearch:disabled { background: @timetableSearchDisabled; }
QTableView { background: white; gridline-color: @timetableGridLine;
  alternate-background-color: @timetableGridAlternate; }
QHeaderView::section { background: @timetableGridHeader; border: none;
  border-right: 1px solid @timetableGridHeaderLine; padding: 3px; }
#completionList { background: white; border: 1px solid @accent; }
#inputBalloon { background: @balloon; border-radius: 6px; }
#balloonText { color: @balloonText; font-weight: bold; }
#balloonClose { color: @balloonText; border: none; font-size: 10px; padding: 0; }
)";

// Every box gets Qt's clear button and a fixed size, so no layout stretches it; its parent is the
// tab it sits on.
QLineEdit *newBox(const QString &objectName, int width, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setClearButtonEnabled(true);
    box->setFixedSize(width, boxHeight);
    return box;
}

// A result grid over `rows`, its rows in alternating colours, its last column to the edge.
QTableView *newGrid(const QString &objectName, QAbstractItemModel *rows,
    const QList<int> &widths, QWidget *parent)
{
    // The widths are taken in column order; each caller passes one for each of its model's twelve
    // headers.
    QTableView *grid = newResultGrid(objectName, rows, widths, 22, parent);
    grid->setAlternatingRowColors(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// A tab: its row of inputs above its grid. The inputs stay children of the tab itself, so
// that the completion list, a child of the tab too, can open over the grid.
void layOutTab(QWidget *tab, QHBoxLayout *inputs, QTableView *grid)
{
    // The grid takes all the height left under the row of inputs, by its stretch factor of 1.
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(inputs);
    layout->addWidget(grid, 1);
}

// The twelve headers pair in order with the twelve widths passed to newGrid in
// buildStationPairTab, so a column added or removed here needs its width changed there too.
const QStringList stationPairHeaders { QStringLiteral("序号"), QStringLiteral("车次"),
    QStringLiteral("出发站"), QStringLiteral("发时"), QStringLiteral("到达站"),
    QStringLiteral("到时"), QStringLiteral("里程"), QStringLiteral("运行时间"),
    QStringLiteral("硬座价"), QStringLiteral("软座价"), QStringLiteral("硬卧上/中/下"),
    QStringLiteral("软卧上/下") };

// As with stationPairHeaders, these twelve pair in order with the widths passed to newGrid in
// buildTrainTab.
const QStringList trainStopHeaders { QStringLiteral("车次"), QStringLiteral("站次"),
    QStringLiteral("站名"), QStringLiteral("到达时间"), QStringLiteral("开车时间"),
    QStringLiteral("运行时间"), QStringLiteral("天数"), QStringLiteral("里程"),
    QStringLiteral("硬座价"), QStringLiteral("软座价"), QStringLiteral("硬卧上/中/下"),
    QStringLiteral("软卧上/下") };

} // namespace

// Both tabs are built before the completion list, which needs m_stationPairTab as its parent, and
// the balloon comes last. The train tab starts hidden, matching the station-pair tab button that
// buildTabBar leaves checked.
void TimetableWindow::buildLayout()
{
    setObjectName(QStringLiteral("timetableWindow"));
    setWindowTitle(QStringLiteral("列车时刻表（票价）查询"));
    setFixedSize(windowWidth, windowHeight);
    setStyleSheet(theme::styleSheet(QString::fromUtf8(windowStyle)));
    setAttribute(Qt::WA_StyledBackground);

    // The two tabs share one area: both go into its layout, a hidden tab takes no room there, and
    // showStationPairTab and showTrainTab swap which one shows.
    auto *tabs = new QWidget(this);
    m_stationPairTab = buildStationPairTab();
    m_trainTab = buildTrainTab();
    auto *tabsLayout = new QVBoxLayout(tabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    m_stationPairTab->setParent(tabs);
    m_trainTab->setParent(tabs);
    tabsLayout->addWidget(m_stationPairTab);
    tabsLayout->addWidget(m_trainTab);
    m_trainTab->hide();

    auto *root = new QVBoxLayout(this);
    // A one-pixel margin keeps the 1px window border from the style sheet visible around the title
    // bar, tab bar and tabs.
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);
    root->addWidget(buildTitleBar());
    root->addWidget(buildTabBar());
    root->addWidget(tabs, 1);

    // One completion list, shared by the two station boxes.
    m_completionList = new QListWidget(m_stationPairTab);
    m_completionList->setObjectName(QStringLiteral("completionList"));
    // StrongFocus lets the list take the focus, so its key presses reach eventFilter, which hands
    // them to completionListKeyDown and forwardKeyToEdit.
    m_completionList->setFocusPolicy(Qt::StrongFocus);
    m_completionList->hide();
    // Through the same filter, Escape in the open list closes it alone and gives the focus back to
    // its station box.
    m_completionList->installEventFilter(this);
    // Moving the current row writes that station into the target box at once; a click does the
    // same and then hides the list.
    connect(m_completionList, &QListWidget::currentRowChanged, this,
        [this] { m_guard([this] { onCompletionRowChanged(); }); });
    connect(m_completionList, &QListWidget::itemClicked, this,
        [this] { m_guard([this] { onCompletionClicked(); }); });

    buildBalloon();
}

QWidget *TimetableWindow::buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(QStringLiteral("列车时刻表（票价）查询"), bar);
    m_title->setObjectName(QStringLiteral("title"));
    // The label's events go to eventFilter, which moves the frameless window when the title is
    // dragged.
    m_title->installEventFilter(this);
    m_closeButton = new QToolButton(bar);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setText(QStringLiteral("✕"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setAutoRaise(true);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_closeButton);
    // close() ends the dialog, and the finished connection made in the constructor then cancels
    // every fetch the window started.
    connect(m_closeButton, &QToolButton::clicked, this, &QDialog::close);
    return bar;
}

QWidget *TimetableWindow::buildTabBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("tabBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    m_stationPairTabButton
        = dialogButton(QStringLiteral("stationPairTabButton"), QStringLiteral("站站查询"), bar);
    m_trainTabButton = dialogButton(QStringLiteral("trainTabButton"), QStringLiteral("车次查询"), bar);
    // Qt unchecks a checked button when it is clicked again; showStationPairTab and showTrainTab
    // set both checks afresh on each click, so one button stays checked.
    m_stationPairTabButton->setCheckable(true);
    m_trainTabButton->setCheckable(true);
    m_stationPairTabButton->setChecked(true);
    m_busyIndicator = new QProgressBar(bar);
    m_busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    // A range of 0 to 0 makes the bar a busy indicator with no progress value; it stays hidden
    // until showBusy.
    m_busyIndicator->setRange(0, 0);
    m_busyIndicator->setTextVisible(false);
    m_busyIndicator->setFixedSize(140, 4);
    m_busyIndicator->hide();
    m_statusText = new QLabel(bar);
    m_statusText->setObjectName(QStringLiteral("statusText"));
    // Plain text, so the busy and failure messages are never read as rich text.
    m_statusText->setTextFormat(Qt::PlainText);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 12, 0);
    layout->setSpacing(2);
    layout->addWidget(m_stationPairTabButton);
    layout->addWidget(m_trainTabButton);
    layout->addStretch(1);
    layout->addWidget(m_busyIndicator);
    layout->addSpacing(10);
    layout->addWidget(m_statusText);
    connect(m_stationPairTabButton, &QPushButton::clicked, this,
        [this] { m_guard([this] { showStationPairTab(); }); });
    connect(m_trainTabButton, &QPushButton::clicked, this,
        [this] { m_guard([this] { showTrainTab(); }); });
    return bar;
}

QWidget *TimetableWindow::buildStationPairTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("stationPairTab"));
    m_departureStation = newBox(QStringLiteral("departureStation"), 130, tab);
    m_arrivalStation = newBox(QStringLiteral("arrivalStation"), 130, tab);
    // Key releases in both boxes reach eventFilter, which feeds the shared completion list and, on
    // Enter, moves from departure to arrival or starts the search.
    m_departureStation->installEventFilter(this);
    m_arrivalStation->installEventFilter(this);
    m_returnTrip = new QCheckBox(QStringLiteral("返程"), tab);
    m_returnTrip->setObjectName(QStringLiteral("returnTrip"));
    m_stationPairSearch
        = dialogButton(QStringLiteral("stationPairSearch"), QStringLiteral("查  询"), tab);
    // The grid shows blankGridRows empty rows until the first answer, when showStationPairAnswer
    // sets a minimum of 50 rows.
    m_stationPairRows = new RecordTableModel<StationPairTrain>(
        stationPairHeaders, stationPairCell, blankGridRows, this);
    m_stationPairGrid = newGrid(QStringLiteral("stationPairGrid"), m_stationPairRows,
        { 36, 52, 108, 48, 80, 48, 48, 84, 52, 52, 104, 80 }, tab);

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(6);
    inputs->addWidget(boxLabel(QStringLiteral("出发站："), tab));
    inputs->addWidget(m_departureStation);
    inputs->addSpacing(12);
    inputs->addWidget(boxLabel(QStringLiteral("到达站："), tab));
    inputs->addWidget(m_arrivalStation);
    inputs->addSpacing(12);
    inputs->addWidget(m_returnTrip);
    inputs->addSpacing(12);
    inputs->addWidget(m_stationPairSearch);
    inputs->addStretch(1);
    layOutTab(tab, inputs, m_stationPairGrid);

    // Each toggle, on or off, runs swapStations on the two boxes; startStationPairSearch never
    // reads the check itself.
    connect(m_returnTrip, &QCheckBox::toggled, this,
        [this] { m_guard([this] { swapStations(m_departureStation, m_arrivalStation); }); });
    // The balloon from an earlier refusal is hidden first; if a station is still missing,
    // startStationPairSearch shows it again with the new message and restarts its fade and bob.
    connect(m_stationPairSearch, &QPushButton::clicked, this, [this] {
        m_guard([this] {
            hideBalloon();
            startStationPairSearch();
        });
    });
    return tab;
}

QWidget *TimetableWindow::buildTrainTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("trainTab"));
    m_trainNumber = newBox(QStringLiteral("trainNumber"), 110, tab);
    // Enter in the train box starts the search through eventFilter; unlike the station boxes, it
    // has no completion list.
    m_trainNumber->installEventFilter(this);
    m_trainSearch = dialogButton(QStringLiteral("trainSearch"), QStringLiteral("查  询"), tab);
    // Empty rows until the first answer here too, then showTrainStopsAnswer sets a minimum of 50.
    m_trainStopRows
        = new RecordTableModel<TrainStop>(trainStopHeaders, trainStopCell, blankGridRows, this);
    m_trainStopsGrid = newGrid(QStringLiteral("trainStopsGrid"), m_trainStopRows,
        { 56, 40, 84, 66, 66, 84, 40, 50, 54, 54, 110, 80 }, tab);

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(6);
    inputs->addWidget(boxLabel(QStringLiteral("车次："), tab));
    inputs->addWidget(m_trainNumber);
    inputs->addSpacing(12);
    inputs->addWidget(m_trainSearch);
    inputs->addStretch(1);
    layOutTab(tab, inputs, m_trainStopsGrid);

    connect(m_trainSearch, &QPushButton::clicked, this,
        [this] { m_guard([this] { startTrainSearch(); }); });
    return tab;
}

void TimetableWindow::buildBalloon()
{
    // A child of the window rather than of a tab, so it can stand over either tab; it stays hidden
    // until showBalloon.
    m_balloon = new QWidget(this);
    m_balloon->setObjectName(QStringLiteral("inputBalloon"));
    m_balloon->setAttribute(Qt::WA_StyledBackground);
    m_balloon->setFixedSize(balloonWidth, balloonHeight);
    auto *icon = new QLabel(m_balloon);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(30, 30));
    // Children are placed by fixed coordinates inside the 215 by 81 balloon, with no layout, so
    // changing balloonWidth or balloonHeight means moving them by hand.
    icon->setGeometry(10, 12, 30, 30);
    m_balloonText = new QLabel(QStringLiteral("消息"), m_balloon);
    m_balloonText->setObjectName(QStringLiteral("balloonText"));
    m_balloonText->setTextFormat(Qt::PlainText);
    m_balloonText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_balloonText->setGeometry(47, 10, 151, 46);
    m_balloonClose = new QToolButton(m_balloon);
    m_balloonClose->setObjectName(QStringLiteral("balloonClose"));
    m_balloonClose->setText(QStringLiteral("✕"));
    m_balloonClose->setCursor(Qt::PointingHandCursor);
    m_balloonClose->setGeometry(192, 8, 11, 11);
    connect(m_balloonClose, &QToolButton::clicked, this,
        [this] { m_guard([this] { closeBalloon(); }); });
    m_balloon->hide();

    // The effect starts fully opaque; showBalloon restarts m_balloonFadeIn each time, taking it
    // from 0 to 1 over 600 ms.
    auto *opacity = new QGraphicsOpacityEffect(m_balloon);
    opacity->setOpacity(1.0);
    m_balloon->setGraphicsEffect(opacity);
    m_balloonFadeIn = new QPropertyAnimation(opacity, "opacity", this);
    m_balloonFadeIn->setObjectName(QStringLiteral("balloonFadeIn"));
    m_balloonFadeIn->setStartValue(0.0);
    m_balloonFadeIn->setEndValue(1.0);
    m_balloonFadeIn->setDuration(600);

    // Up and down again, a second each way, without end.
    const auto bob = [this](QVariantAnimation *animation) {
        // Each half moves only the balloon's y and keeps the x that showBalloon set; showBalloon
        // also sets their ends, m_rise running from 10 px above the resting place down to it and
        // m_fall back up.
        animation->setDuration(1000);
        animation->setEasingCurve(QEasingCurve::InOutSine);
        connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &y) { m_balloon->move(m_balloon->x(), y.toInt()); });
    };
    m_rise = new QVariantAnimation(this);
    m_fall = new QVariantAnimation(this);
    bob(m_rise);
    bob(m_fall);
    auto *group = new QSequentialAnimationGroup(this);
    group->setObjectName(QStringLiteral("balloonBob"));
    group->addAnimation(m_rise);
    group->addAnimation(m_fall);
    // A loop count of -1 repeats the pair until closeBalloon stops it; hideBalloon alone leaves it
    // running.
    group->setLoopCount(-1);
    m_balloonBob = group;

    // Clicks pass through the balloon, except on its close button.
    m_balloonKeeper = new platform::BalloonKeeper(m_balloon, m_balloonClose);
}
