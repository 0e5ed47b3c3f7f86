#include "listings/ui/ListingsTab.h"

#include "common/SoundPlayback.h"
#include "common/ui/GridScrolling.h"
#include "common/ui/QueryPanel.h"
#include "common/ui/StationCompleter.h"
#include "listings/ClassifiedsListingSource.h"
#include "listings/ListingStore.h"
#include "listings/ListingView.h"
#include "listings/RailwayListingSource.h"
#include "listings/ui/ListingGridModel.h"
#include "platform/DateEdit.h"
#include "platform/ErrorGuard.h"
#include "platform/TooltipBalloon.h"
#include "platform/Worker.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString alertTitle = u"Ambrolin提示"_s;
const QString alertText = u"搜集到新的火车票转让信息，请及时查看！！"_s;
const QString failureText = u"搜索失败！"_s;
const QString alertSoundFile = u"notify.mp3"_s;

// The seat-class boxes: name, caption and the code of their class in the filter.
struct SeatClassBox
{
    QString name;
    QString caption;
    QString code;
};

const SeatClassBox seatClassBoxes[] = {
    { u"softSleepers"_s, u"软卧"_s, u"RW|"_s },
    { u"hardSleepers"_s, u"硬卧"_s, u"YW|"_s },
    { u"softSeats"_s, u"软座/一等座"_s, u"RZ|"_s },
    { u"hardSeats"_s, u"硬座/二等座"_s, u"YZ|"_s },
    { u"standingTickets"_s, u"站票"_s, u"ZP|"_s },
};

// The start button's glyphs, drawn here: a magnifier while idle, a beacon sending out
// waves while collecting.
QPixmap glyphCanvas()
{
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon drawIdleGlyph()
{
    QPixmap pixmap = glyphCanvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QPointF(7.5, 7.5), 5.0, 5.0);
    painter.drawLine(QPointF(11.2, 11.2), QPointF(16.0, 16.0));
    return QIcon(pixmap);
}

QIcon drawCollectingGlyph()
{
    QPixmap pixmap = glyphCanvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xf3, 0xc4));
    painter.drawEllipse(QPointF(9.0, 9.0), 2.4, 2.4);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    for (const qreal r : { 5.0, 8.0 }) {
        const QRectF box(9.0 - r, 9.0 - r, 2 * r, 2 * r);
        painter.drawArc(box, -45 * 16, 90 * 16);
        painter.drawArc(box, 135 * 16, 90 * 16);
    }
    return QIcon(pixmap);
}

} // namespace

ListingsTab::ListingsTab(ListingsTabSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_guard(m_setup.services.messageBoxes, this)
    , m_inputBalloon(m_setup, this)
{
    setObjectName(u"listingsTab"_s);
    setStyleSheet(queryPanel::style({ u"listingsTab"_s, u"listingQueryPanel"_s,
        u"listingCompletionList"_s, u"collectButton"_s, u"listingGrid"_s }));

    QWidget *panel = queryPanel::newPanel(u"listingQueryPanel"_s, this);

    // The rows and the grid are made in this order, which is the order of the focus chain.
    QLayout *queryRow = buildQueryRow();
    QLayout *filterRow = buildFilterRow();
    QWidget *grid = buildGrid();
    queryPanel::layOutTab(this, panel, queryRow, filterRow, grid);
    buildGridMenu();

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"collectionTimer"_s);
    m_timer->setInterval(ListingCollector::firstRoundDelay);

    m_completer = new StationCompleter(m_setup.stations, this, u"listingCompletionList"_s,
        [this](const std::function<void()> &handler) { m_guard(handler); });
    connectControls();
}

ListingsTab::~ListingsTab() = default;

