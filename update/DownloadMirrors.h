#pragma once

// The download mirrors offered when the update download fails.

#include <QString>
#include <array>

// A mirror: its caption and the program's page path on the mirror's site.
struct MirrorPage
{
    QString caption;
    QString path;
};

inline constexpr int mirrorCount = 5;

const std::array<MirrorPage, mirrorCount> &mirrorPages();
