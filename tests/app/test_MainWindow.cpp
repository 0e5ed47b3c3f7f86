/*
 * Tests how the main window starts, closes and handles its data folder. It runs on services from
 * `fakes`, with MainWindowSetup hooks for the update check, the unpacking of data files and the
 * update window. Each hook is a lambda that counts its calls and records what it was given. TEMP
 * points at a temporary folder, so the data folder and its history file land there. A window
 * starts on its startup timer's first tick, so tests wait for isStarted before checking what the
 * start did. Closing writes the history that the next window reads. Inotify watches and snapshots
 * show that a data folder not owned by the user alone is neither read nor changed.
 */
#include "app/ui/MainWindow.h"
#include "common/DataFiles.h"
#include "common/ProxySettings.h"
#include "platform/DateEdit.h"
#include "platform/Error.h"
#include "resources/EmbeddedResources.h"
#include "tests/app/MainWindowControls.h"
#include "tests/support/Fakes.h"
#include "tests/support/Printers.h"
#include "tests/support/ScopedEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    FakeServices fakes;
    // updateChecks counts calls of the update-check hook. proxyAtUpdateCheck records the proxy in
    // force at that moment, which shows whether the history's proxy was applied before the check.
    int updateChecks = 0;
    ProxySettings proxyAtUpdateCheck;
    // What the update check answers; none: it never ends.
    std::optional<UpdateCheckResult> updateAnswer;
    // When set, it is passed to the window as the data folder's owner; a test sets it to a uid
    // other than the process's own to have the folder taken as another user's.
    std::optional<uid_t> dataFolderOwner;
    int dataFileCalls = 0;
    QStringList offeredNames;
    bool failDataFiles = false;
    bool realDataFiles = false;

    void SetUp() override
    {
        // proxyInForce outlives each window, so it is reset to keep one test's proxy out of the
        // next.
        proxyInForce.set({});
        // The data folder is made under TEMP, as the first test checks, so each test gets a fresh
        // one.
        qputenv("TEMP", temp.path().toUtf8());
    }

    QString historyPath() const { return temp.filePath(QStringLiteral("tevlon/historyLog.ini")); }

    std::unique_ptr<MainWindow> newWindow()
    {
        MainWindowSetup setup;
        setup.services = fakes.services();
        setup.protectionKeyFolder = temp.filePath(QStringLiteral("keys"));
        setup.dataFolderOwner = dataFolderOwner;
        setup.startUpdateCheck = [this] {
            ++updateChecks;
            proxyAtUpdateCheck = proxyInForce.get();
            // A default QFuture never finishes, so with no answer set the window's update check
            // stays pending for the whole test.
            return updateAnswer ? QtFuture::makeReadyFuture(*updateAnswer)
                                : QFuture<UpdateCheckResult>();
        };
        setup.unpackDataFiles = [this](const QString &dir, QStringList &stations) {
            // Counts the call, then picks the first of three outcomes that applies: unpack the
            // embedded files, throw the error a failed write would give, or hand back a single
            // station.
            ++dataFileCalls;
            if (realDataFiles)
                return unpackDataFiles(dir, stations);
            if (failDataFiles)
                throw platform::Error(QStringLiteral("数据文件写入失败"));
            stations = QStringList { QStringLiteral("北京") };
        };
        setup.showUpdateWindow
            = [this](QWidget *, const UpdateOffer &offer) { offeredNames.push_back(offer.name); };
        auto window = std::make_unique<MainWindow>(std::move(setup));
        window->show();
        return window;
    }

    static void waitStarted(MainWindow &window)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isStarted(); }, 5000));
    }

    // A started window with the real station list, active so that its boxes take keys.
    std::unique_ptr<MainWindow> newActiveWindowWithStations()
    {
        // The embedded resources must be registered before unpackDataFiles can read them.
        registerProgramResources();
        realDataFiles = true;
        auto window = newWindow();
        // The window must be active for key clicks to reach its boxes.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 5000));
        return window;
    }
};

