#pragma once

// A small database with the tables of the weather window, written by the tests themselves.

#include <QString>

// T_weather with a few places and T_weatherConfig with the program's weather words.
void writeWeatherDatabase(const QString &fileName);
