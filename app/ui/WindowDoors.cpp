/*
 * Forwards the short door calls declared in WindowDoors.h to each window's own entry point, adding
 * the stationList or tempPath that it needs. The about window is built on the stack, centred over
 * its owner and run with exec, so it is destroyed when the call returns.
 */
#include "app/ui/WindowDoors.h"

#include "app/ui/AboutBox.h"
#include "common/SharedState.h"
#include "directory/ui/PhoneDirectoryWindow.h"
#include "platform/WindowPlacement.h"
#include "settings/ui/NetworkSettingsWindow.h"
#include "timetable/ui/TimetableWindow.h"
#include "weather/ui/WeatherWindow.h"

#include <QPushButton>
#include <memory>

void showTimetableWindow(QWidget *owner, const platform::Services &services, const QString &train)
{
    showTimetableWindow(owner, services, stationList, train);
}

void showTelWindow(QWidget *owner, const platform::Services &services)
{
    showPhoneDirectoryWindow(owner, services, tempPath);
}

void showWeatherWindow(QWidget *owner, const platform::Services &services)
{
    ::showWeatherWindow(owner, services, tempPath);
}

void showConfigWindow(QWidget *owner, const platform::Services &services)
{
    showNetworkSettingsWindow(owner, services);
}

void showAboutWindow(QWidget *owner, const platform::Services &services)
{
    // The box lives on the stack: exec blocks until it closes, then the box goes out of scope with
    // this function.
    TFormAbout window(services, owner);
    platform::centreOver(window, owner);
    window.exec();
}
