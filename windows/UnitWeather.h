#pragma once

// The weather window: a place chosen from three lists and its five-day forecast, each day
// with a picture, the weather, the temperature and the wind.

#include "foundation/UnitFunction.h"
#include "platform/Cancel.h"
#include "platform/Messages.h"
#include "platform/Services.h"
#include "windows/WeatherQueries.h"
#include "windows/weatherThread.h"

#include <QDateTime>
#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <array>
#include <functional>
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

inline constexpr int forecastColumns = 5;
inline const QString defaultPlaceName = QStringLiteral("北京");
inline const QString defaultPlaceCode = QStringLiteral("101010100");

// The labels of the five days from `now`: 今天, 明天 and 后天 with their week-day names,
// then "MM月dd日" and the week-day name for the fourth and fifth day.
QStringList weatherDayLabels(const QDateTime &now);

class TFormWeather final : public QDialog
{
    Q_OBJECT
public:
    TFormWeather(platform::Services services, QWidget *owner);
    ~TFormWeather() override;

    platform::WindowHandle handle() const { return m_port->handle(); }
    // The code of the chosen place, carried by `cityName`.
    QString cityCode() const;
    // Limits of the forecast fetch; tests shorten them.
    void setFetchLimits(const FetchLimits &limits) { m_limits = limits; }

    // Fills a list with places; each item carries its code.
    void addListbox(QListWidget *listBox, const std::vector<WeatherPlace> &places);
    // The picture number of a weather text, from the weather words read anew.
    int InfoToIcon(const QString &weather);
    // Starts a query for the chosen place.
    void getWeather();

    // Controls, by their names in the window's layout.
    QWidget *ImageBody = nullptr;
    QListWidget *ListBoxSheng = nullptr;
    QListWidget *ListBoxShi = nullptr;
    QListWidget *ListBoxXian = nullptr;
    QLabel *cityName = nullptr;
    QPushButton *BitmapButton1 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *textMSG = nullptr;
    QProgressBar *AniIndicator1 = nullptr;
    std::array<QLabel *, forecastColumns> date {};
    std::array<QLabel *, forecastColumns> Image {};
    std::array<QLabel *, forecastColumns> tianQi {};
    std::array<QLabel *, forecastColumns> wenDu {};
    std::array<QLabel *, forecastColumns> fengLi {};
    std::array<QPixmap, weatherPictureCount> vxImageList1;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void ListBoxShengChange();
    void ListBoxShiChange();
    void ListBoxXianChange();
    void BitmapButton1Click();
    void Button1Click();
    void WMFinish(const platform::WindowMessage &message);
    void WMFail(const platform::WindowMessage &message);
    void onMessage(const platform::WindowMessage &message);
    void endQuery(const QString &status);
    // Ends a query that brought no forecast, with the days emptied.
    void failQuery();
    void setPlace(const QString &name, const QString &code);

    void buildLayout();
    QWidget *buildDayColumn(int day, QWidget *parent);
    // The connection, opened on first use: read-only, and an error when the file is missing.
    platform::Database &FDB();
    // Runs a handler; a database error it raises goes to the program's error box.
    bool guarded(const std::function<void()> &handler);

    platform::Services m_services;
    platform::MessagePort *m_port = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    std::unique_ptr<platform::Database> m_db;
    std::shared_ptr<WeatherList> infoList;
    platform::CancelGroup m_cancel;
    FetchLimits m_limits = htmlFetchLimits;
    bool m_shown = false;
    bool m_closing = false;
};

// The open weather window, while it is shown.
extern TFormWeather *FormWeather;

// Shows the weather window modally over its owner and frees it when it closes.
void showWeatherForm(QWidget *owner, const platform::Services &services);
