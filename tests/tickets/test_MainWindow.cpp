/*
 * Drives the main window with fake services, using a temporary folder as TEMP. The tests cover
 * first start, the history written at close and restored on the next start, a close before the
 * first timer tick, an unwritable history file, a failing data-file step, update messages, the tab
 * buttons and station completion. newWindow injects callbacks that record update checks, count
 * data-file calls and update windows, and can make the data-file step fail or run the real
 * routine. SetUp resets shared state and sets TEMP before any window exists. Most tests wait for
 * isStarted before checking what startup loaded.
 */
#include "foundation/Define.h"
#include "foundation/UnitAutoComplete.h"
#include "platform/DateEdit.h"
#include "platform/Error.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/Fakes.h"
#include "tests/support/Printers.h"
#include "tickets/UnitMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    FakeServices fakes;
    QList<platform::WindowHandle> updateChecks;
    int dataFileCalls = 0;
    int updateWindows = 0;
    bool failDataFiles = false;
    bool realDataFiles = false;

    void SetUp() override
    {
        // The lists, the proxy and the other globals outlive a window, so they are cleared here
        // and again before the restore in the history test.
        resetSharedState();
        // TEMP must be set before the window is built, because the window derives its history
        // folder from it.
        qputenv("TEMP", temp.path().toUtf8());
    }

    QString historyPath() const { return temp.filePath(QStringLiteral("tevlon/historyLog.ini")); }

    std::unique_ptr<TFormMain> newWindow()
    {
        MainWindowSetup setup;
        setup.services = fakes.services();
        setup.protectionKeyFolder = temp.filePath(QStringLiteral("keys"));
        // Records the handle each update check is started with, so the test can check there was
        // exactly one, for this window.
        setup.startUpdateCheck = [this](platform::WindowHandle h) { updateChecks.append(h); };
        // Real mode runs the shipped routine, fail mode throws, and the default mode hands back a
        // one-station list without touching files.
        setup.initAutoCompleteData = [this](const QString &dir, QStringList &stations) {
            ++dataFileCalls;
            if (realDataFiles)
                return initAutoCompleteData(dir, stations);
            if (failDataFiles)
                throw platform::Error(QStringLiteral("数据文件写入失败"));
            stations = QStringList { QStringLiteral("北京") };
        };
        setup.showUpdateWindow = [this](QWidget *) { ++updateWindows; };
        auto window = std::make_unique<TFormMain>(std::move(setup));
        window->show();
        return window;
    }

    static void waitStarted(TFormMain &window)
    {
        // Startup runs from the event loop, so the test spins it for up to five seconds until the
        // window reports it has started.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isStarted(); }, 5000));
    }
};

TEST_F(MainWindowTest, first_run_shows_defaults_and_starts_once)
{
    auto window = newWindow();
    EXPECT_EQ(window->Text_Title->text(), QStringLiteral("Ambrolin - 全功能软件 v1.0.0 (预览版)"));
    EXPECT_EQ(tempPath, QDir(temp.path()).filePath(QStringLiteral("tevlon/")));
    // The shared lists exist right after construction, before startup has run.
    EXPECT_TRUE(listYP && listSP && threadFlags && stationList);
    waitStarted(*window);

    int ticks = 0;
    // The start-up timer is cut to 5 ms and allowed to tick three times. The single update check
    // and single data-file call that follow show that later ticks do not repeat startup.
    QObject::connect(window->TimerYanShi, &QTimer::timeout, window.get(), [&] { ++ticks; });
    window->TimerYanShi->setInterval(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));

    EXPECT_EQ(updateChecks, QList<platform::WindowHandle> { window->handle() });
    EXPECT_EQ(dataFileCalls, 1);
    EXPECT_EQ(*stationList, QStringList { QStringLiteral("北京") });
    EXPECT_EQ(window->Text_yp_StartStation->text(), QString());
    EXPECT_EQ(window->Text_yp_StartTime->text(), QStringLiteral("2011-08-19"));
    EXPECT_EQ(window->Text_sp_StartTime->text(), QStringLiteral("2011-08-19"));
    EXPECT_EQ(window->date_range->currentText(), QStringLiteral("1 天之内"));
    // The range box offers twenty entries.
    EXPECT_EQ(window->date_range->count(), 20);
    EXPECT_EQ(proxyInfo.get(), TInfo_Proxy {});
    EXPECT_TRUE(window->LayoutYP->isVisible());
    EXPECT_FALSE(window->LayoutSP->isVisible());
}

