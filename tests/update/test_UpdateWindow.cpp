// The update window: the offer, the download with its progress, completion and failure.

#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "platform/Worker.h"
#include "tests/support/Fakes.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"
#include "update/ui/UpdateWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPromise>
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

// A download that has ended with `result`.
QFuture<DownloadResult> endedDownload(DownloadResult result)
{
    // The future is already finished, so followDownload gets the result without a server or a
    // worker, which lets a test go straight to completion or to a chosen failure.
    return QtFuture::makeReadyFuture(std::move(result));
}

// The window's controls, found by their names.
struct Controls
{
    // Each control is looked up by object name, so renaming one in the window leaves its field
    // null here.
    explicit Controls(const QWidget &w)
        : titleText(w.findChild<QLabel *>(u"titleText"_s))
        , titleCloseButton(w.findChild<QToolButton *>(u"titleCloseButton"_s))
        , offerPart(w.findChild<QWidget *>(u"offerPart"_s))
        , offerHeading(w.findChild<QLabel *>(u"offerHeading"_s))
        , offerDescription(w.findChild<QLabel *>(u"offerDescription"_s))
        , progressPart(w.findChild<QWidget *>(u"progressPart"_s))
        , progressStatus(w.findChild<QLabel *>(u"progressStatus"_s))
        , progressBar(w.findChild<QProgressBar *>(u"progressBar"_s))
        , failurePart(w.findChild<QWidget *>(u"failurePart"_s))
        , failureText(w.findChild<QLabel *>(u"failureText"_s))
        , updateButton(w.findChild<QPushButton *>(u"updateButton"_s))
        , dismissButton(w.findChild<QPushButton *>(u"dismissButton"_s))
    {
        // Object names count from 1 while the array counts from 0: index 0 holds mirrorLink1.
        for (int i = 0; i < mirrorCount; ++i)
            mirrorLinks[size_t(i)]
                = w.findChild<QPushButton *>(u"mirrorLink"_s + QString::number(i + 1));
    }

    QLabel *titleText;
    QToolButton *titleCloseButton;
    QWidget *offerPart;
    QLabel *offerHeading;
    QLabel *offerDescription;
    QWidget *progressPart;
    QLabel *progressStatus;
    QProgressBar *progressBar;
    QWidget *failurePart;
    QLabel *failureText;
    QPushButton *updateButton;
    QPushButton *dismissButton;
    std::array<QPushButton *, mirrorCount> mirrorLinks {};
};

// The window under test with its controls.
struct OpenWindow
{
    // Held through unique_ptr so a test can destroy the window mid-download; the pointers in
    // Controls are valid only while the window lives.
    std::unique_ptr<UpdateWindow> window;
    Controls c;
};

class UpdateWindowTest : public ::testing::Test
{
protected:
    // Each test runs against the fixture server: the proxy setting is reset, the global current
    // sites point at the fixture base, and the offer names the fixture release, so downloads and
    // mirror links stay local.
    void SetUp() override
    {
        proxyInForce.set({});
        m_site.addSite(fixture::registerAllSites);
        setCurrentSites(fixture::fixtureSites(m_site.base()));
        m_offer.url = m_site.base() + QString::fromStdString(fixture::releaseTarget);
        m_offer.name = fixture::fixtureReleaseName;
        // A newline and a bold tag let the first test see that the description is shown unchanged
        // as plain text.
        m_offer.description = u"1. 新功能\n2. <b>修正</b>"_s;
    }
    // Waits for downloads still on the worker pool before the server and temporary folder go away,
    // failing if one hangs, then restores the default sites because the current sites are shared
    // global state.
    void TearDown() override
    {
        EXPECT_TRUE(platform::workerPool().waitForDone(10000));
        setCurrentSites(Sites::defaults());
    }

    // The window saves the new version beside the program, so savedFile is the program's folder
    // joined with the release name.
    QString programFile() const { return m_dir.filePath(u"ambrolin"_s); }
    QString savedFile() const { return m_dir.filePath(fixture::fixtureReleaseName); }

