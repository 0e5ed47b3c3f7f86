#include "app/ui/MainWindow.h"

#include "app/HistoryFile.h"
#include "common/DataFiles.h"
#include "common/PageFetch.h"
#include "common/ProgramInfo.h"
#include "common/ProxySettings.h"
#include "common/SharedState.h"
#include "common/WindowMessages.h"
#include "common/WorkingSet.h"
#include "listings/ListingStore.h"
#include "platform/DataFolder.h"
#include "platform/DataProtection.h"
#include "platform/DateEdit.h"
#include "platform/ErrorGuard.h"
#include "platform/IniFile.h"
#include "remaining/TrainTypeFilter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

TFormMain *FormMain = nullptr;
std::recursive_mutex threadFlagsLock;

namespace {

constexpr int yanShiInterval = 500;

} // namespace

bool TFormMain::guarded(const std::function<void()> &handler)
{
    return platform::runGuarded(*m_setup.services.messageBoxes, this, handler);
}

TFormMain::TFormMain(MainWindowSetup setup, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_setup(std::move(setup))
    , m_trainTypes(std::make_unique<TrainTypeFilter>())
{
    m_port = new platform::MessagePort(this,
        platform::guardedHandler(m_setup.services.messageBoxes, this,
            [this](const platform::WindowMessage &m) { onMessage(m); }));
    m_protection = std::make_unique<platform::DataProtection>(m_setup.protectionKeyFolder.isEmpty()
            ? platform::DataProtection::defaultKeyFolder()
            : m_setup.protectionKeyFolder);
    buildLayout();
    buildShell();
    FormCreate();
}

TFormMain::~TFormMain()
{
    FormDestroy();
}

// ---- creation, first tick, closing, destruction -------------------------------------

void TFormMain::FormCreate()
{
    openDataFolder();
    m_protection->removeStaleTemporaries();
    appVersion = releaseAppVersion;
    versionDate = releaseVersionDate;
    Text_Title->setText(QStringLiteral("Ambrolin - 全功能软件 ") + appVersion);

    // The shared lists exist from the start, so no input can reach a missing list.
    stationList = std::make_shared<QStringList>();
    listSP = std::make_shared<ListSP>();
    threadFlags = std::make_shared<QStringList>();

    TimerYanShi = new QTimer(this);
    TimerYanShi->setObjectName(QStringLiteral("TimerYanShi"));
    TimerYanShi->setInterval(yanShiInterval);
    connect(TimerYanShi, &QTimer::timeout, this, [this] { TimerYanShiTimer(); });
    TimerYanShi->start();
}

// The data folder is used only when it is the user's alone: anyone else who can change it
// could plant a history file with a proxy of theirs or replace the data files. Otherwise this
// run keeps no history and unpacks the data files into a new folder of its own, which goes
// when the window goes.
void TFormMain::openDataFolder()
{
    tempPath = platform::dataFolderPath();
    try {
        platform::ensurePrivateFolder(tempPath, m_setup.dataFolderOwner.value_or(::geteuid()));
        platform::removeStaleTemporaries(tempPath, dataFileNames() << historyFileName);
        return;
    } catch (const platform::Error &refusal) {
        m_dataFolderRefusal = refusal.message();
    }
    m_oneRunFolder = platform::createOneRunFolder();
    tempPath = m_oneRunFolder ? m_oneRunFolder->path() + u'/' : QString();
}

void TFormMain::reportRefusedDataFolder()
{
    const QString consequence = tempPath.isEmpty()
        ? QStringLiteral("也无法另建一个只供本次运行使用的文件夹，程序将退出。")
        : QStringLiteral("本次运行不读取也不写入这个文件夹：不恢复也不保存上次的输入和代理设置，"
                         "数据文件改用程序自带的副本。请检查这个文件夹或环境变量 TEMP。");
    m_setup.services.messageBoxes->error(
        this, m_dataFolderRefusal + QStringLiteral("。\n") + consequence);
}

void TFormMain::TimerYanShiTimer()
{
    if (m_timerYanShiTag == 0) {
        m_timerYanShiTag = 1;
        if (!m_dataFolderRefusal.isEmpty())
            reportRefusedDataFolder();
        // Without a folder for the data files the program cannot work.
        if (tempPath.isEmpty()) {
            close();
            return;
        }
        // The history file comes first, so that the update check already uses the stored proxy.
        guarded([this] { initHistory(); });
        if (m_setup.startUpdateCheck)
            guarded([this] { m_setup.startUpdateCheck(handle()); });
        if (m_setup.unpackDataFiles)
            guarded([this] { m_setup.unpackDataFiles(tempPath, *stationList); });
    }
    trimWorkingSet();
}

void TFormMain::initHistory()
{
    const QDate today = m_setup.services.clock->now().date();
    if (!m_dataFolderRefusal.isEmpty()) {
        showHistoryInputs(readHistoryInputs(platform::IniDocument(), today));
        return;
    }
    historyIni = std::make_unique<platform::IniFile>(tempPath + historyFileName);
    proxyInForce.set(readProxySettings(*historyIni, *m_protection));
    showHistoryInputs(readHistoryInputs(*historyIni, today));
    // A refused key leaves the stored password unread (and kept); the user must act.
    if (const std::optional<QString> problem = m_protection->keyProblem())
        m_setup.services.messageBoxes->error(this, *problem);
}

void TFormMain::showHistoryInputs(const HistoryInputs &in)
{
    Text_yp_StartStation->setText(in.ypStartStation);
    Text_yp_ArriveStation->setText(in.ypArriveStation);
    Text_yp_StartTime->setText(in.ypStartTime);
    Text_sp_StartStation->setText(in.spStartStation);
    Text_sp_ArriveStation->setText(in.spArriveStation);
    text_train_sp->setText(in.spTrain);
    Text_sp_StartTime->setText(in.spStartTime);
    date_range->setCurrentIndex(in.spRange);
}

// Writes the history file; false when that failed, and the window then stays open
// (the next close writes nothing and ends the program).
bool TFormMain::FormClose()
{
    if (!historyIni)
        return true;
    HistoryInputs in;
    in.ypStartStation = Text_yp_StartStation->text();
    in.ypArriveStation = Text_yp_ArriveStation->text();
    in.ypStartTime = Text_yp_StartTime->text();
    in.spStartStation = Text_sp_StartStation->text();
    in.spArriveStation = Text_sp_ArriveStation->text();
    in.spTrain = text_train_sp->text();
    in.spStartTime = Text_sp_StartTime->text();
    in.spRange = date_range->currentIndex();
    const std::unique_ptr<platform::IniFile> ini = std::move(historyIni);
    const bool written = guarded([&] { writeHistory(*ini, *m_protection, proxyInForce.get(), in); });
    platform::makeFilePrivate(ini->fileName());
    return written;
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (FormClose()) {
        m_cancel.cancelAll();
        event->accept();
        emit closed();
    } else {
        event->ignore();
    }
}

void TFormMain::FormDestroy()
{
    m_cancel.cancelAll();
    m_setup.services.trayIcon->hide();
    if (UnitMain::autoEdit && UnitMain::autoEdit->window() == this)
        UnitMain::autoEdit = nullptr;
    stationList.reset();
    listSP.reset();
    threadFlags.reset();
}

// ---- messages of the workers --------------------------------------------------------

void TFormMain::onMessage(const platform::WindowMessage &message)
{
    switch (message.msg) {
    case MsgDone:
        if (const auto *answer = message.payloadAs<SharedRemainingTicketAnswer>())
            guarded([&] { WMFinish_YP(*answer); });
        break;
    case MsgFailed:
        guarded([this] { WMFail_YP(); });
        break;
    case MsgClassifiedsDone:
        guarded([this] { WMFinish_SP58(); });
        break;
    case MsgClassifiedsFailed:
        guarded([this] { WMFail_SP58(); });
        break;
    case MsgRailwayListingsDone:
        guarded([this] { WMFinish_SPhuochepiao(); });
        break;
    case MsgRailwayListingsFailed:
        guarded([this] { WMFail_SPhuochepiao(); });
        break;
    case MsgUpdateAnswer:
        WMUpdateInfo(message);
        break;
    case MsgUpdateUnreadable:
        WMUpdateError(message);
        break;
    default:
        break;
    }
}

void TFormMain::WMUpdateInfo(const platform::WindowMessage &message)
{
    const auto *offer = message.payloadAs<UpdateOffer>();
    if (message.lParam != 1 || !offer || !m_setup.showUpdateWindow)
        return;
    guarded([this, offer = *offer] { m_setup.showUpdateWindow(this, offer); });
}

void TFormMain::WMUpdateError(const platform::WindowMessage &message)
{
    if (message.lParam != 1)
        return;
    m_setup.services.messageBoxes->information(
        this, QStringLiteral("无法读取新版本的升级信息，请稍后再试。"));
}

FetchContext TFormMain::fetchContext()
{
    FetchContext context;
    context.fetcher = m_setup.services.fetcher;
    context.cancel = m_cancel.newToken();
    return context;
}
