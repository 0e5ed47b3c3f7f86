/*
 * Runs the timetable window's two tabs, station pair and train number, which share one busy
 * indicator and one message line. A query checks its boxes, disables its tab's inputs, clears the
 * list it shares with its worker, shows the indicator and starts the worker with the window's
 * handle; the worker's finish or fail message comes back through the MessagePort to onMessage,
 * which fills the grid or shows the failure text and enables the inputs again. Key events reaching
 * eventFilter drive the station completion list through UnitPJ::autoEdit, and setTooltip points a
 * bobbing balloon at an empty box. Every fetch carries a token of m_cancel, which is cancelled
 * when the window finishes or is destroyed.
 */
#include "timetable/UnitPJ.h"

#include "foundation/UnitAutoComplete.h"
#include "platform/ErrorGuard.h"
#include "platform/TooltipBalloon.h"
#include "platform/WindowDrag.h"
#include "platform/WindowPlacement.h"
#include "timetable/UtilThreadPJ_CC.h"
#include "timetable/UtilThreadPJ_ZZ.h"

#include <QAbstractAnimation>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableWidget>
#include <QVariantAnimation>

namespace {

// Shown in actionMsg: the first while a query runs, the second after a failure.
const QString busyText = QStringLiteral("正在获取远程数据......");
const QString failText = QStringLiteral("网络繁忙，请稍候再试......");
// Balloon texts for an empty departure box, arrival box or train box.
const QString noStartText = QStringLiteral("    请输入出发站！");
const QString noArriveText = QStringLiteral("    请输入到达站！");
const QString noTrainText = QStringLiteral("    请输入车次！");

// How far the balloon's lower edge reaches below the top of the box it points at, and how
// far it bobs above its place.
constexpr int tooltipOverlap = 3;
// Example: a box at y = 100 in the window with a 40-high balloon gives y = 100 - 40 + 3 = 63; the
// balloon starts at 53 and bobs between 53 and 63.
constexpr int tooltipBob = 10;

} // namespace

