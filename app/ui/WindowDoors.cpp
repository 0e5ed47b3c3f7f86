#include "app/ui/WindowDoors.h"

#include "platform/WindowPlacement.h"
#include "timetable/UnitPJ.h"
#include "app/ui/AboutBox.h"
#include "windows/UnitConfig.h"
#include "windows/UnitTel.h"
#include "windows/UnitWeather.h"

#include <QPushButton>
#include <memory>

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

void showConfigWindow(QWidget *owner, const platform::Services &services)
{
    TFormConfig window(services, owner);
    platform::centreOver(window, owner);
    window.exec();
}

void showAboutWindow(QWidget *owner, const platform::Services &services)
{
    TFormAbout window(services, owner);
    platform::centreOver(window, owner);
    window.exec();
}