    // An empty program means the default program file; the window is shown because the tests check
    // isVisible, which is false for a widget never shown.
    OpenWindow open(const QString &program = {})
    {
        auto window = std::make_unique<UpdateWindow>(
            m_fakes.services(), m_offer, nullptr, program.isEmpty() ? programFile() : program);
        window->show();
        const Controls c(*window);
        return { std::move(window), c };
    }

    // The tests take the dismiss button's closing caption as the sign that the download completed;
    // before that it shows the cancel caption.
    static bool complete(const Controls &c) { return c.dismissButton->text() == u"关  闭"_s; }

    FakeServices m_fakes;
    fixture::FixtureServer m_site;
    QTemporaryDir m_dir;
    UpdateOffer m_offer;
};

TEST_F(UpdateWindowTest, offers_the_new_version_with_its_description_as_plain_text)
{
    OpenWindow w = open();
    const Controls &c = w.c;
    EXPECT_EQ(c.titleText->text(), u"更新程序"_s);
    EXPECT_TRUE(c.offerPart->isVisible());
    EXPECT_FALSE(c.progressPart->isVisible());
    EXPECT_FALSE(c.failurePart->isVisible());
    EXPECT_EQ(c.offerHeading->text(), u"发现新版本："_s);
    EXPECT_EQ(c.offerDescription->text(), m_offer.description);
    EXPECT_EQ(c.offerDescription->textFormat(), Qt::PlainText);
    EXPECT_EQ(c.updateButton->text(), u"更  新"_s);
    EXPECT_TRUE(c.updateButton->isEnabled());
    EXPECT_EQ(c.dismissButton->text(), u"取  消"_s);
    EXPECT_EQ(w.window->savePath(), QDir(m_dir.path()).filePath(fixture::fixtureReleaseName));
}

TEST_F(UpdateWindowTest, a_name_that_is_no_plain_file_name_or_one_qt_reads_is_rejected)
{
    // The program two folders down, so that "../../x" would land inside the test's folder.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"a/b"_s));
    const QString program = m_dir.filePath(u"a/b/ambrolin"_s);
    // Parent-folder and subfolder paths, an absolute path, backslash and drive-letter forms, and
    // names Qt itself reads; each must fail with the rejection text.
    for (const QString &name :
        { u"../../x"_s, u"sub/dir/x"_s, m_dir.filePath(u"x"_s), u"..\\x\\y"_s,
            u"C:\\Programs\\new/ambrolin-2"_s, u"qt6.conf"_s, u"qt.conf"_s, u"platforms"_s }) {
        m_offer.name = name;
        OpenWindow w = open(program);
        const Controls &c = w.c;
        QTest::mouseClick(c.updateButton, Qt::LeftButton);
        // Waiting for either failure or completion means a wrongly accepted name fails the checks
        // below instead of timing out.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return c.failurePart->isVisible() || complete(c); }, 10000))
            << name.toStdString();
        EXPECT_TRUE(c.failurePart->isVisible()) << name.toStdString();
        EXPECT_EQ(c.failureText->text(), u"新版本文件未通过校验，已被拒绝。\n请选择镜像站下载"_s)
            << name.toStdString();
    }
    // No request reached the server, so every name was rejected before downloading.
    EXPECT_EQ(m_site.requestCount(), 0u);
    QStringList everything;
    // Walks the whole tree, hidden entries included, so a file written through any of the names
    // would show; only the two folders made above may remain.
    QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        everything.append(QDir(m_dir.path()).relativeFilePath(it.next()));
    everything.sort();
    EXPECT_EQ(everything, (QStringList { u"a"_s, u"a/b"_s }));
}

