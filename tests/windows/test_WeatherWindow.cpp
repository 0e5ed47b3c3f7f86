// The weather window, offscreen, on a small database and the fixture weather service.

#include "foundation/Define.h"
#include "platform/Compositor.h"
#include "tests/support/Fakes.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"
#include "tests/windows/TestDatabases.h"
#include "windows/UnitWeather.h"
#include "windows/WeatherPictures.h"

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

// Collects item texts in list order, so whole lists can be compared in one check.
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Clicks the middle of the item's rectangle on the viewport, so selection goes through the list's
// own mouse handling, as a user's click would. The assertion demands exactly one exact match and,
// on failure, returns only from this helper.
void select(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Converts to one pixel format, so the shown pixmap compares equal to weatherPicture's image
// whatever format the label's pixmap holds.
QImage shownPicture(const QLabel *image)
{
    return image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether every day shows no picture and no text.
bool daysEmpty(const TFormWeather &w)
{
    // Any picture, weather, temperature or wind text on any day makes the result false.
    for (int d = 0; d < forecastColumns; ++d) {
        if (!w.Image[d]->pixmap().isNull() || !w.tianQi[d]->text().isEmpty()
            || !w.wenDu[d]->text().isEmpty() || !w.fengLi[d]->text().isEmpty())
            return false;
    }
    return true;
}

// Each test builds a small weather database in a temporary folder, points the sites at the fixture
// server and fixes the fake clock, so lists, day labels and answers are the same on every run.
class WeatherWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        // The trailing slash matters: the database name is appended straight to tempPath, and the
        // window finds its database there.
        tempPath = m_dir.path() + u'/';
        writeWeatherDatabase(tempPath + u"Merovant.db"_s);
        m_site.addSite(fixture::registerAllSites);
        // The current sites are saved here and put back in TearDown, rather than reset to
        // defaults.
        m_savedSites = currentSites();
        setCurrentSites(fixture::fixtureSites(m_site.base()));
        // 2011-08-19 was a Friday.
        m_fakes.clock->setNow(QDateTime(QDate(2011, 8, 19), QTime(10, 30)));
    }
    void TearDown() override
    {
        setCurrentSites(m_savedSites);
        resetSharedState();
    }

    // Returns the window only after its opening effect has finished, so geometry and visibility
    // checks in the tests see the final layout.
    std::unique_ptr<TFormWeather> open()
    {
        auto window = std::make_unique<TFormWeather>(m_fakes.services(), nullptr);
        window->setFetchLimits({ 300ms, 5s, maxPageBytes });
        window->show();
        // The opening effect grows the body; wait until it stands in its place.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window->ImageBody->geometry() == window->rect(); }, 5000));
        return window;
    }

    // Clicks query and waits for the button to come back, which happens when a query ends in
    // either success or failure. The result says only whether the query ended within ten seconds.
    static bool query(TFormWeather &w)
    {
        QTest::mouseClick(w.BitmapButton1, Qt::LeftButton);
        return QTest::qWaitFor([&] { return w.BitmapButton1->isEnabled(); }, 10000);
    }

    QTemporaryDir m_dir;
    FakeServices m_fakes;
    fixture::FixtureServer m_site;
    Sites m_savedSites;
};

TEST_F(WeatherWindow, opens_with_the_provinces_beijing_chosen_and_the_day_labels)
{
    auto w = open();
    EXPECT_EQ(items(w->ListBoxSheng),
        (QStringList { u"北京"_s, u"上海"_s, u"黑龙江"_s, u"新疆"_s, u"广东"_s }));
    // With no province clicked, no city is listed, yet the place is already Beijing with its code.
    EXPECT_EQ(w->ListBoxShi->count(), 0);
    EXPECT_EQ(w->cityName->text(), u"北京"_s);
    EXPECT_EQ(w->cityCode(), u"101010100"_s);
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    EXPECT_FALSE(w->AniIndicator1->isEnabled());
    // The first three days are named relative to the fake clock's day, the last two by month and
    // day, and each label carries its weekday counted from the clock's day.
    const QStringList labels { u"今天 周五"_s, u"明天 周六"_s, u"后天 周日"_s, u"08月22日 周一"_s,
        u"08月23日 周二"_s };
    for (int d = 0; d < forecastColumns; ++d)
        EXPECT_EQ(w->date[d]->text(), labels.at(d));
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

TEST_F(WeatherWindow, a_query_of_the_default_place_fills_five_days_with_their_pictures)
{
    auto w = open();
    QTest::mouseClick(w->BitmapButton1, Qt::LeftButton);
    EXPECT_EQ(w->textMSG->text(), u"正在获取北京天气信息……"_s);
    // While a query runs, the button is disabled and the busy indicator shows; both revert when
    // the query ends.
    EXPECT_FALSE(w->BitmapButton1->isEnabled());
    EXPECT_TRUE(w->AniIndicator1->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->BitmapButton1->isEnabled(); }, 10000));

    EXPECT_EQ(w->textMSG->text(), u"信息获取成功！"_s);
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    const QStringList weather { u"晴"_s, u"多云转晴"_s, u"雷阵雨"_s, u"小雨转中雨"_s, u"阴"_s };
    // The weatherPicture index expected for each day's text, in day order.
    const int pictures[] = { 1, 2, 5, 6, 3 };
    for (int d = 0; d < forecastColumns; ++d) {
        EXPECT_EQ(w->tianQi[d]->text(), weather.at(d));
        EXPECT_EQ(shownPicture(w->Image[d]), weatherPicture(pictures[d])) << "day " << d + 1;
    }
    EXPECT_EQ(w->wenDu[0]->text(), u"33℃~22℃"_s);
    EXPECT_EQ(w->fengLi[1]->text(), u"北风3-4级"_s);
    EXPECT_EQ(w->tianQi[0]->textFormat(), Qt::PlainText);
    // A text that holds a known weather word with more words after it gets that word's picture,
    // the same as day three; a text with no known word gets picture 0.
    EXPECT_EQ(w->InfoToIcon(u"雷阵雨伴有冰雹"_s), 5);
    EXPECT_EQ(w->InfoToIcon(u"冰雹"_s), 0);
}

