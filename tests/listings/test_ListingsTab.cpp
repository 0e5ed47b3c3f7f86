// The transfer-listing tab end to end, offscreen: starting and stopping, the collection loop
// against the fixture sites, the grid with its filters, the alert, and the grid's menu,
// through the recording fakes.

#include "common/DateTexts.h"
#include "common/Filters.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "listings/ListingStore.h"
#include "platform/DateEdit.h"
#include "platform/TooltipBalloon.h"
#include "platform/Worker.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/listings/ListingTestSupport.h"
#include "tests/support/FixtureListings.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString alertTitle = u"Ambrolin提示"_s;
const QString alertText = u"搜集到新的火车票转让信息，请及时查看！！"_s;
// Request targets of the sample search. requestsTo matches them as prefixes.
const std::string classifiedsSearch = fixture::classifiedsPrefix + "/huochepiao/beijing-shanghai/";
const std::string railwaySearch
    = fixture::railwaySearchTarget(fixture::sampleFrom, fixture::sampleTo);

// How many requests a route is answering at once, and the most it ever answered at once.
struct InFlight
{
    std::atomic<int> now { 0 };
    std::atomic<int> most { 0 };
    // The number of answers finished so far, which also decides how many listings the next answer
    // holds.
    std::atomic<int> served { 0 };
};

// A sample listing page of the classifieds site that takes `delay` to answer.
fixture::Route slowClassifieds(std::shared_ptr<InFlight> flight, std::chrono::milliseconds delay)
{
    return fixture::generated([flight, delay] {
        // Raises most to at least now. On failure compare_exchange_weak reloads most, and the loop
        // ends once the stored value is not below now.
        const int now = ++flight->now;
        int most = flight->most;
        while (now > most && !flight->most.compare_exchange_weak(most, now)) { }
        std::this_thread::sleep_for(delay);
        // The n-th answer holds n sample listings, so each answer grows by one.
        const int n = ++flight->served;
        --flight->now;
        return fixture::classifiedsBody(
            fixture::classifiedsPage(fixture::sampleClassifiedsListings(n)));
    });
}

// Drives a real main window through the harness's fakes. SetUp shortens the fetch limits and the
// loop interval so the collection loop runs several rounds within a test.
class ListingTabTest : public MainWindowHarness
{
protected:
    fixture::FixtureServer server;
    ListingPinyin pinyin;

    void SetUp() override
    {
        MainWindowHarness::SetUp();
        server.addSite(fixture::registerAllSites);
        setCurrentSites(fixture::fixtureSites(server.base()));
        // The fixture's listings travel from today on and were released minutes ago.
        fakes.clock->setNow(QDateTime::currentDateTime());
        fetchLimits = FetchLimits { 2s, 5s, maxPageBytes };
        directFetchLimits = FetchLimits { 0ms, 5s, maxPageBytes };
        listingLoopInterval = 30ms;
    }

    void TearDown() override
    {
        // Waits up to ten seconds for the worker pool, so no fetch outlives the window or the
        // server.
        EXPECT_TRUE(platform::workerPool().waitForDone(10000));
        MainWindowHarness::TearDown();
    }

    // A started window on the listing tab, set to search 北京 → 上海 over five days.
    std::unique_ptr<MainWindow> listingWindow()
    {
        auto window = newActiveWindow();
        QTest::mouseClick(ui::listingsButton(*window), Qt::LeftButton);
        ui::listingStartStation(*window)->setText(fixture::sampleFrom);
        ui::listingArriveStation(*window)->setText(fixture::sampleTo);
        // Index 4 of the range box, which the grid tests' cases treat as five days.
        ui::listingDateRange(*window)->setCurrentIndex(4);
        return window;
    }

