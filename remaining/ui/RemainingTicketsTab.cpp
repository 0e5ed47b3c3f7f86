#include "remaining/ui/RemainingTicketsTab.h"

#include "common/DateTexts.h"
#include "common/ui/GridScrolling.h"
#include "common/ui/QueryPanel.h"
#include "common/ui/StationCompleter.h"
#include "common/ui/Theme.h"
#include "platform/DateEdit.h"
#include "platform/ErrorGuard.h"
#include "platform/TooltipBalloon.h"
#include "platform/Worker.h"
#include "remaining/RemainingTicketQuery.h"
#include "remaining/TrainTypeFilter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The official ticketing site, named in the note on the data's freshness.
const QString officialSiteDomain = u"www.12306.cn"_s;

QString sourceNote()
{
    return u"'--'代表无此席别，'0'代表票已售完。     官方("_s + officialSiteDomain
        + u")数据每10分钟更新一次，查询结果仅供参考，具体以车站提供信息为准。"_s;
}

// Deliberately one text for every failure, a time-out or not: users read it as "query again".
const QString failureText = u"连接远程数据源超时，请重新查询！"_s;

// What only this tab styles beside the query panel's common parts.
const char16_t ownStyle[] = uR"(
#remainingTicketsTab > QLabel#sourceNote { color: @noteText; padding: 2px 0; }
#queryButton:disabled { color: @busyQueryButtonText; background: @busyQueryButton;
  border-color: @busyQueryButtonEdge; }
#queryIndicator { border: 1px solid @boxBorder; border-radius: 3px; background: @panelDeep; }
#queryIndicator::chunk { background: @queryButton; }
)";

// The train-type boxes: name, caption and the letter their trains' numbers begin with.
struct TrainTypeBox
{
    QString name;
    QString caption;
    QString letter;
};

const TrainTypeBox trainTypeBoxes[] = {
    { u"intercityTrains"_s, u"城际"_s, u"C"_s },
    { u"highSpeedTrains"_s, u"高铁"_s, u"G"_s },
    { u"multipleUnitTrains"_s, u"动车"_s, u"D"_s },
    { u"directTrains"_s, u"直达"_s, u"Z"_s },
    { u"expressTrains"_s, u"特快"_s, u"T"_s },
    { u"fastTrains"_s, u"快速"_s, u"K"_s },
    { u"ordinaryTrains"_s, u"普快"_s, u"P"_s },
    { u"extraTrains"_s, u"临客"_s, u"L"_s },
};

} // namespace

