// The remaining-ticket tab end to end, offscreen, against the fixture site: a query, the
// grid and its train-type boxes, the failures, and the inputs' checks.

#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/SharedState.h"
#include "common/Sites.h"
#include "common/UrlEncoding.h"
#include "platform/DateEdit.h"
#include "platform/TooltipBalloon.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString sourceNote = u"'--'代表无此席别，'0'代表票已售完。     官方(www.12306.cn)"
                           u"数据每10分钟更新一次，查询结果仅供参考，具体以车站提供信息为准。"_s;
const QString failureText = u"连接远程数据源超时，请重新查询！"_s;

class RemainingTicketsTabTest : public MainWindowHarness
{
protected:
    fixture::FixtureServer server;

    void SetUp() override
    {
        MainWindowHarness::SetUp();
        server.addSite(fixture::registerAllSites);
        setCurrentSites(fixture::fixtureSites(server.base()));
        fetchLimits = FetchLimits { 400ms, 5s, maxPageBytes };
    }

    // Sends the queries to another path of the fixture server from now on.
    void answerFrom(const std::string &prefix, fixture::Route route)
    {
        server.add(prefix + "/Default.aspx", std::move(route));
        Sites sites = currentSites();
        sites.remainingTickets = server.base() + QString::fromStdString(prefix);
        setCurrentSites(sites);
    }

    static bool idle(const TFormMain &w)
    {
        return w.btn_yp_start->isEnabled() && !w.AniIndicatorYP->isVisible();
    }

    // Runs a query from the button and waits until the tab is idle again.
    static void query(TFormMain &w)
    {
        QTest::mouseClick(w.btn_yp_start, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(w); }, 10000));
    }

    static QStringList column(const TFormMain &w, int c)
    {
        QStringList texts;
        for (int r = 0; r < w.StringGrid_yp_info->rowCount(); ++r) {
            const QTableWidgetItem *item = w.StringGrid_yp_info->item(r, c);
            texts << (item ? item->text() : QString());
        }
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        return texts;
    }

    static QStringList rowTexts(const TFormMain &w, int r)
    {
        QStringList texts;
        for (int c = 0; c < w.StringGrid_yp_info->columnCount(); ++c)
            texts << w.StringGrid_yp_info->item(r, c)->text();
        return texts;
    }
};

const QStringList allTrains { u" G1"_s, u" D321"_s, u" Z21"_s, u" T109"_s, u" K1171"_s, u" 1461"_s,
    u" G13"_s, u" L71"_s, u" C2901"_s, u" D313"_s, u" T301"_s };

TEST_F(RemainingTicketsTabTest, a_query_fills_the_grid_with_the_answer)
{
    auto window = newActiveWindow();
    TFormMain &w = *window;
    EXPECT_EQ(w.StringGrid_yp_info->columnCount(), 14);
    EXPECT_EQ(w.StringGrid_yp_info->horizontalHeaderItem(0)->text(), u" 车次"_s);
    EXPECT_EQ(w.StringGrid_yp_info->horizontalHeaderItem(11)->text(), u"始发站 - 终点站"_s);
    w.Text_yp_StartStation->setText(u"北京"_s);
    w.Text_yp_ArriveStation->setText(u"上海"_s);
    w.Text_yp_StartTime->setText(u"2011-8-22"_s);
    query(w);

    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target,
        "/yupiao/Default.aspx?A=%E5%8C%97%E4%BA%AC&B=%E4%B8%8A%E6%B5%B7&C=&D=3&S=0");
    EXPECT_EQ(w.Text1->text(), sourceNote);
    EXPECT_EQ(w.Text1->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.StringGrid_yp_info->rowCount(), 50);
    EXPECT_EQ(column(w, 0), allTrains); // the train without a number is not shown
    EXPECT_EQ(rowTexts(w, 0),
        (QStringList { u" G1"_s, u"北京南"_s, u"上海虹桥"_s, u"09:00"_s, u"13:48"_s, u"有"_s,
            u"23"_s, u"--"_s, u"--"_s, u"--"_s, u"0"_s, u"北京南 - 上海虹桥"_s, u"4小时48分"_s,
            u"高速"_s }));
    EXPECT_TRUE(w.Text_yp_StartStation->isEnabled());
    EXPECT_TRUE(w.Text_yp_StartTime->isEnabled());
    EXPECT_TRUE(w.isBack_YP->isEnabled());
}

