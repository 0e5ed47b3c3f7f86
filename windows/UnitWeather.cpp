/*
 * Runs the weather window. Three place lists narrow from province to city to county, and the
 * chosen place's name and code sit on the cityName label. A query hands that code and a shared
 * WeatherList to a worker thread, which answers through the MessagePort. WMFinish reads the filled
 * list under its lock and writes one column per forecast day; the success and failure paths both
 * end in endQuery. The window animates in on first show and out on its close button, and cancels
 * its query tokens when done or destroyed.
 */
#include "windows/UnitWeather.h"

#include "foundation/Define.h"
#include "platform/Compositor.h"
#include "platform/Database.h"
#include "platform/Error.h"
#include "platform/ErrorGuard.h"
#include "platform/WindowPlacement.h"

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

// Points at the window only while showWeatherForm's exec() runs.
TFormWeather *FormWeather = nullptr;

namespace {

constexpr int openingMs = 500;
constexpr int closingMs = 300;
constexpr qreal faintOpacity = 0.01;
// Dynamic property on cityName holding the chosen place's code; cityCode reads it and setPlace
// writes it.
const char *const tagProperty = "TagString";
const QString failedText = QStringLiteral("获取失败,请稍候再试！");

QString weekDayName(const QDate &date)
{
    // Sunday's 7 becomes 0 and Monday stays 1, so weekDayNames is indexed from Sunday; a Wednesday
    // reads index 3.
    return weekDayNames.at(date.dayOfWeek() % 7); // Qt counts Monday as 1, Sunday as 7
}

QString placeCode(const QListWidgetItem *item)
{
    return item->data(Qt::UserRole).toString();
}

const QListWidgetItem *selectedItem(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

QStringList weatherDayLabels(const QDateTime &now)
{
    // Days are added as whole 24-hour spans of seconds to the full date-time, and then the date is
    // taken.
    const auto later = [&](int days) { return now.addSecs(qint64(days) * 24 * 3600).date(); };
    const auto dated = [&](int days) -> QString {
        const QDate date = later(days);
        return date.toString(u"MM月dd日"_s) + u' ' + weekDayName(date);
    };
    // Five labels: three with fixed prefixes and a weekday, then two dated ones; on a Friday they
    // run Friday, Saturday, Sunday, then dated Monday and Tuesday.
    return { u"今天 "_s + weekDayName(now.date()), u"明天 "_s + weekDayName(later(1)),
        u"后天 "_s + weekDayName(later(2)), dated(3), dated(4) };
}

TFormWeather::TFormWeather(platform::Services services, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(std::move(services))
{
    m_port = new platform::MessagePort(
        this, [this](const platform::WindowMessage &m) { onMessage(m); });
    buildLayout();
    FormCreate();
}

TFormWeather::~TFormWeather()
{
    // Cancels every token that getWeather handed to a worker.
    m_cancel.cancelAll();
}

bool TFormWeather::guarded(const std::function<void()> &handler)
{
    return platform::runGuarded(*m_services.messageBoxes, this, [&] {
        try {
            handler();
        } catch (const platform::Error &e) {
            throw platform::Error(u"数据库错误："_s + e.message());
        }
    });
}

platform::Database &TFormWeather::FDB()
{
    if (!m_db)
        m_db = std::make_unique<platform::Database>(
            tempPath + u"Merovant.db"_s, platform::Database::Mode::ReadOnly);
    return *m_db;
}

QString TFormWeather::cityCode() const
{
    return cityName->property(tagProperty).toString();
}

void TFormWeather::setPlace(const QString &name, const QString &code)
{
    cityName->setText(name);
    cityName->setProperty(tagProperty, code);
}

// ---- creation and the opening and closing effects -------------------------------------

void TFormWeather::FormCreate()
{
    infoList = std::make_shared<WeatherList>();
    // A failed step skips the rest: without the default place a query asks for a city.
    guarded([this] {
        addListbox(ListBoxSheng, weatherProvinces(FDB()));
        // Only the code is set, so a query can run for the default place before any list is used.
        cityName->setProperty(tagProperty, defaultPlaceCode);
        const QStringList labels = weatherDayLabels(m_services.clock->now());
        for (int d = 0; d < forecastColumns; ++d)
            date[d]->setText(labels.at(d));
    });
}

void TFormWeather::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only; later shows leave the window as it is.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormWeather::FormShow()
{
    // Where nothing shows through, the growing, fading body would rise out of black: the
    // window opens as it stands.
    if (!platform::windowsShowThrough())
        return;
    const QRect full = rect();
    auto *group = new QParallelAnimationGroup(this);
    auto *fade = new QPropertyAnimation(m_opacity, "opacity", group);
    fade->setDuration(openingMs);
    fade->setStartValue(faintOpacity);
    fade->setEndValue(1.0);
    auto *grow = new QPropertyAnimation(ImageBody, "geometry", group);
    grow->setDuration(openingMs);
    // The body grows from a zero-size rectangle at the centre; OutBack overshoots the full size
    // slightly before settling.
    grow->setStartValue(QRect(full.center(), QSize(0, 0)));
    grow->setEndValue(full);
    grow->setEasingCurve(QEasingCurve::OutBack);
    group->addAnimation(fade);
    group->addAnimation(grow);
    m_opacity->setOpacity(faintOpacity);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFormWeather::Button1Click()
{
    if (m_closing)
        return;
    // Set before the nested wait below, so a second click during the fade returns at once instead
    // of starting another fade.
    m_closing = true;
    // Where nothing shows through the window's transparent parts they are black, and the
    // body would fade through black: the window closes at once.
    if (!platform::windowsShowThrough()) {
        close();
        return;
    }
    QPropertyAnimation fade(m_opacity, "opacity");
    fade.setDuration(closingMs);
    fade.setEndValue(faintOpacity);
    QEventLoop wait;
    connect(&fade, &QPropertyAnimation::finished, &wait, &QEventLoop::quit);
    fade.start();
    // Blocks in a local event loop until the fade ends, then closes.
    wait.exec();
    close();
}

void TFormWeather::done(int result)
{
    // close(), accept and reject all reach done, so the tokens are cancelled before the dialog
    // hides.
    m_cancel.cancelAll();
    QDialog::done(result);
}

// ---- the place lists ------------------------------------------------------------------

void TFormWeather::addListbox(QListWidget *listBox, const std::vector<WeatherPlace> &places)
{
    // Signals are blocked while refilling, so emptying ListBoxXian or replacing ListBoxShi runs no
    // change handler.
    const QSignalBlocker blocker(listBox);
    listBox->setUpdatesEnabled(false);
    listBox->clear();
    for (const WeatherPlace &place : places) {
        auto *item = new QListWidgetItem(place.name, listBox);
        item->setData(Qt::UserRole, place.code);
    }
    listBox->setUpdatesEnabled(true);
}

void TFormWeather::ListBoxShengChange()
{
    const QListWidgetItem *item = selectedItem(ListBoxSheng);
    if (!item)
        return;
    const QString code = placeCode(item);
    guarded([&] {
        addListbox(ListBoxShi, weatherCities(FDB(), code));
        // A new province empties the county list, while cityName keeps the place chosen before.
        addListbox(ListBoxXian, {});
    });
}

void TFormWeather::ListBoxShiChange()
{
    const QListWidgetItem *item = selectedItem(ListBoxShi);
    if (!item)
        return;
    const QString name = item->text();
    const QString code = placeCode(item);
    // The city becomes the chosen place only when its counties loaded without error.
    if (guarded([&] { addListbox(ListBoxXian, weatherCounties(FDB(), code)); }))
        setPlace(name, code);
}

void TFormWeather::ListBoxXianChange()
{
    if (const QListWidgetItem *item = selectedItem(ListBoxXian))
        setPlace(item->text(), placeCode(item));
}

// ---- the query ------------------------------------------------------------------------

int TFormWeather::InfoToIcon(const QString &weather)
{
    return pictureIndex(readWeatherWords(FDB()), weather);
}

void TFormWeather::BitmapButton1Click()
{
    getWeather();
}

void TFormWeather::getWeather()
{
    const QString code = cityCode();
    // No code means no place was ever set, for example when FormCreate failed.
    if (code.isEmpty()) {
        textMSG->setText(u"请选择要查询的城市！"_s);
        return;
    }
    // Emptied before the worker starts, so WMFinish does not see the previous query's days.
    infoList->clear();
    AniIndicator1->show();
    AniIndicator1->setEnabled(true);
    BitmapButton1->setEnabled(false);
    try {
        TWeatherThread::Create(code, infoList, handle(),
            FetchContext { m_services.fetcher, m_cancel.newToken(), std::nullopt }, m_limits);
    } catch (...) {
        // No thread could be started: the query ends as a failed one.
        failQuery();
        return;
    }
    textMSG->setText(u"正在获取"_s + cityName->text() + u"天气信息……"_s);
}

void TFormWeather::onMessage(const platform::WindowMessage &message)
{
    if (message.msg == WM_FINISH)
        WMFinish(message);
    else if (message.msg == WM_FAIL)
        WMFail(message);
}

void TFormWeather::WMFinish(const platform::WindowMessage &message)
{
    // Only an lParam of 1 is handled; other values leave the query running as it is.
    if (message.lParam != 1)
        return;
    // Read before the list is locked: an error box must not hold the lock.
    std::vector<WeatherWord> words;
    // Words are read only when enough days arrived; a failed read leaves words empty, and the days
    // are still written.
    if (infoList->size() >= size_t(forecastColumns))
        guarded([&] { words = readWeatherWords(FDB()); });
    const bool shown = infoList->withLock([&](const WeatherList::Items &days) {
        // Fewer than forecastColumns days, say 3 against five columns, fails the whole query
        // rather than filling part of the row.
        if (days.size() < size_t(forecastColumns))
            return false;
        for (int d = 0; d < forecastColumns; ++d) {
            const TInfo &day = *days.at(size_t(d));
            Image[d]->setPixmap(vxImageList1.at(size_t(pictureIndex(words, day.tianQi))));
            tianQi[d]->setText(day.tianQi);
            wenDu[d]->setText(day.wenDu);
            fengLi[d]->setText(day.fengLi);
        }
        return true;
    });
    if (shown)
        endQuery(u"信息获取成功！"_s);
    else
        failQuery();
}

void TFormWeather::WMFail(const platform::WindowMessage &message)
{
    if (message.lParam != 1)
        return;
    failQuery();
}

void TFormWeather::failQuery()
{
    // The title already names the place asked for: no other place's days may stay under it.
    for (int d = 0; d < forecastColumns; ++d) {
        Image[d]->clear();
        tianQi[d]->clear();
        wenDu[d]->clear();
        fengLi[d]->clear();
    }
    endQuery(failedText);
}

void TFormWeather::endQuery(const QString &status)
{
    textMSG->setText(status);
    // Returns the window to idle: indicator hidden and the query button enabled.
    AniIndicator1->hide();
    AniIndicator1->setEnabled(false);
    BitmapButton1->setEnabled(true);
}

void showWeatherForm(QWidget *owner, const platform::Services &services)
{
    TFormWeather window(services, owner);
    platform::centreOver(window, owner);
    FormWeather = &window;
    window.exec();
    FormWeather = nullptr;
}
