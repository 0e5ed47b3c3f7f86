// The remaining-ticket tab: starting a query, the answer's grid with its train-type boxes,
// and the worker's two messages.

#include "app/ui/MainWindow.h"
#include "common/DateTexts.h"
#include "common/ui/GridScrolling.h"
#include "platform/DateEdit.h"
#include "platform/TooltipBalloon.h"
#include "remaining/RemainingTicketQuery.h"
#include "remaining/TrainTypeFilter.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// The official ticketing site, named in the note on the data's freshness.
const QString officialSiteDomain = u"www.12306.cn"_s;

// The note is rebuilt on every call and written to Text1 only after an answer arrives, replacing
// any failure text left there by an earlier query.
QString sourceNote()
{
    return u"'--'代表无此席别，'0'代表票已售完。     官方("_s + officialSiteDomain
        + u")数据每10分钟更新一次，查询结果仅供参考，具体以车站提供信息为准。"_s;
}

const QString failureText = u"连接远程数据源超时，请重新查询！"_s;

// Writes a cell, reusing its item.
void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // A cell that already has an item only gets new text; otherwise a new item is created and
    // handed to the grid, which owns it from then on.
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

void TFormMain::connectTabYP()
{
    connect(btn_yp_start, &QPushButton::clicked, this,
        [this] { guarded([this] { btn_yp_startClick(); }); });
    connect(isBack_YP, &QCheckBox::stateChanged, this,
        [this] { guarded([this] { isBack_YPChange(); }); });
    connect(CheckBox_yp_all, &QCheckBox::clicked, this,
        [this](bool checked) { guarded([&] { CheckBox_yp_allClick(checked); }); });
    const std::pair<QCheckBox *, QString> typeBoxes[] = {
        { CheckBox_yp_cj, u"C"_s },
        { CheckBox_yp_gt, u"G"_s },
        { CheckBox_yp_dc, u"D"_s },
        { CheckBox_yp_zd, u"Z"_s },
        { CheckBox_yp_tk, u"T"_s },
        { CheckBox_yp_ks, u"K"_s },
        { CheckBox_yp_pk, u"P"_s },
        { CheckBox_yp_lk, u"L"_s },
    };
    // Each box is captured with its own letter, so a click changes only that letter's train type
    // in m_trainTypes.
    for (const auto &[box, letter] : typeBoxes) {
        connect(box, &QCheckBox::clicked, this, [this, box = box, letter = letter] {
            guarded([&] { trainTypeBoxClick(letter, box); });
        });
    }
}

void TFormMain::btn_yp_startClick()
{
    startYP();
}

void TFormMain::startYP()
{
    // Any balloon left from an earlier attempt goes first, so only a problem found by this check
    // is shown.
    tooltip->hideBalloon();
    tooltip->stopAnimation();
    const QString start = Text_yp_StartStation->text();
    const QString arrive = Text_yp_ArriveStation->text();
    const QString date = Text_yp_StartTime->text();
    const QDate today = m_setup.services.clock->now().date();
    if (const auto problem = checkRemainingTicketInputs(start, arrive, date, today)) {
        // A problem with any input other than the two stations is pointed at the date box; nothing
        // is disabled and no query starts.
        QWidget *box = problem->input == RemainingTicketInput::StartStation ? Text_yp_StartStation
            : problem->input == RemainingTicketInput::ArriveStation         ? Text_yp_ArriveStation
                                                                            : Text_yp_StartTime;
        setTooltip(problem->message, box);
        return;
    }
    // The date text is read and written again in dateFormat, so the address gets that form
    // whatever form the box holds.
    const QString url
        = remainingTicketsUrl(start, arrive, readDate(date).toString(dateFormat), today);

    // The grid goes on showing the previous answer until the new one has arrived.
    m_answerYP.reset();
    // The start button is disabled too, so a second query cannot start until WMFinish_YP or
    // WMFail_YP calls stop_YP.
    for (QWidget *input : std::initializer_list<QWidget *> { Text_yp_StartStation,
             Text_yp_ArriveStation, Text_yp_StartTime, isBack_YP, btn_yp_start })
        input->setEnabled(false);
    AniIndicatorYP->setEnabled(true);
    AniIndicatorYP->show();

    startRemainingTicketQuery(url, handle(), fetchContext(), m_setup.fetchLimits);
}