// The stored date 2011-8-9 comes back padded. The SP date "abc" is written as typed but returns as
// today. Range index 3 returns as "4 天之内", and the password round-trips without ever appearing in
// the file.
TEST_F(MainWindowTest, closing_writes_the_history_that_the_next_start_restores)
{
    {
        auto window = newWindow();
        waitStarted(*window);
        window->Text_yp_StartStation->setText(QStringLiteral("北京"));
        window->Text_yp_ArriveStation->setText(QStringLiteral("上海"));
        window->Text_yp_StartTime->setText(QStringLiteral("2011-8-9"));
        window->Text_sp_StartStation->setText(QStringLiteral("广州"));
        window->Text_sp_ArriveStation->setText(QStringLiteral("长沙"));
        window->text_train_sp->setText(QStringLiteral("K9"));
        window->Text_sp_StartTime->setText(QStringLiteral("abc"));
        window->date_range->setCurrentIndex(3);
        proxyInfo.set({ 1, QStringLiteral("127.0.0.1"), QStringLiteral("3128"),
            QStringLiteral("bob"), QStringLiteral("hunter2") });
        QSignalSpy closed(window.get(), &TFormMain::closed);
        EXPECT_TRUE(window->close());
        EXPECT_EQ(closed.count(), 1);
    }

    QFile file(historyPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("hunter2"));
    EXPECT_TRUE(content.contains("startTime=abc"));
    // The history file must be readable and writable only by its owner, mode 0600.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(historyPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Shared state is cleared before the second window, so every restored value must come from the
    // file.
    resetSharedState();
    auto window = newWindow();
    waitStarted(*window);
    EXPECT_EQ(window->Text_yp_StartStation->text(), QStringLiteral("北京"));
    EXPECT_EQ(window->Text_yp_ArriveStation->text(), QStringLiteral("上海"));
    EXPECT_EQ(window->Text_yp_StartTime->text(), QStringLiteral("2011-08-09"));
    EXPECT_EQ(window->Text_sp_StartStation->text(), QStringLiteral("广州"));
    EXPECT_EQ(window->Text_sp_ArriveStation->text(), QStringLiteral("长沙"));
    EXPECT_EQ(window->text_train_sp->text(), QStringLiteral("K9"));
    EXPECT_EQ(window->Text_sp_StartTime->text(), QStringLiteral("2011-08-19"));
    EXPECT_EQ(window->date_range->currentText(), QStringLiteral("4 天之内"));
    const TInfo_Proxy proxy = proxyInfo.get();
    EXPECT_EQ(proxy.proxyType, 1);
    EXPECT_EQ(proxy.proxyPost, QStringLiteral("3128"));
    EXPECT_EQ(proxy.proxyPassword, QStringLiteral("hunter2"));
}

TEST_F(MainWindowTest, closing_before_the_first_tick_writes_nothing)
{
    auto window = newWindow();
    // With the timer stopped, startup never runs, and closing must not create the history file.
    window->TimerYanShi->stop();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(QFile::exists(historyPath()));
}

