// The weather window, offscreen, on a small database and the fixture weather service.

#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "platform/Compositor.h"
#include "platform/Database.h"
#include "tests/support/Fakes.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"
#include "tests/weather/WeatherTestDatabase.h"
#include "weather/ui/WeatherPictures.h"
#include "weather/ui/WeatherWindow.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Collects the rows' texts in display order, so a whole list can be compared in one expectation.
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Clicks the one row whose text matches exactly, through the viewport as a user would, so the
// window's own click handling runs; a missing or repeated text fails the test, and the ASSERT
// returns only from this helper.
void select(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Converts the label's pixmap to one fixed image format, so that it can be compared directly with
// the image weatherPicture returns.
QImage shownPicture(const QLabel *image)
{
    return image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The window's controls, found by their names.
struct Controls
{
    // findChild returns null for any name the window does not carry, so these object names must
    // match the ones the window gives its controls.
    explicit Controls(const QWidget &w)
        : body(w.findChild<QWidget *>(u"body"_s))
        , provinceList(w.findChild<QListWidget *>(u"provinceList"_s))
        , cityList(w.findChild<QListWidget *>(u"cityList"_s))
        , countyList(w.findChild<QListWidget *>(u"countyList"_s))
        , placeName(w.findChild<QLabel *>(u"placeName"_s))
        , queryButton(w.findChild<QPushButton *>(u"queryButton"_s))
        , closeButton(w.findChild<QPushButton *>(u"closeButton"_s))
        , status(w.findChild<QLabel *>(u"status"_s))
        , busyIndicator(w.findChild<QProgressBar *>(u"busyIndicator"_s))
    {
        // The per-day controls are numbered from 1 in their names, so slot d holds the controls
        // whose names end in d + 1.
        for (int d = 0; d < shownForecastDays; ++d) {
            const QString n = QString::number(d + 1);
            dayLabel[d] = w.findChild<QLabel *>(u"dayLabel"_s + n);
            dayPicture[d] = w.findChild<QLabel *>(u"dayPicture"_s + n);
            dayWeather[d] = w.findChild<QLabel *>(u"dayWeather"_s + n);
            dayTemperature[d] = w.findChild<QLabel *>(u"dayTemperature"_s + n);
            dayWind[d] = w.findChild<QLabel *>(u"dayWind"_s + n);
        }
    }

    // The code of the chosen place, carried by the place's name.
    QString placeCode() const { return placeName->property("placeCode").toString(); }

    // Whether every day shows no picture and no text.
    bool daysEmpty() const
    {
        for (int d = 0; d < shownForecastDays; ++d) {
            // A day counts as filled if it has a picture or any one of its three texts; the day
            // label is left out because the window sets it at opening.
            if (!dayPicture[d]->pixmap().isNull() || !dayWeather[d]->text().isEmpty()
                || !dayTemperature[d]->text().isEmpty() || !dayWind[d]->text().isEmpty())
                return false;
        }
        return true;
    }

    QWidget *body;
    QListWidget *provinceList;
    QListWidget *cityList;
    QListWidget *countyList;
    QLabel *placeName;
    QPushButton *queryButton;
    QPushButton *closeButton;
    QLabel *status;
    QProgressBar *busyIndicator;
    // The arrays are value-initialised, so every slot stays null until the constructor fills it.
    std::array<QLabel *, shownForecastDays> dayLabel {};
    std::array<QLabel *, shownForecastDays> dayPicture {};
    std::array<QLabel *, shownForecastDays> dayWeather {};
    std::array<QLabel *, shownForecastDays> dayTemperature {};
    std::array<QLabel *, shownForecastDays> dayWind {};
};

// The window under test with its controls.
struct OpenWindow
{
    // The window owns the controls that c points to, so c stays usable only while window lives.
    std::unique_ptr<WeatherWindow> window;
    Controls c;
};

class WeatherWindowTest : public ::testing::Test
{
protected:
    // The order matters: the fixture server must be registered before its base is used for the
    // current sites. The fixed clock makes the day labels predictable.
    void SetUp() override
    {
        proxyInForce.set({});
        writeWeatherDatabase(m_dataFolder + u"Merovant.db"_s);
        m_site.addSite(fixture::registerAllSites);
        // The sites in force before this test are kept so that TearDown can put them back.
        m_savedSites = currentSites();
        setCurrentSites(fixture::fixtureSites(m_site.base()));
        // 2011-08-19 was a Friday.
        m_fakes.clock->setNow(QDateTime(QDate(2011, 8, 19), QTime(10, 30)));
    }
    void TearDown() override
    {
        setCurrentSites(m_savedSites);
        // The proxy is cleared again so that any proxy set during the test does not reach the next
        // test.
        proxyInForce.set({});
    }

    // Builds the window over the fake services and the temporary data folder, shows it, and waits
    // up to five seconds for its opening effect to finish.
    OpenWindow open()
    {
        auto window = std::make_unique<WeatherWindow>(m_fakes.services(), m_dataFolder, nullptr);
        window->setFetchLimits({ 300ms, 5s, maxPageBytes });
        window->show();
        Controls c(*window);
        // The opening effect grows the body; wait until it stands in its place.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.body->geometry() == window->rect(); }, 5000));
        // Moving the unique_ptr does not move the window itself, so the pointers copied into c
        // still point at its controls.
        return { std::move(window), c };
    }

    // The button turns off on the click and comes back on when the fetch ends, whether it
    // succeeded or failed; the result is false if that takes longer than ten seconds.
    static bool query(const Controls &c)
    {
        QTest::mouseClick(c.queryButton, Qt::LeftButton);
        return QTest::qWaitFor([&] { return c.queryButton->isEnabled(); }, 10000);
    }

    QTemporaryDir m_dir;
    // m_dir is declared before this member, so the temporary folder already exists when its path
    // is read.
    const QString m_dataFolder = m_dir.path() + u'/';
    FakeServices m_fakes;
    fixture::FixtureServer m_site;
    Sites m_savedSites;
};

TEST_F(WeatherWindowTest, opens_with_the_provinces_beijing_chosen_and_the_day_labels)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    EXPECT_EQ(items(c.provinceList),
        (QStringList { u"北京"_s, u"上海"_s, u"黑龙江"_s, u"新疆"_s, u"广东"_s }));
    // No province is chosen at opening, so no cities are listed, yet the place already shows its
    // default name and code.
    EXPECT_EQ(c.cityList->count(), 0);
    EXPECT_EQ(c.placeName->text(), u"北京"_s);
    EXPECT_EQ(c.placeCode(), u"101010100"_s);
    EXPECT_FALSE(c.busyIndicator->isVisible());
    EXPECT_FALSE(c.busyIndicator->isEnabled());
    // The clock is set to Friday 19 August 2011, so the first three labels name today, tomorrow
    // and the day after with their weekdays, and the last two carry dates: 22 August, a Monday,
    // and 23 August, a Tuesday.
    const QStringList labels { u"今天 周五"_s, u"明天 周六"_s, u"后天 周日"_s, u"08月22日 周一"_s,
        u"08月23日 周二"_s };
    for (int d = 0; d < shownForecastDays; ++d)
        EXPECT_EQ(c.dayLabel[d]->text(), labels.at(d));
    // No message box means the window opened its database without error.
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

TEST_F(WeatherWindowTest, a_query_of_the_default_place_fills_five_days_with_their_pictures)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    // The status, the button and the busy indicator change at once on the click, before any reply
    // arrives, so they are checked without waiting.
    QTest::mouseClick(c.queryButton, Qt::LeftButton);
    EXPECT_EQ(c.status->text(), u"正在获取北京天气信息……"_s);
    EXPECT_FALSE(c.queryButton->isEnabled());
    EXPECT_TRUE(c.busyIndicator->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.queryButton->isEnabled(); }, 10000));

    EXPECT_EQ(c.status->text(), u"信息获取成功！"_s);
    EXPECT_FALSE(c.busyIndicator->isVisible());
    const QStringList weather { u"晴"_s, u"多云转晴"_s, u"雷阵雨"_s, u"小雨转中雨"_s, u"阴"_s };
    // Each number is the picture index that the day's weather text maps to among the database's
    // weather words.
    const int pictures[] = { 1, 2, 5, 6, 3 };
    for (int d = 0; d < shownForecastDays; ++d) {
        EXPECT_EQ(c.dayWeather[d]->text(), weather.at(d));
        EXPECT_EQ(shownPicture(c.dayPicture[d]), weatherPicture(pictures[d])) << "day " << d + 1;
    }
    EXPECT_EQ(c.dayTemperature[0]->text(), u"33℃~22℃"_s);
    EXPECT_EQ(c.dayWind[1]->text(), u"北风3-4级"_s);
    // Plain text format keeps service text from being read as markup; a later test feeds markup to
    // check this.
    EXPECT_EQ(c.dayWeather[0]->textFormat(), Qt::PlainText);
    // The pictures come from the weather words of the window's database.
    platform::Database db(m_dataFolder + u"Merovant.db"_s, platform::Database::Mode::ReadOnly);
    EXPECT_EQ(pictureIndex(readWeatherWords(db), u"雷阵雨伴有冰雹"), 5);
    // The longer word gives 5 and its ending alone gives 0, which pins how the lookup chooses a
    // word.
    EXPECT_EQ(pictureIndex(readWeatherWords(db), u"冰雹"), 0);
}