    int requestsTo(const std::string &target) const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.target.starts_with(target) ? 1 : 0;
        return n;
    }

    // Trailing blank rows are dropped, so the length is the number of rows that hold a listing.
    static QStringList column(const MainWindow &w, int c)
    {
        QStringList texts;
        const QAbstractItemModel *model = ui::listingGrid(w)->model();
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, c).data().toString();
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        return texts;
    }

    static int rowOf(const MainWindow &w, const QString &id)
    {
        // -1 when the id is not shown.
        return int(column(w, 0).indexOf(id));
    }

    static void selectRow(MainWindow &w, int row)
    {
        // Column 1, because column 0 (the id) is hidden.
        ui::listingGrid(w)->setCurrentIndex(ui::listingGrid(w)->model()->index(row, 1));
    }

    bool inFlight(ListingSite site) const
    {
        return ui::listingsTab(*current)->collector().isInFlight(site);
    }

    // Puts a listing into the store as a source would; returns its id.
    QString collect(const QString &url, const QString &seat,
        const QString &released = u"2011-08-19 10:00:00"_s, const QString &train = u"K21"_s,
        const QString &startDate = u"2011-08-25"_s)
    {
        QString id;
        // accept calls the factory only for an address it has not seen.
        store().accept(url, [&]() -> std::optional<TransferListing> {
            TransferListing l;
            l.train = train;
            l.startStation = u"北京"_s;
            l.arriveStation = u"上海"_s;
            l.seatType = seat;
            l.ticketCount = u"1"_s;
            l.startDate = startDate;
            l.releaseTime = released;
            l.url = url;
            l.infoSource = u"58同城"_s;
            l.newMark = u"新"_s;
            return l;
        });
        // Taken from the store's next id, so it is this listing's id only when accept added it.
        id = QString::number(store().nextListingId() - 1);
        return id;
    }

    // A double click as the user makes it: a click, then the second press.
    static void doubleClick(QTableView *grid, QPoint at)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
};

// A window whose tab is not started and whose grid is filled by hand.
class ListingGridTest : public ListingTabTest
{
protected:
    void SetUp() override
    {
        ListingTabTest::SetUp();
        // 2011-08-19 10:30, half an hour after collect's default release time and days before its
        // default travel date.
        fakes.clock->setNow(QDateTime(QDate(2011, 8, 19), QTime(10, 30)));
    }
};

TEST_F(ListingTabTest, tab_starts_idle_with_every_seat_class_shown)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    EXPECT_EQ(ui::collectButton(w)->text(), u"开始搜集"_s);
    EXPECT_FALSE(ui::listingsTab(w)->isCollecting());
    EXPECT_EQ(ui::collectButton(w)->icon().cacheKey(),
        ui::listingsTab(w)->startButtonGlyphs()[0].cacheKey());
    EXPECT_FALSE(ui::collectionTimer(w)->isActive());
    EXPECT_EQ(ui::collectionTimer(w)->interval(), 3);
    for (QCheckBox *box : { ui::allSeatClasses(w), ui::softSleepers(w), ui::hardSleepers(w),
             ui::softSeats(w), ui::hardSeats(w), ui::standingTickets(w), ui::realTimeCollection(w),
             ui::newListingAlert(w) })
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(ui::listingReturnTrip(w)->isChecked());
    EXPECT_EQ(ui::realTimeCollection(w)->text(), u"实时搜集转让票"_s);
    EXPECT_EQ(ui::newListingAlert(w)->text(), u"如有新票，弹出提醒"_s);

    QTableView *grid = ui::listingGrid(w);
    EXPECT_EQ(grid->model()->columnCount(), 10);
    EXPECT_EQ(grid->model()->rowCount(), 50);
    // Column 0 carries the id and stays hidden. The heads are read from column 1 on.
    EXPECT_TRUE(grid->isColumnHidden(0));
    QStringList heads;
    for (int c = 1; c < grid->model()->columnCount(); ++c)
        heads << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads,
        (QStringList { u"序号"_s, QString(), u"车次"_s, u"出发站 - 到达站"_s, u"席别"_s, u"票数"_s,
            u"发车日期"_s, u"信息发布时间"_s, u"数据来源"_s }));
    QStringList items;
    for (const QAction *a : ui::listingGridMenu(w)->actions())
        items << (a->isSeparator() ? u"-"_s : a->text());
    EXPECT_EQ(items,
        (QStringList {
            u"查看联系方式"_s, u"时刻表/票价"_s, u"-"_s, u"清除查看过的"_s, u"清除当前所有"_s }));

    const QPoint at(20, 20);
    // A context-menu event on the viewport must bring up the grid's menu. It is hidden afterwards
    // so it does not stay open.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &menuEvent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::listingGridMenu(w)->isVisible(); }, 2000));
    ui::listingGridMenu(w)->hide();
}

