/*
 * A modal dialog that offers a newer build, downloads it and reports how the download ended. Three
 * parts share the body and only one shows at a time: the offer, the progress and the failure with
 * mirror links. The update button runs startDownload, which hands the download's future to
 * followDownload. Progress reports then reach showProgress, and the end reaches downloadEnded,
 * which picks showProgress(100) or showFailure. The m_complete flag, set only at 100%, decides
 * whether dismissing the window also asks the program to close. Every control and watcher handler
 * runs inside m_guard.
 */
#include "update/ui/UpdateWindow.h"

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "common/ui/Theme.h"
#include "common/ui/WindowChrome.h"
#include "platform/ErrorGuard.h"
#include "platform/SignedFile.h"
#include "platform/WindowPlacement.h"
#include "platform/Worker.h"
#include "update/UpdateCheck.h"
#include "update/UpdateDownload.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The progress part starts with this text and keeps it until the first progress report replaces
// it.
const QString offerStatus = u"状态：正在连接服务器，请稍等……"_s;
const QString updateCaption = u"更  新"_s;
const QString cancelCaption = u"取  消"_s;
const QString closeCaption = u"关  闭"_s;

// What the failed state says for each failure the download reports; none for a value
// the download never gives.
std::optional<QString> failureText(DownloadFailure failure)
{
    // The failure text doubles as the choice of whether to react at all: showFailure does nothing
    // for a kind mapped to nullopt.
    switch (failure) {
    case DownloadFailure::TransferFailed:
        return u"服务器连接失败，请选择镜像站下载"_s;
    case DownloadFailure::FileRejected:
        return u"新版本文件未通过校验，已被拒绝。\n请选择镜像站下载"_s;
    case DownloadFailure::FileNotWritten:
        return u"无法在程序所在的文件夹中保存新版本（空间不足或没有写入权限）。\n"
               u"请选择镜像站下载"_s;
    default:
        return std::nullopt;
    }
}

// An empty container widget that is given an object name, so the style sheet can target the part
// by id.
QWidget *newPart(const QString &objectName, QWidget *parent)
{
    auto *part = new QWidget(parent);
    part->setObjectName(objectName);
    return part;
}

} // namespace

// Member order matters here. m_guard reads m_services, and m_savePath reads m_programFile, and
// both are declared earlier, so both are already set. An empty programFile means this process's
// own file, so the save path lands beside the running program.
UpdateWindow::UpdateWindow(
    const platform::Services &services, UpdateOffer offer, QWidget *owner, QString programFile)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
    , m_guard(m_services.messageBoxes, this)
    , m_offer(std::move(offer))
    , m_programFile(
          programFile.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(programFile))
    , m_savePath(savePathBesideProgram(m_programFile, m_offer.name))
{
    buildLayout();
    m_offerDescription->setText(m_offer.description);
}

// Cancels every token handed out by m_workers, including the one given to the download in
// startDownload.
UpdateWindow::~UpdateWindow()
{
    // A download still running ends without writing anything.
    m_workers.cancelAll();
}

// ---- layout ---------------------------------------------------------------------------