TEST_F(WeatherWindowTest, choosing_a_city_lists_its_counties_and_makes_it_the_place)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    select(c.provinceList, u"黑龙江"_s);
    EXPECT_EQ(items(c.cityList), (QStringList { u"哈尔滨"_s, u"齐齐哈尔"_s }));
    EXPECT_EQ(c.placeCode(), u"101010100"_s); // a province alone changes nothing

    // Choosing a city does two things: it lists the city's counties and it makes the city the
    // chosen place.
    select(c.cityList, u"哈尔滨"_s);
    const QStringList counties = items(c.countyList);
    ASSERT_EQ(counties.size(), 12);
    EXPECT_EQ(counties.first(), u"双城"_s);
    EXPECT_EQ(counties.last(), u"木兰"_s);
    EXPECT_EQ(c.placeName->text(), u"哈尔滨"_s);
    EXPECT_EQ(c.placeCode(), u"101050101"_s);

    select(c.countyList, u"木兰"_s);
    EXPECT_EQ(c.placeName->text(), u"木兰"_s);
    EXPECT_EQ(c.placeCode(), u"101050113"_s);

    // Another province empties the counties and keeps the place.
    select(c.provinceList, u"北京"_s);
    EXPECT_EQ(items(c.cityList), (QStringList { u"北京"_s, u"海淀"_s }));
    EXPECT_EQ(c.countyList->count(), 0);
    EXPECT_EQ(c.placeCode(), u"101050113"_s);
    // A city with no counties leaves the county list empty and still becomes the place.
    select(c.cityList, u"海淀"_s);
    EXPECT_EQ(c.countyList->count(), 0);
    EXPECT_EQ(c.placeCode(), u"101010200"_s);
}

