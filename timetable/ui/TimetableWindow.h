#pragma once

// The timetable and fare window: trains between two stations, or the stops of one train,
// each on a tab of its own, fetched by a worker per query.

#include "common/PageFetch.h"
#include "common/ui/RecordTableModel.h"
#include "platform/Cancel.h"
#include "platform/ErrorGuard.h"
#include "platform/Services.h"
#include "timetable/StationPairTimetable.h"
#include "timetable/TrainStopsTimetable.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAbstractAnimation;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QTableView;
class QToolButton;
class QVariantAnimation;

namespace platform {
class BalloonKeeper;
} // namespace platform

// Shows the timetable window modally over its owner and frees it when it closes; `stations`
// feed the completion of the station boxes. With a train number, the query by train number
// is set up and started before the window shows.
void showTimetableWindow(QWidget *owner, const platform::Services &services,
    std::shared_ptr<const QStringList> stations, const QString &train = {});

class TimetableWindow final : public QDialog
{
    Q_OBJECT
public:
    TimetableWindow(const platform::Services &services,
        std::shared_ptr<const QStringList> stations, QWidget *owner);
    ~TimetableWindow() override;

    // Shows the train tab with `train` in its box and starts its query.
    void searchTrain(const QString &train);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QWidget *buildTitleBar();
    QWidget *buildTabBar();
    QWidget *buildStationPairTab();
    QWidget *buildTrainTab();
    void buildBalloon();

    void startStationPairSearch();
    void startTrainSearch();
    void stationPairQueryEnded(const StationPairResult &result);
    void trainStopsQueryEnded(const TrainStopsResult &result);
    void showStationPairAnswer(std::shared_ptr<const StationPairTrains> trains);
    void showTrainStopsAnswer(std::shared_ptr<const TrainStops> stops);
    void showFailure(const QString &reason);
    void showBusy();
    void hideBusy();
    void setStationPairInputsEnabled(bool enabled);
    void setTrainInputsEnabled(bool enabled);
    // Hands the result of `query` to `handler`, unless the query has been cancelled by then.
    template <typename T, typename Handler>
    void whenAnswered(const FetchContext &context, QFuture<T> query, Handler handler);
    FetchContext fetchContext();

    void showStationPairTab();
    void showTrainTab();
    void onStationKeyReleased(QLineEdit *box, int key);
    // Shows the balloon with `message` above `control` and gives `control` the focus.
    void showBalloon(const QString &message, QWidget *control);
    // Hides the balloon, and keeps it hidden when its box's tab shows again.
    void hideBalloon();
    void closeBalloon();
    void onCompletionRowChanged();
    void onCompletionClicked();
    bool closeCompletionOnEscape(QObject *watched, const QKeyEvent &key);

    platform::Services m_services;
    // Runs the handlers of the window's controls and messages: an error goes to the error box.
    platform::HandlerGuard m_guard;
    std::shared_ptr<const QStringList> m_stations;
    // Every fetch this window starts carries one of its tokens; closing cancels them all.
    platform::CancelGroup m_cancel;

    QLabel *m_title = nullptr;
    QToolButton *m_closeButton = nullptr;
    QPushButton *m_stationPairTabButton = nullptr;
    QPushButton *m_trainTabButton = nullptr;
    QProgressBar *m_busyIndicator = nullptr;
    QLabel *m_statusText = nullptr;
    QWidget *m_stationPairTab = nullptr;
    QLineEdit *m_departureStation = nullptr;
    QLineEdit *m_arrivalStation = nullptr;
    QCheckBox *m_returnTrip = nullptr;
    QPushButton *m_stationPairSearch = nullptr;
    QTableView *m_stationPairGrid = nullptr;
    QWidget *m_trainTab = nullptr;
    QLineEdit *m_trainNumber = nullptr;
    QPushButton *m_trainSearch = nullptr;
    QTableView *m_trainStopsGrid = nullptr;
    QListWidget *m_completionList = nullptr;
    // The station box in which a key was released last: the completion list's target.
    QPointer<QLineEdit> m_completionTarget;

    // Each grid shows blank rows until its first answer, then at least 50 rows.
    RecordTableModel<StationPairTrain> *m_stationPairRows = nullptr;
    RecordTableModel<TrainStop> *m_trainStopRows = nullptr;

    QWidget *m_balloon = nullptr;
    QLabel *m_balloonText = nullptr;
    QToolButton *m_balloonClose = nullptr;
    QPropertyAnimation *m_balloonFadeIn = nullptr;
    QAbstractAnimation *m_balloonBob = nullptr;
    QVariantAnimation *m_rise = nullptr;
    QVariantAnimation *m_fall = nullptr;
    platform::BalloonKeeper *m_balloonKeeper = nullptr;

    QPoint m_dragOffset;
    bool m_dragging = false;
};
