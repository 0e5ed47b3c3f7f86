#pragma once

// A small database with the tables of the phone directory, written by the tests themselves.

#include <QString>

// t_area, T_tel_daiShouDian and T_tel_huoCheZhan with a few places, agencies and stations.
void writeDirectoryDatabase(const QString &fileName);

// Number of agencies filed under 16010200 (郑州 中原区): more than a grid's 50 rows.
inline constexpr int zhongyuanAgencies = 60;
