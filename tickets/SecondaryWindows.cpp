#include "tickets/SecondaryWindows.h"

#include "foundation/Define.h"
#include "windows/UnitAbout.h"
#include "windows/UnitConfig.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Stands in for a window that is not built yet.
void showPlaceholder(QWidget *owner, const QString &objectName, const QString &what)
{
    QDialog dialog(owner);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(applicationTitle);
    auto *text = new QLabel(what + QStringLiteral("：此功能尚未完成，敬请期待。"), &dialog);
    text->setTextFormat(Qt::PlainText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.exec();
}

} // namespace

void showTimetableWindow(QWidget *owner, const platform::Services &, const QString &)
{
    showPlaceholder(owner, QStringLiteral("FormSKB"), QStringLiteral("时刻表/票价"));
}

void showTelWindow(QWidget *owner, const platform::Services &)
{
    showPlaceholder(owner, QStringLiteral("FormTel"), QStringLiteral("电话查询"));
}

void showWeatherWindow(QWidget *owner, const platform::Services &)
{
    showPlaceholder(owner, QStringLiteral("FormWeather"), QStringLiteral("天气预报"));
}

void showConfigWindow(QWidget *owner, const platform::Services &services)
{
    TFormConfig window(services, owner);
    window.exec();
}

void showAboutWindow(QWidget *owner, const platform::Services &services)
{
    TFormAbout window(services, owner);
    window.exec();
}
