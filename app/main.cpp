// The program entry: the application object, the main window and an orderly end.

#include "app/ui/ApplicationSetup.h"
#include "app/ui/MainWindow.h"
#include "common/DataFiles.h"
#include "common/PageFetch.h"
#include "common/Pinyin.h"
#include "common/Sites.h"
#include "platform/Worker.h"
#include "resources/EmbeddedResources.h"
#include "update/UpdateCheck.h"
#include "update/ui/UpdateWindow.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    loadPinyinTablesFromWorkingFolder();

    QApplication app(argc, argv);
    setUpApplication();

    registerProgramResources();
    setCurrentSites(Sites::load(QCoreApplication::applicationDirPath()));

    MainWindowSetup setup;
    setup.services = platform::Services::production();
    setup.unpackDataFiles
        = [](const QString &dir, QStringList &stations) { unpackDataFiles(dir, stations); };
    // The update check carries a token of its own, cancelled when the main window has gone.
    platform::CancelGroup updateCheck;
    setup.startUpdateCheck = [&updateCheck, fetcher = setup.services.fetcher](
                                 platform::WindowHandle handle) {
        startUpdateCheck(handle, FetchContext { fetcher, updateCheck.newToken(), std::nullopt });
    };
    // Closing the update window after a completed download ends the program.
    setup.showUpdateWindow = [services = setup.services](
                                 QWidget *owner, const UpdateOffer &offer) {
        if (showUpdateWindow(owner, services, offer))
            owner->close();
    };

    int exitCode = 0;
    {
        MainWindow window(std::move(setup));
        QObject::connect(&window, &MainWindow::closed, &app, &QCoreApplication::quit);
        window.show();
        exitCode = QApplication::exec();
    }
    updateCheck.cancelAll();

    // Workers still running are asked to stop; none may outlive the state it uses.
    platform::requestAbort();
    if (!platform::waitForWorkers(std::chrono::seconds(3))) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