// The search inputs and the start button.
QHBoxLayout *ListingsTab::buildQueryRow()
{
    m_startStation = queryPanel::newTextBox(u"startStation"_s, 130, this);
    m_arriveStation = queryPanel::newTextBox(u"arriveStation"_s, 130, this);
    m_train = queryPanel::newTextBox(u"train"_s, 86, this);
    m_startDate = new platform::DateEdit(m_setup.services.clock, this);
    m_startDate->setObjectName(u"startDate"_s);
    m_startDate->setFixedSize(160, queryPanel::inputHeight);
    m_dateRange = new QComboBox(this);
    m_dateRange->setObjectName(u"dateRange"_s);
    for (int days = 1; days <= dateRangeEntries; ++days)
        m_dateRange->addItem(QString::number(days) + u" 天之内"_s);
    m_dateRange->setCurrentIndex(0);
    m_glyphs = { drawIdleGlyph(), drawCollectingGlyph() };
    m_collectButton = new QPushButton(m_glyphs[0], u"开始搜集"_s, this);
    m_collectButton->setObjectName(u"collectButton"_s);
    m_collectButton->setFixedSize(112, 28);
    m_collectButton->setCursor(Qt::PointingHandCursor);

    auto *inputs = new QHBoxLayout;
    inputs->setContentsMargins(14, 12, 14, 8);
    inputs->setSpacing(6);
    inputs->addWidget(queryPanel::newLabel(u"出发站"_s, this));
    inputs->addWidget(m_startStation);
    inputs->addSpacing(10);
    inputs->addWidget(queryPanel::newLabel(u"目的站"_s, this));
    inputs->addWidget(m_arriveStation);
    inputs->addSpacing(10);
    inputs->addWidget(queryPanel::newLabel(u"车   次"_s, this));
    inputs->addWidget(m_train);
    inputs->addSpacing(10);
    inputs->addWidget(queryPanel::newLabel(u"发车日"_s, this));
    inputs->addWidget(m_startDate);
    inputs->addWidget(m_dateRange);
    inputs->addStretch(1);
    inputs->addWidget(m_collectButton);
    return inputs;
}

// The seat-class boxes (all ticked at start) and the collection's switches.
QHBoxLayout *ListingsTab::buildFilterRow()
{
    m_allSeatClasses = queryPanel::newCheckBox(u"allSeatClasses"_s, u"全部"_s, this);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(14, 2, 14, 10);
    row->setSpacing(14);
    row->addWidget(new QLabel(u"席   别"_s, this));
    row->addWidget(m_allSeatClasses);
    for (const SeatClassBox &seat : seatClassBoxes) {
        QCheckBox *box = queryPanel::newCheckBox(seat.name, seat.caption, this);
        m_seatClassBoxes.emplace_back(box, seat.code);
        row->addWidget(box);
    }
    m_returnTrip = queryPanel::newCheckBox(u"returnTrip"_s, u"返程"_s, this);
    m_returnTrip->setChecked(false);
    m_realTime = queryPanel::newCheckBox(u"realTimeCollection"_s, u"实时搜集转让票"_s, this);
    m_alerts = queryPanel::newCheckBox(u"newListingAlert"_s, u"如有新票，弹出提醒"_s, this);
    row->addStretch(1);
    for (QCheckBox *box : { m_returnTrip, m_realTime, m_alerts })
        row->addWidget(box);
    return row;
}

QWidget *ListingsTab::buildGrid()
{
    m_gridModel = new ListingGridModel(this);
    m_grid = new QTableView(this);
    QTableView *grid = m_grid;
    grid->setObjectName(u"listingGrid"_s);
    grid->setModel(m_gridModel);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStretchLastSection(true);
    const int widths[listingGridColumns] = { 0, 46, 30, 76, 190, 110, 50, 100, 150, 100 };
    for (int column = 0; column < listingGridColumns; ++column)
        grid->setColumnWidth(column, widths[column]);
    // The listing's id: how a row leads to its listing, never shown.
    grid->setColumnHidden(idColumn, true);
    return grid;
}

void ListingsTab::buildGridMenu()
{
    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(u"listingGridMenu"_s);
    const auto item = [this](const QString &objectName, const QString &text) {
        QAction *action = m_gridMenu->addAction(text);
        action->setObjectName(objectName);
        return action;
    };
    m_openListing = item(u"openListing"_s, u"查看联系方式"_s);
    m_timetable = item(u"listingTimetable"_s, u"时刻表/票价"_s);
    m_gridMenu->addSeparator();
    m_removeViewed = item(u"removeViewedListings"_s, u"清除查看过的"_s);
    m_removeAll = item(u"removeAllListings"_s, u"清除当前所有"_s);
}

void ListingsTab::connectControls()
{
    connect(m_collectButton, &QPushButton::clicked, this,
        [this] { m_guard([this] { collectButtonClicked(); }); });
    connect(m_timer, &QTimer::timeout, this, [this] { m_guard([this] { runRound(); }); });
    connect(m_returnTrip, &QCheckBox::stateChanged, this,
        [this] { m_guard([this] { swapStations(m_startStation, m_arriveStation); }); });
    connect(m_allSeatClasses, &QCheckBox::clicked, this,
        [this](bool checked) { m_guard([&] { allSeatClassesClicked(checked); }); });
    for (const auto &[box, code] : m_seatClassBoxes) {
        connect(box, &QCheckBox::clicked, this, [this, code = code](bool checked) {
            m_guard([&] { seatClassClicked(code, checked); });
        });
    }
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
        [this] { m_guard([this] { openSelectedListing(); }); });
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { m_gridMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
    const std::pair<QAction *, void (ListingsTab::*)()> items[] = {
        { m_openListing, &ListingsTab::openSelectedListing },
        { m_timetable, &ListingsTab::askForTimetable },
        { m_removeViewed, &ListingsTab::removeViewedListings },
        { m_removeAll, &ListingsTab::removeAllListings },
    };
    for (const auto &[item, handler] : items) {
        connect(item, &QAction::triggered, this,
            [this, handler] { m_guard([this, handler] { (this->*handler)(); }); });
    }
    m_completer->attach(m_startStation, [this] { m_arriveStation->setFocus(); });
    m_completer->attach(m_arriveStation, [this] { startOrStop(); });
    // Deliberately not the date box: its warning stays when the focus leaves it.
    m_inputBalloon.hideOnFocusOut({ m_startStation, m_arriveStation, m_train });
}