void UpdateWindow::buildLayout()
{
    setObjectName(u"updateWindow"_s);
    setWindowTitle(u"更新程序"_s);
    setStyleSheet(maintenanceWindowStyle(objectName())
        + theme::styleSheet(u"#offerHeading { color: @title; font-weight: bold; }"
                            "#failureText { color: @alert; font-weight: bold; }"
                            "#failurePart QPushButton { background: transparent; color: @title;"
                            " border: none; text-decoration: underline; min-width: 0;"
                            " padding: 2px 4px; }"
                            "#failurePart QPushButton:hover { color: @alert; }"
                            "QScrollArea { background: white; border: 1px solid @boxBorder; }"
                            "QProgressBar { border: 1px solid @boxBorder; border-radius: 2px;"
                            " background: white; text-align: center; height: 18px; }"
                            "QProgressBar::chunk { background: @accent; }"));

    // The frameless window gets its title and close button from this TitleBar rather than from the
    // system frame.
    auto *titleBar = new TitleBar(this, u"titleText"_s, u"更新程序"_s, u"titleCloseButton"_s);

    m_offerPart = buildOffer();
    m_progressPart = buildProgress();
    m_failurePart = buildFailure();
    // Only the offer part shows at first. Hidden parts take no room in the body layout, so
    // whichever part is visible gets the stretch.
    m_progressPart->hide();
    m_failurePart->hide();

    m_updateButton = dialogButton(u"updateButton"_s, updateCaption, this);
    m_dismissButton = dialogButton(u"dismissButton"_s, cancelCaption, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_updateButton);
    buttons->addWidget(m_dismissButton);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(18, 14, 18, 14);
    body->setSpacing(10);
    body->addWidget(m_offerPart, 1);
    body->addWidget(m_progressPart, 1);
    body->addWidget(m_failurePart, 1);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addLayout(body, 1);
    setFixedSize(480, 300);

    // Both button handlers go through m_guard, so an exception from starting a download or from
    // closing becomes an error box instead of escaping the event loop.
    connect(m_updateButton, &QPushButton::clicked, this,
        [this] { m_guard([this] { startDownload(); }); });
    connect(
        m_dismissButton, &QPushButton::clicked, this, [this] { m_guard([this] { dismiss(); }); });
}

QWidget *UpdateWindow::buildOffer()
{
    QWidget *part = newPart(u"offerPart"_s, this);
    QLabel *heading = plainLabel(u"offerHeading"_s, u"发现新版本："_s, part);
    // The text stays empty here and is filled from m_offer.description by the constructor after
    // the layout exists.
    m_offerDescription = plainLabel(u"offerDescription"_s, QString(), part);
    m_offerDescription->setWordWrap(true);
    m_offerDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_offerDescription->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_offerDescription->setContentsMargins(6, 4, 6, 4);
    m_offerDescription->setStyleSheet(u"background: white;"_s);
    auto *scroll = new QScrollArea(part);
    // With a resizable widget and no horizontal bar, the label wraps to the scroll area's width
    // and only scrolls vertically.
    scroll->setWidget(m_offerDescription);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addWidget(scroll, 1);
    return part;
}

QWidget *UpdateWindow::buildProgress()
{
    QWidget *part = newPart(u"progressPart"_s, this);
    m_progressStatus = plainLabel(u"progressStatus"_s, offerStatus, part);
    m_progressStatus->setWordWrap(true);
    m_progressBar = new QProgressBar(part);
    m_progressBar->setObjectName(u"progressBar"_s);
    // The range of 0 to 100 matches the percentages that followDownload clamps before calling
    // showProgress.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 30, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_progressStatus);
    layout->addWidget(m_progressBar);
    layout->addStretch(1);
    return part;
}

QWidget *UpdateWindow::buildFailure()
{
    QWidget *part = newPart(u"failurePart"_s, this);
    // The dereference holds because TransferFailed is one of the kinds failureText maps to a text.
    // The failure text is replaced by showFailure before the part is shown.
    m_failureText
        = plainLabel(u"failureText"_s, *failureText(DownloadFailure::TransferFailed), part);
    auto *links = new QHBoxLayout;
    links->setSpacing(6);
    // One link per mirror, numbered from 1 in the object name: mirrorLink1, mirrorLink2 and so on.
    // Index i picks both the caption here and the address in openMirror. The lambda captures i by
    // value, so each link keeps its own mirror.
    for (int i = 0; i < mirrorCount; ++i) {
        QPushButton *link = dialogButton(
            u"mirrorLink"_s + QString::number(i + 1), mirrorPages()[size_t(i)].caption, part);
        connect(link, &QPushButton::clicked, this,
            [this, i] { m_guard([this, i] { openMirror(i); }); });
        links->addWidget(link);
        m_mirrorLinks[size_t(i)] = link;
    }
    links->addStretch(1);
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 30, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(m_failureText);
    layout->addLayout(links);
    layout->addStretch(1);
    return part;
}