TEST_F(MainWindowTest, first_run_shows_defaults_and_starts_once)
{
    auto window = newWindow();
    EXPECT_EQ(
        ui::titleLabel(*window)->text(), QStringLiteral("Ambrolin - 全功能软件 v1.0.0 (预览版)"));
    EXPECT_EQ(window->dataFolder(), QDir(temp.path()).filePath(QStringLiteral("tevlon/")));
    EXPECT_TRUE(window->listingStore() && window->stations());
    waitStarted(*window);

    int ticks = 0;
    QObject::connect(ui::startupTimer(*window), &QTimer::timeout, window.get(), [&] { ++ticks; });
    // With the interval cut to 5 ms, waiting for three more ticks shows that later ticks neither
    // repeat the update check nor unpack the data files again.
    ui::startupTimer(*window)->setInterval(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));

    EXPECT_EQ(updateChecks, 1);
    EXPECT_EQ(dataFileCalls, 1);
    EXPECT_EQ(*window->stations(), QStringList { QStringLiteral("北京") });
    EXPECT_EQ(ui::remainingStartStation(*window)->text(), QString());
    EXPECT_EQ(ui::remainingStartDate(*window)->text(), QStringLiteral("2011-08-19"));
    EXPECT_EQ(ui::listingStartDate(*window)->text(), QStringLiteral("2011-08-19"));
    // The range box holds 20 entries and starts on the first.
    EXPECT_EQ(ui::listingDateRange(*window)->currentText(), QStringLiteral("1 天之内"));
    EXPECT_EQ(ui::listingDateRange(*window)->count(), 20);
    EXPECT_EQ(proxyInForce.get(), ProxySettings {});
    EXPECT_TRUE(ui::remainingTicketsTab(*window)->isVisible());
    EXPECT_FALSE(ui::listingsTab(*window)->isVisible());
}

TEST_F(MainWindowTest, closing_writes_the_history_that_the_next_start_restores)
{
    {
        auto window = newWindow();
        waitStarted(*window);
        ui::remainingStartStation(*window)->setText(QStringLiteral("北京"));
        ui::remainingArriveStation(*window)->setText(QStringLiteral("上海"));
        // The remaining date is typed without leading zeros and comes back padded. The text abc in
        // the listing date box is written as it stands and read back as today.
        ui::remainingStartDate(*window)->setText(QStringLiteral("2011-8-9"));
        ui::listingStartStation(*window)->setText(QStringLiteral("广州"));
        ui::listingArriveStation(*window)->setText(QStringLiteral("长沙"));
        ui::listingTrain(*window)->setText(QStringLiteral("K9"));
        ui::listingStartDate(*window)->setText(QStringLiteral("abc"));
        // Index 3 is the fourth entry, which is what comes back after the restart.
        ui::listingDateRange(*window)->setCurrentIndex(3);
        proxyInForce.set({ 1, QStringLiteral("127.0.0.1"), QStringLiteral("3128"),
            QStringLiteral("bob"), QStringLiteral("hunter2") });
        QSignalSpy closed(window.get(), &MainWindow::closed);
        EXPECT_TRUE(window->close());
        EXPECT_EQ(closed.count(), 1);
    }

    QFile file(historyPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("hunter2"));
    EXPECT_TRUE(content.contains("startTime=abc"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(historyPath()).constData(), &st), 0);
    // The history file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    proxyInForce.set({});
    auto window = newWindow();
    waitStarted(*window);
    EXPECT_EQ(ui::remainingStartStation(*window)->text(), QStringLiteral("北京"));
    EXPECT_EQ(ui::remainingArriveStation(*window)->text(), QStringLiteral("上海"));
    EXPECT_EQ(ui::remainingStartDate(*window)->text(), QStringLiteral("2011-08-09"));
    EXPECT_EQ(ui::listingStartStation(*window)->text(), QStringLiteral("广州"));
    EXPECT_EQ(ui::listingArriveStation(*window)->text(), QStringLiteral("长沙"));
    EXPECT_EQ(ui::listingTrain(*window)->text(), QStringLiteral("K9"));
    EXPECT_EQ(ui::listingStartDate(*window)->text(), QStringLiteral("2011-08-19"));
    EXPECT_EQ(ui::listingDateRange(*window)->currentText(), QStringLiteral("4 天之内"));
    const ProxySettings proxy = proxyInForce.get();
    EXPECT_EQ(proxy.type, 1);
    EXPECT_EQ(proxy.port, QStringLiteral("3128"));
    // The password comes back even though it never appears in the file as typed.
    EXPECT_EQ(proxy.password, QStringLiteral("hunter2"));
}