TEST_F(ListingTabTest, bad_inputs_point_the_balloon_at_their_box_and_start_nothing)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    // Dates taken from the fake clock, the same clock the input check compares against.
    const QString today = fakes.clock->now().date().toString(dateFormat);
    const QString yesterday = fakes.clock->now().date().addDays(-1).toString(dateFormat);
    struct Case
    {
        QString start, arrive, date;
        QWidget *box;
        QString message;
    };
    const Case cases[] = {
        { {}, u"上海"_s, today, ui::listingStartStation(w), u"    请输入出发站,或者输入车次！"_s },
        { u"北京"_s, {}, today, ui::listingArriveStation(w), u"    请输入到达站，或者车次！"_s },
        { u"北京"_s, u"上海"_s, u"2011-13-01"_s, ui::listingStartDate(w),
            u"    这是什么日期？请填写正确的日期！"_s },
        { u"北京"_s, u"上海"_s, yesterday, ui::listingStartDate(w),
            u"发车日期已过，莫非您想回到过去？"_s },
    };
    for (const Case &c : cases) {
        ui::listingStartStation(w)->setText(c.start);
        ui::listingArriveStation(w)->setText(c.arrive);
        ui::listingStartDate(w)->setText(c.date);
        QTest::mouseClick(ui::collectButton(w), Qt::LeftButton);
        EXPECT_TRUE(ui::balloon(w)->isVisible()) << c.message.toStdString();
        EXPECT_EQ(ui::balloon(w)->message(), c.message);
        EXPECT_EQ(ui::balloon(w)->target(), c.box) << c.message.toStdString();
        // The box at fault also receives the focus.
        EXPECT_TRUE(c.box->hasFocus()) << c.message.toStdString();
        EXPECT_FALSE(ui::listingsTab(w)->isCollecting());
        EXPECT_FALSE(ui::stopCollectingItem(w)->isEnabled());
    }
    // No bad input sent a request.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ListingTabTest, collects_from_both_sources_newest_first_with_new_marks_and_an_alert)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    QTest::mouseClick(ui::collectButton(w), Qt::LeftButton);
    EXPECT_FALSE(ui::balloon(w)->isVisible());
    EXPECT_TRUE(ui::listingsTab(w)->isCollecting());
    EXPECT_EQ(ui::collectButton(w)->text(), u"实时搜集..."_s);
    EXPECT_EQ(ui::collectButton(w)->icon().cacheKey(),
        ui::listingsTab(w)->startButtonGlyphs()[1].cacheKey());
    EXPECT_TRUE(ui::stopCollectingItem(w)->isEnabled());
    // The search inputs are locked while collecting. Seat classes, range, options and the button
    // stay usable.
    for (QWidget *input :
        std::initializer_list<QWidget *> { ui::listingStartStation(w), ui::listingArriveStation(w),
            ui::listingTrain(w), ui::listingReturnTrip(w), ui::listingStartDate(w) })
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    for (QWidget *input :
        std::initializer_list<QWidget *> { ui::softSleepers(w), ui::listingDateRange(w),
            ui::realTimeCollection(w), ui::newListingAlert(w), ui::collectButton(w) })
        EXPECT_TRUE(input->isEnabled()) << input->objectName().toStdString();

    // Every answer of the fixture sites holds one listing more than the one before.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return requestsTo(classifiedsSearch) >= 3 && requestsTo(railwaySearch) >= 3; },
        15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return column(w, 0).size() >= 10; }, 15000));
    ui::stopCollectingItem(w)->trigger();
    EXPECT_FALSE(ui::collectionTimer(w)->isActive());
    // The store is read only after every fetch has ended, so it no longer changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noFetchInFlight(); }, 15000));

    const QStringList sources = column(w, 9);
    EXPECT_TRUE(sources.contains(u"58同城"_s));
    EXPECT_TRUE(sources.contains(u"火车票网"_s));
    // Nothing has been opened yet, so every row carries the new mark.
    EXPECT_EQ(column(w, 2), QStringList(sources.size(), u"新"_s));
    QStringList numbers;
    for (int i = 1; i <= sources.size(); ++i)
        numbers << QString::number(i);
    EXPECT_EQ(column(w, 1), numbers);

    // Newest first: the release times of the rows' listings never rise.
    QHash<QString, QString> released;
    for (const TransferListing &l : store().snapshot())
        released.insert(l.id, l.releaseTime);
    const QStringList ids = column(w, 0);
    // Release times share one text format, so string order here follows time order.
    for (int i = 1; i < ids.size(); ++i)
        EXPECT_GE(released.value(ids[i - 1]), released.value(ids[i])) << i;

    ASSERT_FALSE(fakes.sound->played.isEmpty());
    // Each alert plays the notify sound from the data folder and shows one tray balloon. Real-time
    // collection never opens a message box.
    EXPECT_EQ(fakes.sound->played.front(), window->dataFolder() + u"notify.mp3"_s);
    EXPECT_EQ(fakes.trayIcon->balloons.size(), fakes.sound->played.size());
    EXPECT_EQ(fakes.trayIcon->balloons.front(), (Balloon { alertTitle, alertText }));
    EXPECT_TRUE(fakes.messageBoxes->shown.isEmpty());
}