// ---- handlers -------------------------------------------------------------------------

void UpdateWindow::startDownload()
{
    DownloadJob job;
    job.url = m_offer.url;
    job.savePath = m_savePath;
    job.programFile = m_programFile;
    // The public key is read from the current sites' hex text at the fixed signing key size. The
    // job carries it together with the save path and program file.
    job.publicKey
        = platform::readHexKey(currentSites().updatePublicKey, platform::signingPublicKeySize)
              .value_or(QByteArray());
    // The cancel token comes from m_workers, which lets the destructor's cancelAll stop this
    // download.
    job.context = FetchContext { m_services.fetcher, m_workers.newToken(), std::nullopt };
    followDownload(startUpdateDownload(std::move(job)));
    // Disabling the button keeps a second click from starting a second download while this one
    // runs.
    m_updateButton->setEnabled(false);
    m_progressPart->show();
    m_offerPart->hide();
}

void UpdateWindow::dismiss()
{
    // The flag is recorded before the dialog closes, so showUpdateWindow can read closesProgram()
    // after exec returns. The signal follows accept, so listeners see the window already accepted.
    m_closesProgram = m_complete;
    if (m_closesProgram) {
        accept();
        emit closeProgramRequested();
    } else {
        reject();
    }
}

void UpdateWindow::openMirror(int index)
{
    const size_t i = size_t(index);
    // Same index into both tables: the current site's mirror base plus the page path at that
    // position.
    m_services.shell->openUrl(currentSites().mirrors[i] + mirrorPages()[i].path);
}

// ---- the download's reports -----------------------------------------------------------

void UpdateWindow::followDownload(QFuture<DownloadResult> download)
{
    // Both the end and each progress report go through m_guard. Progress is clamped into the bar's
    // range, so -5 shows 0 and 130 shows 100.
    QFutureWatcher<DownloadResult> *watcher = platform::whenFinished(std::move(download), this,
        [this](const DownloadResult &result) { m_guard([&] { downloadEnded(result); }); });
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
        [this](int percent) { m_guard([&] { showProgress(std::clamp(percent, 0, 100)); }); });
}

void UpdateWindow::downloadEnded(const DownloadResult &result)
{
    // A success always shows 100%, even if the last progress report was lower. That switches the
    // window into its completed state.
    if (result)
        showProgress(100);
    else
        showFailure(result.failure());
}

void UpdateWindow::showProgress(int percent)
{
    m_progressBar->setValue(percent);
    // The running text is set first. At 100 it is replaced at once by the completion text, which
    // names the saved file.
    m_progressStatus->setText(u"状态：正在更新中...... "_s + QString::number(percent) + u'%');
    if (percent == 100) {
        m_progressStatus->setText(
            u"更新完成，程序自动关闭，请重新运行："_s + QFileInfo(m_savePath).fileName());
        m_updateButton->hide();
        m_dismissButton->setText(closeCaption);
        // From now on the dismiss button closes the program through dismiss().
        m_complete = true;
    }
}

void UpdateWindow::showFailure(const DownloadFailed &failure)
{
    const std::optional<QString> text = failureText(failure.kind);
    if (!text)
        return;
    // The reason goes only to the log. The user sees the fixed text for the failure kind.
    qCWarning(updateLog).noquote() << "The update download failed:" << failure.reason;
    m_failureText->setText(*text);
    m_progressPart->hide();
    m_failurePart->show();
    m_updateButton->hide();
    // The caption is set back to cancel, so dismissing after a failure rejects the dialog without
    // closing the program.
    m_dismissButton->setText(cancelCaption);
}

bool showUpdateWindow(QWidget *owner, const platform::Services &services, const UpdateOffer &offer)
{
    // The window lives on the stack for the whole modal exec, so it is released when the call
    // returns.
    UpdateWindow window(services, offer, owner);
    platform::centreOver(window, owner);
    window.exec();
    return window.closesProgram();
}
