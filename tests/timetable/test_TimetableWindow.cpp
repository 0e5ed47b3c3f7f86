/*
 * Drives a real TimetableWindow against a local fixture server that stands in for every site, with
 * the current sites pointed at that server. Each test opens the window, finds its controls by
 * object name through Controls, works them with QTest clicks and keys, waits until the search
 * button is enabled again as the sign that a query has ended, and then checks the grids, the
 * status text and the requests the server saw. A GatedFetcher can hold back every fetch so that
 * the busy state, concurrent queries and a window destroyed mid-query can be observed. TearDown
 * destroys the window, then releases the gate, then waits for the worker pool and restores the
 * default sites, so no worker outlives its test.
 */
#include "common/DataFiles.h"
#include "common/Sites.h"
#include "platform/Worker.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/Fakes.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/FixtureTimetable.h"
#include "tests/support/Printers.h"
#include "timetable/ui/TimetableWindow.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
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

// The status text shown while a query runs, compared exactly.
const QString busyText = u"正在获取远程数据......"_s;
// The status text left by a failed query, compared exactly.
const QString failText = u"网络繁忙，请稍候再试......"_s;

// Holds every fetch until released, then fetches for real.
class GatedFetcher final : public platform::HttpFetcher
{
public:
    // Blocks the calling worker thread until release(); the predicate handles spurious wakeups and
    // lets every fetch made after the release pass at once. The lock is dropped before the real
    // fetch, so held fetches are not serialised, and the answer comes from the default fetcher,
    // hence from the fixture server.
    platform::HttpResponse perform(const platform::HttpRequest &request) override
    {
        {
            std::unique_lock lock(m_mutex);
            m_opened.wait(lock, [this] { return m_open; });
        }
        return platform::defaultHttpFetcher()->perform(request);
    }

    // Sets the flag under the mutex and then wakes every waiter; once open, the gate never closes
    // again.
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
    // Starts closed, so every fetch waits until release().
    bool m_open = false;
};

