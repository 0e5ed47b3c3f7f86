#include "foundation/Sites.h"
#include "foundation/UnitAutoComplete.h"
#include "platform/Worker.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/Fakes.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/FixtureTimetable.h"
#include "tests/support/Printers.h"
#include "tickets/SecondaryWindows.h"
#include "timetable/UnitPJ.h"

#include <QAbstractAnimation>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString busyText = u"正在获取远程数据......"_s;
const QString failText = u"网络繁忙，请稍候再试......"_s;

// Holds every fetch until released, then fetches for real.
class GatedFetcher final : public platform::HttpFetcher
{
public:
    platform::HttpResponse perform(const platform::HttpRequest &request) override
    {
        {
            std::unique_lock lock(m_mutex);
            m_opened.wait(lock, [this] { return m_open; });
        }
        return platform::defaultHttpFetcher()->perform(request);
    }

    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

QStringList rowTexts(const QTableWidget *grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts.append(cell(grid, row, column));
    return texts;
}

int filledRows(const QTableWidget *grid)
{
    int rows = 0;
    while (rows < grid->rowCount() && !cell(grid, rows, 0).isEmpty())
        ++rows;
    return rows;
}

class TimetableWindowTest : public ::testing::Test
{
protected:
    fixture::FixtureServer server;
    FakeServices fakes;
    std::shared_ptr<GatedFetcher> gate;
    std::unique_ptr<TFormSKB> window;

    void SetUp() override
    {
        server.addSite(fixture::registerAllSites);
        setCurrentSites(fixture::fixtureSites(server.base()));
    }

    void TearDown() override
    {
        window.reset();
        if (gate)
            gate->release();
        EXPECT_TRUE(platform::waitForWorkers(10s));
        setCurrentSites(Sites::defaults());
    }

    void holdFetches()
    {
        gate = std::make_shared<GatedFetcher>();
        fakes.fetcher = gate;
    }