TEST_F(MainWindowTest, closing_before_the_first_tick_writes_nothing)
{
    auto window = newWindow();
    // With the timer stopped the window never starts, and a close before the start writes no
    // history.
    ui::startupTimer(*window)->stop();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(QFile::exists(historyPath()));
}

TEST_F(MainWindowTest, a_history_file_that_cannot_be_written_is_reported_and_the_window_stays)
{
    auto window = newWindow();
    waitStarted(*window);
    // A folder in the file's place cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(historyPath()));
    // The failed write makes close return false and shows a single error box whose text starts
    // with Unable to write to.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(fakes.messageBoxes->shown.size(), 1);
    EXPECT_EQ(fakes.messageBoxes->shown[0].kind, MessageBoxKind::Error);
    EXPECT_TRUE(
        fakes.messageBoxes->shown[0].text.startsWith(QStringLiteral("Unable to write to ")));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->close()); // a second close writes nothing and ends
}

TEST_F(MainWindowTest, a_failed_data_file_step_is_reported_and_leaves_history_and_lists)
{
    QDir().mkpath(temp.filePath(QStringLiteral("tevlon")));
    QFile file(historyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[YP]\nstartStation=南京\n");
    file.close();
    // The hook throws: the window reports the thrown message once, yet the history is still read
    // and the listing store and station list still exist.
    failDataFiles = true;
    auto window = newWindow();
    waitStarted(*window);
    ASSERT_EQ(fakes.messageBoxes->shown.size(), 1);
    EXPECT_EQ(fakes.messageBoxes->shown[0].text, QStringLiteral("数据文件写入失败"));
    EXPECT_EQ(ui::remainingStartStation(*window)->text(), QStringLiteral("南京"));
    EXPECT_TRUE(window->listingStore() && window->stations());
}

// Everything inotify reports about the files of a folder: any open, read or change.
class FolderWatch
{
public:
    // IN_ALL_EVENTS covers opens, reads, writes, attribute changes, renames and deletions of
    // anything in the folder.
    explicit FolderWatch(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_ALL_EVENTS);
    }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;
    ~FolderWatch() { ::close(m_fd); }

    // The names of the files something happened to; the folder's own events (being opened
    // to look at it) are not counted.
    QStringList touchedFiles() const
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                // Events with an empty name are about the watched folder itself.
                if (event->len > 0)
                    names.append(QFile::decodeName(event->name));
                p += sizeof(inotify_event) + event->len;
            }
        }
        // One file can give many events; each name is listed once.
        names.removeDuplicates();
        return names;
    }

private:
    int m_fd;
};

// Each file of a folder with its content and mode, and the folder's own mode.
std::map<QString, std::pair<QByteArray, mode_t>> snapshot(const QString &folder)
{
    std::map<QString, std::pair<QByteArray, mode_t>> files;
    struct stat st = {};
    ::stat(QFile::encodeName(folder).constData(), &st);
    // The key "." holds the folder's own mode, a name no file in the list can have; the same stat
    // struct is reused for each file.
    files[QStringLiteral(".")] = { QByteArray(), st.st_mode };
    // Hidden files are included, so nothing planted escapes the comparison.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(QDir(folder).filePath(name));
        file.open(QIODevice::ReadOnly);
        ::stat(QFile::encodeName(file.fileName()).constData(), &st);
        files[name] = { file.readAll(), st.st_mode };
    }
    return files;
}