TEST_F(UpdateWindowTest, downloads_with_progress_and_then_offers_to_close_the_program)
{
    OpenWindow w = open();
    const Controls &c = w.c;
    QList<int> bar;
    // Records every value the bar takes, so the test can find one between 0 and 100, not only the
    // end points.
    QObject::connect(c.progressBar, &QProgressBar::valueChanged, w.window.get(),
        [&](int value) { bar.append(value); });
    QTest::mouseClick(c.updateButton, Qt::LeftButton);
    // These hold straight after the click, before any events run: the progress part at 0 replaces
    // the offer and the update button is disabled.
    EXPECT_FALSE(c.updateButton->isEnabled());
    EXPECT_TRUE(c.progressPart->isVisible());
    EXPECT_FALSE(c.offerPart->isVisible());
    EXPECT_EQ(c.progressStatus->text(), u"状态：正在连接服务器，请稍等……"_s);
    EXPECT_EQ(c.progressBar->value(), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return complete(c); }, 10000));
    EXPECT_EQ(c.progressStatus->text(), u"更新完成，程序自动关闭，请重新运行：ambrolin-1.1.0"_s);
    EXPECT_EQ(c.progressBar->value(), 100);
    EXPECT_FALSE(c.updateButton->isVisible());
    EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](int v) { return v > 0 && v < 100; }));
    EXPECT_TRUE(QFileInfo(savedFile()).isExecutable());

    // Set before the click, so the single closeProgramRequested from dismissing after completion
    // is counted.
    QSignalSpy closeProgram(w.window.get(), &UpdateWindow::closeProgramRequested);
    QTest::mouseClick(c.dismissButton, Qt::LeftButton);
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_TRUE(w.window->closesProgram());
    EXPECT_EQ(closeProgram.count(), 1);
}

TEST_F(UpdateWindowTest, shows_each_progress_report_in_the_status_text)
{
    OpenWindow w = open();
    const Controls &c = w.c;
    QPromise<DownloadResult> download;
    // A hand-driven promise sends an exact progress value: 7 should reach the bar as 7 and the
    // status text as its percentage.
    download.start();
    w.window->followDownload(download.future());
    download.setProgressValue(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.progressBar->value() == 7; }));
    EXPECT_EQ(c.progressStatus->text(), u"状态：正在更新中...... 7%"_s);
    EXPECT_EQ(c.dismissButton->text(), u"取  消"_s);
}

TEST_F(UpdateWindowTest, the_close_button_after_completion_closes_only_the_window)
{
    OpenWindow w = open();
    const Controls &c = w.c;
    w.window->followDownload(endedDownload(platform::Done {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return complete(c); }));
    // Unlike the dismiss button after completion, the title's close button hides the window
    // without asking to close the program.
    QTest::mouseClick(c.titleCloseButton, Qt::LeftButton);
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_FALSE(w.window->closesProgram());
}

TEST_F(UpdateWindowTest, a_failed_download_offers_the_five_mirrors)
{
    // A target the fixture server does not serve, so the download fails with the connection
    // failure text.
    m_offer.url = m_site.base() + u"/nowhere"_s;
    OpenWindow w = open();
    const Controls &c = w.c;
    QTest::mouseClick(c.updateButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.failurePart->isVisible(); }, 10000));
    EXPECT_FALSE(c.progressPart->isVisible());
    EXPECT_FALSE(c.updateButton->isVisible());
    EXPECT_EQ(c.dismissButton->text(), u"取  消"_s);
    EXPECT_EQ(c.failureText->text(), u"服务器连接失败，请选择镜像站下载"_s);
    EXPECT_FALSE(QFileInfo::exists(savedFile()));

    const QStringList captions { u"电脑之家"_s, u"华军软件园"_s, u"非凡软件站"_s, u"多特软件站"_s,
        u"天空软件站"_s };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.mirrorLinks[size_t(i)]->objectName(), u"mirrorLink"_s + QString::number(i + 1));
        EXPECT_EQ(c.mirrorLinks[size_t(i)]->text(), captions[i]);
        // Clicks go to the fake shell, which records each opened address instead of starting a
        // browser.
        QTest::mouseClick(c.mirrorLinks[size_t(i)], Qt::LeftButton);
    }
    const Sites &sites = currentSites();
    // Each address is that mirror's base from the current sites plus a fixed page, in the order
    // clicked.
    EXPECT_EQ(m_fakes.shell->opened,
        (QStringList { sites.mirrors[0] + u"/pda/symbian/detail-27434.html"_s,
            sites.mirrors[1] + u"/soft/112160.htm"_s, sites.mirrors[2] + u"/soft/24406.html"_s,
            sites.mirrors[3] + u"/soft/30490.html"_s, sites.mirrors[4] + u"/soft/64702.html"_s }));

    QTest::mouseClick(c.dismissButton, Qt::LeftButton);
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_FALSE(w.window->closesProgram());
}

