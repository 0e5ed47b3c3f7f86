#pragma once

// The main window: start-up, the two search tabs, the history file and the shell around them.

#include "common/DataFiles.h"
#include "common/PageFetch.h"
#include "common/SharedState.h"
#include "platform/Cancel.h"
#include "platform/Messages.h"
#include "platform/Services.h"
#include "remaining/RemainingTicket.h"
#include "update/UpdateOffer.h"

#include <QIcon>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QMouseEvent;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;
class QTemporaryDir;
class QTimer;
class QToolButton;

namespace platform {
class DataProtection;
class DateEdit;
class IniFile;
class TooltipBalloon;
} // namespace platform

class ListingGridModel;
class TrainTypeFilter;
class TFormMain;
struct HistoryInputs;

// The main window, set by the program entry; the target of the workers' messages.
extern TFormMain *FormMain;
// Guards changes of threadFlags; lives as long as the program.
extern std::recursive_mutex threadFlagsLock;

namespace UnitMain {
// The station box in which a key was released last: the completion list's target.
inline QPointer<QLineEdit> autoEdit;
} // namespace UnitMain

// What the main window needs from outside: the platform services and the work of the
// first tick that later parts of the program supply.
struct MainWindowSetup
{
    platform::Services services;
    // Starts the update check, which answers this window with MsgUpdateAnswer / MsgUpdateUnreadable.
    std::function<void(platform::WindowHandle)> startUpdateCheck;
    // Writes the data files into the data folder and fills the station list.
    std::function<void(const QString &dir, QStringList &stations)> unpackDataFiles;
    // Opens the update window over the main window (modal) with the offer of the update check.
    std::function<void(QWidget *owner, const UpdateOffer &offer)> showUpdateWindow;
    // Where the proxy password's protection key lives (empty: the user's config folder).
    QString protectionKeyFolder;
    // Who must own the data folder (empty: the user running the program); tests set another
    // owner to have the folder refused.
    std::optional<uid_t> dataFolderOwner;
    // The limits of the page fetches this window's workers make (tests shorten them).
    FetchLimits fetchLimits = htmlFetchLimits;
    // The limits of the fetches on a direct connection (the railway-ticket site's listings).
    FetchLimits directFetchLimits = rawFetchLimits;
    // The listing collection's loop: the time between two rounds of fetches after the first.
    std::chrono::milliseconds listingLoopInterval { 5000 };
};

class TFormMain final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMain(MainWindowSetup setup, QWidget *parent = nullptr);
    ~TFormMain() override;

    // The remaining-ticket grid never shows fewer rows than this.
    static constexpr int minimumGridRows = 50;

    platform::WindowHandle handle() const { return m_port->handle(); }
    bool isStarted() const { return m_timerYanShiTag != 0; }

    void initHistory();

    // Shows the balloon with `Msg` above `Control`, after giving `Control` the focus.
    void setTooltip(const QString &Msg, QWidget *Control);

    // The remaining-ticket query: checks the inputs and starts it; back to idle.
    void startYP();
    void stop_YP();
    // Fills the grid with the rows of the last answer that pass the train-type filter.
    void showInfo_YP(QTableWidget *Grid);

    // The transfer-listing collection: start (or stop), and back to idle.
    void startSP();
    void stop_SP();
    // Whether a collection runs (the start button's tag is 1).
    bool isCollectingSP() const;
    // Marks a source as having a fetch in flight, and clears the mark.
    void threadFlagAdd(const QString &Name);
    void threadFlagDel(const QString &Name);
    // Shows the collected listings that pass the filters, newest first, then alerts.
    void updateInfo_SP();
    void newTicketAlert_SP();
    // Opens the page of the listing in the grid's selected row and marks it viewed.
    void openURL();

signals:
    // The window has closed: the program ends.
    void closed();