QString cell(const QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

int rowCount(const QTableView *grid)
{
    return grid->model()->rowCount();
}

QStringList rowTexts(const QTableView *grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        texts.append(cell(grid, row, column));
    return texts;
}

// The grids keep a fixed number of rows (100 before the first answer, 50 after), so the row count
// says nothing about the records; this counts leading rows whose first column is non-empty, e.g. 7
// for seven records in 50 rows. It stops at the first empty row.
int filledRows(const QTableView *grid)
{
    int rows = 0;
    while (rows < rowCount(grid) && !cell(grid, rows, 0).isEmpty())
        ++rows;
    return rows;
}

QString header(const QTableView *grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

// The window's controls, found by their object names.
struct Controls
{
    // Holds a reference to the window; the pointers below are looked up once, when the Controls is
    // built.
    explicit Controls(QWidget &w)
        : window(w)
    {
    }

    // A missing or wrongly typed control fails the test with its name in the message and leaves
    // that pointer null.
    template <typename T> T *find(const char *name) const
    {
        T *control = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Declared before the pointers, because in-class initialisers run in declaration order and
    // each find below needs the window already bound.
    QWidget &window;
    QLabel *title = find<QLabel>("title");
    QPushButton *stationPairTabButton = find<QPushButton>("stationPairTabButton");
    QPushButton *trainTabButton = find<QPushButton>("trainTabButton");
    QProgressBar *busyIndicator = find<QProgressBar>("busyIndicator");
    QLabel *statusText = find<QLabel>("statusText");
    QWidget *stationPairTab = find<QWidget>("stationPairTab");
    QLineEdit *departureStation = find<QLineEdit>("departureStation");
    QLineEdit *arrivalStation = find<QLineEdit>("arrivalStation");
    QCheckBox *returnTrip = find<QCheckBox>("returnTrip");
    QPushButton *stationPairSearch = find<QPushButton>("stationPairSearch");
    QTableView *stationPairGrid = find<QTableView>("stationPairGrid");
    QWidget *trainTab = find<QWidget>("trainTab");
    QLineEdit *trainNumber = find<QLineEdit>("trainNumber");
    QPushButton *trainSearch = find<QPushButton>("trainSearch");
    QTableView *trainStopsGrid = find<QTableView>("trainStopsGrid");
    QWidget *balloon = find<QWidget>("inputBalloon");
    QLabel *balloonText = find<QLabel>("balloonText");
    QToolButton *balloonClose = find<QToolButton>("balloonClose");
    // The bobbing animation is a QObject child of the window, so findChild reaches it like the
    // widgets.
    QAbstractAnimation *balloonBob = find<QAbstractAnimation>("balloonBob");
    QListWidget *completionList = find<QListWidget>("completionList");
};

class TimetableWindowTest : public ::testing::Test
{
protected:
    fixture::FixtureServer server;
    FakeServices fakes;
    // Null unless holdFetches() was called.
    std::shared_ptr<GatedFetcher> gate;
    std::unique_ptr<TimetableWindow> window;
    // Shared with the window as its completion source; stays empty unless loadStations() runs.
    std::shared_ptr<QStringList> stations = std::make_shared<QStringList>();

    // Serves every registered site from the fixture server and points the current sites at it, so
    // each query the window makes reaches the fixture.
    void SetUp() override
    {
        server.addSite(fixture::registerAllSites);
        setCurrentSites(fixture::fixtureSites(server.base()));
    }

    void TearDown() override
    {
        // The window goes first, so the gate is released only once nothing can receive the held
        // workers' results; waiting for the pool then keeps any worker from outliving the test.
        window.reset();
        if (gate)
            gate->release();
        EXPECT_TRUE(platform::workerPool().waitForDone(10000));
        setCurrentSites(Sites::defaults());
    }

    void holdFetches()
    {
        // Every test that uses it calls this before open(), so the window is built with the gated
        // fetcher in the fake services.
        gate = std::make_shared<GatedFetcher>();
        fakes.fetcher = gate;
    }

    // The station list the window completes from: the shipped stations.
    void loadStations()
    {
        // Registers the embedded resources and unpacks the data files into the fixture's temporary
        // directory, which lives as long as the test, filling the shared station list.
        registerProgramResources();
        unpackDataFiles(data.path() + u'/', *stations);
    }

    Controls open()
    {
        // Built from the fake services and the shared station list, with no parent.
        window = std::make_unique<TimetableWindow>(fakes.services(), stations, nullptr);
        window->show();
        window->activateWindow();
        // Waiting for activation lets focus and the key clicks of the tests reach the window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return Controls(*window);
    }

    static bool waitIdleStationPair(const Controls &w)
    {
        // The search button is enabled again only when its query has ended; this gives up after 10
        // seconds and returns false, which the tests assert.
        return QTest::qWaitFor([&] { return w.stationPairSearch->isEnabled(); }, 10000);
    }
    static bool waitIdleTrain(const Controls &w)
    {
        return QTest::qWaitFor([&] { return w.trainSearch->isEnabled(); }, 10000);
    }

    static void askStationPair(const Controls &w, const QString &from, const QString &to)
    {
        // Setting the texts directly skips the completion list that typing would open.
        w.departureStation->setText(from);
        w.arrivalStation->setText(to);
        QTest::mouseClick(w.stationPairSearch, Qt::LeftButton);
    }

    static void askTrain(const Controls &w, const QString &train)
    {
        // Switches to the train tab first, since Return in the number box starts the query there.
        QTest::mouseClick(w.trainTabButton, Qt::LeftButton);
        w.trainNumber->setText(train);
        QTest::keyClick(w.trainNumber, Qt::Key_Return);
    }

private:
    // Receives the unpacked data files for loadStations().
    QTemporaryDir data;
};

TEST_F(TimetableWindowTest, opens_on_the_station_pair_tab_with_empty_grids)
{
    const Controls w = open();
    // The window opens at 862 by 650, and both grids show 100 empty rows before any answer.
    EXPECT_EQ(w.window.size(), QSize(862, 650));
    EXPECT_EQ(w.title->text(), u"列车时刻表（票价）查询"_s);
    EXPECT_TRUE(w.stationPairTabButton->isChecked());
    EXPECT_FALSE(w.trainTabButton->isChecked());
    EXPECT_TRUE(w.stationPairTab->isVisible());
    EXPECT_FALSE(w.trainTab->isVisible());
    EXPECT_FALSE(w.busyIndicator->isVisible());
    EXPECT_EQ(w.statusText->text(), QString());
    EXPECT_EQ(rowCount(w.stationPairGrid), 100);
    EXPECT_EQ(rowCount(w.trainStopsGrid), 100);
    EXPECT_EQ(header(w.stationPairGrid, 10), u"硬卧上/中/下"_s);
    EXPECT_EQ(header(w.trainStopsGrid, 0), u"车次"_s);
    EXPECT_EQ(w.stationPairSearch->text(), u"查  询"_s);
    EXPECT_FALSE(w.balloon->isVisible());
}

TEST_F(TimetableWindowTest, station_pair_query_fills_the_grid_from_the_site)
{
    const Controls w = open();
    askStationPair(w, u"北京"_s, u"上海"_s);
    ASSERT_TRUE(waitIdleStationPair(w));

    // A single request, its target built from both station names.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, fixture::stationPairTarget(u"北京"_s, u"上海"_s));
    const QTableView *grid = w.stationPairGrid;
    // After an answer the grid has 50 rows; the first column numbers the records from 1, and the
    // type and start station share one cell as "高速 - 北京南".
    EXPECT_EQ(rowCount(grid), 50);
    EXPECT_EQ(filledRows(grid), 7);
    EXPECT_EQ(rowTexts(grid, 0),
        (QStringList { u"1"_s, u"G1"_s, u"高速 - 北京南"_s, u"09:00"_s, u"上海虹桥"_s, u"13:48"_s,
            u"1318"_s, u"4小时48分"_s, u"555"_s, u"935"_s, QString(), QString() }));
    EXPECT_EQ(rowTexts(grid, 6),
        (QStringList { u"7"_s, u"T109"_s, u"特快 - 北京"_s, u"19:33"_s, u"上海"_s, u"10:01"_s,
            u"1463"_s, u"14小时28分"_s, u"179"_s, QString(), u"304/315/325"_s, u"476/497"_s }));
    EXPECT_EQ(w.statusText->text(), QString());
    EXPECT_FALSE(w.busyIndicator->isVisible());
    EXPECT_TRUE(w.departureStation->isEnabled());
    EXPECT_TRUE(w.arrivalStation->isEnabled());
}

TEST_F(TimetableWindowTest, a_running_query_disables_its_inputs_and_shows_it_is_busy)
{
    holdFetches();
    const Controls w = open();
    askStationPair(w, u"北京"_s, u"上海"_s);
    // The busy state appears as soon as the click returns, while the fetch is still held by the
    // gate.
    EXPECT_FALSE(w.departureStation->isEnabled());
    EXPECT_FALSE(w.arrivalStation->isEnabled());
    EXPECT_FALSE(w.stationPairSearch->isEnabled());
    EXPECT_TRUE(w.busyIndicator->isVisible());
    EXPECT_EQ(w.statusText->text(), busyText);
    // The other tab stays free, and both queries may run at once.
    EXPECT_TRUE(w.trainSearch->isEnabled());
    askTrain(w, u"T109"_s);
    EXPECT_FALSE(w.trainNumber->isEnabled());

    // Both held queries are released together; each tab waits for its own.
    gate->release();
    ASSERT_TRUE(waitIdleStationPair(w));
    ASSERT_TRUE(waitIdleTrain(w));
    EXPECT_EQ(filledRows(w.stationPairGrid), 7);
    EXPECT_EQ(filledRows(w.trainStopsGrid), 7);
    EXPECT_FALSE(w.busyIndicator->isVisible());
}

TEST_F(TimetableWindowTest, train_query_started_by_enter_fills_the_stops)
{
    const Controls w = open();
    // The query is started by Return in the number box, not by the search button.
    askTrain(w, u"D31"_s);
    EXPECT_TRUE(w.trainTab->isVisible());
    EXPECT_FALSE(w.stationPairTab->isVisible());
    ASSERT_TRUE(waitIdleTrain(w));

    const QTableView *grid = w.trainStopsGrid;
    EXPECT_EQ(rowCount(grid), 50);
    EXPECT_EQ(filledRows(grid), 5);
    EXPECT_EQ(rowTexts(grid, 0),
        (QStringList { u"D31"_s, u"1"_s, u"北京南"_s, u"----"_s, u"11:05"_s, u"----"_s, u"1"_s,
            u"0"_s, QString(), QString(), QString(), QString() }));
    EXPECT_EQ(rowTexts(grid, 1),
        (QStringList { u"D31"_s, u"2"_s, u"天津西"_s, u"11:44"_s, u"11:46"_s, u"39分"_s, u"1"_s,
            u"130"_s, u"30"_s, u"36"_s, u"36"_s, u"36"_s }));
    EXPECT_EQ(w.statusText->text(), QString());
}

TEST_F(TimetableWindowTest, failed_or_empty_answers_give_their_texts_and_free_the_inputs)
{
    const Controls w = open();
    askTrain(w, u"T109"_s);
    ASSERT_TRUE(waitIdleTrain(w));
    ASSERT_EQ(filledRows(w.trainStopsGrid), 7);

    // A refused connection: the failure text, and the grid keeps the previous answer.
    int closedPort = 0;
    {
        // A server opened and closed in this block leaves a port nobody listens on, so the next
        // query is refused a connection.
        fixture::FixtureServer gone;
        closedPort = gone.port();
    }
    setCurrentSites(fixture::fixtureSites(u"http://127.0.0.1:"_s + QString::number(closedPort)));
    askTrain(w, u"T109"_s);
    ASSERT_TRUE(waitIdleTrain(w));
    EXPECT_EQ(w.statusText->text(), failText);
    EXPECT_FALSE(w.busyIndicator->isVisible());
    EXPECT_TRUE(w.trainNumber->isEnabled());
    // A failure keeps the previous seven rows on screen.
    EXPECT_EQ(filledRows(w.trainStopsGrid), 7);
    // Points back at the fixture server for the cases below.
    setCurrentSites(fixture::fixtureSites(server.base()));

    // An error page and a page cut short are failures too, whatever rows they hold.
    const std::string stops
        = QByteArray(QStringEncoder("GBK").encode(fixture::trainPage(fixture::sampleStopsT109())))
              .toStdString();
    server.add(fixture::trainTarget(u"E404"_s), fixture::page(stops, fixture::htmlGbk, 404));
    server.add(fixture::trainTarget(u"CUT"_s),
        fixture::cutShort(stops, stops.size() / 2, false, fixture::htmlGbk));
    for (const QString &train : { u"E404"_s, u"CUT"_s }) {
        // Cleared first, so the failure text must be set again by this very query.
        w.statusText->clear();
        askTrain(w, train);
        ASSERT_TRUE(waitIdleTrain(w)) << train.toStdString();
        EXPECT_EQ(w.statusText->text(), failText) << train.toStdString();
        EXPECT_EQ(filledRows(w.trainStopsGrid), 7) << train.toStdString();
    }

    // Bytes that are no GBK, a page without trains: answers without an error.
    QByteArray broken
        = QStringEncoder("GBK").encode(fixture::trainPage(fixture::sampleStopsT109().mid(1, 1)));
    // Replaces the GBK bytes of 天津 with bytes that are not GBK, and the page is sent with other
    // such bytes in front; the reader must still find the single stop and its mileage 137.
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
    // Neither answer sets the status text, and each replaces the grid: 1 row for BAD, 0 rows for
    // K9999, with 50 rows kept in the grid.
    for (const auto &c : cases) {
        askTrain(w, c.train);
        ASSERT_TRUE(waitIdleTrain(w)) << c.train.toStdString();
        EXPECT_EQ(w.statusText->text(), QString()) << c.train.toStdString();
        EXPECT_EQ(rowCount(w.trainStopsGrid), 50);
        EXPECT_EQ(filledRows(w.trainStopsGrid), c.rows) << c.train.toStdString();
        EXPECT_EQ(cell(w.trainStopsGrid, 0, 7), c.firstMileage) << c.train.toStdString();
    }
}

TEST_F(TimetableWindowTest, empty_boxes_get_their_balloons_and_start_nothing)
{
    const Controls w = open();
    // With both boxes empty, the departure box gets its balloon first, with its own text, focus
    // and bobbing animation.
    QTest::mouseClick(w.stationPairSearch, Qt::LeftButton);
    EXPECT_TRUE(w.balloon->isVisible());
    EXPECT_EQ(w.balloonText->text(), u"    请输入出发站！"_s);
    EXPECT_TRUE(w.departureStation->hasFocus());
    EXPECT_EQ(w.balloonBob->state(), QAbstractAnimation::Running);
    const QPoint box = w.departureStation->mapTo(&w.window, QPoint(0, 0));
    // The balloon sits 3 pixels left of the box, and its bottom edge stays within 10 pixels above
    // the box's top plus 3, the range the bobbing moves it through.
    EXPECT_EQ(w.balloon->x(), box.x() - 3);
    EXPECT_LE(w.balloon->geometry().bottom() + 1, box.y() + 3);
    EXPECT_GE(w.balloon->geometry().bottom() + 1, box.y() + 3 - 10);

    // A single space counts as entered, so the check moves on to the empty arrival box.
    w.departureStation->setText(u" "_s);
    QTest::mouseClick(w.stationPairSearch, Qt::LeftButton);
    EXPECT_EQ(w.balloonText->text(), u"    请输入到达站！"_s);
    EXPECT_TRUE(w.arrivalStation->hasFocus());
    EXPECT_TRUE(w.stationPairSearch->isEnabled());

    QTest::mouseClick(w.trainTabButton, Qt::LeftButton);
    QTest::mouseClick(w.trainSearch, Qt::LeftButton);
    EXPECT_EQ(w.balloonText->text(), u"    请输入车次！"_s);
    EXPECT_TRUE(w.trainNumber->hasFocus());
    // No balloon case sent any request.
    EXPECT_EQ(server.requestCount(), 0u);

    QTest::mouseClick(w.balloonClose, Qt::LeftButton);
    EXPECT_FALSE(w.balloon->isVisible());
    EXPECT_EQ(w.balloonBob->state(), QAbstractAnimation::Stopped);
}

TEST_F(TimetableWindowTest, a_balloon_lets_clicks_through_and_goes_and_comes_back_with_its_tab)
{
    const Controls w = open();
    QTest::mouseClick(w.stationPairSearch, Qt::LeftButton);
    ASSERT_TRUE(w.balloon->isVisible());
    // Stopping the bob keeps the balloon still while the covered spot is computed and clicked.
    w.balloonBob->stop();
    const QRect button(w.trainTabButton->mapTo(&w.window, QPoint(0, 0)), w.trainTabButton->size());
    const QRect covered = w.balloon->geometry() & button;
    ASSERT_FALSE(covered.isEmpty()) << "the balloon no longer reaches over the train tab";

    // A click on the part of the train tab button under the balloon still reaches the button: the
    // balloon lets it through, and it hides with its tab.
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, covered.center());
    EXPECT_TRUE(w.trainTab->isVisible());
    EXPECT_FALSE(w.balloon->isVisible());
    EXPECT_FALSE(w.balloonClose->isVisible());
    QTest::mouseClick(w.stationPairTabButton, Qt::LeftButton);
    // Coming back to its tab shows the balloon again, close button included.
    EXPECT_TRUE(w.balloon->isVisible());
    EXPECT_TRUE(w.balloonClose->isVisible());

    // Its close button still takes the click.
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, w.balloonClose->geometry().center());
    // After its close button is used, the balloon stays hidden across later tab switches.
    EXPECT_FALSE(w.balloon->isVisible());
    QTest::mouseClick(w.trainTabButton, Qt::LeftButton);
    QTest::mouseClick(w.stationPairTabButton, Qt::LeftButton);
    EXPECT_FALSE(w.balloon->isVisible());
}

TEST_F(TimetableWindowTest, a_blank_station_goes_into_the_query_as_typed)
{
    const Controls w = open();
    askStationPair(w, u" "_s, u"A&B"_s);
    ASSERT_TRUE(waitIdleStationPair(w));
    ASSERT_EQ(server.requestCount(), 1u);
    // The blank departure is sent as "%20" and the '&' of the arrival as "%26"; the "/hcp" prefix
    // comes from the fixture sites.
    EXPECT_EQ(server.requests()[0].target, "/hcp/chaxun/result.asp?txtChuFa=%20&txtDaoDa=A%26B");
    EXPECT_FALSE(w.balloon->isVisible());
}

TEST_F(TimetableWindowTest, return_trip_swaps_the_stations_both_ways)
{
    const Controls w = open();
    w.departureStation->setText(u"北京"_s);
    w.arrivalStation->setText(u"上海"_s);
    // Each click swaps the two boxes, and no click sends a request.
    QTest::mouseClick(w.returnTrip, Qt::LeftButton);
    EXPECT_EQ(w.departureStation->text(), u"上海"_s);
    EXPECT_EQ(w.arrivalStation->text(), u"北京"_s);
    QTest::mouseClick(w.returnTrip, Qt::LeftButton);
    EXPECT_EQ(w.departureStation->text(), u"北京"_s);
    EXPECT_EQ(w.arrivalStation->text(), u"上海"_s);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TimetableWindowTest, tab_buttons_show_one_tab_and_stay_pressed)
{
    const Controls w = open();
    QTest::mouseClick(w.stationPairTabButton, Qt::LeftButton);
    EXPECT_TRUE(w.stationPairTabButton->isChecked());
    EXPECT_TRUE(w.stationPairTab->isVisible());
    QTest::mouseClick(w.trainTabButton, Qt::LeftButton);
    EXPECT_TRUE(w.trainTabButton->isChecked());
    EXPECT_FALSE(w.stationPairTabButton->isChecked());
    EXPECT_TRUE(w.trainTab->isVisible());
    EXPECT_FALSE(w.stationPairTab->isVisible());
    // Clicking the tab that is already shown leaves its button checked and its tab visible.
    QTest::mouseClick(w.trainTabButton, Qt::LeftButton);
    EXPECT_TRUE(w.trainTabButton->isChecked());
    EXPECT_TRUE(w.trainTab->isVisible());
}

TEST_F(TimetableWindowTest, completion_fills_the_station_boxes_and_enter_moves_on_then_asks)
{
    loadStations();
    const Controls w = open();

    w.departureStation->setFocus();
    // Typing "bj" opens the list, which must hold 北京.
    QTest::keyClicks(w.departureStation, u"bj"_s);
    ASSERT_TRUE(w.completionList->isVisible());
    EXPECT_FALSE(w.completionList->findItems(u"北京"_s, Qt::MatchExactly).isEmpty());
    // Return takes the first item into the box, closes the list and moves focus to the arrival box
    // without asking.
    QTest::keyClick(w.departureStation, Qt::Key_Return);
    EXPECT_EQ(w.departureStation->text(), w.completionList->item(0)->text());
    EXPECT_FALSE(w.completionList->isVisible());
    EXPECT_TRUE(w.arrivalStation->hasFocus());
    EXPECT_EQ(server.requestCount(), 0u);

    // The list fills the box typed in last, and that box only.
    const QString departure = w.departureStation->text();
    QTest::keyClicks(w.arrivalStation, u"sh"_s);
    ASSERT_TRUE(w.completionList->isVisible());
    // Choosing a row fills the arrival box, where the typing happened, and leaves the departure
    // box as it was.
    w.completionList->setCurrentRow(0);
    EXPECT_EQ(w.arrivalStation->text(), w.completionList->item(0)->text());
    EXPECT_EQ(w.departureStation->text(), departure);
    QTest::keyClick(w.arrivalStation, Qt::Key_Escape);
    ASSERT_FALSE(w.completionList->isVisible());

    w.departureStation->setText(u"北京"_s);
    w.arrivalStation->setText(u"上海"_s);
    // With both boxes filled, Return in the arrival box starts the query.
    QTest::keyClick(w.arrivalStation, Qt::Key_Return);
    ASSERT_TRUE(waitIdleStationPair(w));
    EXPECT_EQ(filledRows(w.stationPairGrid), 7);
}

TEST_F(TimetableWindowTest, escape_closes_only_the_completion_list_then_the_window)
{
    loadStations();
    const Controls w = open();

    // Escape from the box and from inside the list (entered with Down): the list closes,
    // the box keeps its text and the focus comes back to it.
    const struct
    {
        const char *name;
        QLineEdit *box;
        bool intoList;
    } cases[] = { { "box", w.departureStation, false }, { "list", w.arrivalStation, true } };
    for (const auto &c : cases) {
        c.box->setFocus();
        QTest::keyClicks(c.box, u"sh"_s);
        ASSERT_TRUE(w.completionList->isVisible()) << c.name;
        QWidget *keyTarget = c.box;
        if (c.intoList) {
            // Down moves focus from the box into the list, so Escape is then sent to the list
            // itself.
            QTest::keyClick(c.box, Qt::Key_Down);
            ASSERT_TRUE(w.completionList->hasFocus()) << c.name;
            keyTarget = w.completionList;
        }
        const QString text = c.box->text();
        QTest::keyClick(keyTarget, Qt::Key_Escape);
        EXPECT_FALSE(w.completionList->isVisible()) << c.name;
        EXPECT_EQ(c.box->text(), text) << c.name;
        EXPECT_TRUE(c.box->hasFocus()) << c.name;
        EXPECT_TRUE(w.window.isVisible()) << c.name;
    }
    // The departure box still holds the "sh" typed in the first case; Escape did not fill it from
    // the list.
    EXPECT_EQ(w.departureStation->text(), u"sh"_s);

    // With the list closed, Escape is the window's own again.
    QTest::keyClick(w.arrivalStation, Qt::Key_Escape);
    // With no list open, Escape closes the window.
    EXPECT_FALSE(w.window.isVisible());
}

TEST_F(TimetableWindowTest, closing_cancels_the_fetch_and_drops_its_message)
{
    // This route sends the start of a page and then stalls, so the worker is still inside its
    // fetch.
    server.add(fixture::trainTarget(u"SLOW"_s), fixture::stall("<html><body>", 6));
    const Controls w = open();
    askTrain(w, u"SLOW"_s);
    // Waiting for the request to reach the server makes sure the fetch is under way before
    // closing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    w.window.close();
    // The pool must drain within 5 seconds, so the close ends the stalled fetch instead of waiting
    // for it.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return platform::workerPool().activeThreadCount() == 0; }, 5000));
    // Gives any queued message time to be delivered; the status must still show the busy text
    // because the message is dropped.
    QTest::qWait(50);
    EXPECT_EQ(w.statusText->text(), busyText);
}

TEST_F(TimetableWindowTest, a_worker_ending_after_its_window_is_gone_touches_nothing_of_it)
{
    holdFetches();
    const Controls w = open();
    askStationPair(w, u"北京"_s, u"上海"_s);
    askTrain(w, u"T109"_s);
    // Both held queries are still pending when the window is destroyed.
    window.reset();
    gate->release();
    EXPECT_TRUE(platform::workerPool().waitForDone(10000));
    // Lets queued events run; the test passes only if nothing from the finished workers reaches
    // the destroyed window.
    QTest::qWait(20);
}

TEST_F(TimetableWindowTest, opened_on_one_train_the_query_runs_before_the_window_shows)
{
    holdFetches();
    bool checked = false;
    // Runs inside the modal loop of showTimetableWindow, which does not return until the window
    // closes.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        ASSERT_EQ(modal->objectName(), u"timetableWindow"_s);
        const Controls w(*modal);
        checked = true;
        EXPECT_TRUE(w.window.isVisible());
        EXPECT_TRUE(w.trainTabButton->isChecked());
        EXPECT_FALSE(w.stationPairTabButton->isChecked());
        EXPECT_TRUE(w.trainTab->isVisible());
        EXPECT_FALSE(w.stationPairTab->isVisible());
        EXPECT_TRUE(w.busyIndicator->isVisible());
        EXPECT_EQ(w.statusText->text(), busyText);
        EXPECT_EQ(w.trainNumber->text(), u"T109"_s);
        // The train query is already running when the window first shows, so the number box is
        // disabled and the busy text is set.
        EXPECT_FALSE(w.trainNumber->isEnabled());
        gate->release();
        EXPECT_TRUE(waitIdleTrain(w));
        EXPECT_EQ(filledRows(w.trainStopsGrid), 7);
        EXPECT_EQ(cell(w.trainStopsGrid, 1, 2), u"天津"_s);
        // Closing the window ends the modal call below.
        w.window.close();
    });
    showTimetableWindow(nullptr, fakes.services(), stations, u"T109"_s);
    // Proves the timer body ran while the modal window was open.
    EXPECT_TRUE(checked);
    // The window is gone once the door returns.
    for (const QWidget *widget : QApplication::allWidgets())
        EXPECT_NE(widget->objectName(), u"timetableWindow"_s);
}

} // namespace
