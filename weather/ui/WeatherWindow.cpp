/*
 * Shows a modal dialog where a place is picked through province, city and county lists read from a
 * read-only database, and shows that place's forecast. The place's display name and code live on
 * the m_placeName label and are read back when a query starts. A query runs through
 * startForecastQuery, and whenFinished hands its result to queryEnded, which either fills the day
 * columns or empties them. Tokens from m_cancel are cancelled in done() and in the destructor. The
 * opening and closing effects animate the body's opacity and geometry, and only run where windows
 * show through.
 */
#include "weather/ui/WeatherWindow.h"

#include "common/PageFetch.h"
#include "platform/Compositor.h"
#include "platform/Database.h"
#include "platform/Error.h"
#include "platform/ErrorGuard.h"
#include "platform/WindowPlacement.h"
#include "platform/Worker.h"

#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QListWidget>
#include <QParallelAnimationGroup>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

constexpr int openingMs = 500;
constexpr int closingMs = 300;
constexpr qreal faintOpacity = 0.01;
const char *const codeProperty = "placeCode";
const QString failedText = QStringLiteral("获取失败,请稍候再试！");

// Reads the code that fillPlaceList stored under Qt::UserRole; an item without that data gives an
// empty string.
QString itemCode(const QListWidgetItem *item)
{
    return item->data(Qt::UserRole).toString();
}

