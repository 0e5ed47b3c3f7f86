#include "timetable/ui/TimetableWindow.h"

#include "common/PageFetch.h"
#include "common/ui/CompletionList.h"
#include "common/ui/GridScrolling.h"
#include "platform/ErrorGuard.h"
#include "platform/TooltipBalloon.h"
#include "platform/WindowDrag.h"
#include "platform/WindowPlacement.h"
#include "platform/Worker.h"
#include "timetable/TimetablePage.h"

#include <QAbstractAnimation>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableView>
#include <QVariantAnimation>

namespace {

const QString busyText = QStringLiteral("正在获取远程数据......");
const QString failText = QStringLiteral("网络繁忙，请稍候再试......");

// How far the balloon's lower edge reaches below the top of the box it points at, and how
// far it bobs above its place.
constexpr int balloonOverlap = 3;
constexpr int balloonBobHeight = 10;

// Rows of a grid at least, once its first answer has come (blank rows fill it before).
constexpr int minimumGridRows = 50;

} // namespace

void showTimetableWindow(QWidget *owner, const platform::Services &services,
    std::shared_ptr<const QStringList> stations, const QString &train)
{
    TimetableWindow window(services, std::move(stations), owner);
    // The query starts before the window shows; its answer arrives once exec() runs.
    if (!train.isEmpty())
        window.searchTrain(train);
    window.exec();
}

