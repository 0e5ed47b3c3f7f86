/*
 * Runs the update window. It shows the new version's description, downloads it in a worker thread
 * on request and follows the worker's posted progress and failure messages. Three parts share the
 * body, one at a time: the offer, then the progress part once the download starts, swapped for the
 * failure part with mirror links when a failure arrives. Every handler runs through guarded. Once
 * progress reaches 100, the second button closes the window and asks for the program to close,
 * which showUpdateWindow returns.
 */
#include "windows/UnitUpdate.h"

#include "foundation/Define.h"
#include "foundation/Sites.h"
#include "platform/ErrorGuard.h"
#include "platform/SignedFile.h"
#include "platform/WindowPlacement.h"
#include "windows/DownFileThread.h"
#include "foundation/WindowChrome.h"

#include <QCoreApplication>
#include <QDir>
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

// The path the new version is saved to, set by FormCreate and read when the download starts and
// when it completes.
QString updateTarget;
// Points at the window only while showUpdateWindow's exec() runs; null otherwise.
TFormUpdate *FormUpdate = nullptr;

namespace {

// Shown in the progress part until the first progress message arrives.
const QString offerStatus = u"状态：正在连接服务器，请稍等……"_s;
const QString updateCaption = u"更  新"_s;
const QString cancelCaption = u"取  消"_s;
const QString closeCaption = u"关  闭"_s;

// What the failed state says for each failure the download reports; none for a value
// the download never posts.
std::optional<QString> failureText(qintptr failure)
{
    // Any other value gives none, and WMFail then leaves the window as it is.
    switch (failure) {
    case DownFileThread::TransferFailed:
        return u"服务器连接失败，请选择镜像站下载"_s;
    case DownFileThread::FileRejected:
        return u"新版本文件未通过校验，已被拒绝。\n请选择镜像站下载"_s;
    case DownFileThread::FileNotWritten:
        return u"无法在程序所在的文件夹中保存新版本（空间不足或没有写入权限）。\n"
               u"请选择镜像站下载"_s;
    default:
        return std::nullopt;
    }
}

QWidget *newPart(const QString &objectName, QWidget *parent)
{
    auto *part = new QWidget(parent);
    part->setObjectName(objectName);
    return part;
}

} // namespace

const std::array<MirrorPage, 5> &mirrorPages()
{
    // Each entry pairs a caption with a path that HudLabelClick appends to the mirror site at the
    // same index in currentSites().mirrors.
    static const std::array<MirrorPage, 5> pages = { {
        { u"电脑之家"_s, u"/pda/symbian/detail-27434.html"_s },
        { u"华军软件园"_s, u"/soft/112160.htm"_s },
        { u"非凡软件站"_s, u"/soft/24406.html"_s },
        { u"多特软件站"_s, u"/soft/30490.html"_s },
        { u"天空软件站"_s, u"/soft/64702.html"_s },
    } };
    return pages;
}

QString updateTargetFor(const QString &programFile, const QString &name)
{
    const QString folder = QFileInfo(programFile).absolutePath();
    // Places the new version in the running program's folder, under the file-name part of name.
    return QDir(folder).path() + u'/' + DownFileThread::fileNamePart(name);
}

// An empty programFile means the running executable's own path.
TFormUpdate::TFormUpdate(const platform::Services &services, QWidget *owner, QString programFile)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
    , m_programFile(
          programFile.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(programFile))
{
    m_port = new platform::MessagePort(
        this, [this](const platform::WindowMessage &m) { onMessage(m); });
    buildLayout();
    // FormCreate runs guarded, so a failure shows the error box while the window is still built
    // and shown.
    guarded([this] { FormCreate(); });
}

TFormUpdate::~TFormUpdate()
{
    // A download still running ends without writing anything.
    m_workers.cancelAll();
}

