#pragma once

// Small databases with the tables of the directory and the weather window, written by the
// tests themselves.

#include <QString>

// t_area, T_tel_daiShouDian and T_tel_huoCheZhan with a few places, agencies and stations.
void writeDirectoryDatabase(const QString &fileName);

// T_weather with a few places and T_weatherConfig with the program's weather words.
void writeWeatherDatabase(const QString &fileName);

// Number of agencies filed under 16010200 (郑州 中原区): more than a grid's 50 rows.
inline constexpr int zhongyuanAgencies = 60;
