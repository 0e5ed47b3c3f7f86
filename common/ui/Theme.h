#pragma once

// The colours the windows share, named by what they paint, and the style sheets that use them.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace theme {

// The page of a window, and the tab button of the page shown.
inline constexpr QLatin1StringView page { "#eef2f7" };
// Title bars, window frames and headings.
inline constexpr QLatin1StringView title { "#1f4e79" };
// Tab bars, buttons, chosen items, a box with the focus, the program's picture.
inline constexpr QLatin1StringView accent { "#2d6aa3" };
// A tab or button of the accent colour under the pointer.
inline constexpr QLatin1StringView accentHover { "#3b7fc0" };
// A close button under the pointer, and what failed.
inline constexpr QLatin1StringView alert { "#c0392b" };
// The frames of boxes, lists and bars.
inline constexpr QLatin1StringView boxBorder { "#9fb4cc" };
// The grid lines, header cells and header cell edges of a result grid.
inline constexpr QLatin1StringView gridLine { "#d5dee8" };
inline constexpr QLatin1StringView gridHeader { "#dfe8f2" };
inline constexpr QLatin1StringView gridHeaderLine { "#c5d3e2" };

// `sheet` with each "@name" of a colour above (for example "@accent") replaced by its value.
QString styleSheet(QStringView sheet);

} // namespace theme