TEST_F(UpdateWindowTest, a_failed_download_says_why_and_offers_the_mirrors)
{
    // One case per failure kind, each with its own text: an unserved target, a release that fails
    // its check, and a program folder that does not exist so nothing can be saved there.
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
        // The offer is given to the window when it is built, so each case opens a new window after
        // changing the URL.
        m_offer.url = m_site.base() + QString::fromStdString(c.target);
        OpenWindow w = open(c.program);
        const Controls &ctl = w.c;
        QTest::mouseClick(ctl.updateButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.failurePart->isVisible(); }, 10000)) << c.what;
        EXPECT_EQ(ctl.failureText->text(), c.text) << c.what;
        EXPECT_FALSE(ctl.progressPart->isVisible()) << c.what;
        for (const QPushButton *link : ctl.mirrorLinks)
            EXPECT_TRUE(link->isVisible()) << c.what;
        EXPECT_EQ(ctl.dismissButton->text(), u"取  消"_s) << c.what;
    }
    // Nothing is left in the temporary folder, neither the missing folder of the third case nor a
    // partly written file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

TEST_F(UpdateWindowTest, a_failure_of_no_known_kind_is_ignored)
{
    OpenWindow w = open();
    const Controls &c = w.c;
    QTest::mouseClick(c.updateButton, Qt::LeftButton);
    // Kinds 0 and 4 are cast straight to DownloadFailure; the test expects neither to show the
    // failure part.
    for (const int kind : { 0, 4 })
        w.window->followDownload(endedDownload(DownloadFailed { DownloadFailure(kind), {} }));
    // A short wait lets the finished futures' results reach the window before the check.
    QTest::qWait(20);
    EXPECT_FALSE(c.failurePart->isVisible());
}

TEST_F(UpdateWindowTest, closing_while_downloading_writes_no_file)
{
    // The slow route holds the signed release back, so the download is still running when the
    // window is dismissed.
    m_site.add("/slow", fixture::stall(fixture::fixtureSignedRelease().toStdString(), 4096));
    m_offer.url = m_site.base() + u"/slow"_s;
    OpenWindow w = open();
    const Controls &c = w.c;
    QTest::mouseClick(c.updateButton, Qt::LeftButton);
    // Waiting for the request makes sure the download is under way before the dismiss click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_site.requestCount() == 1; }));
    QTest::mouseClick(c.dismissButton, Qt::LeftButton);
    EXPECT_FALSE(w.window->closesProgram());
    // Destroying the window and draining the pool lets a cancelled download end before the folder
    // is listed, hidden files included.
    w.window.reset();
    ASSERT_TRUE(platform::workerPool().waitForDone(5000));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(UpdateWindowTest, the_modal_door_reports_a_close_after_completion)
{
    const auto shownWindow
        = [] { return qobject_cast<UpdateWindow *>(QApplication::activeModalWidget()); };
    bool seen = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(shownWindow(), nullptr);
        seen = true;
        shownWindow()->followDownload(endedDownload(platform::Done {}));
        // The 50 ms delay gives the finished download time to reach the window before dismiss is
        // clicked.
        QTimer::singleShot(50, [&] { Controls(*shownWindow()).dismissButton->click(); });
    });
    EXPECT_TRUE(showUpdateWindow(nullptr, m_fakes.services(), m_offer));
    EXPECT_TRUE(seen);
    EXPECT_EQ(shownWindow(), nullptr);

    // Dismissing while the offer is still shown closes without completion, so the call returns
    // false.
    QTimer::singleShot(0, [&] { Controls(*shownWindow()).dismissButton->click(); });
    EXPECT_FALSE(showUpdateWindow(nullptr, m_fakes.services(), m_offer));
}

} // namespace