RemainingTicketsTab::RemainingTicketsTab(RemainingTicketsTabSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_inputBalloon(m_setup, this)
    , m_trainTypes(std::make_unique<TrainTypeFilter>())
{
    setObjectName(u"remainingTicketsTab"_s);
    // The query panel's background lies under the two rows of inputs, which stay children
    // of the tab.
    QWidget *panel = queryPanel::newPanel(u"remainingQueryPanel"_s, this);

    // The rows and the grid are made in this order, which is the order of the focus chain.
    QLayout *queryRow = buildQueryRow();
    QLayout *filterRow = buildFilterRow();
    QWidget *grid = buildGrid();
    QGridLayout *layout = queryPanel::layOutTab(this, panel, queryRow, filterRow, grid);
    m_note = new QLabel(this);
    m_note->setObjectName(u"sourceNote"_s);
    m_note->setTextFormat(Qt::PlainText);
    layout->addWidget(m_note, 4, 0);

    m_completer = new StationCompleter(m_setup.stations, this, u"remainingCompletionList"_s,
        [this](const std::function<void()> &handler) { guarded(handler); });
    connectControls();
    setStyleSheet(queryPanel::style({ u"remainingTicketsTab"_s, u"remainingQueryPanel"_s,
                      u"remainingCompletionList"_s, u"queryButton"_s, u"remainingTicketGrid"_s })
        + theme::styleSheet(ownStyle));
}

RemainingTicketsTab::~RemainingTicketsTab() = default;

void RemainingTicketsTab::guarded(const std::function<void()> &handler)
{
    platform::runGuarded(*m_setup.services.messageBoxes, this, handler);
}

// The inputs, the return-trip box, the search button and the busy indicator.
QHBoxLayout *RemainingTicketsTab::buildQueryRow()
{
    m_startStation = queryPanel::newTextBox(u"startStation"_s, 130, this);
    m_arriveStation = queryPanel::newTextBox(u"arriveStation"_s, 130, this);
    m_startDate = new platform::DateEdit(m_setup.services.clock, this);
    m_startDate->setObjectName(u"startDate"_s);
    m_startDate->setFixedSize(160, queryPanel::inputHeight);
    m_returnTrip = new QCheckBox(u"返程"_s, this);
    m_returnTrip->setObjectName(u"returnTrip"_s);
    m_returnTrip->setCursor(Qt::PointingHandCursor);
    m_queryButton = new QPushButton(u"查  询"_s, this);
    m_queryButton->setObjectName(u"queryButton"_s);
    m_queryButton->setFixedSize(84, 28);
    m_queryButton->setCursor(Qt::PointingHandCursor);
    m_busy = new QProgressBar(this);
    m_busy->setObjectName(u"queryIndicator"_s);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(140, 10);
    m_busy->setEnabled(false);
    m_busy->hide();

    auto *inputs = new QHBoxLayout;
    inputs->setContentsMargins(14, 12, 14, 8);
    inputs->setSpacing(6);
    inputs->addWidget(queryPanel::newLabel(u"出发站："_s, this));
    inputs->addWidget(m_startStation);
    inputs->addSpacing(14);
    inputs->addWidget(queryPanel::newLabel(u"到达站："_s, this));
    inputs->addWidget(m_arriveStation);
    inputs->addSpacing(14);
    inputs->addWidget(queryPanel::newLabel(u"发车日期："_s, this));
    inputs->addWidget(m_startDate);
    inputs->addSpacing(14);
    inputs->addWidget(m_returnTrip);
    inputs->addSpacing(18);
    inputs->addWidget(m_queryButton);
    inputs->addStretch(1);
    inputs->addWidget(m_busy);
    return inputs;
}

// The train-type boxes, all ticked at start.
QHBoxLayout *RemainingTicketsTab::buildFilterRow()
{
    m_allTrainTypes = queryPanel::newCheckBox(u"allTrainTypes"_s, u"全选"_s, this);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(14, 2, 14, 10);
    row->setSpacing(14);
    row->addWidget(new QLabel(u"车型："_s, this));
    row->addWidget(m_allTrainTypes);
    for (const TrainTypeBox &type : trainTypeBoxes) {
        QCheckBox *box = queryPanel::newCheckBox(type.name, type.caption, this);
        m_trainTypeBoxes.emplace_back(box, type.letter);
        row->addWidget(box);
    }
    row->addStretch(1);
    return row;
}

QWidget *RemainingTicketsTab::buildGrid()
{
    m_gridRows = newRemainingTicketGridModel(minimumGridRows, this);
    m_grid = newRemainingTicketGrid(m_gridRows, this);
    return m_grid;
}

void RemainingTicketsTab::connectControls()
{
    connect(
        m_queryButton, &QPushButton::clicked, this, [this] { guarded([this] { startQuery(); }); });
    connect(m_returnTrip, &QCheckBox::stateChanged, this,
        [this] { guarded([this] { swapStations(m_startStation, m_arriveStation); }); });
    connect(m_allTrainTypes, &QCheckBox::clicked, this,
        [this](bool checked) { guarded([&] { allTrainTypesClicked(checked); }); });
    for (const auto &[box, letter] : m_trainTypeBoxes) {
        connect(box, &QCheckBox::clicked, this, [this, letter = letter](bool checked) {
            guarded([&] { trainTypeClicked(letter, checked); });
        });
    }
    m_completer->attach(m_startStation, [this] { m_arriveStation->setFocus(); });
    m_completer->attach(m_arriveStation, [this] { startQuery(); });
    m_inputBalloon.hideOnFocusOut({ m_startStation, m_arriveStation, m_startDate });
}

RemainingTicketInputs RemainingTicketsTab::inputs() const
{
    return { m_startStation->text(), m_arriveStation->text(), m_startDate->text() };
}

void RemainingTicketsTab::showInputs(const RemainingTicketInputs &inputs)
{
    m_startStation->setText(inputs.startStation);
    m_arriveStation->setText(inputs.arriveStation);
    m_startDate->setText(inputs.startDate);
}

void RemainingTicketsTab::hideCompletionList()
{
    m_completer->list()->hide();
}

void RemainingTicketsTab::startQuery()
{
    m_setup.balloon->hideBalloon();
    m_setup.balloon->stopAnimation();
    const QString start = m_startStation->text();
    const QString arrive = m_arriveStation->text();
    const QString date = m_startDate->text();
    const QDate today = m_setup.services.clock->now().date();
    if (const auto problem = checkRemainingTicketInputs(start, arrive, date, today)) {
        QWidget *box = problem->input == RemainingTicketInput::StartStation ? m_startStation
            : problem->input == RemainingTicketInput::ArriveStation         ? m_arriveStation
                                                                            : m_startDate;
        m_inputBalloon.showProblem(box, problem->message);
        return;
    }
    const QString url
        = remainingTicketsUrl(start, arrive, readDate(date).toString(dateFormat), today);

    // The grid goes on showing the previous answer until the new one has arrived.
    m_answer.reset();
    setQuerying(true);
    FetchContext context;
    context.fetcher = m_setup.services.fetcher;
    context.cancel = m_setup.cancel->newToken();
    platform::whenFinished(startRemainingTicketQuery(url, std::move(context), m_setup.fetchLimits),
        this,
        [this](const RemainingTicketResult &result) { guarded([&] { queryEnded(result); }); });
}

void RemainingTicketsTab::setQuerying(bool querying)
{
    for (QWidget *input : std::initializer_list<QWidget *> {
             m_startStation, m_arriveStation, m_startDate, m_returnTrip, m_queryButton })
        input->setEnabled(!querying);
    m_busy->setEnabled(querying);
    m_busy->setVisible(querying);
}

void RemainingTicketsTab::showAnswer()
{
    std::vector<const RemainingTicket *> rows;
    if (m_answer)
        rows = m_trainTypes->shownTrains(*m_answer);
    fillGrid(m_answer, std::move(rows), minimumGridRows);
    m_grid->scrollToTop();
}

// Shows `rows` of `answer` in at least `minimumRows` rows. The chosen row stays chosen as long
// as the grid still has it, and the grid stays scrolled where it was.
void RemainingTicketsTab::fillGrid(
    SharedRemainingTicketAnswer answer, std::vector<const RemainingTicket *> rows, int minimumRows)
{
    QItemSelectionModel *selection = m_grid->selectionModel();
    const int scrolled = m_grid->verticalScrollBar()->value();
    const QModelIndex current = m_grid->currentIndex();
    const QModelIndexList chosen = selection->selectedRows();
    m_gridRows->setMinimumRows(minimumRows);
    m_gridRows->showRows(std::move(answer), std::move(rows));
    // Laid out now, not at the view's next turn: the rows are painted once, not twice, and
    // the scroll bar below has its new range.
    m_grid->doItemsLayout();

    const int rowCount = m_gridRows->rowCount();
    if (current.isValid()) {
        // A current row past the end moves up to the last row, as when the rows were removed.
        selection->setCurrentIndex(
            m_gridRows->index(std::min(current.row(), rowCount - 1), current.column()),
            QItemSelectionModel::NoUpdate);
    }
    for (const QModelIndex &row : chosen) {
        if (row.row() < rowCount)
            selection->select(m_gridRows->index(row.row(), 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Setting the current row scrolls to it.
    m_grid->verticalScrollBar()->setValue(scrolled);
}

// Connected to the box's click, so the box already shows its new state.
void RemainingTicketsTab::trainTypeClicked(const QString &letter, bool shown)
{
    m_trainTypes->setTypeShown(letter, shown);
    showAnswer();
}

void RemainingTicketsTab::allTrainTypesClicked(bool shown)
{
    for (const auto &[box, letter] : m_trainTypeBoxes)
        box->setChecked(shown);
    m_trainTypes->setAllShown(shown);
    if (shown) {
        showAnswer();
        return;
    }
    // The grid keeps its rows, all blank, and scrolls up by one.
    fillGrid(nullptr, {}, m_gridRows->rowCount());
    scrollGridUpOneRow(m_grid);
}

void RemainingTicketsTab::queryEnded(const RemainingTicketResult &result)
{
    if (result)
        answerArrived(result.value());
    else
        queryFailed(result.reason());
}

void RemainingTicketsTab::answerArrived(SharedRemainingTicketAnswer answer)
{
    m_answer = std::move(answer);
    showAnswer();
    setQuerying(false);
    m_note->setText(sourceNote());
}

void RemainingTicketsTab::queryFailed(const QString &reason)
{
    qCWarning(remainingLog).noquote() << "The remaining-ticket query failed:" << reason;
    m_note->setText(failureText);
    setQuerying(false);
}
