/*
 * Opens the program's secondary windows over an owner widget. The timetable, phone directory and
 * weather windows go through their own show functions, which are handed `stationList` or
 * `tempPath` where they take them. The config and about dialogs are built here, centred over the
 * owner and run with `exec()`, so those two calls return only when the dialog closes.
 */
#include "tickets/SecondaryWindows.h"

#include "directory/ui/PhoneDirectoryWindow.h"
#include "foundation/Define.h"
#include "platform/WindowPlacement.h"
#include "timetable/ui/TimetableWindow.h"
#include "windows/UnitAbout.h"
#include "windows/UnitConfig.h"
#include "windows/UnitWeather.h"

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
