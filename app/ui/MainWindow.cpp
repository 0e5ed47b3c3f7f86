#include "app/ui/MainWindow.h"

#include "app/HistoryFile.h"
#include "common/DataFiles.h"
#include "common/ProxySettings.h"
#include "common/WorkingSet.h"
#include "listings/ListingStore.h"
#include "listings/ui/ListingsTab.h"
#include "platform/DataFolder.h"
#include "platform/DataProtection.h"
#include "platform/ErrorGuard.h"
#include "platform/IniFile.h"
#include "platform/TrayIcon.h"
#include "platform/Worker.h"
#include "remaining/ui/RemainingTicketsTab.h"

#include <QCloseEvent>
#include <QTimer>

namespace {

constexpr int startupTickInterval = 500;

} // namespace

MainWindow::MainWindow(MainWindowSetup setup, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_setup(std::move(setup))
    , m_guard(m_setup.services.messageBoxes, this)
    , m_store(std::make_shared<ListingStore>())
{
    m_protection = std::make_unique<platform::DataProtection>(m_setup.protectionKeyFolder.isEmpty()
            ? platform::DataProtection::defaultKeyFolder()
            : m_setup.protectionKeyFolder);
    openDataFolder();
    m_protection->removeStaleTemporaries();
    buildLayout();

    m_startupTimer = new QTimer(this);
    m_startupTimer->setObjectName(QStringLiteral("startupTimer"));
    m_startupTimer->setInterval(startupTickInterval);
    connect(m_startupTimer, &QTimer::timeout, this, [this] { startUp(); });
    m_startupTimer->start();
}

MainWindow::~MainWindow()
{
    m_cancel.cancelAll();
    m_setup.services.trayIcon->hide();
}

// ---- data folder, first tick, history ---------------------------------------------------

// The data folder is used only when it is the user's alone: anyone else who can change it
// could plant a history file with a proxy of theirs or replace the data files. Otherwise this
// run keeps no history and unpacks the data files into a new folder of its own, which goes
// when the window goes (or at a later start, when the run was killed).
void MainWindow::openDataFolder()
{
    platform::removeStaleOneRunFolders();
    m_dataFolder = platform::dataFolderPath();
    try {
        platform::ensurePrivateFolder(m_dataFolder, m_setup.dataFolderOwner.value_or(::geteuid()));
        platform::removeStaleTemporaries(m_dataFolder, dataFileNames() << historyFileName);
        return;
    } catch (const platform::Error &refusal) {
        m_dataFolderRefusal = refusal.message();
    }
    m_oneRunFolder = platform::createOneRunFolder();
    m_dataFolder = m_oneRunFolder ? m_oneRunFolder->path() + u'/' : QString();
}

void MainWindow::reportRefusedDataFolder()
{
    const QString consequence = m_dataFolder.isEmpty()
        ? QStringLiteral("也无法另建一个只供本次运行使用的文件夹，程序将退出。")
        : QStringLiteral("本次运行不读取也不写入这个文件夹：不恢复也不保存上次的输入和代理设置，"
                         "数据文件改用程序自带的副本。请检查这个文件夹或环境变量 TEMP。");
    m_setup.services.messageBoxes->error(
        this, m_dataFolderRefusal + QStringLiteral("。\n") + consequence);
}

void MainWindow::startUp()
{
    if (!m_started) {
        m_started = true;
        if (!m_dataFolderRefusal.isEmpty())
            reportRefusedDataFolder();
        // Without a folder for the data files the program cannot work.
        if (m_dataFolder.isEmpty()) {
            close();
            return;
        }
        // The history file comes first, so that the update check already uses the stored proxy.
        m_guard([this] { readHistory(); });
        if (m_setup.startUpdateCheck)
            m_guard([this] {
                platform::whenFinished(
                    m_setup.startUpdateCheck(), this, [this](const UpdateCheckResult &result) {
                        m_guard([&] { updateCheckEnded(result); });
                    });
            });
        if (m_setup.unpackDataFiles)
            m_guard([this] { m_setup.unpackDataFiles(m_dataFolder, *m_stations); });
    }
    trimWorkingSet();
}

void MainWindow::readHistory()
{
    const QDate today = m_setup.services.clock->now().date();
    if (!m_dataFolderRefusal.isEmpty()) {
        showHistoryInputs(readHistoryInputs(platform::IniDocument(), today));
        return;
    }
    m_history = std::make_unique<platform::IniFile>(m_dataFolder + historyFileName);
    proxyInForce.set(readProxySettings(*m_history, *m_protection));
    showHistoryInputs(readHistoryInputs(*m_history, today));
    // A refused key leaves the stored password unread (and kept); the user must act.
    if (const std::optional<QString> problem = m_protection->keyProblem())
        m_setup.services.messageBoxes->error(this, *problem);
}

void MainWindow::showHistoryInputs(const HistoryInputs &in)
{
    m_remainingTab->showInputs({ in.remainingStartStation, in.remainingArriveStation, in.remainingStartDate });
    m_listingsTab->showInputs(
        { in.listingStartStation, in.listingArriveStation, in.listingTrain, in.listingStartDate, in.listingDateRange });
}

// Writes the history file; false when that failed, and the window then stays open
// (the next close writes nothing and ends the program).
bool MainWindow::saveHistory()
{
    if (!m_history)
        return true;
    const RemainingTicketInputs remaining = m_remainingTab->inputs();
    const ListingSearchInputs listings = m_listingsTab->inputs();
    HistoryInputs in;
    in.remainingStartStation = remaining.startStation;
    in.remainingArriveStation = remaining.arriveStation;
    in.remainingStartDate = remaining.startDate;
    in.listingStartStation = listings.startStation;
    in.listingArriveStation = listings.arriveStation;
    in.listingTrain = listings.train;
    in.listingStartDate = listings.startDate;
    in.listingDateRange = listings.dateRange;
    const std::unique_ptr<platform::IniFile> ini = std::move(m_history);
    const bool written
        = m_guard([&] { writeHistory(*ini, *m_protection, proxyInForce.get(), in); });
    platform::makeFilePrivate(ini->fileName());
    return written;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (saveHistory()) {
        m_cancel.cancelAll();
        event->accept();
        emit closed();
    } else {
        event->ignore();
    }
}

// ---- the update check's answers -------------------------------------------------------

// A check that could not fetch the document, or found nothing newer, says nothing.
void MainWindow::updateCheckEnded(const UpdateCheckResult &result)
{
    if (!result) {
        qCWarning(updateLog).noquote() << "The update check failed:" << result.reason();
        return;
    }
    switch (result->outcome) {
    case UpdateDocument::Outcome::Newer:
        if (m_setup.showUpdateWindow)
            m_guard([&] { m_setup.showUpdateWindow(this, result->offer()); });
        break;
    case UpdateDocument::Outcome::Unreadable:
        qCWarning(updateLog) << "The update document cannot be read";
        m_setup.services.messageBoxes->information(
            this, QStringLiteral("无法读取新版本的升级信息，请稍后再试。"));
        break;
    case UpdateDocument::Outcome::Nothing:
    case UpdateDocument::Outcome::NotNewer:
        break;
    }
}