ListingSearchInputs ListingsTab::inputs() const
{
    return { m_startStation->text(), m_arriveStation->text(), m_train->text(), m_startDate->text(),
        m_dateRange->currentIndex() };
}

void ListingsTab::showInputs(const ListingSearchInputs &inputs)
{
    m_startStation->setText(inputs.startStation);
    m_arriveStation->setText(inputs.arriveStation);
    m_train->setText(inputs.train);
    m_startDate->setText(inputs.startDate);
    m_dateRange->setCurrentIndex(inputs.dateRange);
}

void ListingsTab::focusStartStation()
{
    m_startStation->setFocus();
}

void ListingsTab::hideCompletionList()
{
    m_completer->list()->hide();
}

// ---- start and stop -----------------------------------------------------------------

// Deliberate, the click that stops included: users clear the list with it; Enter keeps it.
// Every click begins afresh: the listings collected so far and their addresses go, and
// their rows with them.
void ListingsTab::collectButtonClicked()
{
    m_setup.balloon->hideBalloon();
    m_setup.store->discardAll();
    m_gridModel->clear();
    startOrStop();
}

void ListingsTab::startOrStop()
{
    // A stop is never refused, not even when the date has passed since the start.
    if (m_collector.isCollecting()) {
        m_timer->setInterval(ListingCollector::firstRoundDelay);
        stopCollecting();
        return;
    }
    const QDate today = m_setup.services.clock->now().date();
    if (const auto problem = checkListingSearchInputs(m_startStation->text(),
            m_arriveStation->text(), m_train->text(), m_startDate->text(), today)) {
        QWidget *box = problem->box == ListingSearchInput::StartStation ? m_startStation
            : problem->box == ListingSearchInput::ArriveStation         ? m_arriveStation
                                                                        : m_startDate;
        m_inputBalloon.showProblem(box, problem->message);
        return;
    }
    m_timer->setInterval(ListingCollector::firstRoundDelay);
    m_collector.start();
    m_timer->start();
    m_collectButton->setText(u"实时搜集..."_s);
    if (m_realTime->isChecked())
        m_collectButton->setIcon(m_glyphs[1]);
    emit collectingChanged(true);
    setSearchInputsEnabled(false);
}

// Fetches in flight go on: their listings still arrive and are shown.
void ListingsTab::stopCollecting()
{
    m_collector.stop();
    m_timer->stop();
    // Deliberately not the "开始搜集" of the first start: users know a stopped collection by it.
    m_collectButton->setText(u"开始搜索"_s);
    m_collectButton->setIcon(m_glyphs[0]);
    emit collectingChanged(false);
    setSearchInputsEnabled(true);
}

void ListingsTab::setSearchInputsEnabled(bool enabled)
{
    for (QWidget *input : std::initializer_list<QWidget *> {
             m_startStation, m_arriveStation, m_train, m_returnTrip, m_startDate })
        input->setEnabled(enabled);
}

// ---- the loop and the two sites -----------------------------------------------------

// One round: a fetch from each site that has none in flight. Without real-time collection
// this round is the last.
void ListingsTab::runRound()
{
    if (!m_realTime->isChecked())
        stopCollecting();
    m_timer->setInterval(int(m_setup.loopInterval.count()));
    const ListingSearchInputs in = inputs();
    for (const ListingSite site : m_collector.beginRound())
        startFetch(site, in);
}

