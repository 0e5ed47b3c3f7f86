#pragma once

// The update window: offers the newer version, downloads it with a progress bar, and
// offers the download mirrors when that fails. Once the file is in place, its close
// button also ends the program.

#include "platform/Cancel.h"
#include "platform/Messages.h"
#include "platform/Services.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

// The full path of the file the download writes: set when the update window is created.
extern QString updateTarget;

// The five download mirrors: caption and page path on the mirror's site.
struct MirrorPage
{
    QString caption;
    QString path;
};
const std::array<MirrorPage, 5> &mirrorPages();

// The folder of `programFile` followed by the file-name part of `name`.
QString updateTargetFor(const QString &programFile, const QString &name);

class TFormUpdate final : public QDialog
{
    Q_OBJECT
public:
    // `programFile` is the running program (empty: this process's own file); the new
    // file is saved beside it.
    TFormUpdate(const platform::Services &services, QWidget *owner, QString programFile = {});
    ~TFormUpdate() override;

    platform::WindowHandle handle() const { return m_port->handle(); }
    // Whether the window was closed with "关  闭" after a completed download: the main
    // window must then close too.
    bool closesProgram() const { return m_closesProgram; }

    // Controls, named as the program's parts refer to them.
    QLabel *Text1 = nullptr; // title
    QToolButton *CloseButton1 = nullptr;
    QWidget *Layout2 = nullptr; // the offer
    QLabel *Text3 = nullptr;
    QLabel *Text5 = nullptr; // the description
    QWidget *Layout1 = nullptr; // the progress
    QLabel *Text2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QWidget *Layout3 = nullptr; // the failure
    QLabel *Text4 = nullptr;
    std::array<QPushButton *, 5> HudLabels {}; // HudLabel1 .. HudLabel5
    QPushButton *SpeedButton1 = nullptr; // "更  新"
    QPushButton *SpeedButton2 = nullptr; // "取  消" / "关  闭"

signals:
    // Emitted by "关  闭" after a completed download, as the window closes.
    void closeProgramRequested();

private:
    void buildLayout();
    QWidget *buildOffer();
    QWidget *buildProgress();
    QWidget *buildFailure();
    void FormCreate();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void HudLabelClick(int index);
    void WMProgress(const platform::WindowMessage &message);
    void WMFail(const platform::WindowMessage &message);
    void onMessage(const platform::WindowMessage &message);
    bool guarded(const std::function<void()> &handler);

    platform::Services m_services;
    QString m_programFile;
    platform::MessagePort *m_port = nullptr;
    platform::CancelGroup m_workers;
    bool m_complete = false;
    bool m_closesProgram = false;
};

// The open update window, while it is shown.
extern TFormUpdate *FormUpdate;

// Shows the update window modally over its owner and releases it when it closes. True
// when the user closed it after a completed download: the caller then closes the main
// window, which ends the program.
bool showUpdateWindow(QWidget *owner, const platform::Services &services);