public:
    // Controls, named as the program's parts refer to them.
    QLabel *Text_Title = nullptr;
    QToolButton *btnYP = nullptr;
    QToolButton *btnSP = nullptr;
    QToolButton *btnPJ = nullptr;
    QToolButton *btnTEL = nullptr;
    QToolButton *btnWeather = nullptr;
    QToolButton *btnSET = nullptr;
    QToolButton *btnAbout = nullptr;
    QToolButton *btnBack = nullptr;
    QToolButton *btnClose = nullptr;
    platform::TooltipBalloon *tooltip = nullptr;
    QWidget *LayoutYP = nullptr;
    QWidget *LayoutSP = nullptr;
    QLineEdit *Text_yp_StartStation = nullptr;
    QLineEdit *Text_yp_ArriveStation = nullptr;
    platform::DateEdit *Text_yp_StartTime = nullptr;
    QCheckBox *isBack_YP = nullptr;
    QPushButton *btn_yp_start = nullptr;
    QCheckBox *CheckBox_yp_all = nullptr;
    QCheckBox *CheckBox_yp_cj = nullptr;
    QCheckBox *CheckBox_yp_gt = nullptr;
    QCheckBox *CheckBox_yp_dc = nullptr;
    QCheckBox *CheckBox_yp_zd = nullptr;
    QCheckBox *CheckBox_yp_tk = nullptr;
    QCheckBox *CheckBox_yp_ks = nullptr;
    QCheckBox *CheckBox_yp_pk = nullptr;
    QCheckBox *CheckBox_yp_lk = nullptr;
    QTableWidget *StringGrid_yp_info = nullptr;
    QProgressBar *AniIndicatorYP = nullptr;
    QLabel *Text1 = nullptr;
    QLineEdit *Text_sp_StartStation = nullptr;
    QLineEdit *Text_sp_ArriveStation = nullptr;
    QLineEdit *text_train_sp = nullptr;
    platform::DateEdit *Text_sp_StartTime = nullptr;
    QComboBox *date_range = nullptr;
    QCheckBox *isAutoSP = nullptr;
    QCheckBox *isAlert = nullptr;
    QCheckBox *isBack_SP = nullptr;
    QPushButton *btn_sp_start = nullptr;
    // The start button's glyphs: idle, collecting.
    std::array<QIcon, 2> vxImageList1;
    QCheckBox *CheckBox_sp_all = nullptr;
    QCheckBox *CheckBox_sp_rw = nullptr;
    QCheckBox *CheckBox_sp_yw = nullptr;
    QCheckBox *CheckBox_sp_rz = nullptr;
    QCheckBox *CheckBox_sp_yz = nullptr;
    QCheckBox *CheckBox_sp_zp = nullptr;
    QTableView *StringGrid_SP_info = nullptr;
    QTimer *Timer_SP_Loop = nullptr;
    // The listing grid's menu.
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QAction *N3 = nullptr;
    QAction *N4 = nullptr;
    QAction *N5 = nullptr;
    QListWidget *autoBox = nullptr;
    QTimer *TimerYanShi = nullptr;
    // The notification-area icon's menu.
    QMenu *PopupMenu2 = nullptr;
    QAction *N6 = nullptr;
    QAction *N7 = nullptr;
    QAction *N8 = nullptr;
    QAction *N9 = nullptr;
    QAction *N10 = nullptr;
    QAction *N11 = nullptr;
    QAction *N12 = nullptr;
    QAction *N13 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The context of a fetch this window starts: the services' fetcher and a token that the
    // window cancels when it goes.
    FetchContext fetchContext();
    void FormCreate();
    void openDataFolder();
    void reportRefusedDataFolder();
    void showHistoryInputs(const HistoryInputs &in);
    bool FormClose();
    void FormDestroy();
    void TimerYanShiTimer();
    void WMUpdateInfo(const platform::WindowMessage &message);
    void WMUpdateError(const platform::WindowMessage &message);
    void onMessage(const platform::WindowMessage &message);

    // The shell: tool bar, balloon, notification-area menu, doors to the other windows.
    void btnYPClick();
    void btnSPClick();
    void btnPJClick();
    void btnTELClick();
    void btnWeatherClick();
    void btnSETClick();
    void btnAboutClick();
    void btnBackClick();
    void btnCloseClick();
    void btn_tooltipCloseClick();
    void inputKillFocus();
    void N6Click();
    void N8Click();
    void N10Click();
    void N11Click();
    void N13Click();
    void Root1Paint();
    void openSecondaryWindow(const std::function<void()> &show);

    // The remaining-ticket tab.
    void btn_yp_startClick();
    void isBack_YPChange();
    void CheckBox_yp_allClick(bool checked);
    void trainTypeBoxClick(const QString &letter, QCheckBox *box);
    void WMFinish_YP(SharedRemainingTicketAnswer answer);
    void WMFail_YP();

    // The transfer-listing tab.
    void connectTabSP();
    void btn_sp_startClick();
    void Timer_SP_LoopTimer();
    void startSource58(
        const QString &start, const QString &arrive, const QString &train, const QString &date);
    void startSourceHuochepiao(
        const QString &start, const QString &arrive, const QString &train, const QString &date);
    void WMFinish_SP58();
    void WMFail_SP58();
    void WMFinish_SPhuochepiao();
    void WMFail_SPhuochepiao();
    void StringGrid_SP_infoDblClick();
    // The listing in the grid's selected row; null when no listing is selected.
    const TInfo_SP *selectedListingSP() const;
    void refillGridSP();
    void N1Click();
    void N2Click();
    void N4Click();
    void N5Click();
    void CheckBox_sp_allClick(bool checked);
    void seatTypeBoxClick(const QString &code, QCheckBox *box);
    void isBack_SPChange();

    void buildLayout();
    void buildShell();
    QWidget *buildToolBar();
    void buildTrayMenu();
    QWidget *buildTabYP();
    QHBoxLayout *buildQueryRowYP(QWidget *tab);
    QHBoxLayout *buildFilterRowYP(QWidget *tab);
    QWidget *buildGridYP(QWidget *tab);
    void connectTabYP();
    QWidget *buildTabSP();
    QHBoxLayout *buildQueryRowSP(QWidget *tab);
    QHBoxLayout *buildFilterRowSP(QWidget *tab);
    QWidget *buildGridSP(QWidget *tab);
    void buildGridMenuSP();
    QLineEdit *newStationBox(QWidget *parent, const QString &objectName);
    bool isBalloonInput(const QObject *watched) const;

    void stationKeyUp(QLineEdit *box, int key);
    void autoBoxChange();
    void autoBoxClick();
    void autoBoxKeyDown(int key);
    void dragWindow(QMouseEvent *event, QEvent::Type type);

    // Runs a handler; an error it raises goes to the program's error box.
    bool guarded(const std::function<void()> &handler);

    MainWindowSetup m_setup;
    platform::MessagePort *m_port = nullptr;
    std::unique_ptr<platform::DataProtection> m_protection;
    std::unique_ptr<platform::IniFile> historyIni;
    // Why the data folder is not used in this run (empty: it is), and the folder of this run
    // alone that then holds the data files instead.
    QString m_dataFolderRefusal;
    std::unique_ptr<QTemporaryDir> m_oneRunFolder;
    // Every fetch this window starts carries a token of this group.
    platform::CancelGroup m_cancel;
    int m_timerYanShiTag = 0;
    // The last remaining-ticket answer (none while a query runs) and the train types shown.
    SharedRemainingTicketAnswer m_answerYP;
    std::unique_ptr<TrainTypeFilter> m_trainTypes;
    // The listing grid's rows.
    ListingGridModel *m_gridModelSP = nullptr;
    // The listings of a refresh are gathered here; the grid's model hands back the storage
    // of those it showed before, so that a refresh of thousands of listings reuses it.
    std::vector<TInfo_SP> m_shownSP;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
