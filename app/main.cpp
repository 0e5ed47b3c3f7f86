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

    // Workers still running are asked to stop, and have a bounded time to do so. Every fetch
    // ends within one 50 ms slice of the request; a name lookup the C library cannot
    // interrupt is not a worker (see platform/Http.cpp).
    if (!platform::endWorkers(std::chrono::seconds(3)))
        qWarning("Workers were still running when the program ended");
    return exitCode;
}
