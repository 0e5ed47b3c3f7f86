// The transfer-listing tab: starting and stopping a collection, the loop that starts the
// fetches of the two listing sources, their result messages, the listing grid with its
// seat-class boxes and menu, and the alert on new listings.

#include "app/ui/MainWindow.h"
#include "app/ui/WindowDoors.h"
#include "common/Filters.h"
#include "common/SharedState.h"
#include "common/SoundPlayback.h"
#include "common/WindowMessages.h"
#include "common/ui/FilterBoxes.h"
#include "common/ui/GridScrolling.h"
#include "listings/ClassifiedsListingSource.h"
#include "listings/ListingStore.h"
#include "listings/ListingView.h"
#include "listings/RailwayListingSource.h"
#include "listings/ui/ListingGridModel.h"
#include "platform/DateEdit.h"
#include "platform/TooltipBalloon.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The names of the two sources among the in-flight flags.
const QString source58 = u"58"_s;
const QString sourceHuochepiao = u"huochepiao"_s;

// The first round of fetches follows the start at once; later ones come at the loop interval.
constexpr int firstTickInterval = 3;

// The start button's tag: 0 while idle, 1 while collecting.
constexpr char tagProperty[] = "Tag";

const QString alertTitle = u"Ambrolin提示"_s;
const QString alertText = u"搜集到新的火车票转让信息，请及时查看！！"_s;
const QString failureText = u"搜索失败！"_s;
const QString alertSoundFile = u"notify.mp3"_s;

} // namespace

void TFormMain::connectTabSP()
{
    connect(btn_sp_start, &QPushButton::clicked, this,
        [this] { guarded([this] { btn_sp_startClick(); }); });
    connect(Timer_SP_Loop, &QTimer::timeout, this,
        [this] { guarded([this] { Timer_SP_LoopTimer(); }); });
    connect(isBack_SP, &QCheckBox::stateChanged, this,
        [this] { guarded([this] { isBack_SPChange(); }); });
    connect(CheckBox_sp_all, &QCheckBox::clicked, this,
        [this](bool checked) { guarded([&] { CheckBox_sp_allClick(checked); }); });
    const std::pair<QCheckBox *, QString> seatBoxes[] = {
        { CheckBox_sp_rw, u"RW|"_s },
        { CheckBox_sp_yw, u"YW|"_s },
        { CheckBox_sp_rz, u"RZ|"_s },
        { CheckBox_sp_yz, u"YZ|"_s },
        { CheckBox_sp_zp, u"ZP|"_s },
    };
    for (const auto &[box, code] : seatBoxes) {
        connect(box, &QCheckBox::clicked, this,
            [this, box = box, code = code] { guarded([&] { seatTypeBoxClick(code, box); }); });
    }
    connect(StringGrid_SP_info, &QAbstractItemView::doubleClicked, this,
        [this] { guarded([this] { StringGrid_SP_infoDblClick(); }); });
    connect(
        StringGrid_SP_info, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
            PopupMenu1->popup(StringGrid_SP_info->viewport()->mapToGlobal(at));
        });
    const std::pair<QAction *, void (TFormMain::*)()> items[] = {
        { N1, &TFormMain::N1Click },
        { N2, &TFormMain::N2Click },
        { N4, &TFormMain::N4Click },
        { N5, &TFormMain::N5Click },
    };
    for (const auto &[item, handler] : items) {
        connect(item, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    }
}

// ---- start and stop -----------------------------------------------------------------

bool TFormMain::isCollectingSP() const
{
    return btn_sp_start->property(tagProperty).toInt() != 0;
}

// Every click begins afresh: the listings collected so far and their addresses go, and
// their rows with them.
void TFormMain::btn_sp_startClick()
{
    tooltip->hideBalloon();
    listSP->discardAll();
    m_gridModelSP->clear();
    startSP();
}

