#pragma once

// A small database with the weather's tables, written by the tests themselves.

#include <QString>

// T_weather with a few places and T_weatherConfig with the program's weather words.
void writeWeatherDatabase(const QString &fileName);