bool TFormUpdate::guarded(const std::function<void()> &handler)
{
    // Returns false when the handler threw, after the error box has been shown.
    return platform::runGuarded(*m_services.messageBoxes, this, handler);
}

// ---- layout ---------------------------------------------------------------------------

void TFormUpdate::buildLayout()
{
    setObjectName(u"FormUpdate"_s);
    setWindowTitle(u"更新程序"_s);
    setStyleSheet(maintenanceWindowStyle(objectName())
        + u"#Text3 { color: #1f4e79; font-weight: bold; }"
          "#Text4 { color: #c0392b; font-weight: bold; }"
          "#Layout3 QPushButton { background: transparent; color: #1f4e79; border: none;"
          " text-decoration: underline; min-width: 0; padding: 2px 4px; }"
          "#Layout3 QPushButton:hover { color: #c0392b; }"
          "QScrollArea { background: white; border: 1px solid #9fb4cc; }"
          "QProgressBar { border: 1px solid #9fb4cc; border-radius: 2px; background: white;"
          " text-align: center; height: 18px; }"
          "QProgressBar::chunk { background: #2d6aa3; }"_s);

    auto *titleBar = new TitleBar(this, u"Text1"_s, u"更新程序"_s, u"CloseButton1"_s);
    Text1 = titleBar->title();
    CloseButton1 = titleBar->closeButton();

    Layout2 = buildOffer();
    Layout1 = buildProgress();
    Layout3 = buildFailure();
    // Only the offer part is visible at first; the progress and failure parts replace it as the
    // download moves on.
    Layout1->hide();
    Layout3->hide();

    SpeedButton1 = dialogButton(u"SpeedButton1"_s, updateCaption, this);
    SpeedButton2 = dialogButton(u"SpeedButton2"_s, cancelCaption, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(18, 14, 18, 14);
    body->setSpacing(10);
    body->addWidget(Layout2, 1);
    body->addWidget(Layout1, 1);
    body->addWidget(Layout3, 1);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addLayout(body, 1);
    setFixedSize(480, 300);

    // Button handlers run inside guarded, so an exception from starting the download reaches the
    // error box instead of propagating out of the slot.
    connect(SpeedButton1, &QPushButton::clicked, this,
        [this] { guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this,
        [this] { guarded([this] { SpeedButton2Click(); }); });
}

QWidget *TFormUpdate::buildOffer()
{
    QWidget *part = newPart(u"Layout2"_s, this);
    Text3 = plainLabel(u"Text3"_s, u"发现新版本："_s, part);
    Text5 = plainLabel(u"Text5"_s, QString(), part);
    Text5->setWordWrap(true);
    Text5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text5->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Text5->setContentsMargins(6, 4, 6, 4);
    Text5->setStyleSheet(u"background: white;"_s);
    auto *scroll = new QScrollArea(part);
    scroll->setWidget(Text5);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Text3);
    layout->addWidget(scroll, 1);
    return part;
}

QWidget *TFormUpdate::buildProgress()
{
    QWidget *part = newPart(u"Layout1"_s, this);
    Text2 = plainLabel(u"Text2"_s, offerStatus, part);
    Text2->setWordWrap(true);
    ProgressBar1 = new QProgressBar(part);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 30, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(Text2);
    layout->addWidget(ProgressBar1);
    layout->addStretch(1);
    return part;
}

QWidget *TFormUpdate::buildFailure()
{
    QWidget *part = newPart(u"Layout3"_s, this);
    // failureText always returns text for TransferFailed, so the dereference holds; WMFail
    // replaces this text with the failure actually reported.
    Text4 = plainLabel(u"Text4"_s, *failureText(DownFileThread::TransferFailed), part);
    auto *links = new QHBoxLayout;
    links->setSpacing(6);
    // One link per HudLabels slot, captioned from mirrorPages() at the same index; the index the
    // lambda captures later picks the mirror to open.
    for (int i = 0; i < int(HudLabels.size()); ++i) {
        QPushButton *link = dialogButton(
            u"HudLabel"_s + QString::number(i + 1), mirrorPages()[size_t(i)].caption, part);
        connect(link, &QPushButton::clicked, this,
            [this, i] { guarded([this, i] { HudLabelClick(i); }); });
        links->addWidget(link);
        HudLabels[size_t(i)] = link;
    }
    links->addStretch(1);
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 30, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(Text4);
    layout->addLayout(links);
    layout->addStretch(1);
    return part;
}

// ---- handlers -------------------------------------------------------------------------

void TFormUpdate::FormCreate()
{
    // Sets the global target before the update button can copy it into the download job.
    updateTarget = updateTargetFor(m_programFile, updateName);
    Text5->setText(updateDescription);
}

void TFormUpdate::SpeedButton1Click()
{
    DownFileThread::DownloadJob job;
    job.url = updateUrl;
    job.savePath = updateTarget;
    job.programFile = m_programFile;
    job.publicKey
        = platform::readHexKey(currentSites().updatePublicKey, platform::signingPublicKeySize)
              .value_or(QByteArray());
    // The token comes from m_workers, so the destructor's cancelAll reaches this download if the
    // window closes mid-transfer.
    job.context = FetchContext { m_services.fetcher, m_workers.newToken(), std::nullopt };
    DownFileThread::TTestThread::start(std::move(job), handle());
    // Left disabled after a start, so this window cannot start a second download.
    SpeedButton1->setEnabled(false);
    Layout1->show();
    Layout2->hide();
}

void TFormUpdate::SpeedButton2Click()
{
    // Recorded for closesProgram(), which showUpdateWindow returns after exec().
    m_closesProgram = m_complete;
    if (m_closesProgram) {
        accept();
        emit closeProgramRequested();
    } else {
        reject();
    }
}

void TFormUpdate::HudLabelClick(int index)
{
    const size_t i = size_t(index);
    m_services.shell->openUrl(currentSites().mirrors[i] + mirrorPages()[i].path);
}

// ---- the download's messages ----------------------------------------------------------

void TFormUpdate::onMessage(const platform::WindowMessage &message)
{
    // WM_FINISH carries progress, not only the end: its lParam is the percentage, and 100
    // completes the update.
    if (message.msg == WM_FINISH)
        guarded([&] { WMProgress(message); });
    else if (message.msg == WM_FAIL)
        guarded([&] { WMFail(message); });
}

void TFormUpdate::WMProgress(const platform::WindowMessage &message)
{
    // Clamped to 0..100: an lParam of 150 shows 100 and completes the update, and -5 shows 0.
    const int percent = int(std::clamp<qintptr>(message.lParam, 0, 100));
    ProgressBar1->setValue(percent);
    Text2->setText(u"状态：正在更新中...... "_s + QString::number(percent) + u'%');
    if (percent == 100) {
        Text2->setText(
            u"更新完成，程序自动关闭，请重新运行："_s + QFileInfo(updateTarget).fileName());
        SpeedButton1->hide();
        SpeedButton2->setText(closeCaption);
        // From here SpeedButton2Click accepts and requests that the program close, instead of
        // rejecting.
        m_complete = true;
    }
}

void TFormUpdate::WMFail(const platform::WindowMessage &message)
{
    const std::optional<QString> text = failureText(message.lParam);
    if (!text)
        return;
    Text4->setText(*text);
    Layout1->hide();
    Layout3->show();
    // Only the second button remains; after a failure it reads cancel again and rejects.
    SpeedButton1->hide();
    SpeedButton2->setText(cancelCaption);
}

bool showUpdateWindow(QWidget *owner, const platform::Services &services)
{
    TFormUpdate window(services, owner);
    platform::centreOver(window, owner);
    // The global is cleared again before the stack window is destroyed.
    FormUpdate = &window;
    window.exec();
    FormUpdate = nullptr;
    return window.closesProgram();
}