TEST_F(ListingTabTest, one_fetch_per_source_at_a_time_and_a_stalled_source_holds_up_nothing)
{
    auto flight = std::make_shared<InFlight>();
    // Each classifieds answer takes 150 ms and records how many run at once. The railway answer
    // stalls after 10 of its 200 bytes.
    server.add(classifiedsSearch, slowClassifieds(flight, 150ms));
    server.add(railwaySearch, fixture::stall(std::string(200, 'x'), 10));
    // A 3 s limit lets the stalled fetch end within the test's wait.
    directFetchLimits = FetchLimits { 0ms, 3s, maxPageBytes };
    auto window = listingWindow();
    MainWindow &w = *window;
    QTest::mouseClick(ui::collectButton(w), Qt::LeftButton);

    // Three classifieds answers arrive while the single railway fetch is still stuck and no second
    // railway fetch has started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flight->served >= 3; }, 15000));
    EXPECT_EQ(requestsTo(railwaySearch), 1);
    EXPECT_TRUE(inFlight(ListingSite::Railway));
    // The stalled fetch times out, fails without a word, and the source is fetched again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(railwaySearch) >= 2; }, 15000));
    // Never two classifieds fetches at once.
    EXPECT_EQ(flight->most, 1);
    EXPECT_TRUE(fakes.messageBoxes->shown.isEmpty());
    EXPECT_FALSE(column(w, 0).isEmpty());
}

TEST_F(ListingTabTest, stopping_never_checks_the_inputs_and_a_new_start_begins_afresh)
{
    // An hour between rounds, so only the first round runs.
    listingLoopInterval = 1h;
    auto window = listingWindow();
    MainWindow &w = *window;
    QTest::mouseClick(ui::collectButton(w), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return column(w, 0).size() >= 3 && noFetchInFlight(); }, 15000));
    const int firstListings = int(store().size());

    // Past midnight the date the collection started with lies in the past.
    fakes.clock->setNow(fakes.clock->now().addDays(2));
    // The second click stops. The input check is skipped, so no balloon appears despite the past
    // date. The store and its seen addresses are emptied.
    QTest::mouseClick(ui::collectButton(w), Qt::LeftButton);
    EXPECT_FALSE(ui::balloon(w)->isVisible());
    EXPECT_FALSE(ui::listingsTab(w)->isCollecting());
    EXPECT_EQ(ui::collectButton(w)->text(), u"开始搜索"_s);
    EXPECT_EQ(ui::collectButton(w)->icon().cacheKey(),
        ui::listingsTab(w)->startButtonGlyphs()[0].cacheKey());
    EXPECT_FALSE(ui::stopCollectingItem(w)->isEnabled());
    EXPECT_TRUE(ui::listingStartStation(w)->isEnabled() && ui::listingReturnTrip(w)->isEnabled());
    EXPECT_EQ(store().size(), 0u);
    EXPECT_TRUE(store().seenUrls().isEmpty());

    // The clock returns to the present so the next start passes the date check.
    fakes.clock->setNow(QDateTime::currentDateTime());
    QTest::mouseClick(ui::collectButton(w), Qt::LeftButton);
    EXPECT_TRUE(ui::listingsTab(w)->isCollecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return noFetchInFlight() && store().size() > 0; }, 15000));
    // The store was emptied, so listings from the first run are accepted again, and the grown
    // fixture pages add more.
    EXPECT_GT(int(store().size()), firstListings) << "the same listings are collected again";
}

TEST_F(ListingTabTest, enter_in_the_arrival_box_starts_without_discarding)
{
    listingLoopInterval = 1h;
    auto window = listingWindow();
    MainWindow &w = *window;
    // An empty start date admits every travel date, so collect's fixed 08-25 stays shown whatever
    // the clock says.
    ui::listingStartDate(w)->clear();
    collect(u"http://127.0.0.1/kept.html"_s, u"硬卧"_s);
    ui::listingArriveStation(w)->setFocus();
    QTest::keyClick(ui::listingArriveStation(w), Qt::Key_Return);
    EXPECT_TRUE(ui::listingsTab(w)->isCollecting());
    // The hand-put listing keeps its seen address, and its id 0 remains on the grid.
    EXPECT_TRUE(store().seenUrls().contains(u"http://127.0.0.1/kept.html"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noFetchInFlight() && store().size() > 1; }, 15000));
    EXPECT_TRUE(column(w, 0).contains(u"0"_s));
}