void TFormMain::startSP()
{
    // A stop is never refused, not even when the date has passed since the start.
    if (isCollectingSP()) {
        Timer_SP_Loop->setInterval(firstTickInterval);
        stop_SP();
        return;
    }
    const QDate today = m_setup.services.clock->now().date();
    if (const auto problem
        = checkSPInputs(Text_sp_StartStation->text(), Text_sp_ArriveStation->text(),
            text_train_sp->text(), Text_sp_StartTime->text(), today)) {
        QWidget *box = problem->box == SPInput::StartStation ? Text_sp_StartStation
            : problem->box == SPInput::ArriveStation         ? Text_sp_ArriveStation
                                                             : Text_sp_StartTime;
        setTooltip(problem->message, box);
        return;
    }
    Timer_SP_Loop->setInterval(firstTickInterval);
    btn_sp_start->setProperty(tagProperty, 1);
    Timer_SP_Loop->start();
    btn_sp_start->setText(u"实时搜集..."_s);
    if (isAutoSP->isChecked())
        btn_sp_start->setIcon(vxImageList1[1]);
    N6->setEnabled(true);
    for (QWidget *input : std::initializer_list<QWidget *> { Text_sp_StartStation,
             Text_sp_ArriveStation, text_train_sp, isBack_SP, Text_sp_StartTime })
        input->setEnabled(false);
}

// Fetches in flight go on: their listings still arrive and are shown.
void TFormMain::stop_SP()
{
    btn_sp_start->setProperty(tagProperty, 0);
    Timer_SP_Loop->stop();
    btn_sp_start->setText(u"开始搜索"_s);
    btn_sp_start->setIcon(vxImageList1[0]);
    N6->setEnabled(false);
    for (QWidget *input : std::initializer_list<QWidget *> { Text_sp_StartStation,
             Text_sp_ArriveStation, text_train_sp, isBack_SP, Text_sp_StartTime })
        input->setEnabled(true);
}

// ---- the loop and the two sources ---------------------------------------------------

// One round: a fetch for each source that has none in flight. Without real-time collection
// this round is the last.
void TFormMain::Timer_SP_LoopTimer()
{
    if (!isAutoSP->isChecked())
        stop_SP();
    Timer_SP_Loop->setInterval(int(m_setup.listingLoopInterval.count()));
    const QString start = Text_sp_StartStation->text();
    const QString arrive = Text_sp_ArriveStation->text();
    const QString train = text_train_sp->text();
    const QString date = Text_sp_StartTime->text();
    if (!threadFlags->contains(source58))
        startSource58(start, arrive, train, date);
    if (!threadFlags->contains(sourceHuochepiao))
        startSourceHuochepiao(start, arrive, train, date);
}

void TFormMain::threadFlagAdd(const QString &Name)
{
    const std::lock_guard guard(threadFlagsLock);
    if (!threadFlags->contains(Name))
        threadFlags->append(Name);
}

void TFormMain::threadFlagDel(const QString &Name)
{
    const std::lock_guard guard(threadFlagsLock);
    threadFlags->removeAll(Name);
}

// A worker that cannot be started ends as a failed fetch does: its failure message clears
// the source's flag, so the source is never left blocked.
void TFormMain::startSource58(
    const QString &start, const QString &arrive, const QString &train, const QString &date)
{
    threadFlagAdd(source58);
    try {
        ThreadSP_58(getSPUrl_58(start, arrive, train, date), handle(), listSP,
            m_setup.services.clock, fetchContext(), m_setup.fetchLimits);
    } catch (...) {
        platform::postMessage(handle(), MsgClassifiedsFailed);
    }
}

void TFormMain::startSourceHuochepiao(
    const QString &start, const QString &arrive, const QString &train, const QString &date)
{
    threadFlagAdd(sourceHuochepiao);
    try {
        ThreadSP_huochepiao(getSPUrl_huochepiao(start, arrive, train, date), handle(), listSP,
            m_setup.services.clock, fetchContext(), m_setup.directFetchLimits);
    } catch (...) {
        platform::postMessage(handle(), MsgRailwayListingsFailed);
    }
}

void TFormMain::WMFinish_SP58()
{
    threadFlagDel(source58);
    updateInfo_SP();
}

void TFormMain::WMFinish_SPhuochepiao()
{
    threadFlagDel(sourceHuochepiao);
    updateInfo_SP();
}

// While collecting in real time a failure passes without a word; the next round retries.
void TFormMain::WMFail_SP58()
{
    threadFlagDel(source58);
    if (!isAutoSP->isChecked())
        m_setup.services.messageBoxes->information(this, failureText);
}

