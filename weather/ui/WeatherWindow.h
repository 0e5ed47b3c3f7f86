#pragma once

// The weather window: a place chosen from three lists and its five-day forecast, each day
// with a picture, the weather, the temperature and the wind.

#include "common/PageFetch.h"
#include "platform/Cancel.h"
#include "platform/ErrorGuard.h"
#include "platform/Services.h"
#include "weather/ForecastDayLabels.h"
#include "weather/ForecastQuery.h"
#include "weather/WeatherQueries.h"

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QGraphicsOpacityEffect;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace platform {
class Database;
} // namespace platform

class WeatherWindow final : public QDialog
{
    Q_OBJECT
public:
    // `dataFolder` holds the place database and ends in "/".
    WeatherWindow(platform::Services services, QString dataFolder, QWidget *owner);
    ~WeatherWindow() override;

    // Limits of the forecast fetch; tests shorten them.
    void setFetchLimits(const FetchLimits &limits) { m_limits = limits; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct DayControls
    {
        QLabel *label = nullptr;
        QLabel *picture = nullptr;
        QLabel *weather = nullptr;
        QLabel *temperature = nullptr;
        QLabel *wind = nullptr;
    };

    void buildLayout();
    QWidget *buildDayColumn(int day, QWidget *parent);
    void loadProvincesAndDayLabels();
    void playOpeningEffect();
    void closeFaded();
    void onProvinceSelected();
    void onCitySelected();
    void onCountySelected();
    // Fills a list with places; each item carries its code.
    void fillPlaceList(QListWidget *list, const std::vector<WeatherPlace> &places);
    void setPlace(const QString &name, const QString &code);
    QString placeCode() const;
    // Starts a query for the chosen place.
    void startQuery();
    void queryEnded(const ForecastResult &result);
    void showForecast(const ForecastDays &days);
    // Ends a query that brought no forecast, with the days emptied.
    void failQuery(const QString &reason);
    void endQuery(const QString &status);
    // The connection, opened on first use: read-only, and an error when the file is missing.
    platform::Database &database();
    // Runs a handler; a database error it raises goes to the program's error box.
    platform::Services m_services;
    // Runs the handlers of the window's controls and messages: an error goes to the error box.
    platform::HandlerGuard m_guard;
    QString m_dataFolder;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    std::unique_ptr<platform::Database> m_db;
    platform::CancelGroup m_cancel;
    FetchLimits m_limits = htmlFetchLimits;
    bool m_shown = false;
    bool m_closing = false;

    QWidget *m_body = nullptr;
    QListWidget *m_provinceList = nullptr;
    QListWidget *m_cityList = nullptr;
    QListWidget *m_countyList = nullptr;
    QLabel *m_placeName = nullptr; // carries the place's code as its property "placeCode"
    QPushButton *m_queryButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_busyIndicator = nullptr;
    std::array<DayControls, shownForecastDays> m_days {};
    std::array<QPixmap, weatherPictureCount> m_pictures;
};

// Shows the weather window modally over its owner and frees it when it closes.
void showWeatherWindow(
    QWidget *owner, const platform::Services &services, const QString &dataFolder);