    TFormSKB &open()
    {
        window = std::make_unique<TFormSKB>(fakes.services(), nullptr);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    static bool waitIdleZZ(TFormSKB &w)
    {
        return QTest::qWaitFor([&] { return w.btnSKB_search_ZZ->isEnabled(); }, 10000);
    }
    static bool waitIdleCC(TFormSKB &w)
    {
        return QTest::qWaitFor([&] { return w.btnSKB_search_CC->isEnabled(); }, 10000);
    }

    static void askStationPair(TFormSKB &w, const QString &from, const QString &to)
    {
        w.StartStationSKB_ZZ->setText(from);
        w.ArriveStationSKB_ZZ->setText(to);
        QTest::mouseClick(w.btnSKB_search_ZZ, Qt::LeftButton);
    }

    static void askTrain(TFormSKB &w, const QString &train)
    {
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        w.trainSKB_CC->setText(train);
        QTest::keyClick(w.trainSKB_CC, Qt::Key_Return);
    }
};

TEST_F(TimetableWindowTest, opens_on_the_station_pair_tab_with_empty_grids)
{
    TFormSKB &w = open();
    EXPECT_EQ(w.size(), QSize(862, 650));
    EXPECT_EQ(w.Text1->text(), u"列车时刻表（票价）查询"_s);
    EXPECT_TRUE(w.Button2->isChecked());
    EXPECT_FALSE(w.Button1->isChecked());
    EXPECT_TRUE(w.LayoutZZ->isVisible());
    EXPECT_FALSE(w.LayoutCC->isVisible());
    EXPECT_FALSE(w.AniIndicator1->isVisible());
    EXPECT_EQ(w.actionMsg->text(), QString());
    EXPECT_EQ(w.StringGrid_skb_ZZ->rowCount(), 100);
    EXPECT_EQ(w.StringGrid_skb_CC->rowCount(), 100);
    EXPECT_EQ(w.StringGrid_skb_ZZ->horizontalHeaderItem(10)->text(), u"硬卧上/中/下"_s);
    EXPECT_EQ(w.StringGrid_skb_CC->horizontalHeaderItem(0)->text(), u"车次"_s);
    EXPECT_EQ(w.btnSKB_search_ZZ->text(), u"查  询"_s);
    EXPECT_FALSE(w.tooltip->isVisible());
}

TEST_F(TimetableWindowTest, station_pair_query_fills_the_grid_from_the_site)
{
    TFormSKB &w = open();
    askStationPair(w, u"北京"_s, u"上海"_s);
    ASSERT_TRUE(waitIdleZZ(w));

    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, fixture::stationPairTarget(u"北京"_s, u"上海"_s));
    const QTableWidget *grid = w.StringGrid_skb_ZZ;
    EXPECT_EQ(grid->rowCount(), 50);
    EXPECT_EQ(filledRows(grid), 7);
    EXPECT_EQ(rowTexts(grid, 0),
        (QStringList { u"1"_s, u"G1"_s, u"高速 - 北京南"_s, u"09:00"_s, u"上海虹桥"_s, u"13:48"_s,
            u"1318"_s, u"4小时48分"_s, u"555"_s, u"935"_s, QString(), QString() }));
    EXPECT_EQ(rowTexts(grid, 6),
        (QStringList { u"7"_s, u"T109"_s, u"特快 - 北京"_s, u"19:33"_s, u"上海"_s, u"10:01"_s,
            u"1463"_s, u"14小时28分"_s, u"179"_s, QString(), u"304/315/325"_s, u"476/497"_s }));
    EXPECT_EQ(w.actionMsg->text(), QString());
    EXPECT_FALSE(w.AniIndicator1->isVisible());
    EXPECT_TRUE(w.StartStationSKB_ZZ->isEnabled());
    EXPECT_TRUE(w.ArriveStationSKB_ZZ->isEnabled());
}

TEST_F(TimetableWindowTest, a_running_query_disables_its_inputs_and_shows_it_is_busy)
{
    holdFetches();
    TFormSKB &w = open();
    askStationPair(w, u"北京"_s, u"上海"_s);
    EXPECT_FALSE(w.StartStationSKB_ZZ->isEnabled());
    EXPECT_FALSE(w.ArriveStationSKB_ZZ->isEnabled());
    EXPECT_FALSE(w.btnSKB_search_ZZ->isEnabled());
    EXPECT_TRUE(w.AniIndicator1->isVisible());
    EXPECT_EQ(w.actionMsg->text(), busyText);
    // The other tab stays free, and both queries may run at once.
    EXPECT_TRUE(w.btnSKB_search_CC->isEnabled());
    askTrain(w, u"T109"_s);
    EXPECT_FALSE(w.trainSKB_CC->isEnabled());

    gate->release();
    ASSERT_TRUE(waitIdleZZ(w));
    ASSERT_TRUE(waitIdleCC(w));
    EXPECT_EQ(filledRows(w.StringGrid_skb_ZZ), 7);
    EXPECT_EQ(filledRows(w.StringGrid_skb_CC), 7);
    EXPECT_FALSE(w.AniIndicator1->isVisible());
}

TEST_F(TimetableWindowTest, train_query_started_by_enter_fills_the_stops)
{
    TFormSKB &w = open();
    askTrain(w, u"D31"_s);
    EXPECT_TRUE(w.LayoutCC->isVisible());
    EXPECT_FALSE(w.LayoutZZ->isVisible());
    ASSERT_TRUE(waitIdleCC(w));

    const QTableWidget *grid = w.StringGrid_skb_CC;
    EXPECT_EQ(grid->rowCount(), 50);
    EXPECT_EQ(filledRows(grid), 5);
    EXPECT_EQ(rowTexts(grid, 0),
        (QStringList { u"D31"_s, u"1"_s, u"北京南"_s, u"----"_s, u"11:05"_s, u"----"_s, u"1"_s,
            u"0"_s, QString(), QString(), QString(), QString() }));
    EXPECT_EQ(rowTexts(grid, 1),
        (QStringList { u"D31"_s, u"2"_s, u"天津西"_s, u"11:44"_s, u"11:46"_s, u"39分"_s, u"1"_s,
            u"130"_s, u"30"_s, u"36"_s, u"36"_s, u"36"_s }));
    EXPECT_EQ(w.actionMsg->text(), QString());
}

TEST_F(TimetableWindowTest, failed_or_empty_answers_give_their_texts_and_free_the_inputs)
{
    TFormSKB &w = open();
    askTrain(w, u"T109"_s);
    ASSERT_TRUE(waitIdleCC(w));
    ASSERT_EQ(filledRows(w.StringGrid_skb_CC), 7);

    // A refused connection: the failure text, and the grid keeps the previous answer.
    int closedPort = 0;
    {
        fixture::FixtureServer gone;
        closedPort = gone.port();
    }
    setCurrentSites(fixture::fixtureSites(u"http://127.0.0.1:"_s + QString::number(closedPort)));
    askTrain(w, u"T109"_s);
    ASSERT_TRUE(waitIdleCC(w));
    EXPECT_EQ(w.actionMsg->text(), failText);
    EXPECT_FALSE(w.AniIndicator1->isVisible());
    EXPECT_TRUE(w.trainSKB_CC->isEnabled());
    EXPECT_EQ(filledRows(w.StringGrid_skb_CC), 7);
    setCurrentSites(fixture::fixtureSites(server.base()));

    // An error page and a page cut short are failures too, whatever rows they hold.
    const std::string stops
        = QByteArray(QStringEncoder("GBK").encode(fixture::trainPage(fixture::sampleStopsT109())))
              .toStdString();
    server.add(fixture::trainTarget(u"E404"_s), fixture::page(stops, fixture::htmlGbk, 404));
    server.add(fixture::trainTarget(u"CUT"_s),
        fixture::cutShort(stops, stops.size() / 2, false, fixture::htmlGbk));
    for (const QString &train : { u"E404"_s, u"CUT"_s }) {
        w.actionMsg->clear();
        askTrain(w, train);
        ASSERT_TRUE(waitIdleCC(w)) << train.toStdString();
        EXPECT_EQ(w.actionMsg->text(), failText) << train.toStdString();
        EXPECT_EQ(filledRows(w.StringGrid_skb_CC), 7) << train.toStdString();
    }

    // Bytes that are no GBK, a page without trains: answers without an error.
    QByteArray broken
        = QStringEncoder("GBK").encode(fixture::trainPage(fixture::sampleStopsT109().mid(1, 1)));
    broken.replace(
        QByteArray(QStringEncoder("GBK").encode(u"天津"_s)), QByteArray("\x81\x20\xff", 3));
    server.add(fixture::trainTarget(u"BAD"_s),
        fixture::page("\xff\xfe\x80" + broken.toStdString(), fixture::htmlGbk));
    const struct
    {
        QString train;
        int rows;
        QString firstMileage;
    } cases[] = { { u"BAD"_s, 1, u"137"_s }, { u"K9999"_s, 0, {} } };
    for (const auto &c : cases) {
        askTrain(w, c.train);
        ASSERT_TRUE(waitIdleCC(w)) << c.train.toStdString();
        EXPECT_EQ(w.actionMsg->text(), QString()) << c.train.toStdString();
        EXPECT_EQ(w.StringGrid_skb_CC->rowCount(), 50);
        EXPECT_EQ(filledRows(w.StringGrid_skb_CC), c.rows) << c.train.toStdString();
        EXPECT_EQ(cell(w.StringGrid_skb_CC, 0, 7), c.firstMileage) << c.train.toStdString();
    }
}

TEST_F(TimetableWindowTest, empty_boxes_get_their_balloons_and_start_nothing)
{
    TFormSKB &w = open();
    QTest::mouseClick(w.btnSKB_search_ZZ, Qt::LeftButton);
    EXPECT_TRUE(w.tooltip->isVisible());
    EXPECT_EQ(w.tooltip_text->text(), u"    请输入出发站！"_s);
    EXPECT_TRUE(w.StartStationSKB_ZZ->hasFocus());
    EXPECT_EQ(w.FloatAnimationTooltip->state(), QAbstractAnimation::Running);
    const QPoint box = w.StartStationSKB_ZZ->mapTo(&w, QPoint(0, 0));
    EXPECT_EQ(w.tooltip->x(), box.x() - 3);
    EXPECT_LE(w.tooltip->geometry().bottom() + 1, box.y() + 3);
    EXPECT_GE(w.tooltip->geometry().bottom() + 1, box.y() + 3 - 10);

    w.StartStationSKB_ZZ->setText(u" "_s);
    QTest::mouseClick(w.btnSKB_search_ZZ, Qt::LeftButton);
    EXPECT_EQ(w.tooltip_text->text(), u"    请输入到达站！"_s);
    EXPECT_TRUE(w.ArriveStationSKB_ZZ->hasFocus());
    EXPECT_TRUE(w.btnSKB_search_ZZ->isEnabled());

    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QTest::mouseClick(w.btnSKB_search_CC, Qt::LeftButton);
    EXPECT_EQ(w.tooltip_text->text(), u"    请输入车次！"_s);
    EXPECT_TRUE(w.trainSKB_CC->hasFocus());
    EXPECT_EQ(server.requestCount(), 0u);

    QTest::mouseClick(w.btn_close, Qt::LeftButton);
    EXPECT_FALSE(w.tooltip->isVisible());
    EXPECT_EQ(w.FloatAnimationTooltip->state(), QAbstractAnimation::Stopped);
}

TEST_F(TimetableWindowTest, a_balloon_lets_clicks_through_and_goes_and_comes_back_with_its_tab)
{
    TFormSKB &w = open();
    QTest::mouseClick(w.btnSKB_search_ZZ, Qt::LeftButton);
    ASSERT_TRUE(w.tooltip->isVisible());
    w.FloatAnimationTooltip->stop();
    const QRect button(w.Button1->mapTo(&w, QPoint(0, 0)), w.Button1->size());
    const QRect covered = w.tooltip->geometry() & button;
    ASSERT_FALSE(covered.isEmpty()) << "the balloon no longer reaches over the train tab";

    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, covered.center());
    EXPECT_TRUE(w.LayoutCC->isVisible());
    EXPECT_FALSE(w.tooltip->isVisible());
    EXPECT_FALSE(w.btn_close->isVisible());
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    EXPECT_TRUE(w.tooltip->isVisible());
    EXPECT_TRUE(w.btn_close->isVisible());