// Another user who can change the data folder could plant a history file with a proxy of
// theirs, or data files of their own: such a folder is neither read nor written.
TEST_F(MainWindowTest, a_data_folder_not_the_users_alone_is_neither_read_nor_written)
{
    enum class Folder { Link, Theirs, OursOpenToAll }; // each open to all
    struct Case
    {
        const char *what;
        Folder folder;
        bool noFolderForTheRun; // and none can be made in its place: the program ends
        QString reason;
    };
    const Case cases[] = {
        { "link", Folder::Link, false, QStringLiteral("它是一个符号链接") },
        { "another user's", Folder::Theirs, false, QStringLiteral("它属于其他用户") },
        { "another user's, no stand-in", Folder::Theirs, true, QStringLiteral("它属于其他用户") },
        { "the user's, open to all", Folder::OursOpenToAll, false,
            QStringLiteral("其他用户可以写入它") },
    };
    registerProgramResources();
    realDataFiles = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        proxyInForce.set({});
        fakes.messageBoxes->shown.clear();
        updateChecks = 0;
        dataFileCalls = 0;
        QTemporaryDir root;
        const ScopedEnv temp("TEMP", root.path());
        const QString dataFolder = root.filePath(QStringLiteral("tevlon"));
        const bool link = c.folder == Folder::Link;
        // In the link case the files go into another folder, and the data folder's name becomes a
        // symlink to it; in the other cases they go into the data folder itself.
        const QString planted = link ? root.filePath(QStringLiteral("elsewhere")) : dataFolder;
        ASSERT_TRUE(QDir().mkdir(planted));
        // Mode 0777 leaves the planted folder writable by every user in every case.
        ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0777), 0);
        if (link) {
            ASSERT_TRUE(QFile::link(planted, dataFolder));
        }
        // The effective uid plus one is a uid other than the process's own, so the folder is taken
        // as another user's.
        dataFolderOwner
            = c.folder == Folder::Theirs ? std::optional<uid_t>(::geteuid() + 1) : std::nullopt;
        // Besides a history file with a proxy, the planted files include a name shaped like one of
        // the program's temporaries, which a normal start would remove, and files named like the
        // data files.
        const std::pair<const char *, QByteArray> files[] = {
            { "historyLog.ini",
                "[PROXY]\nproxyType=1\nproxyAddress=127.0.0.1\nproxyPost=3128\n"
                "[YP]\nstartStation=南京\n" },
            { "historyLog.ini.a1B2c3", "shaped like a temporary of ours" },
            { "notify.mp3", "planted" },
            { "py.fdb", "planted" },
            { "polyphone.fdb", "planted" },
            { "station.fdb", "planted" },
            { "Merovant.db", "planted" },
        };
        for (const auto &[name, content] : files) {
            QFile file(QDir(planted).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const auto before = snapshot(planted);
        // The watch starts after the planting and the snapshot, so it sees only what the window
        // does.
        const FolderWatch watch(planted);
        // No folder for the run: a file where the runtime folder should be, no temporary
        // folder at all.
        QFile notAFolder(root.filePath(QStringLiteral("file")));
        ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
        const QString missing = root.filePath(QStringLiteral("missing"));
        // A runtime variable that names a file and a TMPDIR that does not exist leave the window
        // no folder to put its data in.
        const ScopedEnv runtime(
            "XDG_RUNTIME_DIR", c.noFolderForTheRun ? notAFolder.fileName() : root.path());
        const ScopedEnv tmp("TMPDIR", c.noFolderForTheRun ? missing : root.path());

        auto window = newWindow();
        QSignalSpy closed(window.get(), &MainWindow::closed);
        waitStarted(*window);
        ASSERT_EQ(fakes.messageBoxes->shown.size(), 1);
        EXPECT_EQ(fakes.messageBoxes->shown[0].kind, MessageBoxKind::Error);
        const QString message = fakes.messageBoxes->shown[0].text;
        // The message gives the data folder's path with a trailing slash, then a full-width colon
        // and the case's reason.
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("无法使用文件夹 ") + dataFolder + u'/' + u'：' + c.reason))
            << message.toStdString();
        if (c.noFolderForTheRun) {
            // With no folder to run in, the window closes itself before it runs the update check
            // or the data-file hook.
            EXPECT_EQ(closed.count(), 1);
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(updateChecks, 0);
            EXPECT_EQ(dataFileCalls, 0);
        } else {
            // The run goes on without history, on data files of its own.
            EXPECT_EQ(ui::remainingStartStation(*window)->text(), QString());
            EXPECT_EQ(ui::remainingStartDate(*window)->text(), QStringLiteral("2011-08-19"));
            EXPECT_EQ(proxyAtUpdateCheck, ProxySettings {});
            EXPECT_EQ(proxyInForce.get(), ProxySettings {});
            // The 26 names come from the real data files, unpacked into a folder of the run's own
            // under root.
            EXPECT_EQ(window->stations()->size(), 26);
            EXPECT_TRUE(window->dataFolder().startsWith(root.path() + u'/'));
            EXPECT_FALSE(window->dataFolder().startsWith(dataFolder + u'/'));
            EXPECT_TRUE(QFile::exists(window->dataFolder() + QStringLiteral("Merovant.db")));
            EXPECT_TRUE(window->close());
        }
        const QString runFolder = window->dataFolder();
        // Once the window is destroyed, its run folder, if it had one, must be gone.
        window.reset();
        EXPECT_TRUE(runFolder.isEmpty() || !QFileInfo::exists(runFolder));
        // Nothing in the planted folder was opened, read or changed: no inotify event, the same
        // contents and modes, and no second message box.
        EXPECT_EQ(watch.touchedFiles(), QStringList());
        EXPECT_EQ(snapshot(planted), before);
        EXPECT_EQ(fakes.messageBoxes->shown.size(), 1);
    }
}

