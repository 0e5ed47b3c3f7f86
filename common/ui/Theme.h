#pragma once

// The windows' colours, named by what they paint, and the style sheets that use them.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace theme {

// The page of a window, and the tab button of the page shown.
inline constexpr QLatin1StringView page { "#eef2f7" };
// Title bars, window frames, headings and a tool button held down.
inline constexpr QLatin1StringView title { "#1f4e79" };
// Tab bars, the tool bar, buttons, chosen items, a box with the focus, the program's picture.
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
// A disabled box of the main window: its background and its text.
inline constexpr QLatin1StringView boxDisabled { "#dde3ea" };
inline constexpr QLatin1StringView boxDisabledText { "#6b7785" };
// The about box's version line.
inline constexpr QLatin1StringView versionText { "#4a5a6a" };

// The search tabs' query panels: the foot of the panel's gradient (also the busy bar's trough
// and the grid's header text), and the top of the query button's (also the busy bar's fill).
inline constexpr QLatin1StringView panelDeep { "#24496e" };
inline constexpr QLatin1StringView queryButton { "#f7a645" };
// The remaining-ticket query button while a query runs: text, background and edge.
inline constexpr QLatin1StringView busyQueryButtonText { "#ead7c0" };
inline constexpr QLatin1StringView busyQueryButton { "#b99c7e" };
inline constexpr QLatin1StringView busyQueryButtonEdge { "#9c8063" };
// The remaining-ticket tab's note under its grid.
inline constexpr QLatin1StringView noteText { "#33475b" };

// The timetable window's own shades: its busy bar, its disabled boxes and search buttons,
// and its grids (a shade apart from the search tabs' grids).
inline constexpr QLatin1StringView timetableBusy { "#8fd0ff" };
inline constexpr QLatin1StringView timetableBoxDisabled { "#e4e8ee" };
inline constexpr QLatin1StringView timetableBoxDisabledText { "#7a8594" };
inline constexpr QLatin1StringView timetableSearchDisabled { "#9fb4cc" };
inline constexpr QLatin1StringView timetableGridLine { "#d5dde8" };
inline constexpr QLatin1StringView timetableGridAlternate { "#f5f8fc" };
inline constexpr QLatin1StringView timetableGridHeader { "#dce6f2" };
inline constexpr QLatin1StringView timetableGridHeaderLine { "#c3d0e0" };
// The input balloon: its see-through dark background and its text.
inline constexpr QLatin1StringView balloon { "rgba(40, 44, 52, 235)" };
inline constexpr QLatin1StringView balloonText { "#E7E7E7" };

// `sheet` with each "@name" of a colour above (for example "@accent") replaced by its value.
QString styleSheet(QStringView sheet);

} // namespace theme
