#pragma once

// The main window: start-up, the two search tabs, the history file and the shell around them.

#include "platform/Messages.h"
#include "platform/Services.h"

#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <mutex>

class QComboBox;
class QMouseEvent;
class QLabel;
class QListWidget;
class QTimer;
class QToolButton;

namespace platform {
class DataProtection;
class DateEdit;
class IniFile;
} // namespace platform

class TFormMain;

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
    // Starts the update check, which answers this window with WM_UPDATE_INFO / WM_UPDATE_ERROR.
    std::function<void(platform::WindowHandle)> startUpdateCheck;
    // Writes the data files into the data folder and fills the station list.
    std::function<void(const QString &dir, QStringList &stations)> initAutoCompleteData;
    // Opens the update window over the main window (modal).
    std::function<void(QWidget *owner)> showUpdateWindow;
    // Where the proxy password's protection key lives (empty: the user's config folder).
    QString protectionKeyFolder;
};

class TFormMain final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMain(MainWindowSetup setup, QWidget *parent = nullptr);
    ~TFormMain() override;

    platform::WindowHandle handle() const { return m_port->handle(); }
    bool isStarted() const { return m_timerYanShiTag != 0; }

    void initHistory();

signals:
    // The window has closed: the program ends.
    void closed();

public:
    // Controls, named as the program's parts refer to them.
    QLabel *Text_Title = nullptr;
    QToolButton *btnYP = nullptr;
    QToolButton *btnSP = nullptr;
    QToolButton *btnClose = nullptr;
    QWidget *LayoutYP = nullptr;
    QWidget *LayoutSP = nullptr;
    QLineEdit *Text_yp_StartStation = nullptr;
    QLineEdit *Text_yp_ArriveStation = nullptr;
    platform::DateEdit *Text_yp_StartTime = nullptr;
    QLineEdit *Text_sp_StartStation = nullptr;
    QLineEdit *Text_sp_ArriveStation = nullptr;
    QLineEdit *text_train_sp = nullptr;
    platform::DateEdit *Text_sp_StartTime = nullptr;
    QComboBox *date_range = nullptr;
    QListWidget *autoBox = nullptr;
    QTimer *TimerYanShi = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    bool FormClose();
    void FormDestroy();
    void TimerYanShiTimer();
    void WMUpdateInfo(const platform::WindowMessage &message);
    void WMUpdateError(const platform::WindowMessage &message);
    void onMessage(const platform::WindowMessage &message);

    void btnYPClick();
    void btnSPClick();
    void btnCloseClick();

    void buildLayout();
    QWidget *buildToolBar();
    QWidget *buildTabYP();
    QWidget *buildTabSP();
    QLineEdit *newStationBox(QWidget *parent, const QString &objectName);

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
    int m_timerYanShiTag = 0;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