TEST_F(ListingTabTest, one_shot_collection_fetches_each_source_once_and_reports_a_failure)
{
    server.add(classifiedsSearch, fixture::page("<html>500</html>", fixture::htmlUtf8, 500));
    auto window = listingWindow();
    MainWindow &w = *window;
    // Unchecking real-time collection makes the next start a single round.
    QTest::mouseClick(ui::realTimeCollection(w), Qt::LeftButton);
    ASSERT_FALSE(ui::realTimeCollection(w)->isChecked());
    QTest::mouseClick(ui::collectButton(w), Qt::LeftButton);
    EXPECT_EQ(ui::collectButton(w)->icon().cacheKey(),
        ui::listingsTab(w)->startButtonGlyphs()[0].cacheKey());
    // Collecting ends by itself after that round.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::listingsTab(w)->isCollecting(); }, 5000));
    EXPECT_EQ(ui::collectButton(w)->text(), u"开始搜索"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return noFetchInFlight() && !fakes.messageBoxes->shown.isEmpty(); }, 15000));

    // The failed source yields exactly one message box. Each site was asked once, and the grid
    // holds only the other site's sample listings.
    const QList<MessageBoxEntry> failure { { MessageBoxKind::Information, u"搜索失败！"_s } };
    EXPECT_EQ(fakes.messageBoxes->shown, failure);
    EXPECT_EQ(requestsTo(classifiedsSearch), 1);
    EXPECT_EQ(requestsTo(railwaySearch), 1);
    EXPECT_EQ(column(w, 9), QStringList(fixture::sampleFirstListings, u"火车票网"_s));
}

TEST_F(ListingTabTest, one_shot_collection_reports_a_railway_error_page_as_a_failure)
{
    server.add(railwaySearch, fixture::page("<html>404</html>", fixture::htmlGbk, 404));
    auto window = listingWindow();
    MainWindow &w = *window;
    QTest::mouseClick(ui::realTimeCollection(w), Qt::LeftButton);
    QTest::mouseClick(ui::collectButton(w), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return noFetchInFlight() && !fakes.messageBoxes->shown.isEmpty(); }, 15000));

    const QList<MessageBoxEntry> failure { { MessageBoxKind::Information, u"搜索失败！"_s } };
    EXPECT_EQ(fakes.messageBoxes->shown, failure);
    EXPECT_EQ(requestsTo(railwaySearch), 1);
    // Only the classifieds listings reach the grid.
    EXPECT_EQ(column(w, 9), QStringList(fixture::sampleFirstListings, u"58同城"_s));
}

TEST_F(ListingTabTest, real_time_failures_are_silent_and_retried)
{
    server.add(classifiedsSearch, fixture::page("<html>500</html>", fixture::htmlUtf8, 500));
    auto window = listingWindow();
    QTest::mouseClick(ui::collectButton(*window), Qt::LeftButton);
    // The same 500 in real-time mode brings no message box, and three requests show the source
    // being fetched again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(classifiedsSearch) >= 3; }, 15000));
    EXPECT_TRUE(ui::listingsTab(*window)->isCollecting());
    EXPECT_TRUE(fakes.messageBoxes->shown.isEmpty());
}

// ---- the grid, filled by hand ---------------------------------------------------------

TEST_F(ListingGridTest, seat_class_boxes_filter_the_grid)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    ui::listingStartDate(w)->clear();
    collect(u"http://127.0.0.1/1.html"_s, u"软卧"_s);
    collect(u"http://127.0.0.1/2.html"_s, u"硬卧"_s);
    collect(u"http://127.0.0.1/3.html"_s, u"无座"_s);
    // refresh copies the store into the grid.
    ui::listingsTab(w)->refresh();
    ASSERT_EQ(column(w, 5).size(), 3);

    // Unchecking hard sleepers hides the 硬卧 listing only.
    QTest::mouseClick(ui::hardSleepers(w), Qt::LeftButton);
    EXPECT_EQ(column(w, 5), (QStringList { u"软卧"_s, u"无座"_s }));
    // Clicking the checked "all" box unchecks every class, clears the class list and empties the
    // grid.
    QTest::mouseClick(ui::allSeatClasses(w), Qt::LeftButton);
    EXPECT_TRUE(column(w, 0).isEmpty());
    EXPECT_EQ(ui::listingsTab(w)->collector().seatClasses(), QString());
    for (QCheckBox *box : { ui::softSleepers(w), ui::hardSleepers(w), ui::softSeats(w),
             ui::hardSeats(w), ui::standingTickets(w) })
        EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(ui::standingTickets(w), Qt::LeftButton);
    EXPECT_EQ(column(w, 5), QStringList { u"无座"_s });
    // Checking "all" again restores the initial class list and every row.
    QTest::mouseClick(ui::allSeatClasses(w), Qt::LeftButton);
    EXPECT_EQ(ui::listingsTab(w)->collector().seatClasses(), initialSeatTypeFilter);
    EXPECT_EQ(column(w, 5).size(), 3);
}

