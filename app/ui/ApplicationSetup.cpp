#include "app/ui/ApplicationSetup.h"

#include "common/ProgramInfo.h"
#include "common/ui/ProgramStyle.h"
#include "platform/QtTranslations.h"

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