TEST_F(WeatherWindowTest, a_failed_query_says_so_and_shows_no_other_places_days)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    // A first successful query fills the days, so the later failure is seen clearing them.
    ASSERT_TRUE(query(c));
    ASSERT_EQ(c.dayWeather[0]->text(), u"晴"_s);
    ASSERT_FALSE(c.daysEmpty());

    // 海淀 is not served: 404.
    select(c.provinceList, u"北京"_s);
    select(c.cityList, u"海淀"_s);
    ASSERT_TRUE(query(c));
    EXPECT_EQ(c.status->text(), u"获取失败,请稍候再试！"_s);
    EXPECT_FALSE(c.busyIndicator->isVisible());
    EXPECT_EQ(c.placeName->text(), u"海淀"_s);
    // The days are cleared, so the forecast of the place queried before is not shown under the new
    // place's name.
    EXPECT_TRUE(c.daysEmpty());

    // A service text is shown as it is, never as markup.
    QString doc = u"{\"weatherinfo\":{"_s;
    for (int i = 1; i <= 6; ++i)
        doc += u"\"temp%1\":\"<b>1</b>\",\"weather%1\":\"<i>雾</i>\",\"wind%1\":\"&amp;\","_s.arg(
            i);
    doc.chop(1);
    // Adding the page serves this path from now on, replacing the 404 of the query before.
    m_site.add(
        "/weather/data/101010200.html", fixture::page((doc + u"}}"_s).toUtf8().toStdString()));
    ASSERT_TRUE(query(c));
    EXPECT_EQ(c.status->text(), u"信息获取成功！"_s);
    EXPECT_EQ(c.dayWeather[0]->text(), u"<i>雾</i>"_s);
    EXPECT_EQ(c.dayTemperature[0]->textFormat(), Qt::PlainText);
    // The markup weather text matches no weather word, so the day shows picture 0.
    EXPECT_EQ(shownPicture(c.dayPicture[0]), weatherPicture(0));

    // A document whose weatherinfo is no object ends as a failure too.
    m_site.add("/weather/data/101010200.html", fixture::page("{\"weatherinfo\":\"none\"}"));
    ASSERT_TRUE(query(c));
    EXPECT_EQ(c.status->text(), u"获取失败,请稍候再试！"_s);
    EXPECT_TRUE(c.daysEmpty());
}

