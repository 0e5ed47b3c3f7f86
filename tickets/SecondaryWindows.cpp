#include "tickets/SecondaryWindows.h"

#include "foundation/Define.h"
#include "timetable/UnitPJ.h"
#include "windows/UnitTel.h"
#include "windows/UnitWeather.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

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

void showTimetableWindow(QWidget *owner, const platform::Services &services, const QString &train)
{
    const auto window = std::make_unique<TFormSKB>(services, owner);
    UnitPJ::FormSKB = window.get();
    if (!train.isEmpty()) {
        // The query starts before the window shows; its answer arrives once exec() runs.
        window->trainSKB_CC->setText(train);
        window->Button1->setChecked(true);
        window->LayoutCC->show();
        window->Button2->setChecked(false);
        window->LayoutZZ->hide();
        window->startSKB_CC();
    }
    window->exec();
}

void showTelWindow(QWidget *owner, const platform::Services &services)
{
    showTelForm(owner, services);
}

void showWeatherWindow(QWidget *owner, const platform::Services &services)
{
    showWeatherForm(owner, services);
}

void showConfigWindow(QWidget *owner, const platform::Services &)
{
    showPlaceholder(owner, QStringLiteral("FormConfig"), QStringLiteral("网络设置"));
}

void showAboutWindow(QWidget *owner, const platform::Services &)
{
    showPlaceholder(owner, QStringLiteral("FormAbout"), QStringLiteral("关于"));
}