void TFormMain::WMFail_SPhuochepiao()
{
    threadFlagDel(sourceHuochepiao);
    if (!isAutoSP->isChecked())
        m_setup.services.messageBoxes->information(this, failureText);
}

// ---- the grid -------------------------------------------------------------------------

// The grid shows a copy of the store taken under its lock, and nothing else: rows below
// the kept listings are blank. A listing shown for the first time raises the alert.
void TFormMain::updateInfo_SP()
{
    const ListingFilter filter { Text_sp_StartTime->text(), date_range->currentText(),
        seatTypeFilter };
    bool anyNew = false;
    listSP->takeForDisplay(ListingFilterTest(filter), anyNew, m_shownSP);
    if (anyNew)
        newTicketFlag = 1;
    m_gridModelSP->showListings(m_shownSP, m_setup.services.clock->now());
    scrollGridUpOneRow(StringGrid_SP_info);
    newTicketAlert_SP();
}

// After a grid action the refresh rewrites every row; the grid moves up one row more, as
// when it is emptied first.
void TFormMain::refillGridSP()
{
    scrollGridUpOneRow(StringGrid_SP_info);
    updateInfo_SP();
}

// While alerts are off the flag stays set, so ticking the box again gives the alert at the
// next refresh.
void TFormMain::newTicketAlert_SP()
{
    if (newTicketFlag == 0 || !isAlert->isChecked())
        return;
    playSound(*m_setup.services.sound, tempPath + alertSoundFile);
    m_setup.services.trayIcon->showMessage(alertTitle, alertText);
    newTicketFlag = 0;
}

// The selection belongs to a listing, not to a row: it follows the listing through every
// refresh and goes when the listing is no longer shown.
const TInfo_SP *TFormMain::selectedListingSP() const
{
    const QModelIndexList selected = StringGrid_SP_info->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_gridModelSP->listingAt(selected.front().row());
}

// The row leads to its listing by the listing's id, never by its place in the grid.
void TFormMain::openURL()
{
    const TInfo_SP *listing = selectedListingSP();
    if (!listing)
        return;
    const std::optional<QString> url = listSP->markViewed(listing->id);
    if (url && isListingWebAddress(*url))
        m_setup.services.shell->openUrl(*url);
    refillGridSP();
}

void TFormMain::StringGrid_SP_infoDblClick()
{
    openURL();
}

void TFormMain::N1Click()
{
    openURL();
}

void TFormMain::N2Click()
{
    const TInfo_SP *listing = selectedListingSP();
    // A copy: the grid goes on refreshing while the timetable window is open.
    const QString train = listing ? listing->train : QString();
    if (train.isEmpty())
        return;
    showTimetableWindow(this, m_setup.services, train);
}

// The removed listings' addresses stay recorded: they are not collected again.
void TFormMain::N4Click()
{
    listSP->removeViewed();
    refillGridSP();
}

void TFormMain::N5Click()
{
    listSP->removeAll();
    refillGridSP();
}

// ---- seat classes and the return trip -------------------------------------------------

// Connected to the box's click, so the box already shows its new state. The grid then
// shows its first rows, whatever it showed before.
void TFormMain::seatTypeBoxClick(const QString &code, QCheckBox *box)
{
    updateSeatTypeFilter(code, box);
    updateInfo_SP();
    StringGrid_SP_info->scrollToTop();
}

// Unticked, no class is shown and the grid stays empty until a class box is ticked.
void TFormMain::CheckBox_sp_allClick(bool checked)
{
    for (QCheckBox *box :
        { CheckBox_sp_rw, CheckBox_sp_yw, CheckBox_sp_rz, CheckBox_sp_yz, CheckBox_sp_zp })
        box->setChecked(checked);
    if (checked) {
        seatTypeFilter = initialSeatTypeFilter;
        updateInfo_SP();
    } else {
        seatTypeFilter.clear();
        m_gridModelSP->clear();
    }
    StringGrid_SP_info->scrollToTop();
}

void TFormMain::isBack_SPChange()
{
    const QString start = Text_sp_StartStation->text();
    Text_sp_StartStation->setText(Text_sp_ArriveStation->text());
    Text_sp_ArriveStation->setText(start);
}