TEST_F(RemainingTicketsTabTest, train_type_boxes_narrow_the_grid_without_a_new_request)
{
    auto window = newActiveWindow();
    TFormMain &w = *window;
    w.Text_yp_StartStation->setText(u"北京"_s);
    w.Text_yp_ArriveStation->setText(u"上海"_s);
    query(w);
    ASSERT_EQ(column(w, 0), allTrains);

    QTest::mouseClick(w.CheckBox_yp_gt, Qt::LeftButton);
    EXPECT_FALSE(w.CheckBox_yp_gt->isChecked());
    QStringList noG = allTrains;
    noG.removeAll(u" G1"_s);
    noG.removeAll(u" G13"_s);
    EXPECT_EQ(column(w, 0), noG);
    QTest::mouseClick(w.CheckBox_yp_gt, Qt::LeftButton);
    EXPECT_EQ(column(w, 0), allTrains);

    // 普快 also stands for the train numbers that begin with a digit.
    QTest::mouseClick(w.CheckBox_yp_pk, Qt::LeftButton);
    EXPECT_FALSE(column(w, 0).contains(u" 1461"_s));
    QTest::mouseClick(w.CheckBox_yp_pk, Qt::LeftButton);

    QTest::mouseClick(w.CheckBox_yp_all, Qt::LeftButton);
    EXPECT_EQ(column(w, 0), QStringList());
    for (QCheckBox *box : { w.CheckBox_yp_cj, w.CheckBox_yp_gt, w.CheckBox_yp_dc, w.CheckBox_yp_zd,
             w.CheckBox_yp_tk, w.CheckBox_yp_ks, w.CheckBox_yp_pk, w.CheckBox_yp_lk })
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    QTest::mouseClick(w.CheckBox_yp_lk, Qt::LeftButton);
    EXPECT_EQ(column(w, 0), QStringList { u" L71"_s });
    EXPECT_FALSE(w.CheckBox_yp_all->isChecked()); // the type boxes leave the all-box alone

    QTest::mouseClick(w.CheckBox_yp_all, Qt::LeftButton);
    EXPECT_TRUE(w.CheckBox_yp_lk->isChecked());
    EXPECT_EQ(column(w, 0), allTrains);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RemainingTicketsTabTest, a_failure_keeps_the_last_answer_on_screen)
{
    auto window = newActiveWindow();
    TFormMain &w = *window;
    w.Text_yp_StartStation->setText(u"北京"_s);
    w.Text_yp_ArriveStation->setText(u"上海"_s);
    query(w);
    ASSERT_EQ(column(w, 0), allTrains);

    // An error status, and a page that is not the site's answer (a maintenance page, or
    // one in GBK that cannot be read as UTF-8): failures, never "no trains".
    const QString answer = QString::fromStdString(fixture::remainingTicketsPage());
    const struct
    {
        const char *prefix;
        fixture::Route route;
    } failures[] = {
        { "/down", fixture::page("<html>error</html>", fixture::htmlUtf8, 500) },
        { "/maintenance", fixture::page("<html><body>系统维护中</body></html>") },
        { "/gbk", fixture::page(toGbk(answer).toStdString(), fixture::htmlGbk) },
    };
    for (const auto &f : failures) {
        w.Text1->clear();
        answerFrom(f.prefix, f.route);
        query(w);
        EXPECT_EQ(w.Text1->text(), failureText) << f.prefix;
        EXPECT_EQ(column(w, 0), allTrains) << f.prefix;
        EXPECT_TRUE(w.Text_yp_ArriveStation->isEnabled()) << f.prefix;
    }

    // The rows on screen were the earlier answer's; the list holds this query's: none.
    QTest::mouseClick(w.CheckBox_yp_zd, Qt::LeftButton);
    EXPECT_EQ(column(w, 0), QStringList());
}

TEST_F(RemainingTicketsTabTest, a_stalled_answer_shows_the_busy_tab_then_the_failure)
{
    auto window = newActiveWindow();
    TFormMain &w = *window;
    w.Text_yp_StartStation->setText(u"北京"_s);
    w.Text_yp_ArriveStation->setText(u"上海"_s);
    answerFrom("/slow", fixture::stall(fixture::remainingTicketsPage(), 50));
    QTest::mouseClick(w.btn_yp_start, Qt::LeftButton);
    EXPECT_TRUE(w.AniIndicatorYP->isVisible());
    for (QWidget *input : std::initializer_list<QWidget *> { w.Text_yp_StartStation,
             w.Text_yp_ArriveStation, w.Text_yp_StartTime, w.isBack_YP, w.btn_yp_start })
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    EXPECT_TRUE(w.CheckBox_yp_gt->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(w); }, 10000));
    EXPECT_EQ(w.Text1->text(), failureText);
}

