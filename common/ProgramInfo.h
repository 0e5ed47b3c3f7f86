#pragma once

// The program's title and the version of this release.

#include <QString>

inline constexpr qint64 releaseVersionDate = 201108181030;
inline const QString releaseAppVersion = QStringLiteral("v1.0.0 (预览版)");
inline const QString applicationTitle = QStringLiteral("Ambrolin-全功能软件");