TimetableWindow::TimetableWindow(const platform::Services &services,
    std::shared_ptr<const QStringList> stations, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
    , m_guard(m_services.messageBoxes, this)
    , m_stations(stations ? std::move(stations) : std::make_shared<const QStringList>())
{
    buildLayout();
    platform::centreOver(*this, owner);
    // However the window ends (its close button, Escape), its workers are cancelled.
    connect(this, &QDialog::finished, this, [this] { m_cancel.cancelAll(); });
}

TimetableWindow::~TimetableWindow()
{
    m_cancel.cancelAll();
}

FetchContext TimetableWindow::fetchContext()
{
    FetchContext context;
    context.fetcher = m_services.fetcher;
    context.cancel = m_cancel.newToken();
    return context;
}

// ---- the two queries ----------------------------------------------------------------

void TimetableWindow::searchTrain(const QString &train)
{
    m_trainNumber->setText(train);
    showTrainTab();
    startTrainSearch();
}

void TimetableWindow::startStationPairSearch()
{
    const QString departure = m_departureStation->text();
    const QString arrival = m_arrivalStation->text();
    if (const auto missing = missingStation(departure, arrival)) {
        showBalloon(missing->message,
            missing->box == MissingStation::Departure ? m_departureStation : m_arrivalStation);
        return;
    }
    setStationPairInputsEnabled(false);
    showBusy();
    const FetchContext context = fetchContext();
    whenAnswered(context,
        startStationPairQuery(stationPairTimetableUrl(departure, arrival), context),
        [this](const StationPairResult &result) { stationPairQueryEnded(result); });
}

void TimetableWindow::startTrainSearch()
{
    const QString train = m_trainNumber->text();
    if (const auto missing = missingTrainNumber(train)) {
        showBalloon(*missing, m_trainNumber);
        return;
    }
    setTrainInputsEnabled(false);
    showBusy();
    const FetchContext context = fetchContext();
    whenAnswered(context, startTrainStopsQuery(trainStopsUrl(train), context),
        [this](const TrainStopsResult &result) { trainStopsQueryEnded(result); });
}

template <typename T, typename Handler>
void TimetableWindow::whenAnswered(const FetchContext &context, QFuture<T> query, Handler handler)
{
    platform::whenFinished(std::move(query), this,
        [this, cancel = context.cancel, handler = std::move(handler)](const T &result) {
            if (!cancel->cancelled())
                m_guard([&] { handler(result); });
        });
}

void TimetableWindow::stationPairQueryEnded(const StationPairResult &result)
{
    if (result) {
        showStationPairAnswer(result.value());
        return;
    }
    showFailure(result.reason());
    setStationPairInputsEnabled(true);
}

void TimetableWindow::trainStopsQueryEnded(const TrainStopsResult &result)
{
    if (result) {
        showTrainStopsAnswer(result.value());
        return;
    }
    showFailure(result.reason());
    setTrainInputsEnabled(true);
}

void TimetableWindow::showStationPairAnswer(std::shared_ptr<const StationPairTrains> trains)
{
    hideBusy();
    m_statusText->clear();
    m_stationPairRows->setMinimumRows(minimumGridRows);
    m_stationPairRows->showRecords(std::move(trains));
    scrollGridUpOneRow(m_stationPairGrid);
    setStationPairInputsEnabled(true);
}

void TimetableWindow::showTrainStopsAnswer(std::shared_ptr<const TrainStops> stops)
{
    hideBusy();
    m_statusText->clear();
    m_trainStopRows->setMinimumRows(minimumGridRows);
    m_trainStopRows->showRecords(std::move(stops));
    scrollGridUpOneRow(m_trainStopsGrid);
    setTrainInputsEnabled(true);
}

void TimetableWindow::showFailure(const QString &reason)
{
    qCWarning(timetableLog).noquote() << "The timetable query failed:" << reason;
    m_statusText->setText(failText);
    hideBusy();
}

void TimetableWindow::showBusy()
{
    m_busyIndicator->show();
    m_statusText->setText(busyText);
}

void TimetableWindow::hideBusy()
{
    m_busyIndicator->hide();
}

void TimetableWindow::setStationPairInputsEnabled(bool enabled)
{
    m_departureStation->setEnabled(enabled);
    m_arrivalStation->setEnabled(enabled);
    m_stationPairSearch->setEnabled(enabled);
}

void TimetableWindow::setTrainInputsEnabled(bool enabled)
{
    m_trainNumber->setEnabled(enabled);
    m_trainSearch->setEnabled(enabled);
}

// ---- tabs, inputs and buttons -------------------------------------------------------

void TimetableWindow::showStationPairTab()
{
    m_trainTabButton->setChecked(false);
    m_trainTab->hide();
    m_stationPairTabButton->setChecked(true);
    m_stationPairTab->show();
}

void TimetableWindow::showTrainTab()
{
    m_trainTabButton->setChecked(true);
    m_trainTab->show();
    m_stationPairTabButton->setChecked(false);
    m_stationPairTab->hide();
}

// Completes the station box's text; Enter moves from the departure to the arrival box, and
// in the arrival box starts the query.
void TimetableWindow::onStationKeyReleased(QLineEdit *box, int key)
{
    m_completionTarget = box;
    showStationCompletion(*m_stations, key, box->text(), box, m_completionList);
    if (!isEnterKey(key))
        return;
    if (box == m_departureStation)
        m_arrivalStation->setFocus();
    else
        startStationPairSearch();
}

// ---- the balloon ----------------------------------------------------------------------

// The balloon is a child of the window, not of the box's own panel, so that a box near the
// top of its panel does not cut it off; it stands where it would stand in that panel, and
// hides and shows with the panel.
void TimetableWindow::showBalloon(const QString &message, QWidget *control)
{
    m_balloonKeeper->follow(control);
    const QPoint at = control->mapTo(this, QPoint(0, 0));
    const int x = at.x() - balloonOverlap;
    const int y = at.y() - m_balloon->height() + balloonOverlap;
    m_balloon->move(x, y - balloonBobHeight);
    m_balloonText->setText(message);
    m_balloon->show();
    m_balloon->raise();
    m_balloonFadeIn->stop();
    m_balloonFadeIn->start();
    m_balloonBob->stop();
    m_rise->setStartValue(y - balloonBobHeight);
    m_rise->setEndValue(y);
    m_fall->setStartValue(y);
    m_fall->setEndValue(y - balloonBobHeight);
    m_balloonBob->start();
    control->setFocus();
}

void TimetableWindow::closeBalloon()
{
    hideBalloon();
    m_balloonBob->stop();
}

void TimetableWindow::hideBalloon()
{
    m_balloonKeeper->release();
    if (m_balloon->isVisible())
        m_balloon->hide();
}

// ---- the completion list --------------------------------------------------------------

void TimetableWindow::onCompletionRowChanged()
{
    if (m_completionList->currentRow() > -1 && m_completionTarget)
        m_completionTarget->setText(m_completionList->currentItem()->text());
}

void TimetableWindow::onCompletionClicked()
{
    if (m_completionList->currentRow() > -1 && m_completionList->count() > 0
        && m_completionTarget)
        m_completionTarget->setText(m_completionList->currentItem()->text());
    m_completionList->hide();
}

// Escape in a station box or in the open completion list closes the list alone: the text in
// the box stays, and the window does not take the key as its own Escape.
bool TimetableWindow::closeCompletionOnEscape(QObject *watched, const QKeyEvent &key)
{
    const bool completing = watched == m_departureStation || watched == m_arrivalStation
        || watched == m_completionList;
    if (key.key() != Qt::Key_Escape || !completing || !m_completionList->isVisible())
        return false;
    m_completionList->hide();
    if (watched == m_completionList && m_completionTarget)
        m_completionTarget->setFocus();
    return true;
}

bool TimetableWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress
        && closeCompletionOnEscape(watched, *static_cast<QKeyEvent *>(event)))
        return true;
    if (type == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The release of an Escape that closed the list must not build it again.
        if (key->isAutoRepeat() || key->key() == Qt::Key_Escape)
            return QDialog::eventFilter(watched, event);
        if (watched == m_departureStation || watched == m_arrivalStation)
            m_guard([&] { onStationKeyReleased(static_cast<QLineEdit *>(watched), key->key()); });
        else if (watched == m_trainNumber && isEnterKey(key->key()))
            m_guard([&] { startTrainSearch(); });
    } else if (type == QEvent::KeyPress && watched == m_completionList) {
        auto *key = static_cast<QKeyEvent *>(event);
        m_guard([&] {
            if (m_completionTarget)
                completionListKeyDown(key->key(), m_completionTarget, m_completionList);
        });
        if (forwardKeyToEdit(*key, m_completionTarget))
            return true;
    } else if (watched == m_title) {
        // The window has no system title bar: dragging the title line moves it.
        platform::dragWindowByTitle(*this, *event, m_dragOffset, m_dragging);
    }
    return QDialog::eventFilter(watched, event);
}
