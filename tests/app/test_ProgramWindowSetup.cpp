// The main window as the program sets it up, on the real services against the fixture sites:
// its start-up, the update check, the data files, the listing loop and the end of the
// program after a completed update download.

#include "app/HistoryFile.h"
#include "app/ui/ApplicationSetup.h"
#include "common/DataFiles.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "listings/ui/ListingsTab.h"
#include "platform/Cancel.h"
#include "platform/Worker.h"
#include "resources/EmbeddedResources.h"
#include "tests/app/MainWindowControls.h"
#include "tests/support/FixtureListings.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/ScopedEnv.h"
#include "update/ui/UpdateWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Answers the modal windows of a run as a user would. The update window is told to update
// and closed once the download is complete (or dismissed when it failed); any other modal
// window, an error box, is recorded and dismissed, so that the test fails instead of waiting.
class ModalAnswers
{
public:
    ModalAnswers()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    bool updateWindowSeen = false;
    bool downloadFailed = false;
    QStringList otherModals;

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *update = qobject_cast<UpdateWindow *>(modal)) {
            updateWindowSeen = true;
            answerUpdateWindow(*update);
            return;
        }
        const auto *box = qobject_cast<QMessageBox *>(modal);
        otherModals << (box ? box->text() : modal->objectName());
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
    }

    void answerUpdateWindow(UpdateWindow &update)
    {
        auto *updateButton = update.findChild<QPushButton *>(u"updateButton"_s);
        auto *dismissButton = update.findChild<QPushButton *>(u"dismissButton"_s);
        if (update.findChild<QWidget *>(u"failurePart"_s)->isVisible()) {
            downloadFailed = true;
            dismissButton->click();
        } else if (dismissButton->text() == u"关  闭"_s) {
            dismissButton->click();
        } else if (!m_updateClicked) {
            m_updateClicked = true;
            updateButton->click();
        }
    }

    QTimer m_timer;
    bool m_updateClicked = false;
};

class ProgramWindowSetupTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    ScopedEnv dataFolderBase { "TEMP", temp.path() };
    ScopedEnv keyFolderBase { "XDG_CONFIG_HOME", temp.filePath(u"config"_s) };
    fixture::FixtureServer server;
    // The update window saves a download beside the running program.
    const QString savedRelease
        = QDir(QCoreApplication::applicationDirPath()).filePath(fixture::fixtureReleaseName);

    void SetUp() override
    {
        proxyInForce.set({});
        server.addSite(fixture::registerAllSites);
        setCurrentSites(fixture::fixtureSites(server.base()));
        registerProgramResources();
        QFile::remove(savedRelease);
    }

    void TearDown() override
    {
        EXPECT_TRUE(platform::workerPool().waitForDone(10000));
        QFile::remove(savedRelease);
        setCurrentSites(Sites::defaults());
    }

    bool requested(const std::string &target) const
    {
        for (const auto &request : server.requests()) {
            if (request.target == target)
                return true;
        }
        return false;
    }
};

TEST_F(ProgramWindowSetupTest, starts_late_unpacks_checks_for_updates_and_ends_after_a_download)
{
    ModalAnswers modals;
    platform::CancelGroup updateCheck;
    MainWindow window(programWindowSetup(updateCheck));
    QSignalSpy closed(&window, &MainWindow::closed);
    window.show();
    EXPECT_EQ(ui::startupTimer(window)->interval(), 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isStarted(); }, 10000));

    // The listing collection, without its alert: after the first round the loop waits five
    // seconds. The buttons are clicked directly: the update window may have closed the main
    // window already.
    ui::listingsButton(window)->click();
    ui::listingStartStation(window)->setText(fixture::sampleFrom);
    ui::listingArriveStation(window)->setText(fixture::sampleTo);
    ui::newListingAlert(window)->setChecked(false);
    ui::collectButton(window)->click();
    ASSERT_TRUE(ui::listingsTab(window)->isCollecting());
    QTimer *loop = ui::collectionTimer(window);
    const int firstRoundDelay = loop->interval();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loop->interval() != firstRoundDelay; }, 10000));
    EXPECT_EQ(loop->interval(), 5000);
    ui::collectButton(window)->click();
    ASSERT_FALSE(ui::listingsTab(window)->isCollecting());

    // The update check finds the fixture's newer version; its download, closed, ends the
    // program: the main window closes and writes the history.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 30000))
        << "update window seen: " << modals.updateWindowSeen
        << ", download failed: " << modals.downloadFailed
        << ", other modal windows: " << modals.otherModals.join(u" | "_s).toStdString();
    EXPECT_TRUE(requested(fixture::updateDocumentTarget));
    EXPECT_TRUE(QFile::exists(savedRelease));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(window.dataFolder() + historyFileName));

    EXPECT_EQ(window.stations()->size(), 26);
    for (const QString &name : dataFileNames())
        EXPECT_TRUE(QFile::exists(window.dataFolder() + name)) << name.toStdString();
    EXPECT_EQ(modals.otherModals, QStringList());
    updateCheck.cancelAll();
}

} // namespace