// What was planted while the data folder was open to others stays after it is made the
// user's alone: a history file that is a link, or another user's, is neither read nor
// written through; the next close puts the user's own in its place.
TEST_F(MainWindowTest, a_planted_history_file_is_not_read_and_is_replaced_at_close)
{
    const QByteArray planted = "[PROXY]\nproxyType=1\nproxyAddress=127.0.0.1\nproxyPost=3128\n"
                               "[YP]\nstartStation=南京\n";
    const QString elsewhere = temp.filePath(QStringLiteral("elsewhere.ini"));
    const auto plant = [&](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(planted) == planted.size();
    };
    struct Case
    {
        const char *what;
        bool link; // else a file of another user (needs root)
    };
    for (const Case &c : { Case { "link", true }, Case { "another user's", false } }) {
        SCOPED_TRACE(c.what);
        // Giving a file to another user with chown needs root, so that case is skipped otherwise.
        if (!c.link && ::geteuid() != 0)
            continue;
        proxyInForce.set({});
        QFile::remove(historyPath());
        ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("tevlon"))));
        ASSERT_TRUE(plant(elsewhere));
        if (c.link) {
            ASSERT_TRUE(QFile::link(elsewhere, historyPath()));
        } else {
            ASSERT_TRUE(plant(historyPath()));
            ASSERT_EQ(::chown(QFile::encodeName(historyPath()).constData(), 65534, 65534), 0);
        }

        auto window = newWindow();
        waitStarted(*window);
        // The planted proxy was applied neither before the update check nor after it.
        EXPECT_EQ(proxyAtUpdateCheck, ProxySettings {});
        EXPECT_EQ(proxyInForce.get(), ProxySettings {});
        EXPECT_EQ(ui::remainingStartStation(*window)->text(), QString());
        ui::remainingStartStation(*window)->setText(QStringLiteral("北京"));
        EXPECT_TRUE(window->close());

        const QFileInfo written(historyPath());
        // Close puts a regular file owned by the user in place of the link or of the other user's
        // file. The link's target keeps its planted bytes, so nothing was written through the
        // link.
        EXPECT_FALSE(written.isSymLink());
        EXPECT_EQ(written.ownerId(), ::geteuid());
        QFile file(historyPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_TRUE(content.contains("startStation=北京")) << content.constData();
        EXPECT_FALSE(content.contains("127.0.0.1")) << "nothing planted is carried over";
        QFile target(elsewhere);
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        EXPECT_EQ(target.readAll(), planted);
    }
}

