// The program entry: the application object, the main window and an orderly end.

#include "app/ui/ApplicationSetup.h"
#include "app/ui/MainWindow.h"
#include "common/Pinyin.h"
#include "common/Sites.h"
#include "platform/Cancel.h"
#include "platform/Worker.h"
#include "resources/EmbeddedResources.h"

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

    // The update check carries a token of its own, cancelled when the main window has gone.
    platform::CancelGroup updateCheck;
    MainWindowSetup setup = programWindowSetup(updateCheck);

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