TEST_F(WeatherWindow, choosing_a_city_lists_its_counties_and_makes_it_the_place)
{
    auto w = open();
    select(w->ListBoxSheng, u"黑龙江"_s);
    EXPECT_EQ(items(w->ListBoxShi), (QStringList { u"哈尔滨"_s, u"齐齐哈尔"_s }));
    EXPECT_EQ(w->cityCode(), u"101010100"_s); // a province alone changes nothing

    select(w->ListBoxShi, u"哈尔滨"_s);
    const QStringList counties = items(w->ListBoxXian);
    // The city has twelve counties in the database; only the first and the last are checked by
    // name.
    ASSERT_EQ(counties.size(), 12);
    EXPECT_EQ(counties.first(), u"双城"_s);
    EXPECT_EQ(counties.last(), u"木兰"_s);
    // Choosing a city makes it the place at once, before any county is chosen.
    EXPECT_EQ(w->cityName->text(), u"哈尔滨"_s);
    EXPECT_EQ(w->cityCode(), u"101050101"_s);

    select(w->ListBoxXian, u"木兰"_s);
    EXPECT_EQ(w->cityName->text(), u"木兰"_s);
    EXPECT_EQ(w->cityCode(), u"101050113"_s);

    // Another province empties the counties and keeps the place.
    select(w->ListBoxSheng, u"北京"_s);
    EXPECT_EQ(items(w->ListBoxShi), (QStringList { u"北京"_s, u"海淀"_s }));
    EXPECT_EQ(w->ListBoxXian->count(), 0);
    EXPECT_EQ(w->cityCode(), u"101050113"_s);
    select(w->ListBoxShi, u"海淀"_s);
    // A city with no counties leaves the county list empty but still becomes the place.
    EXPECT_EQ(w->ListBoxXian->count(), 0);
    EXPECT_EQ(w->cityCode(), u"101010200"_s);
}

TEST_F(WeatherWindow, a_failed_query_says_so_and_shows_no_other_places_days)
{
    auto w = open();
    // A first successful query fills the days, so the later failure can show that they were
    // cleared rather than kept.
    ASSERT_TRUE(query(*w));
    ASSERT_EQ(w->tianQi[0]->text(), u"晴"_s);
    ASSERT_FALSE(daysEmpty(*w));

    // 海淀 is not served: 404.
    select(w->ListBoxSheng, u"北京"_s);
    select(w->ListBoxShi, u"海淀"_s);
    ASSERT_TRUE(query(*w));
    EXPECT_EQ(w->textMSG->text(), u"获取失败,请稍候再试！"_s);
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    EXPECT_EQ(w->cityName->text(), u"海淀"_s);
    EXPECT_TRUE(daysEmpty(*w));

    // A service text is shown as it is, never as markup.
    QString doc = u"{\"weatherinfo\":{"_s;
    // Builds weatherinfo entries temp1 to temp6 with markup in every value; chop then drops the
    // last comma before the closing braces.
    for (int i = 1; i <= 6; ++i)
        doc += u"\"temp%1\":\"<b>1</b>\",\"weather%1\":\"<i>雾</i>\",\"wind%1\":\"&amp;\","_s.arg(
            i);
    doc.chop(1);
    m_site.add(
        "/weather/data/101010200.html", fixture::page((doc + u"}}"_s).toUtf8().toStdString()));
    ASSERT_TRUE(query(*w));
    EXPECT_EQ(w->textMSG->text(), u"信息获取成功！"_s);
    EXPECT_EQ(w->tianQi[0]->text(), u"<i>雾</i>"_s);
    EXPECT_EQ(w->wenDu[0]->textFormat(), Qt::PlainText);
    // A text with no known weather word gets picture 0.
    EXPECT_EQ(shownPicture(w->Image[0]), weatherPicture(0));

    // A document whose weatherinfo is no object ends as a failure too.
    m_site.add("/weather/data/101010200.html", fixture::page("{\"weatherinfo\":\"none\"}"));
    ASSERT_TRUE(query(*w));
    EXPECT_EQ(w->textMSG->text(), u"获取失败,请稍候再试！"_s);
    EXPECT_TRUE(daysEmpty(*w));
}