    // Its close button still takes the click.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.btn_close->geometry().center());
    EXPECT_FALSE(w.tooltip->isVisible());
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    EXPECT_FALSE(w.tooltip->isVisible());
}

TEST_F(TimetableWindowTest, a_blank_station_goes_into_the_query_as_typed)
{
    TFormSKB &w = open();
    askStationPair(w, u" "_s, u"A&B"_s);
    ASSERT_TRUE(waitIdleZZ(w));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/hcp/chaxun/result.asp?txtChuFa=%20&txtDaoDa=A%26B");
    EXPECT_FALSE(w.tooltip->isVisible());
}

TEST_F(TimetableWindowTest, return_trip_swaps_the_stations_both_ways)
{
    TFormSKB &w = open();
    w.StartStationSKB_ZZ->setText(u"北京"_s);
    w.ArriveStationSKB_ZZ->setText(u"上海"_s);
    QTest::mouseClick(w.isBack, Qt::LeftButton);
    EXPECT_EQ(w.StartStationSKB_ZZ->text(), u"上海"_s);
    EXPECT_EQ(w.ArriveStationSKB_ZZ->text(), u"北京"_s);
    QTest::mouseClick(w.isBack, Qt::LeftButton);
    EXPECT_EQ(w.StartStationSKB_ZZ->text(), u"北京"_s);
    EXPECT_EQ(w.ArriveStationSKB_ZZ->text(), u"上海"_s);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TimetableWindowTest, tab_buttons_show_one_tab_and_stay_pressed)
{
    TFormSKB &w = open();
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    EXPECT_TRUE(w.Button2->isChecked());
    EXPECT_TRUE(w.LayoutZZ->isVisible());
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_TRUE(w.Button1->isChecked());
    EXPECT_FALSE(w.Button2->isChecked());
    EXPECT_TRUE(w.LayoutCC->isVisible());
    EXPECT_FALSE(w.LayoutZZ->isVisible());
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_TRUE(w.Button1->isChecked());
    EXPECT_TRUE(w.LayoutCC->isVisible());
}