TEST_F(WeatherWindowTest, the_status_line_stands_whole_on_one_line_while_loading)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    select(c.provinceList, u"黑龙江"_s);
    select(c.cityList, u"哈尔滨"_s);
    select(c.countyList, u"木兰"_s);
    // The answer stalls, so the busy indicator stands beside the status line.
    m_site.add("/weather/data/101050113.html", fixture::stall(std::string(100, ' '), 10));
    QTest::mouseClick(c.queryButton, Qt::LeftButton);
    const QString loading = u"正在获取木兰天气信息……"_s;
    ASSERT_EQ(c.status->text(), loading);
    // A line as wide as the text is never broken.
    const auto fits = [&] {
        return c.status->text() == loading
            && c.status->contentsRect().width()
            >= c.status->fontMetrics().horizontalAdvance(loading);
    };
    // The check passes as soon as the label is at least as wide as the text in its font, and it
    // fails after five seconds.
    EXPECT_TRUE(QTest::qWaitFor(fits, 5000));
    // Waiting for the stalled reply to finish keeps the fetch from outliving the window when the
    // test ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.queryButton->isEnabled(); }, 10000));
}

TEST_F(WeatherWindowTest, a_missing_database_is_reported_and_a_query_asks_for_a_city)
{
    // The database is removed before the window opens, so the window finds none.
    QFile::remove(m_dataFolder + u"Merovant.db"_s);
    const OpenWindow w = open();
    const Controls &c = w.c;
    ASSERT_EQ(m_fakes.messageBoxes->shown.size(), 1);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.first().text.startsWith(u"数据库错误："_s));
    EXPECT_EQ(c.provinceList->count(), 0);
    // With no database there is no default place, so the place code is empty.
    EXPECT_EQ(c.placeCode(), QString());

    QTest::mouseClick(c.queryButton, Qt::LeftButton);
    EXPECT_EQ(c.status->text(), u"请选择要查询的城市！"_s);
    EXPECT_TRUE(c.queryButton->isEnabled());
    // No request reaches the fixture server, and the window does not create the missing file.
    EXPECT_EQ(m_site.requestCount(), 0u);
    EXPECT_FALSE(QFile::exists(m_dataFolder + u"Merovant.db"_s));
}

// Offscreen, as without a compositor, nothing shows through the window: fading its body
// would fade it through black.
TEST_F(WeatherWindowTest, runs_modally_and_opens_and_closes_at_once_where_nothing_shows_through)
{
    // The expectations below hold only where windows do not show through, so the test stops at
    // once anywhere else.
    ASSERT_FALSE(platform::windowsShowThrough());
    bool sawWindow = false;
    bool closedUnfaded = false;
    // showWeatherWindow blocks in its modal loop, so this zero-delay timer runs inside that loop,
    // while the window is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<WeatherWindow *>(QApplication::activeModalWidget());
        sawWindow = w != nullptr;
        if (!w)
            return;
        const Controls c(*w);
        // No opening effect either: the body stands in its place, unfaded, from the start.
        const auto *body = qobject_cast<QGraphicsOpacityEffect *>(c.body->graphicsEffect());
        // The body must already stand in place at full opacity, which shows that no opening effect
        // ran.
        sawWindow = sawWindow && body && c.body->geometry() == w->rect() && body->opacity() == 1.0;
        QTest::mouseClick(c.closeButton, Qt::LeftButton);
        // Right after the click, the window is hidden and its body is still at full opacity, so no
        // closing fade ran.
        closedUnfaded = !w->isVisible() && body && body->opacity() == 1.0;
    });
    // Ends a window that the close button failed to close.
    bool forced = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto *w = qobject_cast<WeatherWindow *>(QApplication::activeModalWidget())) {
            forced = true;
            w->reject();
        }
    });
    // Twenty seconds gives the close button time to end the loop first; if the guard fires
    // instead, forced is set and the test fails.
    guard.start(20000);
    showWeatherWindow(nullptr, m_fakes.services(), m_dataFolder);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(closedUnfaded);
    EXPECT_FALSE(forced);
    // No modal widget is left once showWeatherWindow returns.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