// A save killed half-way leaves its temporary; the next start clears it away.
TEST_F(MainWindowTest, a_start_removes_stale_temporaries_of_ours_and_nothing_else)
{
    const QString folder = temp.filePath(QStringLiteral("tevlon/"));
    const QString keys = temp.filePath(QStringLiteral("keys/"));
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(keys));
    struct Case
    {
        QString path;
        bool removed;
    };
    // Removed are the names of the program's own files in their own folder, followed by a dot and
    // six letters or digits. Kept are other suffixes such as old or bak, a file that is not the
    // program's, and a history temporary in the keys folder.
    const Case cases[] = {
        { folder + QStringLiteral("historyLog.ini.Ab12Cd"), true },
        { folder + QStringLiteral("Merovant.db.x9Y8z7"), true },
        { folder + QStringLiteral("notify.mp3.000000"), true },
        { keys + QStringLiteral("protection.key.Ab12Cd"), true },
        { folder + QStringLiteral("historyLog.ini.old"), false },
        { folder + QStringLiteral("notes.txt.Ab12Cd"), false },
        { keys + QStringLiteral("protection.key.bak"), false },
        { keys + QStringLiteral("historyLog.ini.Ab12Cd"), false },
    };
    for (const Case &c : cases) {
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind by a killed save");
    }
    auto window = newWindow();
    waitStarted(*window);
    for (const Case &c : cases)
        EXPECT_EQ(QFile::exists(c.path), !c.removed) << c.path.toStdString();
}