TEST_F(ListingGridTest, new_listings_alert_once_and_the_alert_waits_while_alerts_are_off)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    ui::listingStartDate(w)->clear();
    collect(u"http://127.0.0.1/1.html"_s, u"软卧"_s);
    ui::listingsTab(w)->refresh();
    // A second refresh with nothing new does not alert again.
    ui::listingsTab(w)->refresh();
    EXPECT_EQ(fakes.sound->played.size(), 1);
    EXPECT_EQ(fakes.trayIcon->balloons, QList<Balloon> { (Balloon { alertTitle, alertText }) });

    // Listings shown before bring no alert when a seat class comes back.
    QTest::mouseClick(ui::softSleepers(w), Qt::LeftButton);
    QTest::mouseClick(ui::softSleepers(w), Qt::LeftButton);
    EXPECT_EQ(fakes.sound->played.size(), 1);

    // With alerts off, a new listing only leaves an alert pending. Turning alerts back on and
    // refreshing plays it once.
    QTest::mouseClick(ui::newListingAlert(w), Qt::LeftButton);
    collect(u"http://127.0.0.1/2.html"_s, u"硬卧"_s);
    ui::listingsTab(w)->refresh();
    EXPECT_EQ(fakes.sound->played.size(), 1);
    EXPECT_TRUE(ui::listingsTab(w)->collector().alertPending());
    QTest::mouseClick(ui::newListingAlert(w), Qt::LeftButton);
    ui::listingsTab(w)->refresh();
    EXPECT_EQ(fakes.sound->played.size(), 2);
    EXPECT_EQ(fakes.trayIcon->balloons.size(), 2);
    EXPECT_FALSE(ui::listingsTab(w)->collector().alertPending());
}

TEST_F(ListingGridTest, opening_a_listing_by_id_marks_it_viewed_and_opens_only_web_addresses)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    ui::listingStartDate(w)->clear();
    const QString web
        = collect(u"http://127.0.0.1/zr/1.html"_s, u"软卧"_s, u"2011-08-19 10:05:00"_s);
    const QString upper
        = collect(u"HTTPS://127.0.0.1/zr/2.html"_s, u"软卧"_s, u"2011-08-19 10:04:00"_s);
    const QString script = collect(u"javascript:alert(1)"_s, u"软卧"_s, u"2011-08-19 10:03:00"_s);
    const QString file = collect(u"file:///etc/passwd"_s, u"软卧"_s, u"2011-08-19 10:02:00"_s);
    ui::listingsTab(w)->refresh();

    QTableView *grid = ui::listingGrid(w);
    // Opened one by one through the menu item. Only the upper-case HTTPS address may reach the
    // shell.
    for (const QString &id : { script, upper, file }) {
        grid->setCurrentIndex(grid->model()->index(rowOf(w, id), 1));
        ui::openListingItem(w)->trigger();
    }
    const int row = rowOf(w, web);
    const QRect cell = grid->visualRect(grid->model()->index(row, 3));
    doubleClick(grid, cell.center());

    EXPECT_EQ(fakes.shell->opened,
        (QStringList { u"HTTPS://127.0.0.1/zr/2.html"_s, u"http://127.0.0.1/zr/1.html"_s }));
    // The script and file addresses are stopped before the shell, so not even a refusal is
    // recorded there.
    EXPECT_TRUE(fakes.shell->refused.isEmpty()) << "nothing else reached the shell";
    EXPECT_EQ(column(w, 0).size(), 4);
    // Opening marks a listing viewed even when its address is not handed to the shell.
    EXPECT_TRUE(column(w, 2).join(QString()).isEmpty()) << "every listing is marked viewed";

    // A row without a listing leads nowhere.
    const QRect empty = grid->visualRect(grid->model()->index(8, 3));
    doubleClick(grid, empty.center());
    EXPECT_EQ(fakes.shell->opened.size(), 2);
}

TEST_F(ListingGridTest, removing_viewed_or_all_listings_keeps_them_from_coming_back)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    ui::listingStartDate(w)->clear();
    const QString viewed
        = collect(u"http://127.0.0.1/a.html"_s, u"软卧"_s, u"2011-08-19 10:05:00"_s);
    const QString kept = collect(u"http://127.0.0.1/b.html"_s, u"软卧"_s, u"2011-08-19 10:04:00"_s);
    ui::listingsTab(w)->refresh();
    selectRow(w, rowOf(w, viewed));
    ui::openListingItem(w)->trigger();

    // Only the viewed listing is removed.
    ui::removeViewedItem(w)->trigger();
    EXPECT_EQ(column(w, 0), QStringList { kept });
    ui::removeAllItem(w)->trigger();
    EXPECT_TRUE(column(w, 0).isEmpty());
    EXPECT_EQ(store().size(), 0u);
    // Both addresses stay seen after removal, so the store answers Seen and the listings are not
    // collected again.
    EXPECT_EQ(store().seenUrls().size(), 2);
    EXPECT_EQ(store().accept(u"http://127.0.0.1/a.html"_s, [] { return TransferListing {}; }),
        ListingStore::Outcome::Seen);
}