TEST_F(MainWindowTest, a_history_file_that_cannot_be_written_is_reported_and_the_window_stays)
{
    auto window = newWindow();
    waitStarted(*window);
    // A folder in the file's place cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(historyPath()));
    // The close is refused and one error box is shown, so the typed values are not lost.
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
    // A history file is planted before the window starts, to show the restore still happens when
    // the data-file step throws.
    QDir().mkpath(temp.filePath(QStringLiteral("tevlon")));
    QFile file(historyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[YP]\nstartStation=南京\n");
    file.close();
    failDataFiles = true;
    auto window = newWindow();
    waitStarted(*window);
    ASSERT_EQ(fakes.messageBoxes->shown.size(), 1);
    EXPECT_EQ(fakes.messageBoxes->shown[0].text, QStringLiteral("数据文件写入失败"));
    EXPECT_EQ(window->Text_yp_StartStation->text(), QStringLiteral("南京"));
    // Even after the failure, the shared lists are still allocated.
    EXPECT_TRUE(listYP && listSP && threadFlags && stationList);
}

// Messages with lParam 0 are ignored. An info message with 1 opens the update window once, and an
// error message with 1 shows an Information box, not an Error box. The messages are posted, so the
// test waits on the event loop.
TEST_F(MainWindowTest, update_answers_act_only_on_lparam_one)
{
    auto window = newWindow();
    waitStarted(*window);
    const platform::WindowHandle h = window->handle();
    platform::postMessage(h, WM_UPDATE_INFO, 0, 0);
    platform::postMessage(h, WM_UPDATE_ERROR, 0, 0);
    platform::postMessage(h, WM_UPDATE_INFO, 0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return updateWindows == 1; }, 5000));
    EXPECT_TRUE(fakes.messageBoxes->shown.isEmpty());

    platform::postMessage(h, WM_UPDATE_ERROR, 0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fakes.messageBoxes->shown.isEmpty(); }, 5000));
    EXPECT_EQ(fakes.messageBoxes->shown[0].kind, MessageBoxKind::Information);
    EXPECT_EQ(updateWindows, 1);
}

TEST_F(MainWindowTest, tool_buttons_switch_tabs)
{
    auto window = newWindow();
    // A click on either tool button shows its own tab and hides the other.
    QTest::mouseClick(window->btnSP, Qt::LeftButton);
    EXPECT_TRUE(window->LayoutSP->isVisible());
    EXPECT_FALSE(window->LayoutYP->isVisible());
    QTest::mouseClick(window->btnYP, Qt::LeftButton);
    EXPECT_TRUE(window->LayoutYP->isVisible());
    EXPECT_FALSE(window->LayoutSP->isVisible());
}

// With real resources and the real data routine, the station list holds 26 names.
TEST_F(MainWindowTest, completion_under_the_station_boxes_fills_them_and_enter_moves_on)
{
    registerProgramResources();
    realDataFiles = true;
    auto window = newWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    waitStarted(*window);
    ASSERT_EQ(stationList->size(), 26);

    QLineEdit *from = window->Text_yp_StartStation;
    from->setFocus();
    // Typing bj opens the completion list in the box's parent, 23 pixels below the box's top-left
    // corner, at the box's width, listing 北京 and its four variants first.
    QTest::keyClicks(from, QStringLiteral("bj"));
    QListWidget *list = window->autoBox;
    ASSERT_TRUE(list->isVisible());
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
    // autoEdit is the box the list currently serves.
    EXPECT_EQ(UnitMain::autoEdit, from);

    // Return takes the first name, hides the list and moves focus to the arrival box.
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(from->text(), QStringLiteral("北京"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(window->Text_yp_ArriveStation->hasFocus());

    // Down moves into the list; choosing another name there fills the box it serves.
    QLineEdit *to = window->Text_yp_ArriveStation;
    QTest::keyClicks(to, QStringLiteral("shh"));
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(to, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(to->text(), list->item(0)->text());
    // The second Down is tried only when the typed letters match more than one station.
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
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(to->text(), QStringLiteral("北京北"));
    EXPECT_FALSE(list->isVisible());
}

} // namespace