TEST_F(WeatherWindow, the_status_line_stands_whole_on_one_line_while_loading)
{
    auto w = open();
    select(w->ListBoxSheng, u"黑龙江"_s);
    select(w->ListBoxShi, u"哈尔滨"_s);
    select(w->ListBoxXian, u"木兰"_s);
    // The answer stalls, so the busy indicator stands beside the status line.
    m_site.add("/weather/data/101050113.html", fixture::stall(std::string(100, ' '), 10));
    QTest::mouseClick(w->BitmapButton1, Qt::LeftButton);
    const QString loading = u"正在获取木兰天气信息……"_s;
    ASSERT_EQ(w->textMSG->text(), loading);
    // A line as wide as the text is never broken.
    const auto fits = [&] {
        return w->textMSG->text() == loading
            && w->textMSG->contentsRect().width()
            >= w->textMSG->fontMetrics().horizontalAdvance(loading);
    };
    // The layout may need a moment to settle, so the width is polled rather than checked once.
    EXPECT_TRUE(QTest::qWaitFor(fits, 5000));
    // Waiting for the query to end keeps a worker from outliving the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->BitmapButton1->isEnabled(); }, 10000));
}

TEST_F(WeatherWindow, a_missing_database_is_reported_and_a_query_asks_for_a_city)
{
    QFile::remove(tempPath + u"Merovant.db"_s);
    auto w = open();
    // Exactly one message box, starting with the database error prefix; no province is listed and
    // no place is set.
    ASSERT_EQ(m_fakes.messageBoxes->shown.size(), 1);
    EXPECT_TRUE(m_fakes.messageBoxes->shown.first().text.startsWith(u"数据库错误："_s));
    EXPECT_EQ(w->ListBoxSheng->count(), 0);
    EXPECT_EQ(w->cityCode(), QString());

    // With no place, a query asks for a city, sends no request and leaves the button enabled;
    // opening did not create the database file either.
    QTest::mouseClick(w->BitmapButton1, Qt::LeftButton);
    EXPECT_EQ(w->textMSG->text(), u"请选择要查询的城市！"_s);
    EXPECT_TRUE(w->BitmapButton1->isEnabled());
    EXPECT_EQ(m_site.requestCount(), 0u);
    EXPECT_FALSE(QFile::exists(tempPath + u"Merovant.db"_s));
}

// Offscreen, as without a compositor, nothing shows through the window: fading its body
// would fade it through black.
TEST_F(WeatherWindow, runs_modally_and_opens_and_closes_at_once_where_nothing_shows_through)
{
    // The offscreen platform reports that windows do not show through, and the rest of the test
    // depends on that.
    ASSERT_FALSE(platform::windowsShowThrough());
    bool sawWindow = false;
    bool closedUnfaded = false;
    // showWeatherForm runs modally and keeps the window in FormWeather, so this zero-delay timer
    // fires inside its event loop, where the window must be the active modal widget.
    QTimer::singleShot(0, [&] {
        TFormWeather *w = FormWeather;
        sawWindow = w && QApplication::activeModalWidget() == w;
        if (!w)
            return;
        // No opening effect either: the body stands in its place, unfaded, from the start.
        const auto *body = qobject_cast<QGraphicsOpacityEffect *>(w->ImageBody->graphicsEffect());
        sawWindow = sawWindow && body && w->ImageBody->geometry() == w->rect()
            && body->opacity() == 1.0;
        // The close button hides the window at once, with the body's opacity still at 1.0.
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        closedUnfaded = !w->isVisible() && body && body->opacity() == 1.0;
    });
    // Ends a window that the close button failed to close.
    bool forced = false;
    // Fires once after twenty seconds, so a window the close button left open cannot hang the
    // test; forced records that it had to fire.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (FormWeather) {
            forced = true;
            FormWeather->reject();
        }
    });
    guard.start(20000);
    showWeatherForm(nullptr, m_fakes.services());
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(closedUnfaded);
    EXPECT_FALSE(forced);
    // The global is cleared once the modal call returns.
    EXPECT_EQ(FormWeather, nullptr);
}

} // namespace