void TFormMain::stop_YP()
{
    for (QWidget *input : std::initializer_list<QWidget *> { Text_yp_StartStation,
             Text_yp_ArriveStation, Text_yp_StartTime, isBack_YP, btn_yp_start })
        input->setEnabled(true);
    AniIndicatorYP->setEnabled(false);
    AniIndicatorYP->hide();
}

void TFormMain::showInfo_YP(QTableWidget *Grid)
{
    clearGrid(Grid);
    std::vector<const RemainingTicket *> rows;
    if (m_answerYP)
        rows = m_trainTypes->shownTrains(*m_answerYP);

    Grid->setUpdatesEnabled(false);
    // The grid keeps at least minimumGridRows rows: with 3 shown trains it has the larger of 3 and
    // that minimum, and the rows past the trains stay blank after clearGrid.
    Grid->setRowCount(std::max(int(rows.size()), minimumGridRows));
    for (int i = 0; i < int(rows.size()); ++i) {
        const RemainingTicket &r = *rows[size_t(i)];
        // The order of these 14 texts sets the column order; the train code gets a leading space.
        const QString cells[] = { u" "_s + r.train, r.startStation, r.arriveStation, r.startTime,
            r.arriveTime, r.hardSeats, r.softSeats, r.hardSleepers, r.softSleepers,
            r.deluxeSleepers, r.withoutSeat, r.firstAndLastStation, r.travelTime, r.trainType };
        for (int column = 0; column < int(std::size(cells)); ++column)
            setCell(Grid, i, column, cells[column]);
    }
    // Repaints are held off during the cell writes and allowed again before the scroll.
    Grid->setUpdatesEnabled(true);
    Grid->scrollToTop();
}

// Connected to the box's click, so the box already shows its new state.
void TFormMain::trainTypeBoxClick(const QString &letter, QCheckBox *box)
{
    clearGrid(StringGrid_yp_info);
    // The box's state after the click decides whether the letter's trains are shown.
    m_trainTypes->setTypeShown(letter, box->isChecked());
    showInfo_YP(StringGrid_yp_info);
}

void TFormMain::CheckBox_yp_allClick(bool checked)
{
    clearGrid(StringGrid_yp_info);
    for (QCheckBox *box : { CheckBox_yp_cj, CheckBox_yp_gt, CheckBox_yp_dc, CheckBox_yp_zd,
             CheckBox_yp_tk, CheckBox_yp_ks, CheckBox_yp_pk, CheckBox_yp_lk })
        box->setChecked(checked);
    m_trainTypes->setAllShown(checked);
    // Unticked, every type is hidden, so the cleared grid stays empty and is not redrawn.
    if (checked)
        showInfo_YP(StringGrid_yp_info);
}

void TFormMain::isBack_YPChange()
{
    const QString start = Text_yp_StartStation->text();
    Text_yp_StartStation->setText(Text_yp_ArriveStation->text());
    Text_yp_ArriveStation->setText(start);
}

void TFormMain::WMFinish_YP(SharedRemainingTicketAnswer answer)
{
    // The answer is kept so that later type-box clicks redraw it without a new query.
    m_answerYP = std::move(answer);
    showInfo_YP(StringGrid_yp_info);
    stop_YP();
    Text1->setText(sourceNote());
}

void TFormMain::WMFail_YP()
{
    // A failure leaves the earlier rows on screen even though the answer was dropped at the start;
    // the next type-box click clears them.
    Text1->setText(failureText);
    stop_YP();
}