TEST_F(ListingGridTest, timetable_item_opens_the_timetable_on_the_rows_train)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    ui::listingStartDate(w)->clear();
    // The empty release time sorts below every moment, so the next listing, with a moment, goes
    // above it.
    const QString id = collect(u"http://127.0.0.1/t.html"_s, u"软卧"_s, {}, u"T109"_s);
    ui::listingsTab(w)->refresh();
    selectRow(w, rowOf(w, id));
    // A newer listing takes the first row; the selection stays with T109.
    collect(u"http://127.0.0.1/k.html"_s, u"软卧"_s, u"2011-08-19 10:20:00"_s, u"K21"_s);
    ui::listingsTab(w)->refresh();
    ASSERT_EQ(rowOf(w, id), 1);
    QString name;
    QString train;
    // The item opens a modal window. The callback reads its name and train box, then closes it so
    // trigger returns.
    closeModalWhenShown([&](QWidget *modal) {
        name = modal->objectName();
        if (const auto *box = modal->findChild<QLineEdit *>(u"trainNumber"_s))
            train = box->text();
    });
    ui::listingTimetableItem(w)->trigger();
    EXPECT_EQ(name, u"timetableWindow"_s);
    EXPECT_EQ(train, u"T109"_s);
}

// A row stands for a listing. Listings a (10:01) and b (10:02) travel on 08-25, c (10:03) on
// 08-27; over five days from 08-25 the grid shows c, b, a. The user selects a row, something
// changes the grid, and then it shows exactly the listings that pass, numbered 1, 2, 3 ...
// with blank rows below; the selected listing is still selected wherever it went, or nothing
// is when it is gone; and "查看联系方式" and a double click open the selected listing only,
// while a double click on a blank row opens nothing.
TEST_F(ListingGridTest, rows_follow_their_listings_and_blank_rows_lead_nowhere)
{
    using Change = std::function<void(MainWindow &)>;
    QHash<QString, QString> ids; // listing name → id
    const auto url
        = [](const QString &name) -> QString { return u"http://127.0.0.1/"_s + name + u".html"_s; };
    const auto add = [&](const QString &name, const QString &seat, const QString &released,
                         const QString &date) {
        ids.insert(name, collect(url(name), seat, u"2011-08-19 "_s + released, u"K21"_s, date));
    };
    const Change newer = [&](MainWindow &w) {
        add(u"d"_s, u"软卧"_s, u"10:05:00"_s, u"2011-08-26"_s);
        ui::listingsTab(w)->refresh();
    };
    const Change narrow = [](MainWindow &w) {
        ui::listingDateRange(w)->setCurrentIndex(0);
        ui::listingsTab(w)->refresh(); // as after a finished fetch
    };
    const Change click
        = [](MainWindow &w) { QTest::mouseClick(ui::hardSleepers(w), Qt::LeftButton); };
    struct Case
    {
        const char *what;
        QString select; // the listing the user selects; empty: a blank row
        Change change;
        QStringList shown; // the listings by row afterwards
        QString selected; // the listing selected afterwards; empty: none
    };
    // For example, narrowing to index 0 keeps the 08-25 listings a and b and drops c (08-27).
    // Unchecking hard sleepers hides only b.
    const Case cases[] = {
        { "a newer listing moves the selected one down", u"b"_s, newer,
            { u"d"_s, u"c"_s, u"b"_s, u"a"_s }, u"b"_s },
        { "the selected listing moves up when the range narrows", u"a"_s, narrow,
            { u"b"_s, u"a"_s }, u"a"_s },
        { "a listing the range leaves out is no longer selected", u"c"_s, narrow,
            { u"b"_s, u"a"_s }, {} },
        { "opening a listing keeps it selected", u"b"_s,
            [](MainWindow &w) { ui::openListingItem(w)->trigger(); }, { u"c"_s, u"b"_s, u"a"_s },
            u"b"_s },
        { "a removed listing is no longer selected", u"b"_s,
            [](MainWindow &w) {
                ui::openListingItem(w)->trigger();
                ui::removeViewedItem(w)->trigger();
            },
            { u"c"_s, u"a"_s }, {} },
        { "removing all empties the grid", u"c"_s,
            [](MainWindow &w) { ui::removeAllItem(w)->trigger(); }, {}, {} },
        { "the start button's discard empties the grid, even when it starts nothing", u"a"_s,
            [](MainWindow &w) {
                ui::listingStartStation(w)->clear();
                QTest::mouseClick(ui::collectButton(w), Qt::LeftButton);
            },
            {}, {} },
        { "a seat class box keeps a listing it still shows selected", u"a"_s, click,
            { u"c"_s, u"a"_s }, u"a"_s },
        { "a seat class box hides the selected listing", u"b"_s, click, { u"c"_s, u"a"_s }, {} },
        { "a selected blank row is not given to a listing that comes in", {}, newer,
            { u"d"_s, u"c"_s, u"b"_s, u"a"_s }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The window is recreated per case, and this setting is cleared so no case inherits
        // another's proxy.
        proxyInForce.set({});
        ids.clear();
        fakes.shell->opened.clear();
        auto window = listingWindow();
        MainWindow &w = *window;
        QTableView *grid = ui::listingGrid(w);
        ui::listingStartDate(w)->setText(u"2011-08-25"_s);
        add(u"a"_s, u"软卧"_s, u"10:01:00"_s, u"2011-08-25"_s);
        add(u"b"_s, u"硬卧"_s, u"10:02:00"_s, u"2011-08-25"_s);
        add(u"c"_s, u"软卧"_s, u"10:03:00"_s, u"2011-08-27"_s);
        ui::listingsTab(w)->refresh();
        ASSERT_EQ(column(w, 0), (QStringList { ids[u"c"_s], ids[u"b"_s], ids[u"a"_s] }));
        // Row 5 is blank, since only three listings are shown.
        const int selectRow = c.select.isEmpty() ? 5 : rowOf(w, ids[c.select]);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
            grid->visualRect(grid->model()->index(selectRow, 3)).center());

        c.change(w);

        QStringList shown;
        QStringList numbers;
        for (const QString &name : c.shown) {
            shown << ids[name];
            numbers << QString::number(numbers.size() + 1);
        }
        EXPECT_EQ(column(w, 0), shown);
        EXPECT_EQ(column(w, 1), numbers) << "rows below the listings are blank";
        EXPECT_EQ(grid->model()->rowCount(), 50);
        const QModelIndexList selected = grid->selectionModel()->selectedRows(3);
        if (c.selected.isEmpty()) {
            EXPECT_TRUE(selected.isEmpty());
        } else {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.front().row(), shown.indexOf(ids[c.selected]));
        }

        // The selected listing's own page, and nothing from a blank row.
        const qsizetype openedBefore = fakes.shell->opened.size();
        const QStringList marksBefore = column(w, 2);
        ui::openListingItem(w)->trigger();
        // For no selection, the row just below the listings, which is sure to be blank.
        const int row = c.selected.isEmpty() ? int(shown.size()) + 1 : int(selected.front().row());
        doubleClick(grid, grid->visualRect(grid->model()->index(row, 3)).center());
        const QStringList opened = fakes.shell->opened.mid(openedBefore);
        if (c.selected.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(column(w, 2), marksBefore) << "no listing was marked viewed";
        } else {
            // Once through the menu item and once by the double click.
            EXPECT_EQ(opened, QStringList(2, url(c.selected)));
        }
    }
}