// The update check's answer: an offer for a newer build, a word for an unreadable document,
// nothing for the rest.
TEST_F(MainWindowTest, update_answers_act_only_on_a_newer_build_or_an_unreadable_document)
{
    // Builds an update document answer with the given outcome and a fixed name, so the cases
    // differ only in outcome.
    const auto document = [](UpdateDocument::Outcome outcome) {
        UpdateDocument d;
        d.outcome = outcome;
        d.name = QStringLiteral("ambrolin-1.1.0");
        return UpdateCheckResult(d);
    };
    using enum UpdateDocument::Outcome;
    const struct
    {
        const char *what;
        UpdateCheckResult answer;
        QStringList offered;
        QList<MessageBoxEntry> boxes;
    } cases[] = {
        { "a failed fetch", platform::Failure { QStringLiteral("HTTP 500") }, {}, {} },
        { "no document", document(Nothing), {}, {} },
        { "the same build", document(NotNewer), {}, {} },
        { "a newer build", document(Newer), { QStringLiteral("ambrolin-1.1.0") }, {} },
        { "an unreadable document", document(Unreadable), {},
            { { MessageBoxKind::Information,
                QStringLiteral("无法读取新版本的升级信息，请稍后再试。") } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        offeredNames.clear();
        fakes.messageBoxes->shown.clear();
        updateAnswer = c.answer;
        // Each case needs a fresh window, since the update check runs only when a window starts.
        auto window = newWindow();
        waitStarted(*window);
        // The answer has been handled once its watcher is gone.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window->findChildren<QFutureWatcherBase *>().isEmpty(); }, 5000));
        EXPECT_EQ(offeredNames, c.offered);
        EXPECT_EQ(fakes.messageBoxes->shown, c.boxes);
    }
}

TEST_F(MainWindowTest, tool_buttons_switch_tabs)
{
    auto window = newWindow();
    // Clicking a tab's button shows that tab and hides the other.
    QTest::mouseClick(ui::listingsButton(*window), Qt::LeftButton);
    EXPECT_TRUE(ui::listingsTab(*window)->isVisible());
    EXPECT_FALSE(ui::remainingTicketsTab(*window)->isVisible());
    QTest::mouseClick(ui::remainingTicketsButton(*window), Qt::LeftButton);
    EXPECT_TRUE(ui::remainingTicketsTab(*window)->isVisible());
    EXPECT_FALSE(ui::listingsTab(*window)->isVisible());
}

TEST_F(MainWindowTest, completion_under_the_station_boxes_fills_them_and_enter_moves_on)
{
    auto window = newActiveWindowWithStations();
    ASSERT_EQ(window->stations()->size(), 26);

    QLineEdit *from = ui::remainingStartStation(*window);
    from->setFocus();
    QTest::keyClicks(from, QStringLiteral("bj"));
    QListWidget *list = ui::remainingCompletionList(*window);
    ASSERT_TRUE(list->isVisible());
    // The list is a sibling of the box, placed 23 pixels below the box's top and as wide as the
    // box.
    EXPECT_EQ(list->parentWidget(), from->parentWidget());
    EXPECT_EQ(list->geometry().topLeft(), from->geometry().topLeft() + QPoint(0, 23));
    EXPECT_EQ(list->width(), from->width());
    ASSERT_GE(list->count(), 5);
    QStringList firstFive;
    for (int i = 0; i < 5; ++i)
        firstFive << list->item(i)->text();
    EXPECT_EQ(firstFive,
        (QStringList { QStringLiteral("北京"), QStringLiteral("北京北"), QStringLiteral("北京东"),
            QStringLiteral("北京南"), QStringLiteral("北京西") }));
    EXPECT_EQ(ui::remainingCompleter(*window)->target(), from);

    // Return takes the first name, hides the list and moves the focus on to the arrival box.
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(from->text(), QStringLiteral("北京"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(ui::remainingArriveStation(*window)->hasFocus());

    // Down moves into the list; choosing another name there fills the box it serves.
    QLineEdit *to = ui::remainingArriveStation(*window);
    QTest::keyClicks(to, QStringLiteral("shh"));
    ASSERT_TRUE(list->isVisible());
    // Down puts the focus in the list and fills the box with the first name; each further Down
    // fills it with the next.
    QTest::keyClick(to, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(to->text(), list->item(0)->text());
    if (list->count() > 1) {
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(to->text(), list->item(1)->text());
    }
    // A letter typed in the list goes back into the box.
    QTest::keyClick(list, Qt::Key_A);
    EXPECT_TRUE(to->hasFocus());
    EXPECT_TRUE(to->text().endsWith(QLatin1Char('a')));

    // A click on a name takes it and hides the list.
    to->clear();
    QTest::keyClicks(to, QStringLiteral("bj"));
    ASSERT_TRUE(list->isVisible());
    // The second item's rectangle gives the point to click; clicking there fills the box and hides
    // the list.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(to->text(), QStringLiteral("北京北"));
    EXPECT_FALSE(list->isVisible());
}

// Each tab has a list of its own; leaving a tab hides its list, so that it never comes back
// with the names of an earlier search.
TEST_F(MainWindowTest, switching_tabs_hides_the_completion_list_of_the_tab_left)
{
    auto window = newActiveWindowWithStations();
    QListWidget *remainingList = ui::remainingCompletionList(*window);
    QListWidget *listingList = ui::listingCompletionList(*window);

    ui::remainingStartStation(*window)->setFocus();
    QTest::keyClicks(ui::remainingStartStation(*window), QStringLiteral("bj"));
    ASSERT_TRUE(remainingList->isVisible());

    QTest::mouseClick(ui::listingsButton(*window), Qt::LeftButton);
    QTest::keyClicks(ui::listingStartStation(*window), QStringLiteral("sh"));
    ASSERT_TRUE(listingList->isVisible());

    // Going back to the first tab finds its list hidden, though it was showing when the tab was
    // left.
    QTest::mouseClick(ui::remainingTicketsButton(*window), Qt::LeftButton);
    EXPECT_TRUE(ui::remainingTicketsTab(*window)->isVisible());
    EXPECT_FALSE(remainingList->isVisible());

    QTest::mouseClick(ui::listingsButton(*window), Qt::LeftButton);
    EXPECT_TRUE(ui::listingsTab(*window)->isVisible());
    EXPECT_FALSE(listingList->isVisible());
}

} // namespace
