#pragma once

// The update window: offers the newer version, downloads it with a progress bar, and
// offers the download mirrors when that fails. Once the file is in place, its close
// button also ends the program.

#include "platform/Cancel.h"
#include "platform/ErrorGuard.h"
#include "platform/Services.h"
#include "update/DownloadMirrors.h"
#include "update/UpdateDownload.h"
#include "update/UpdateOffer.h"

#include <QDialog>
#include <QFuture>
#include <QString>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;

class UpdateWindow final : public QDialog
{
    Q_OBJECT
public:
    // `programFile` is the running program (empty: this process's own file); the new
    // file is saved beside it.
    UpdateWindow(const platform::Services &services, UpdateOffer offer, QWidget *owner,
        QString programFile = {});
    ~UpdateWindow() override;

    // Shows the progress and the end of `download` (the "更  新" button starts one).
    void followDownload(QFuture<DownloadResult> download);
    // Where the download is saved.
    const QString &savePath() const { return m_savePath; }
    // Whether the window was closed with "关  闭" after a completed download: the main
    // window must then close too.
    bool closesProgram() const { return m_closesProgram; }

signals:
    // Emitted by "关  闭" after a completed download, as the window closes.
    void closeProgramRequested();

private:
    void buildLayout();
    QWidget *buildOffer();
    QWidget *buildProgress();
    QWidget *buildFailure();
    void startDownload();
    void dismiss();
    void openMirror(int index);
    void downloadEnded(const DownloadResult &result);
    void showProgress(int percent);
    void showFailure(const DownloadFailed &failure);
    platform::Services m_services;
    // Runs the handlers of the window's controls and messages: an error goes to the error box.
    platform::HandlerGuard m_guard;
    UpdateOffer m_offer;
    QString m_programFile;
    QString m_savePath;
    platform::CancelGroup m_workers;
    bool m_complete = false;
    bool m_closesProgram = false;

    QWidget *m_offerPart = nullptr;
    QLabel *m_offerDescription = nullptr;
    QWidget *m_progressPart = nullptr;
    QLabel *m_progressStatus = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QWidget *m_failurePart = nullptr;
    QLabel *m_failureText = nullptr;
    std::array<QPushButton *, mirrorCount> m_mirrorLinks {};
    QPushButton *m_updateButton = nullptr; // "更  新"
    QPushButton *m_dismissButton = nullptr; // "取  消" / "关  闭"
};

// Shows the update window modally over its owner and releases it when it closes. True
// when the user closed it after a completed download: the caller then closes the main
// window, which ends the program.
bool showUpdateWindow(QWidget *owner, const platform::Services &services, const UpdateOffer &offer);