// Returns null when nothing is selected, and callers treat that as nothing to do. The lists use
// single selection, so the first selected item is the only one.
const QListWidgetItem *selectedItem(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

// m_guard takes m_services.messageBoxes, and members are initialised in declaration order, so
// m_services must stay declared before m_guard.
WeatherWindow::WeatherWindow(platform::Services services, QString dataFolder, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(std::move(services))
    , m_guard(m_services.messageBoxes, this, u"数据库错误："_s)
    , m_dataFolder(std::move(dataFolder))
{
    // Must come first: loading fills the lists, the place label and the day labels that
    // buildLayout creates.
    buildLayout();
    loadProvincesAndDayLabels();
}

WeatherWindow::~WeatherWindow()
{
    // Cancels every fetch that holds one of m_cancel's tokens before the window's members go away.
    m_cancel.cancelAll();
}

platform::Database &WeatherWindow::database()
{
    // Opened on first use; if construction throws, m_db stays empty and the next call tries again.
    if (!m_db)
        m_db = std::make_unique<platform::Database>(
            m_dataFolder + u"Merovant.db"_s, platform::Database::Mode::ReadOnly);
    return *m_db;
}

QString WeatherWindow::placeCode() const
{
    // An empty result means no place has been chosen, and startQuery refuses to run.
    return m_placeName->property(codeProperty).toString();
}

void WeatherWindow::setPlace(const QString &name, const QString &code)
{
    m_placeName->setText(name);
    m_placeName->setProperty(codeProperty, code);
}

// ---- creation and the opening and closing effects -------------------------------------

void WeatherWindow::loadProvincesAndDayLabels()
{
    // A failed step skips the rest: without the default place a query asks for a city.
    m_guard([this] {
        fillPlaceList(m_provinceList, weatherProvinces(database()));
        // Only the code is set here; buildLayout already showed the default name. When the
        // provinces fail to load, this is skipped and the code stays empty.
        m_placeName->setProperty(codeProperty, defaultWeatherPlace.code);
        const QStringList labels = forecastDayLabels(m_services.clock->now());
        for (int d = 0; d < shownForecastDays; ++d)
            m_days[size_t(d)].label->setText(labels.at(d));
    });
}

void WeatherWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, so m_shown limits the effect to the first one.
    if (!m_shown) {
        m_shown = true;
        playOpeningEffect();
    }
}

void WeatherWindow::playOpeningEffect()
{
    // Where nothing shows through, the growing, fading body would rise out of black: the
    // window opens as it stands.
    if (!platform::windowsShowThrough())
        return;
    const QRect full = rect();
    // The group is parented to the window and frees itself when it stops (DeleteWhenStopped).
    auto *group = new QParallelAnimationGroup(this);
    auto *fade = new QPropertyAnimation(m_opacity, "opacity", group);
    fade->setDuration(openingMs);
    fade->setStartValue(faintOpacity);
    fade->setEndValue(1.0);
    auto *grow = new QPropertyAnimation(m_body, "geometry", group);
    grow->setDuration(openingMs);
    // The body grows from a zero-size rectangle at the centre, and OutBack overshoots the full
    // rectangle slightly before settling.
    grow->setStartValue(QRect(full.center(), QSize(0, 0)));
    grow->setEndValue(full);
    grow->setEasingCurve(QEasingCurve::OutBack);
    group->addAnimation(fade);
    group->addAnimation(grow);
    // Set before start so that the first painted frame is already faint rather than fully opaque.
    m_opacity->setOpacity(faintOpacity);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void WeatherWindow::closeFaded()
{
    // A second click during the fade would otherwise start another fade and a second nested loop.
    if (m_closing)
        return;
    m_closing = true;
    // Where nothing shows through the window's transparent parts they are black, and the
    // body would fade through black: the window closes at once.
    if (!platform::windowsShowThrough()) {
        close();
        return;
    }
    // With no start value, the fade runs from the current opacity down to faint.
    QPropertyAnimation fade(m_opacity, "opacity");
    fade.setDuration(closingMs);
    fade.setEndValue(faintOpacity);
    // A nested loop keeps painting while the fade runs; close() follows only after finished.
    QEventLoop wait;
    connect(&fade, &QPropertyAnimation::finished, &wait, &QEventLoop::quit);
    fade.start();
    wait.exec();
    close();
}

void WeatherWindow::done(int result)
{
    // Outstanding fetches are cancelled before the dialog ends and exec() returns.
    m_cancel.cancelAll();
    QDialog::done(result);
}

// ---- the place lists ------------------------------------------------------------------

void WeatherWindow::fillPlaceList(QListWidget *list, const std::vector<WeatherPlace> &places)
{
    // Blocking signals keeps clear() and the inserts from firing itemSelectionChanged, so emptying
    // the county list does not run onCountySelected.
    const QSignalBlocker blocker(list);
    list->setUpdatesEnabled(false);
    list->clear();
    for (const WeatherPlace &place : places) {
        auto *item = new QListWidgetItem(place.name, list);
        // The code rides under Qt::UserRole, and itemCode reads it back.
        item->setData(Qt::UserRole, place.code);
    }
    list->setUpdatesEnabled(true);
}

void WeatherWindow::onProvinceSelected()
{
    const QListWidgetItem *item = selectedItem(m_provinceList);
    if (!item)
        return;
    const QString code = itemCode(item);
    m_guard([&] {
        fillPlaceList(m_cityList, weatherCities(database(), code));
        // Counties of the previously chosen city no longer apply.
        fillPlaceList(m_countyList, {});
    });
}

void WeatherWindow::onCitySelected()
{
    const QListWidgetItem *item = selectedItem(m_cityList);
    if (!item)
        return;
    const QString name = item->text();
    const QString code = itemCode(item);
    // The city becomes the place only when its counties loaded without error; picking a county
    // afterwards replaces it.
    if (m_guard([&] { fillPlaceList(m_countyList, weatherCounties(database(), code)); }))
        setPlace(name, code);
}

void WeatherWindow::onCountySelected()
{
    if (const QListWidgetItem *item = selectedItem(m_countyList))
        setPlace(item->text(), itemCode(item));
}

// ---- the query ------------------------------------------------------------------------

void WeatherWindow::startQuery()
{
    const QString code = placeCode();
    if (code.isEmpty()) {
        m_status->setText(u"请选择要查询的城市！"_s);
        return;
    }
    // The button stays disabled until endQuery, so only one query runs at a time.
    m_busyIndicator->show();
    m_busyIndicator->setEnabled(true);
    m_queryButton->setEnabled(false);
    try {
        // whenFinished delivers the result to queryEnded on this window.
        platform::whenFinished(
            startForecastQuery(code,
                FetchContext { m_services.fetcher, m_cancel.newToken(), std::nullopt }, m_limits),
            this, [this](const ForecastResult &result) { queryEnded(result); });
    } catch (...) {
        // The work could not be started: the query ends as a failed one.
        failQuery(platform::currentFailure().reason);
        return;
    }
    m_status->setText(u"正在获取"_s + m_placeName->text() + u"天气信息……"_s);
}

void WeatherWindow::queryEnded(const ForecastResult &result)
{
    if (result)
        showForecast(result.value());
    else
        failQuery(result.reason());
}

void WeatherWindow::showForecast(const ForecastDays &days)
{
    // A short forecast counts as a failure; for example, 3 days gives "The forecast holds 3 days".
    if (days.size() < size_t(shownForecastDays)) {
        failQuery(u"The forecast holds %1 days"_s.arg(days.size()));
        return;
    }
    std::vector<WeatherWord> words;
    // If reading the words fails, the guard reports it, words stays empty and the days are still
    // shown.
    m_guard([&] { words = readWeatherWords(database()); });
    for (size_t d = 0; d < size_t(shownForecastDays); ++d) {
        const ForecastDay &day = days.at(d);
        DayControls &shown = m_days.at(d);
        shown.picture->setPixmap(m_pictures.at(size_t(pictureIndex(words, day.weather))));
        shown.weather->setText(day.weather);
        shown.temperature->setText(day.temperature);
        shown.wind->setText(day.wind);
    }
    endQuery(u"信息获取成功！"_s);
}

void WeatherWindow::failQuery(const QString &reason)
{
    // The reason goes only to the log; the user sees failedText.
    qCWarning(weatherLog).noquote() << "The weather forecast query failed:" << reason;
    // The title already names the place asked for: no other place's days may stay under it.
    for (DayControls &day : m_days) {
        day.picture->clear();
        day.weather->clear();
        day.temperature->clear();
        day.wind->clear();
    }
    endQuery(failedText);
}

void WeatherWindow::endQuery(const QString &status)
{
    // Both success and failure end here, undoing what startQuery set on the indicator and the
    // button.
    m_status->setText(status);
    m_busyIndicator->hide();
    m_busyIndicator->setEnabled(false);
    m_queryButton->setEnabled(true);
}

void showWeatherWindow(
    QWidget *owner, const platform::Services &services, const QString &dataFolder)
{
    // The window lives on the stack: exec() blocks until done() runs, and the window is freed on
    // return.
    WeatherWindow window(services, dataFolder, owner);
    platform::centreOver(window, owner);
    window.exec();
}