// After a seat-class box, the grid shows its first rows.
TEST_F(ListingGridTest, seat_class_boxes_scroll_the_grid_to_its_top)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    ui::listingStartDate(w)->clear();
    // Eighty listings, more than fit, so the grid can scroll.
    for (int i = 0; i < 80; ++i)
        collect(u"http://127.0.0.1/%1.html"_s.arg(i), u"软卧"_s);
    ui::listingsTab(w)->refresh();
    QScrollBar *bar = ui::listingGrid(w)->verticalScrollBar();
    for (QCheckBox *box :
        { ui::standingTickets(w), ui::standingTickets(w), ui::allSeatClasses(w) }) {
        // Retried until layout gives the scroll bar a range that allows more than 10.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            bar->setValue(bar->maximum());
            return bar->value() > 10;
        }));
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(bar->value(), 0) << box->objectName().toStdString();
    }
}

TEST_F(ListingGridTest, return_trip_box_swaps_the_stations_both_ways)
{
    auto window = listingWindow();
    MainWindow &w = *window;
    QTest::mouseClick(ui::listingReturnTrip(w), Qt::LeftButton);
    EXPECT_EQ(ui::listingStartStation(w)->text(), u"上海"_s);
    EXPECT_EQ(ui::listingArriveStation(w)->text(), u"北京"_s);
    // A second click swaps the stations back.
    QTest::mouseClick(ui::listingReturnTrip(w), Qt::LeftButton);
    EXPECT_EQ(ui::listingStartStation(w)->text(), u"北京"_s);
}

} // namespace
