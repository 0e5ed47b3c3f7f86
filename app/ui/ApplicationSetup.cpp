#include "app/ui/ApplicationSetup.h"

#include "common/DataFiles.h"
#include "common/PageFetch.h"
#include "common/ProgramInfo.h"
#include "common/ui/ProgramStyle.h"
#include "platform/Cancel.h"
#include "platform/QtTranslations.h"
#include "update/UpdateCheck.h"
#include "update/ui/UpdateWindow.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

void setUpApplication()
{
    QApplication::setStyle(new ProgramStyle);
    QApplication::setApplicationName(QStringLiteral("ambrolin"));
    QApplication::setApplicationDisplayName(applicationTitle);
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Qt's standard buttons read 确定, 取消 ...; without Qt's translation installed, "OK".
    platform::installQtTranslations(QLocale());
    // Bold text is drawn emboldened from the regular faces: the CJK family's bold face would
    // add megabytes of glyph pages for a title line and a few buttons.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Noto Sans CJK SC"));
    font.setStyleName(QStringLiteral("Regular"));
    QApplication::setFont(font);
}

MainWindowSetup programWindowSetup(platform::CancelGroup &updateCheck)
{
    MainWindowSetup setup;
    setup.services = platform::Services::production();
    setup.unpackDataFiles
        = [](const QString &dir, QStringList &stations) { unpackDataFiles(dir, stations); };
    setup.startUpdateCheck = [&updateCheck, fetcher = setup.services.fetcher] {
        return startUpdateCheck(FetchContext { fetcher, updateCheck.newToken(), std::nullopt });
    };
    // Closing the update window after a completed download ends the program.
    setup.showUpdateWindow = [services = setup.services](QWidget *owner, const UpdateOffer &offer) {
        if (showUpdateWindow(owner, services, offer))
            owner->close();
    };
    return setup;
}