TEST_F(TimetableWindowTest, completion_fills_the_station_boxes_and_enter_moves_on_then_asks)
{
    QTemporaryDir data;
    registerProgramResources();
    stationList = std::make_shared<QStringList>();
    initAutoCompleteData(data.path() + u'/', *stationList);
    TFormSKB &w = open();

    w.StartStationSKB_ZZ->setFocus();
    QTest::keyClicks(w.StartStationSKB_ZZ, u"bj"_s);
    ASSERT_TRUE(w.autoBox->isVisible());
    EXPECT_FALSE(w.autoBox->findItems(u"北京"_s, Qt::MatchExactly).isEmpty());
    EXPECT_EQ(UnitPJ::autoEdit, w.StartStationSKB_ZZ);
    QTest::keyClick(w.StartStationSKB_ZZ, Qt::Key_Return);
    EXPECT_EQ(w.StartStationSKB_ZZ->text(), w.autoBox->item(0)->text());
    EXPECT_FALSE(w.autoBox->isVisible());
    EXPECT_TRUE(w.ArriveStationSKB_ZZ->hasFocus());
    EXPECT_EQ(server.requestCount(), 0u);

    w.StartStationSKB_ZZ->setText(u"北京"_s);
    w.ArriveStationSKB_ZZ->setText(u"上海"_s);
    QTest::keyClick(w.ArriveStationSKB_ZZ, Qt::Key_Return);
    ASSERT_TRUE(waitIdleZZ(w));
    EXPECT_EQ(filledRows(w.StringGrid_skb_ZZ), 7);
    stationList.reset();
}