TEST_F(RemainingTicketsTabTest, an_answer_without_rows_empties_the_grid)
{
    auto window = newActiveWindow();
    TFormMain &w = *window;
    w.Text_yp_StartStation->setText(u"北京"_s);
    w.Text_yp_ArriveStation->setText(u"上海"_s);
    query(w);
    ASSERT_FALSE(column(w, 0).isEmpty());

    // The site's answer, with its header row and no train: not a failure.
    answerFrom("/none",
        fixture::page("<div id=\"ctl00_body_divResult\"><table cellpadding=0 cellspacing=0>"
                      "<tr><td>车次</td></tr></table></div>"));
    query(w);
    EXPECT_EQ(column(w, 0), QStringList());
    EXPECT_EQ(w.StringGrid_yp_info->rowCount(), 50);
    EXPECT_EQ(w.Text1->text(), sourceNote);
}

TEST_F(RemainingTicketsTabTest, an_input_problem_shows_a_balloon_and_sends_nothing)
{
    auto window = newActiveWindow();
    TFormMain &w = *window;
    w.Text_yp_StartStation->setText(u"北京"_s);
    w.Text_yp_ArriveStation->setText(u"上海"_s);
    w.Text_yp_StartTime->setText(u"2011-08-18"_s);
    QTest::mouseClick(w.btn_yp_start, Qt::LeftButton);
    EXPECT_TRUE(w.tooltip->isVisible());
    EXPECT_EQ(w.tooltip->message(), u"发车日期已过，莫非您想回到过去？"_s);
    EXPECT_EQ(w.tooltip->target(), w.Text_yp_StartTime);
    EXPECT_TRUE(w.Text_yp_StartTime->hasFocus());
    EXPECT_TRUE(w.btn_yp_start->isEnabled());
    EXPECT_EQ(w.Text1->text(), QString());

    // A query that starts hides the balloon and stops its bobbing.
    w.Text_yp_StartTime->setText(u"2011-08-19"_s);
    query(w);
    EXPECT_FALSE(w.tooltip->isVisible());
    EXPECT_FALSE(w.tooltip->isBobbing());
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RemainingTicketsTabTest, return_box_swaps_the_stations_each_time)
{
    auto window = newWindow();
    TFormMain &w = *window;
    w.Text_yp_StartStation->setText(u"北京"_s);
    w.Text_yp_ArriveStation->setText(u"上海"_s);
    QTest::mouseClick(w.isBack_YP, Qt::LeftButton);
    EXPECT_EQ(w.Text_yp_StartStation->text(), u"上海"_s);
    EXPECT_EQ(w.Text_yp_ArriveStation->text(), u"北京"_s);
    QTest::mouseClick(w.isBack_YP, Qt::LeftButton);
    EXPECT_EQ(w.Text_yp_StartStation->text(), u"北京"_s);
    EXPECT_EQ(w.Text_yp_ArriveStation->text(), u"上海"_s);
}

TEST_F(RemainingTicketsTabTest, typing_initials_and_enter_twice_runs_the_query)
{
    realStations = true;
    auto window = newActiveWindow();
    TFormMain &w = *window;
    ASSERT_EQ(stationList->size(), 26);
    w.Text_yp_StartStation->setFocus();
    QTest::keyClicks(w.Text_yp_StartStation, u"bj"_s);
    QTest::keyClick(w.Text_yp_StartStation, Qt::Key_Return);
    ASSERT_TRUE(w.Text_yp_ArriveStation->hasFocus());
    QTest::keyClicks(w.Text_yp_ArriveStation, u"sh"_s);
    QTest::keyClick(w.Text_yp_ArriveStation, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Text1->text() == sourceNote; }, 10000));

    const QString from = w.Text_yp_StartStation->text();
    const QString to = w.Text_yp_ArriveStation->text();
    EXPECT_TRUE(from.startsWith(u"北京"_s)) << from.toStdString();
    EXPECT_FALSE(to.isEmpty());
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(QString::fromStdString(server.requests()[0].target),
        u"/yupiao/Default.aspx?A="_s + urlEncodeUtf8(from) + u"&B="_s + urlEncodeUtf8(to)
            + u"&C=&D=0&S=0"_s);
    EXPECT_EQ(column(w, 0), allTrains);
}

} // namespace
