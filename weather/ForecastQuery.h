#pragma once

// The forecast query: fetches the forecast document of one place and reads its days.

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "platform/Result.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QString>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(weatherLog)

// One forecast day.
struct ForecastDay
{
    QString weather; // passed through the system code page
    QString temperature;
    QString wind;

    friend bool operator==(const ForecastDay &, const ForecastDay &) = default;
};

// The answer of the query: the days read, in order.
using ForecastDays = std::vector<ForecastDay>;
using ForecastResult = platform::Result<ForecastDays>;

inline constexpr int forecastDocumentDays = 6;

// What a forecast document holds: the days read, in order, and whether the reading
// counts as done or failed. A "weatherinfo" that is not an object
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

// Starts the query on the worker pool: the days of a document that reads as done, or the
// reason of a failure (a failed reading included).
QFuture<ForecastResult> startForecastQuery(QString placeCode, FetchContext context,
    FetchLimits limits = htmlFetchLimits, Sites sites = currentSites());