// A fetch that cannot be started ends as a failed one does, and as late: its failure ends
// the site's fetch, so the site is never left blocked.
void ListingsTab::startFetch(ListingSite site, const ListingSearchInputs &in)
{
    FetchContext context;
    context.fetcher = m_setup.services.fetcher;
    context.cancel = m_setup.cancel->newToken();
    QFuture<ListingFetchResult> fetch;
    try {
        if (site == ListingSite::Classifieds) {
            fetch = startClassifiedsFetch(
                classifiedsSearchUrl(in.startStation, in.arriveStation, in.train, in.startDate),
                m_setup.store, m_setup.services.clock, std::move(context), m_setup.fetchLimits);
        } else {
            fetch = startRailwayFetch(
                railwaySearchUrl(in.startStation, in.arriveStation, in.train, in.startDate),
                m_setup.store, m_setup.services.clock, std::move(context),
                m_setup.directFetchLimits);
        }
    } catch (...) {
        fetch = QtFuture::makeReadyFuture(ListingFetchResult(platform::currentFailure()));
    }
    platform::whenFinished(std::move(fetch), this, [this, site](const ListingFetchResult &result) {
        m_guard([&] { fetchEnded(site, result); });
    });
}

void ListingsTab::fetchEnded(ListingSite site, const ListingFetchResult &result)
{
    if (result)
        fetchFinished(site);
    else
        fetchFailed(site, result.reason());
}

void ListingsTab::fetchFinished(ListingSite site)
{
    m_collector.fetchEnded(site);
    refresh();
}

// While collecting in real time a failure passes without a word; the next round retries.
void ListingsTab::fetchFailed(ListingSite site, const QString &reason)
{
    qCWarning(listingsLog).noquote()
        << (site == ListingSite::Classifieds ? "The classifieds" : "The railway-ticket")
        << "site's listings could not be fetched:" << reason;
    m_collector.fetchEnded(site);
    if (!m_realTime->isChecked())
        m_setup.services.messageBoxes->information(this, failureText);
}

// ---- the grid -------------------------------------------------------------------------

// The grid shows the store's records as they stood under its lock, and nothing else: rows
// below the kept listings are blank. A listing shown for the first time raises the alert.
void ListingsTab::refresh()
{
    const ListingFilter filter { m_startDate->text(), m_dateRange->currentText(),
        m_collector.seatClasses() };
    bool anyNew = false;
    m_setup.store->takeForDisplay(ListingFilterTest(filter), anyNew, m_shown);
    m_gridModel->showListings(m_shown, m_setup.services.clock->now());
    scrollGridUpOneRow(m_grid);
    if (m_collector.alertAfterRefresh(anyNew, m_alerts->isChecked())) {
        playSound(*m_setup.services.sound, m_setup.dataFolder + alertSoundFile);
        m_setup.services.trayIcon->showMessage(alertTitle, alertText);
    }
}

// After a grid action the refresh rewrites every row; the grid moves up one row more, as
// when it is emptied first.
void ListingsTab::refreshAfterGridAction()
{
    scrollGridUpOneRow(m_grid);
    refresh();
}

// The selection belongs to a listing, not to a row: it follows the listing through every
// refresh and goes when the listing is no longer shown.
const TransferListing *ListingsTab::selectedListing() const
{
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_gridModel->listingAt(selected.front().row());
}

// The row leads to its listing by the listing's id, never by its place in the grid.
void ListingsTab::openSelectedListing()
{
    const TransferListing *listing = selectedListing();
    if (!listing)
        return;
    const std::optional<QString> url = m_setup.store->markViewed(listing->id);
    if (url && isListingWebAddress(*url))
        m_setup.services.shell->openUrl(*url);
    refreshAfterGridAction();
}

void ListingsTab::askForTimetable()
{
    const TransferListing *listing = selectedListing();
    // A copy: the grid goes on refreshing while the timetable window is open.
    const QString train = listing ? listing->train : QString();
    if (train.isEmpty())
        return;
    emit timetableRequested(train);
}

// The removed listings' addresses stay recorded: they are not collected again.
void ListingsTab::removeViewedListings()
{
    m_setup.store->removeViewed();
    refreshAfterGridAction();
}

void ListingsTab::removeAllListings()
{
    m_setup.store->removeAll();
    refreshAfterGridAction();
}

// ---- seat classes and the return trip -------------------------------------------------

// Connected to the box's click, so the box already shows its new state. The grid then
// shows its first rows, whatever it showed before.
void ListingsTab::seatClassClicked(const QString &code, bool shown)
{
    m_collector.setSeatClassShown(code, shown);
    refresh();
    m_grid->scrollToTop();
}

// Unticked, no class is shown and the grid stays empty until a class box is ticked.
void ListingsTab::allSeatClassesClicked(bool shown)
{
    for (const auto &[box, code] : m_seatClassBoxes)
        box->setChecked(shown);
    m_collector.setAllSeatClassesShown(shown);
    if (shown)
        refresh();
    else
        m_gridModel->clear();
    m_grid->scrollToTop();
}
