#pragma once

// The weather worker: fetches the forecast document of one place, reads its days into
// the window's forecast list and tells the window with WM_FINISH or WM_FAIL.

#include "foundation/Sites.h"
#include "foundation/UnitFunction.h"
#include "platform/Messages.h"
#include "platform/ThreadList.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One forecast day.
struct TInfo
{
    QString tianQi; // the weather text, passed through the system code page
    QString wenDu; // the temperature
    QString fengLi; // the wind

    friend bool operator==(const TInfo &, const TInfo &) = default;
};

using WeatherList = platform::ThreadList<TInfo>;

inline constexpr int weatherDays = 6;

// What a forecast document holds: the days read, in order, and whether the reading
// counts as done (WM_FINISH) or failed (WM_FAIL). A "weatherinfo" that is not an object
// is done with no days; a text that is not a JSON object, a missing "weatherinfo" or a
// missing day member fails, keeping the days read before it.
struct WeatherReading
{
    std::vector<TInfo> days;
    bool finished = false;
};

WeatherReading readWeatherInfo(const QString &document);

// The address of a place's forecast document; none for a code that is not all digits,
// which never goes into an address.
std::optional<QString> weatherUrl(const Sites &sites, const QString &areaCode);

class TWeatherThread
{
public:
    // Starts the worker at once; nobody keeps, stops or waits for it. It appends what it
    // reads to `_list` and posts to `AHandle`.
    static void Create(QString _areaCode, std::shared_ptr<WeatherList> _list,
        platform::WindowHandle AHandle, FetchContext context, FetchLimits limits = htmlFetchLimits,
        Sites sites = currentSites());

    void Execute();

private:
    TWeatherThread() = default;
    void getWeatherInfo();

    QString areaCode;
    std::shared_ptr<WeatherList> infoList;
    platform::WindowHandle FHandle = 0;
    FetchContext m_context;
    FetchLimits m_limits;
    Sites m_sites;
};
