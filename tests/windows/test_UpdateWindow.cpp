// The update window: the offer, the download with its progress, completion and failure.

#include "foundation/Define.h"
#include "foundation/Sites.h"
#include "platform/Worker.h"
#include "tests/support/Fakes.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"
#include "windows/UnitUpdate.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each test opens the update window against the local fixture server, with the program placed in a
// temporary folder so every saved file lands there.
class UpdateWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears shared globals left by an earlier test before the site list and the update values
        // are set.
        resetSharedState();
        m_site.addSite(fixture::registerAllSites);
        setCurrentSites(fixture::fixtureSites(m_site.base()));
        // updateUrl, updateName and updateDescription are globals the window reads rather than
        // constructor arguments, so a test that needs other values sets them before calling
        // open(). The URL points at the fixture's release, so a click on update downloads a real
        // file.
        updateUrl = m_site.base() + QString::fromStdString(fixture::releaseTarget);
        updateName = fixture::fixtureReleaseName;
        // Carries markup on purpose: the offer test expects it shown as plain text.
        updateDescription = u"1. 新功能\n2. <b>修正</b>"_s;
    }
    void TearDown() override
    {
        // Waits for background download work to end before the sites are restored and the server
        // and temporary folder are destroyed with the fixture's members. A worker still running
        // could otherwise write into a folder, or talk to a server, that no longer exists.
        EXPECT_TRUE(platform::waitForWorkers(10s));
        setCurrentSites(Sites::defaults());
    }

    // The program file is never created; only its folder matters, as the place where the release
    // is saved.
    QString programFile() const { return m_dir.filePath(u"ambrolin"_s); }
    QString savedFile() const { return m_dir.filePath(fixture::fixtureReleaseName); }

    // An empty program means the default path in the temporary folder. The window is shown so that
    // isVisible checks on its layouts reflect what a user would see.
    std::unique_ptr<TFormUpdate> open(const QString &program = {})
    {
        auto window = std::make_unique<TFormUpdate>(
            m_fakes.services(), nullptr, program.isEmpty() ? programFile() : program);
        window->show();
        return window;
    }

    // The second button reads the cancel caption while offering or downloading, and switches to
    // this close caption only once the update is complete, so the caption serves as the completion
    // signal.
    static bool complete(const TFormUpdate &w) { return w.SpeedButton2->text() == u"关  闭"_s; }

    FakeServices m_fakes;
    fixture::FixtureServer m_site;
    QTemporaryDir m_dir;
};

TEST_F(UpdateWindow, offers_the_new_version_with_its_description_as_plain_text)
{
    auto w = open();
    EXPECT_EQ(w->Text1->text(), u"更新程序"_s);
    EXPECT_TRUE(w->Layout2->isVisible());
    EXPECT_FALSE(w->Layout1->isVisible());
    EXPECT_FALSE(w->Layout3->isVisible());
    EXPECT_EQ(w->Text3->text(), u"发现新版本："_s);
    EXPECT_EQ(w->Text5->text(), updateDescription);
    EXPECT_EQ(w->Text5->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->SpeedButton1->text(), u"更  新"_s);
    EXPECT_TRUE(w->SpeedButton1->isEnabled());
    EXPECT_EQ(w->SpeedButton2->text(), u"取  消"_s);
    // The target is the program's folder joined with the release name.
    EXPECT_EQ(updateTarget, QDir(m_dir.path()).filePath(fixture::fixtureReleaseName));
}

TEST_F(UpdateWindow, a_name_with_folders_is_saved_beside_the_program)
{
    // Both backslash and slash separators are dropped together with everything before them, so
    // only the last part names the saved file.
    updateName = u"C:\\Programs\\new/ambrolin-2"_s;
    auto w = open();
    EXPECT_EQ(updateTarget, QDir(m_dir.path()).filePath(u"ambrolin-2"_s));
}

