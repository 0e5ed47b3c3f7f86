#pragma once

// The doors from the main window to the secondary windows. Each window is created on
// demand with the main window as its owner, shown modally, and freed when it closes.

#include "platform/Services.h"

#include <QString>

class QWidget;

// The timetable window. With a train number, the query by train number is set up and
// started before the window shows.
void showTimetableWindow(
    QWidget *owner, const platform::Services &services, const QString &train = {});
void showTelWindow(QWidget *owner, const platform::Services &services);
void showWeatherWindow(QWidget *owner, const platform::Services &services);
void showConfigWindow(QWidget *owner, const platform::Services &services);
void showAboutWindow(QWidget *owner, const platform::Services &services);
