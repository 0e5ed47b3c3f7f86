#pragma once

// The forecast query: fetches the forecast document of one place, reads its days and
// posts them to the window inside MsgDone or MsgFailed.

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "platform/Messages.h"

#include <QString>
#include <optional>
#include <vector>

// One forecast day.
struct ForecastDay
{
    QString weather; // passed through the system code page
    QString temperature;
    QString wind;

    friend bool operator==(const ForecastDay &, const ForecastDay &) = default;
};

// The payload of both answers of the query: the days read, in order (on a failure, those
// read before it).
using ForecastDays = std::vector<ForecastDay>;

inline constexpr int forecastDocumentDays = 6;

// What a forecast document holds: the days read, in order, and whether the reading
// counts as done (MsgDone) or failed (MsgFailed). A "weatherinfo" that is not an object
// is done with no days; a text that is not a JSON object, a missing "weatherinfo" or a
// missing day member fails, keeping the days read before it.
struct ForecastReading
{
    ForecastDays days;
    bool finished = false;
};

ForecastReading readForecastDocument(const QString &document);

// The address of a place's forecast document; none for a code that is not all digits,
// which never goes into an address.
std::optional<QString> forecastUrl(const Sites &sites, const QString &placeCode);

// Starts the query on a worker of its own; nobody keeps, stops or waits for it. It posts
// MsgDone or MsgFailed with the ForecastDays read to `window`.
void startForecastQuery(QString placeCode, platform::WindowHandle window, FetchContext context,
    FetchLimits limits = htmlFetchLimits, Sites sites = currentSites());