TEST_F(UpdateWindow, downloads_with_progress_and_then_offers_to_close_the_program)
{
    auto w = open();
    QList<int> bar;
    // Records every value the bar takes; the window is the connection's context, so the lambda
    // stops with it.
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w.get(),
        [&](int value) { bar.append(value); });
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(w->SpeedButton1->isEnabled());
    EXPECT_TRUE(w->Layout1->isVisible());
    EXPECT_FALSE(w->Layout2->isVisible());
    EXPECT_EQ(w->Text2->text(), u"状态：正在连接服务器，请稍等……"_s);
    EXPECT_EQ(w->ProgressBar1->value(), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return complete(*w); }, 10000));
    EXPECT_EQ(w->Text2->text(), u"更新完成，程序自动关闭，请重新运行：ambrolin-1.1.0"_s);
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_FALSE(w->SpeedButton1->isVisible());
    // At least one value strictly between 0 and 100 proves the bar moved through the download
    // rather than jumping to the end.
    EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](int v) { return v > 0 && v < 100; }));
    EXPECT_TRUE(QFileInfo(savedFile()).isExecutable());

    // After completion the second button closes the window and also asks the program to close,
    // exactly once.
    QSignalSpy closeProgram(w.get(), &TFormUpdate::closeProgramRequested);
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->closesProgram());
    EXPECT_EQ(closeProgram.count(), 1);
}

TEST_F(UpdateWindow, shows_each_progress_message_in_the_status_text)
{
    auto w = open();
    // A finish message carries the percentage in its last argument, and posting it straight to the
    // window's handle drives the display without any download. Below 100 it only updates the bar
    // and the status text, and keeps the cancel caption.
    platform::postMessage(w->handle(), WM_FINISH, 0, 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->ProgressBar1->value() == 7; }));
    EXPECT_EQ(w->Text2->text(), u"状态：正在更新中...... 7%"_s);
    EXPECT_EQ(w->SpeedButton2->text(), u"取  消"_s);
}

TEST_F(UpdateWindow, the_close_button_after_completion_closes_only_the_window)
{
    auto w = open();
    platform::postMessage(w->handle(), WM_FINISH, 0, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return complete(*w); }));
    // The title-bar close button differs from the second button: it hides the window but does not
    // ask the program to close.
    QTest::mouseClick(w->CloseButton1, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->closesProgram());
}

TEST_F(UpdateWindow, a_failed_download_offers_the_five_mirrors)
{
    // A path the fixture server does not serve makes the download fail.
    updateUrl = m_site.base() + u"/nowhere"_s;
    auto w = open();
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Layout3->isVisible(); }, 10000));
    EXPECT_FALSE(w->Layout1->isVisible());
    EXPECT_FALSE(w->SpeedButton1->isVisible());
    EXPECT_EQ(w->SpeedButton2->text(), u"取  消"_s);
    EXPECT_EQ(w->Text4->text(), u"服务器连接失败，请选择镜像站下载"_s);
    EXPECT_FALSE(QFileInfo::exists(savedFile()));

    const QStringList captions { u"电脑之家"_s, u"华军软件园"_s, u"非凡软件站"_s, u"多特软件站"_s,
        u"天空软件站"_s };
    // Each mirror button is named by its one-based position and, clicked in order, opens one page
    // through the fake shell; the expected list below relies on that order.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w->HudLabels[size_t(i)]->objectName(), u"HudLabel"_s + QString::number(i + 1));
        EXPECT_EQ(w->HudLabels[size_t(i)]->text(), captions[i]);
        QTest::mouseClick(w->HudLabels[size_t(i)], Qt::LeftButton);
    }
    const Sites &sites = currentSites();
    EXPECT_EQ(m_fakes.shell->opened,
        (QStringList { sites.mirrors[0] + u"/pda/symbian/detail-27434.html"_s,
            sites.mirrors[1] + u"/soft/112160.htm"_s, sites.mirrors[2] + u"/soft/24406.html"_s,
            sites.mirrors[3] + u"/soft/30490.html"_s, sites.mirrors[4] + u"/soft/64702.html"_s }));

    // With the caption still cancel, the second button closes only the window.
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->closesProgram());
}

