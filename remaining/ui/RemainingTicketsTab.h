#pragma once

// The remaining-ticket tab: the query's inputs, the train-type boxes, the answer's grid and
// the note under it.

#include "common/PageFetch.h"
#include "common/ui/SearchTab.h"
#include "platform/Cancel.h"
#include "platform/Services.h"
#include "remaining/RemainingTicket.h"
#include "remaining/RemainingTicketQuery.h"
#include "remaining/ui/RemainingTicketGrid.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class StationCompleter;
class TrainTypeFilter;

namespace platform {
class DateEdit;
} // namespace platform

// What the tab needs from the main window.
struct RemainingTicketsTabSetup : SearchTabSetup
{
    // Every query carries a token of this group; it lives as long as the tab.
    platform::CancelGroup *cancel = nullptr;
    FetchLimits fetchLimits = htmlFetchLimits;
};

// The three inputs, as the history file keeps them.
struct RemainingTicketInputs
{
    QString startStation;
    QString arriveStation;
    QString startDate;
};

class RemainingTicketsTab final : public QWidget
{
    Q_OBJECT
public:
    RemainingTicketsTab(RemainingTicketsTabSetup setup, QWidget *parent);
    ~RemainingTicketsTab() override;

    // The remaining-ticket grid never shows fewer rows than this.
    static constexpr int minimumGridRows = 50;

    RemainingTicketInputs inputs() const;
    void showInputs(const RemainingTicketInputs &inputs);
    // Hides the station boxes' completion list, as the main window leaves this tab.
    void hideCompletionList();

    // Checks the inputs and starts a query; a failed check shows the balloon instead.
    void startQuery();

private:
    QHBoxLayout *buildQueryRow();
    QHBoxLayout *buildFilterRow();
    QWidget *buildGrid();
    void connectControls();
    void guarded(const std::function<void()> &handler);

    void setQuerying(bool querying);
    void showAnswer();
    void fillGrid(SharedRemainingTicketAnswer answer, std::vector<const RemainingTicket *> rows,
        int minimumRows);
    void queryEnded(const RemainingTicketResult &result);
    void answerArrived(SharedRemainingTicketAnswer answer);
    void queryFailed(const QString &reason);
    void trainTypeClicked(const QString &letter, bool shown);
    void allTrainTypesClicked(bool shown);

    RemainingTicketsTabSetup m_setup;
    StationCompleter *m_completer = nullptr;
    QLineEdit *m_startStation = nullptr;
    QLineEdit *m_arriveStation = nullptr;
    platform::DateEdit *m_startDate = nullptr;
    InputBalloon m_inputBalloon;
    QCheckBox *m_returnTrip = nullptr;
    QPushButton *m_queryButton = nullptr;
    QProgressBar *m_busy = nullptr;
    QCheckBox *m_allTrainTypes = nullptr;
    std::vector<std::pair<QCheckBox *, QString>> m_trainTypeBoxes;
    RemainingTicketGridModel *m_gridRows = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_note = nullptr;
    // The last answer (none while a query runs) and the train types shown.
    SharedRemainingTicketAnswer m_answer;
    std::unique_ptr<TrainTypeFilter> m_trainTypes;
};