TEST_F(TimetableWindowTest, escape_closes_only_the_completion_list_then_the_window)
{
    QTemporaryDir data;
    registerProgramResources();
    stationList = std::make_shared<QStringList>();
    initAutoCompleteData(data.path() + u'/', *stationList);
    TFormSKB &w = open();

    // Escape from the box and from inside the list (entered with Down): the list closes,
    // the box keeps its text and the focus comes back to it.
    const struct
    {
        const char *name;
        QLineEdit *box;
        bool intoList;
    } cases[] = { { "box", w.StartStationSKB_ZZ, false }, { "list", w.ArriveStationSKB_ZZ, true } };
    for (const auto &c : cases) {
        c.box->setFocus();
        QTest::keyClicks(c.box, u"sh"_s);
        ASSERT_TRUE(w.autoBox->isVisible()) << c.name;
        QWidget *keyTarget = c.box;
        if (c.intoList) {
            QTest::keyClick(c.box, Qt::Key_Down);
            ASSERT_TRUE(w.autoBox->hasFocus()) << c.name;
            keyTarget = w.autoBox;
        }
        const QString text = c.box->text();
        QTest::keyClick(keyTarget, Qt::Key_Escape);
        EXPECT_FALSE(w.autoBox->isVisible()) << c.name;
        EXPECT_EQ(c.box->text(), text) << c.name;
        EXPECT_TRUE(c.box->hasFocus()) << c.name;
        EXPECT_TRUE(w.isVisible()) << c.name;
    }
    EXPECT_EQ(w.StartStationSKB_ZZ->text(), u"sh"_s);

    // With the list closed, Escape is the window's own again.
    QTest::keyClick(w.ArriveStationSKB_ZZ, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    stationList.reset();
}

TEST_F(TimetableWindowTest, closing_cancels_the_fetch_and_drops_its_message)
{
    server.add(fixture::trainTarget(u"SLOW"_s), fixture::stall("<html><body>", 6));
    TFormSKB &w = open();
    askTrain(w, u"SLOW"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    w.close();
    EXPECT_TRUE(QTest::qWaitFor([] { return platform::runningWorkers() == 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(w.actionMsg->text(), busyText);
}

TEST_F(TimetableWindowTest, a_worker_ending_after_its_window_is_gone_touches_nothing_of_it)
{
    holdFetches();
    TFormSKB &w = open();
    askStationPair(w, u"北京"_s, u"上海"_s);
    askTrain(w, u"T109"_s);
    window.reset();
    gate->release();
    EXPECT_TRUE(platform::waitForWorkers(10s));
    QTest::qWait(20);
}

TEST_F(TimetableWindowTest, opened_on_one_train_the_query_runs_before_the_window_shows)
{
    holdFetches();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        TFormSKB *w = UnitPJ::FormSKB;
        ASSERT_NE(w, nullptr);
        checked = true;
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->Button1->isChecked());
        EXPECT_FALSE(w->Button2->isChecked());
        EXPECT_TRUE(w->LayoutCC->isVisible());
        EXPECT_FALSE(w->LayoutZZ->isVisible());
        EXPECT_TRUE(w->AniIndicator1->isVisible());
        EXPECT_EQ(w->actionMsg->text(), busyText);
        EXPECT_EQ(w->trainSKB_CC->text(), u"T109"_s);
        EXPECT_FALSE(w->trainSKB_CC->isEnabled());
        gate->release();
        EXPECT_TRUE(waitIdleCC(*w));
        EXPECT_EQ(filledRows(w->StringGrid_skb_CC), 7);
        EXPECT_EQ(cell(w->StringGrid_skb_CC, 1, 2), u"天津"_s);
        w->close();
    });
    showTimetableWindow(nullptr, fakes.services(), u"T109"_s);
    EXPECT_TRUE(checked);
    EXPECT_EQ(UnitPJ::FormSKB, nullptr);
}

} // namespace