TEST_F(UpdateWindow, a_failed_download_says_why_and_offers_the_mirrors)
{
    // Three failure causes, each with its own message. The third points the program at a folder
    // that does not exist, so the release cannot be saved beside it.
    const struct
    {
        const char *what;
        std::string target;
        QString program;
        QString text;
    } cases[] = {
        { "no answer", "/nowhere", programFile(), u"服务器连接失败，请选择镜像站下载"_s },
        { "a tampered file", fixture::releaseTamperedTarget, programFile(),
            u"新版本文件未通过校验，已被拒绝。\n请选择镜像站下载"_s },
        { "a program folder that cannot be written to", fixture::releaseTarget,
            m_dir.filePath(u"gone/ambrolin"_s),
            u"无法在程序所在的文件夹中保存新版本（空间不足或没有写入权限）。\n请选择镜像站下载"_s },
    };
    for (const auto &c : cases) {
        updateUrl = m_site.base() + QString::fromStdString(c.target);
        auto w = open(c.program);
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->Layout3->isVisible(); }, 10000)) << c.what;
        EXPECT_EQ(w->Text4->text(), c.text) << c.what;
        EXPECT_FALSE(w->Layout1->isVisible()) << c.what;
        for (const QPushButton *link : w->HudLabels)
            EXPECT_TRUE(link->isVisible()) << c.what;
        EXPECT_EQ(w->SpeedButton2->text(), u"取  消"_s) << c.what;
    }
    // After all three failures the temporary folder holds no entry at all, hidden ones included:
    // no partial file and no created folder remains.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

TEST_F(UpdateWindow, a_failure_message_of_no_known_reason_is_ignored)
{
    auto w = open();
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    // Reasons 0 and 4 are not known causes; the short wait lets the window handle both posted
    // messages before the check.
    platform::postMessage(w->handle(), WM_FAIL, 0, 0);
    platform::postMessage(w->handle(), WM_FAIL, 0, 4);
    QTest::qWait(20);
    EXPECT_FALSE(w->Layout3->isVisible());
}

TEST_F(UpdateWindow, closing_while_downloading_writes_no_file)
{
    // The slow route sends the signed release in stalls, so the download is still running when
    // cancel is clicked.
    m_site.add("/slow", fixture::stall(fixture::fixtureSignedRelease().toStdString(), 4096));
    updateUrl = m_site.base() + u"/slow"_s;
    auto w = open();
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    // Waiting for the request makes sure the cancel hits a download in progress, not one that has
    // not started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_site.requestCount() == 1; }));
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_FALSE(w->closesProgram());
    // The window is destroyed, and then the workers are given time to finish; the folder must
    // still hold no file, hidden ones included.
    w.reset();
    ASSERT_TRUE(platform::waitForWorkers(5s));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// showUpdateWindow runs the window modally and keeps it in the FormUpdate global while it is open,
// so the zero-delay timer fires inside its event loop and reaches the window through that global.
TEST_F(UpdateWindow, the_modal_door_reports_a_close_after_completion)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormUpdate, nullptr);
        seen = true;
        platform::postMessage(FormUpdate->handle(), WM_FINISH, 0, 100);
        // The delay lets the posted finish message be handled first, so the click lands on the
        // close caption and the modal call returns true.
        QTimer::singleShot(50, [] { FormUpdate->SpeedButton2->click(); });
    });
    EXPECT_TRUE(showUpdateWindow(nullptr, m_fakes.services()));
    EXPECT_TRUE(seen);
    EXPECT_EQ(FormUpdate, nullptr);

    // Clicking at once, while the caption is still cancel, makes the modal call return false.
    QTimer::singleShot(0, [] { FormUpdate->SpeedButton2->click(); });
    EXPECT_FALSE(showUpdateWindow(nullptr, m_fakes.services()));
}

} // namespace
