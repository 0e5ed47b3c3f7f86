/*
 * Expands the colour names in a style sheet. Each "@name" is looked up in a fixed table that pairs
 * every name with its theme constant. The result is rebuilt piece by piece, copying the text
 * between matches and putting each colour's value in place of its name.
 */
#include "common/ui/Theme.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <utility>

namespace theme {

QString styleSheet(QStringView sheet)
{
    // A constant must be listed here before any sheet can name it; an unlisted name reaches the
    // assertion below.
    static constexpr std::array<std::pair<QLatin1StringView, QLatin1StringView>, 28> colours { {
        { QLatin1StringView("page"), page },
        { QLatin1StringView("title"), title },
        { QLatin1StringView("accent"), accent },
        { QLatin1StringView("accentHover"), accentHover },
        { QLatin1StringView("alert"), alert },
        { QLatin1StringView("boxBorder"), boxBorder },
        { QLatin1StringView("gridLine"), gridLine },
        { QLatin1StringView("gridHeader"), gridHeader },
        { QLatin1StringView("gridHeaderLine"), gridHeaderLine },
        { QLatin1StringView("boxDisabled"), boxDisabled },
        { QLatin1StringView("boxDisabledText"), boxDisabledText },
        { QLatin1StringView("versionText"), versionText },
        { QLatin1StringView("panelDeep"), panelDeep },
        { QLatin1StringView("queryButton"), queryButton },
        { QLatin1StringView("busyQueryButtonText"), busyQueryButtonText },
        { QLatin1StringView("busyQueryButton"), busyQueryButton },
        { QLatin1StringView("busyQueryButtonEdge"), busyQueryButtonEdge },
        { QLatin1StringView("noteText"), noteText },
        { QLatin1StringView("timetableBusy"), timetableBusy },
        { QLatin1StringView("timetableBoxDisabled"), timetableBoxDisabled },
        { QLatin1StringView("timetableBoxDisabledText"), timetableBoxDisabledText },
        { QLatin1StringView("timetableSearchDisabled"), timetableSearchDisabled },
        { QLatin1StringView("timetableGridLine"), timetableGridLine },
        { QLatin1StringView("timetableGridAlternate"), timetableGridAlternate },
        { QLatin1StringView("timetableGridHeader"), timetableGridHeader },
        { QLatin1StringView("timetableGridHeaderLine"), timetableGridHeaderLine },
        { QLatin1StringView("balloon"), balloon },
        { QLatin1StringView("balloonText"), balloonText },
    } };
    // \w+ takes the longest word after the @, so "@accentHover" matches whole and never stops at
    // "accent".
    static const QRegularExpression name(QStringLiteral("@(\\w+)"));
    QString result;
    // The offset in sheet up to which text has already gone into result.
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : name.globalMatch(sheet)) {
        const auto colour = std::find_if(colours.begin(), colours.end(),
            [&](const auto &c) { return c.first == match.capturedView(1); });
        // Debug builds stop on an unknown name. Release builds leave it in the sheet as written,
        // because copied is not moved past it and the next slice carries it along.
        Q_ASSERT_X(colour != colours.end(), "theme::styleSheet", "unknown colour name");
        if (colour == colours.end())
            continue;
        // For "a{color:@title}", the match starts at 8, so "a{color:" is copied, then the colour's
        // value, and copied moves to 14.
        result += sheet.sliced(copied, match.capturedStart() - copied);
        result += colour->second;
        copied = match.capturedEnd();
    }
    // The tail after the last match, or the whole sheet when nothing matched.
    result += sheet.sliced(copied);
    return result;
}

} // namespace theme