TFormSKB::TFormSKB(const platform::Services &services, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
    , listSKB_ZZ(std::make_shared<ListSKB_ZZ>())
    , listSKB_CC(std::make_shared<ListSKB_CC>())
{
    // Workers post their messages to this port's handle; they arrive here in onMessage.
    m_port = new platform::MessagePort(
        this, [this](const platform::WindowMessage &m) { onMessage(m); });
    // The control pointers stay null until buildLayout has made them, so it must run before
    // anything uses them.
    buildLayout();
    platform::centreOver(*this, owner);
    // However the window ends (its close button, Escape), its workers are cancelled.
    connect(this, &QDialog::finished, this, [this] { m_cancel.cancelAll(); });
}

TFormSKB::~TFormSKB()
{
    // Also cancels when the window is destroyed without finishing first.
    m_cancel.cancelAll();
}

bool TFormSKB::guarded(const std::function<void()> &handler)
{
    return platform::runGuarded(*m_services.messageBoxes, this, handler);
}

FetchContext TFormSKB::fetchContext()
{
    FetchContext context;
    context.fetcher = m_services.fetcher;
    // A new token per fetch, so cancelAll reaches every fetch this window started.
    context.cancel = m_cancel.newToken();
    return context;
}

// ---- the two queries ----------------------------------------------------------------

void TFormSKB::startSKB_ZZ()
{
    // Only the empty text fails: blanks pass, and the texts go on untrimmed.
    if (StartStationSKB_ZZ->text().isEmpty()) {
        setTooltip(noStartText, StartStationSKB_ZZ);
        return;
    }
    if (ArriveStationSKB_ZZ->text().isEmpty()) {
        setTooltip(noArriveText, ArriveStationSKB_ZZ);
        return;
    }
    // Inputs stay disabled until the finish or fail message, so this tab cannot start a second
    // query meanwhile; the other tab stays usable.
    setInputsZZEnabled(false);
    QString url = getSKBUrl_ZZ(StartStationSKB_ZZ->text(), ArriveStationSKB_ZZ->text());
    // Cleared before the worker starts writing into it.
    listSKB_ZZ->clear();
    showBusy();
    SKB_ZZThread(std::move(url), handle(), listSKB_ZZ, fetchContext());
}

void TFormSKB::startSKB_CC()
{
    if (trainSKB_CC->text().isEmpty()) {
        setTooltip(noTrainText, trainSKB_CC);
        return;
    }
    setInputsCCEnabled(false);
    QString url = getSKBUrl_CC(trainSKB_CC->text());
    listSKB_CC->clear();
    showBusy();
    SKB_CCThread(std::move(url), handle(), listSKB_CC, fetchContext());
}

void TFormSKB::onMessage(const platform::WindowMessage &message)
{
    // Messages other than the four are ignored.
    guarded([&] {
        switch (message.msg) {
        case WM_FINISH_SKB_ZZ:
            WMFinish_SKB_ZZ();
            break;
        case WM_FAIL_SKB_ZZ:
            WMFail_SKB_ZZ();
            break;
        case WM_FINISH_SKB_CC:
            WMFinish_SKB_CC();
            break;
        case WM_FAIL_SKB_CC:
            WMFail_SKB_CC();
            break;
        default:
            break;
        }
    });
}

void TFormSKB::WMFinish_SKB_ZZ()
{
    hideBusy();
    actionMsg->clear();
    // Fills the grid from listSKB_ZZ, the list shared with this tab's worker.
    fillGrid_ZZ(StringGrid_skb_ZZ, *listSKB_ZZ);
    setInputsZZEnabled(true);
}

void TFormSKB::WMFail_SKB_ZZ()
{
    // The grid is not refilled on failure, so it keeps its earlier rows.
    actionMsg->setText(failText);
    hideBusy();
    setInputsZZEnabled(true);
}

void TFormSKB::WMFinish_SKB_CC()
{
    hideBusy();
    actionMsg->clear();
    fillGrid_CC(StringGrid_skb_CC, *listSKB_CC);
    setInputsCCEnabled(true);
}

void TFormSKB::WMFail_SKB_CC()
{
    actionMsg->setText(failText);
    hideBusy();
    setInputsCCEnabled(true);
}

void TFormSKB::showBusy()
{
    AniIndicator1->show();
    actionMsg->setText(busyText);
}

void TFormSKB::hideBusy()
{
    AniIndicator1->hide();
}

void TFormSKB::setInputsZZEnabled(bool enabled)
{
    StartStationSKB_ZZ->setEnabled(enabled);
    ArriveStationSKB_ZZ->setEnabled(enabled);
    btnSKB_search_ZZ->setEnabled(enabled);
}

void TFormSKB::setInputsCCEnabled(bool enabled)
{
    trainSKB_CC->setEnabled(enabled);
    btnSKB_search_CC->setEnabled(enabled);
}

// ---- tabs, inputs and buttons -------------------------------------------------------

void TFormSKB::Button2Click()
{
    // Button1 shows the train tab (LayoutCC) and Button2 the station-pair tab; each click checks
    // its own button and unchecks the other.
    Button1->setChecked(false);
    LayoutCC->hide();
    Button2->setChecked(true);
    LayoutZZ->show();
}

void TFormSKB::Button1Click()
{
    Button1->setChecked(true);
    LayoutCC->show();
    Button2->setChecked(false);
    LayoutZZ->hide();
}

void TFormSKB::StartStationSKB_ZZKeyUp(int key)
{
    // Set before autoComplete, so that a choice made in the list later goes into this box.
    UnitPJ::autoEdit = StartStationSKB_ZZ;
    // Without a station list, completion runs on an empty list.
    autoComplete(stationList ? *stationList : QStringList(), key, StartStationSKB_ZZ->text(),
        StartStationSKB_ZZ, autoBox);
    // Enter in the departure box moves to the arrival box; Enter in the arrival box starts the
    // query.
    if (isEnterKey(key))
        ArriveStationSKB_ZZ->setFocus();
}

void TFormSKB::ArriveStationSKB_ZZKeyUp(int key)
{
    UnitPJ::autoEdit = ArriveStationSKB_ZZ;
    autoComplete(stationList ? *stationList : QStringList(), key, ArriveStationSKB_ZZ->text(),
        ArriveStationSKB_ZZ, autoBox);
    if (isEnterKey(key))
        startSKB_ZZ();
}

void TFormSKB::trainSKB_CCKeyUp(int key)
{
    if (isEnterKey(key))
        startSKB_CC();
}

void TFormSKB::isBackChange()
{
    const QString start = StartStationSKB_ZZ->text();
    StartStationSKB_ZZ->setText(ArriveStationSKB_ZZ->text());
    ArriveStationSKB_ZZ->setText(start);
}

void TFormSKB::btnSKB_search_ZZClick()
{
    // The search button hides an open balloon first; Enter in the arrival box starts the query
    // without hiding it.
    hideTooltip();
    startSKB_ZZ();
}

void TFormSKB::btnSKB_search_CCClick()
{
    startSKB_CC();
}

// ---- the balloon ----------------------------------------------------------------------

// The balloon is a child of the window, not of the box's own panel, so that a box near the
// top of its panel does not cut it off; it stands where it would stand in that panel, and
// hides and shows with the panel.
void TFormSKB::setTooltip(const QString &message, QWidget *control)
{
    m_tooltipKeeper->follow(control);
    // The box's top-left in the window's coordinates, since the balloon is the window's child.
    const QPoint at = control->mapTo(this, QPoint(0, 0));
    const int x = at.x() - tooltipOverlap;
    const int y = at.y() - tooltip->height() + tooltipOverlap;
    tooltip->move(x, y - tooltipBob);
    tooltip_text->setText(message);
    tooltip->show();
    tooltip->raise();
    // Stopping before starting restarts the animation from its beginning when a balloon is shown
    // again while it still runs.
    FloatAnimation1->stop();
    FloatAnimation1->start();
    FloatAnimationTooltip->stop();
    // The bob range is set anew each time, since each box stands at its own height.
    m_rise->setStartValue(y - tooltipBob);
    m_rise->setEndValue(y);
    m_fall->setStartValue(y);
    m_fall->setEndValue(y - tooltipBob);
    FloatAnimationTooltip->start();
    control->setFocus();
}

void TFormSKB::btn_closeClick()
{
    hideTooltip();
    FloatAnimationTooltip->stop();
}

void TFormSKB::hideTooltip()
{
    m_tooltipKeeper->release();
    if (tooltip->isVisible())
        tooltip->hide();
}

// ---- the completion list --------------------------------------------------------------

void TFormSKB::autoBoxChange()
{
    // A row of -1 means nothing is selected; autoEdit is a QPointer, so a box that no longer
    // exists reads as null.
    if (autoBox->currentRow() > -1 && UnitPJ::autoEdit)
        UnitPJ::autoEdit->setText(autoBox->currentItem()->text());
}

void TFormSKB::autoBoxClick()
{
    if (autoBox->currentRow() > -1 && autoBox->count() > 0 && UnitPJ::autoEdit)
        UnitPJ::autoEdit->setText(autoBox->currentItem()->text());
    // A click closes the list even when nothing was copied.
    autoBox->hide();
}

void TFormSKB::autoBoxKeyDown(int key)
{
    // Nothing happens before any station box has taken a key.
    if (UnitPJ::autoEdit)
        autoCompleteKeyDown(key, UnitPJ::autoEdit, autoBox);
}

// Escape in a station box or in the open completion list closes the list alone: the text in
// the box stays, and the window does not take the key as its own Escape.
bool TFormSKB::closeCompletionOnEscape(QObject *watched, const QKeyEvent &key)
{
    const bool completing
        = watched == StartStationSKB_ZZ || watched == ArriveStationSKB_ZZ || watched == autoBox;
    // Returning false lets the key go on to its usual handling.
    if (key.key() != Qt::Key_Escape || !completing || !autoBox->isVisible())
        return false;
    autoBox->hide();
    // Focus goes back to the box only when the Escape came from the list itself.
    if (watched == autoBox && UnitPJ::autoEdit)
        UnitPJ::autoEdit->setFocus();
    return true;
}

bool TFormSKB::eventFilter(QObject *watched, QEvent *event)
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
        if (watched == StartStationSKB_ZZ)
            guarded([&] { StartStationSKB_ZZKeyUp(key->key()); });
        else if (watched == ArriveStationSKB_ZZ)
            guarded([&] { ArriveStationSKB_ZZKeyUp(key->key()); });
        else if (watched == trainSKB_CC)
            guarded([&] { trainSKB_CCKeyUp(key->key()); });
    } else if (type == QEvent::KeyPress && watched == autoBox) {
        auto *key = static_cast<QKeyEvent *>(event);
        guarded([&] { autoBoxKeyDown(key->key()); });
        // When forwardKeyToEdit reports it took the key, the filter stops the event there.
        if (forwardKeyToEdit(*key, UnitPJ::autoEdit))
            return true;
    } else if (watched == Text1) {
        // The window has no system title bar: dragging the title line moves it.
        platform::dragWindowByTitle(*this, *event, m_dragOffset, m_dragging);
    }
    // Every other event goes on to QDialog's own filter.
    return QDialog::eventFilter(watched, event);
}
