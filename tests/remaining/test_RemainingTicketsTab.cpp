// The remaining-ticket tab end to end, offscreen, against the fixture site: a query, the
// grid and its train-type boxes, the failures, and the inputs' checks.

#include "common/Gbk.h"
#include "common/PageFetch.h"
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
#include <QScrollBar>
#include <QTableView>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The note shown after a successful query; failureText is shown after a failed one.
const QString sourceNote = u"'--'代表无此席别，'0'代表票已售完。     官方(www.12306.cn)"
                           u"数据每10分钟更新一次，查询结果仅供参考，具体以车站提供信息为准。"_s;
const QString failureText = u"连接远程数据源超时，请重新查询！"_s;

// Each test points the current sites at a local fixture server and drives a main window through
// the ui accessors.
class RemainingTicketsTabTest : public MainWindowHarness
{
protected:
    fixture::FixtureServer server;

    void SetUp() override
    {
        MainWindowHarness::SetUp();
        server.addSite(fixture::registerAllSites);
        setCurrentSites(fixture::fixtureSites(server.base()));
        // The stalled-answer tests rely on these limits to fail within their ten-second waits.
        fetchLimits = FetchLimits { 400ms, 5s, maxPageBytes };
    }

    // Sends the queries to another path of the fixture server from now on.
    void answerFrom(const std::string &prefix, fixture::Route route)
    {
        server.add(prefix + "/Default.aspx", std::move(route));
        // Only the remaining-ticket entry changes; the other sites stay as they were.
        Sites sites = currentSites();
        sites.remainingTickets = server.base() + QString::fromStdString(prefix);
        setCurrentSites(sites);
    }

    static bool idle(const MainWindow &w)
    {
        // The tab is idle only once the button is enabled again and the busy indicator is hidden.
        return ui::queryButton(w)->isEnabled() && !ui::queryIndicator(w)->isVisible();
    }

    // Runs a query from the button and waits until the tab is idle again.
    static void query(MainWindow &w)
    {
        QTest::mouseClick(ui::queryButton(w), Qt::LeftButton);
        // A query that stays busy for more than ten seconds fails the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(w); }, 10000));
    }

    static QString cell(const MainWindow &w, int r, int c)
    {
        const QAbstractItemModel *model = ui::remainingTicketGrid(w)->model();
        return model->data(model->index(r, c)).toString();
    }

    static QStringList column(const MainWindow &w, int c)
    {
        QStringList texts;
        for (int r = 0; r < gridRows(w); ++r)
            texts << cell(w, r, c);
        // Trailing empty cells are dropped, because the grid keeps at least 50 rows and only the
        // filled ones are compared.
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        return texts;
    }

    static QStringList rowTexts(const MainWindow &w, int r)
    {
        QStringList texts;
        for (int c = 0; c < gridColumns(w); ++c)
            texts << cell(w, r, c);
        return texts;
    }

    static int gridRows(const MainWindow &w)
    {
        return ui::remainingTicketGrid(w)->model()->rowCount();
    }

    static int gridColumns(const MainWindow &w)
    {
        return ui::remainingTicketGrid(w)->model()->columnCount();
    }

    static QString head(const MainWindow &w, int c)
    {
        return ui::remainingTicketGrid(w)->model()->headerData(c, Qt::Horizontal).toString();
    }
};

// The fixture's answer with its rows six times over: more trains than the grid's minimum rows.
std::string longAnswer()
{
    std::string page = fixture::remainingTicketsPage();
    // Adding the seven characters of "</tr>\r\n" to the end of the header row gives the start of
    // the first train row, and the rows run up to "</table>". Inserting them five times gives six
    // copies.
    const size_t first = page.find("</tr>\r\n") + 7;
    const size_t end = page.rfind("</table>");
    const std::string rows = page.substr(first, end - first);
    for (int i = 0; i < 5; ++i)
        page.insert(end, rows);
    return page;
}

// The train numbers as the grid shows them, with a leading space. The fixture's thirteen rows give
// twelve, because the row without a number is left out.
const QStringList allTrains { u" G1"_s, u" D321"_s, u" Z21"_s, u" T109"_s, u" K1171"_s, u" 1461"_s,
    u" G13"_s, u" L71"_s, u" C2901"_s, u" D313"_s, u" T301"_s, u" D5"_s };

TEST_F(RemainingTicketsTabTest, a_query_fills_the_grid_with_the_answer)
{
    auto window = newActiveWindow();
    MainWindow &w = *window;
    EXPECT_EQ(gridColumns(w), 14);
    EXPECT_EQ(head(w, 0), u" 车次"_s);
    EXPECT_EQ(head(w, 11), u"始发站 - 终点站"_s);
    ui::remainingStartStation(w)->setText(u"北京"_s);
    ui::remainingArriveStation(w)->setText(u"上海"_s);
    ui::remainingStartDate(w)->setText(u"2011-8-22"_s);
    query(w);

    ASSERT_EQ(server.requestCount(), 1u);
    // The short date 2011-8-22 is accepted and sent as D=3.
    EXPECT_EQ(server.requests()[0].target,
        "/yupiao/Default.aspx?A=%E5%8C%97%E4%BA%AC&B=%E4%B8%8A%E6%B5%B7&C=&D=3&S=0");
    EXPECT_EQ(ui::sourceNote(w)->text(), sourceNote);
    EXPECT_EQ(ui::sourceNote(w)->textFormat(), Qt::PlainText);
    // The grid keeps 50 rows even though only twelve trains fill them.
    EXPECT_EQ(gridRows(w), 50);
    EXPECT_EQ(column(w, 0), allTrains); // the train without a number is not shown
    // In the grid the travel time comes after the first and last stations, and the train type
    // comes last.
    EXPECT_EQ(rowTexts(w, 0),
        (QStringList { u" G1"_s, u"北京南"_s, u"上海虹桥"_s, u"09:00"_s, u"13:48"_s, u"有"_s,
            u"23"_s, u"--"_s, u"--"_s, u"--"_s, u"0"_s, u"北京南 - 上海虹桥"_s, u"4小时48分"_s,
            u"高速"_s }));
    // A finished query enables the inputs again.
    EXPECT_TRUE(ui::remainingStartStation(w)->isEnabled());
    EXPECT_TRUE(ui::remainingStartDate(w)->isEnabled());
    EXPECT_TRUE(ui::remainingReturnTrip(w)->isEnabled());
}

TEST_F(RemainingTicketsTabTest, train_type_boxes_narrow_the_grid_without_a_new_request)
{
    auto window = newActiveWindow();
    MainWindow &w = *window;
    ui::remainingStartStation(w)->setText(u"北京"_s);
    ui::remainingArriveStation(w)->setText(u"上海"_s);
    query(w);
    ASSERT_EQ(column(w, 0), allTrains);

    // Unticking the high-speed box hides the G trains and ticking it again brings them back. The
    // check at the end shows that no new request is sent.
    QTest::mouseClick(ui::highSpeedTrains(w), Qt::LeftButton);
    EXPECT_FALSE(ui::highSpeedTrains(w)->isChecked());
    QStringList noG = allTrains;
    noG.removeAll(u" G1"_s);
    noG.removeAll(u" G13"_s);
    EXPECT_EQ(column(w, 0), noG);
    QTest::mouseClick(ui::highSpeedTrains(w), Qt::LeftButton);
    EXPECT_EQ(column(w, 0), allTrains);

    // 普快 also stands for the train numbers that begin with a digit.
    QTest::mouseClick(ui::ordinaryTrains(w), Qt::LeftButton);
    EXPECT_FALSE(column(w, 0).contains(u" 1461"_s));
    QTest::mouseClick(ui::ordinaryTrains(w), Qt::LeftButton);

    // Unticking the all-types box unticks every type box and empties the shown list.
    QTest::mouseClick(ui::allTrainTypes(w), Qt::LeftButton);
    EXPECT_EQ(column(w, 0), QStringList());
    for (QCheckBox *box : { ui::intercityTrains(w), ui::highSpeedTrains(w),
             ui::multipleUnitTrains(w), ui::directTrains(w), ui::expressTrains(w),
             ui::fastTrains(w), ui::ordinaryTrains(w), ui::extraTrains(w) })
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // Ticking one type box shows only that type's trains; L71 is the only extra train in the
    // answer.
    QTest::mouseClick(ui::extraTrains(w), Qt::LeftButton);
    EXPECT_EQ(column(w, 0), QStringList { u" L71"_s });
    EXPECT_FALSE(ui::allTrainTypes(w)->isChecked()); // the type boxes leave the all-box alone

    // Ticking the all-types box ticks every type box again.
    QTest::mouseClick(ui::allTrainTypes(w), Qt::LeftButton);
    EXPECT_TRUE(ui::extraTrains(w)->isChecked());
    EXPECT_EQ(column(w, 0), allTrains);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RemainingTicketsTabTest, unticking_all_types_blanks_the_rows_and_keeps_them)
{
    auto window = newActiveWindow();
    MainWindow &w = *window;
    ui::remainingStartStation(w)->setText(u"北京"_s);
    ui::remainingArriveStation(w)->setText(u"上海"_s);
    answerFrom("/long", fixture::page(longAnswer()));
    query(w);
    QTableView *grid = ui::remainingTicketGrid(w);
    // Six copies of twelve numbered trains make 72 shown rows, more than the minimum of 50, so the
    // grid grows to fit them exactly.
    ASSERT_EQ(column(w, 0).size(), 6 * allTrains.size());
    ASSERT_EQ(gridRows(w), 6 * allTrains.size());
    QScrollBar *bar = grid->verticalScrollBar();
    // The scroll bar needs a range before its value can be set.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 5; }));
    // One row in the bar's units is 1 when scrolling per item, or else a row's height in pixels.
    const int oneRow
        = grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : grid->rowHeight(0);

    // The chosen row stays chosen while the grid changes under it.
    grid->selectRow(3);
    QTest::mouseClick(ui::highSpeedTrains(w), Qt::LeftButton);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(3, {}));
    QTest::mouseClick(ui::highSpeedTrains(w), Qt::LeftButton);
    // Starting from the top, the bar is still at the top after the two clicks.
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(5);
    // Unticking all types at bar value 5 blanks the rows but keeps their count, and the bar steps
    // back one row. When scrolling per item, 5 becomes 4.
    QTest::mouseClick(ui::allTrainTypes(w), Qt::LeftButton);
    EXPECT_EQ(column(w, 0), QStringList());
    EXPECT_EQ(gridRows(w), 6 * allTrains.size());
    EXPECT_EQ(gridColumns(w), 14);
    EXPECT_EQ(bar->value(), 5 - oneRow);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(3, {}));

    // Ticking it again shows the answer from the top; unticking at the top stays there.
    QTest::mouseClick(ui::allTrainTypes(w), Qt::LeftButton);
    EXPECT_EQ(column(w, 0).size(), 6 * allTrains.size());
    EXPECT_EQ(bar->value(), 0);
    QTest::mouseClick(ui::allTrainTypes(w), Qt::LeftButton);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(gridRows(w), 6 * allTrains.size());

    // A shorter answer brings the grid back to its minimum rows.
    QTest::mouseClick(ui::allTrainTypes(w), Qt::LeftButton);
    // A twelve-train answer shrinks the grid back to 50 rows.
    answerFrom("/short", fixture::page(fixture::remainingTicketsPage()));
    query(w);
    EXPECT_EQ(column(w, 0), allTrains);
    EXPECT_EQ(gridRows(w), 50);
}

TEST_F(RemainingTicketsTabTest, a_failure_keeps_the_last_answer_on_screen)
{
    auto window = newActiveWindow();
    MainWindow &w = *window;
    ui::remainingStartStation(w)->setText(u"北京"_s);
    ui::remainingArriveStation(w)->setText(u"上海"_s);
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
        // Clearing the note first shows that each failure writes failureText afresh.
        ui::sourceNote(w)->clear();
        answerFrom(f.prefix, f.route);
        query(w);
        EXPECT_EQ(ui::sourceNote(w)->text(), failureText) << f.prefix;
        // The grid still shows the earlier answer's twelve trains.
        EXPECT_EQ(column(w, 0), allTrains) << f.prefix;
        EXPECT_TRUE(ui::remainingArriveStation(w)->isEnabled()) << f.prefix;
    }

    // The rows on screen were the earlier answer's; the list holds this query's: none.
    QTest::mouseClick(ui::directTrains(w), Qt::LeftButton);
    EXPECT_EQ(column(w, 0), QStringList());
}

// The program's own warnings (category, text), as a message handler records them.
struct LoggedWarnings
{
    std::mutex mutex;
    // The mutex guards `entries` against handler calls from more than one thread.
    QList<std::pair<QString, QString>> entries;
};
LoggedWarnings loggedWarnings;

void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QString category = QString::fromLatin1(context.category);
    // Only warnings under the program's "ambrolin." categories are recorded; every other message
    // is dropped, not passed on.
    if (type != QtWarningMsg || !category.startsWith(u"ambrolin."_s))
        return;
    const std::lock_guard lock(loggedWarnings.mutex);
    loggedWarnings.entries.append({ category, text });
}

TEST_F(RemainingTicketsTabTest, a_failure_logs_its_reason_once_under_its_feature)
{
    auto window = newActiveWindow();
    MainWindow &w = *window;
    ui::remainingStartStation(w)->setText(u"北京"_s);
    ui::remainingArriveStation(w)->setText(u"上海"_s);
    answerFrom("/down", fixture::page("<html>error</html>", fixture::htmlUtf8, 500));
    loggedWarnings.entries.clear();
    // The handler is installed only for the query, and the previous one is restored before the
    // checks.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    query(w);
    qInstallMessageHandler(previous);
    EXPECT_EQ(ui::sourceNote(w)->text(), failureText) << "what the user sees stays";
    const std::lock_guard lock(loggedWarnings.mutex);
    // Exactly one entry is expected: the failure is logged once, under ambrolin.remaining, with
    // the HTTP status in its reason.
    EXPECT_EQ(loggedWarnings.entries,
        (QList<std::pair<QString, QString>> {
            { u"ambrolin.remaining"_s, u"The remaining-ticket query failed: HTTP error 500"_s } }));
}

TEST_F(RemainingTicketsTabTest, a_stalled_answer_shows_the_busy_tab_then_the_failure)
{
    auto window = newActiveWindow();
    MainWindow &w = *window;
    ui::remainingStartStation(w)->setText(u"北京"_s);
    ui::remainingArriveStation(w)->setText(u"上海"_s);
    answerFrom("/slow", fixture::stall(fixture::remainingTicketsPage(), 50));
    QTest::mouseClick(ui::queryButton(w), Qt::LeftButton);
    // Right after the click, the indicator shows and the inputs are disabled, while the train-type
    // boxes stay usable.
    EXPECT_TRUE(ui::queryIndicator(w)->isVisible());
    for (QWidget *input : std::initializer_list<QWidget *> { ui::remainingStartStation(w),
             ui::remainingArriveStation(w), ui::remainingStartDate(w), ui::remainingReturnTrip(w),
             ui::queryButton(w) })
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    EXPECT_TRUE(ui::highSpeedTrains(w)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(w); }, 10000));
    EXPECT_EQ(ui::sourceNote(w)->text(), failureText);
}

TEST_F(RemainingTicketsTabTest, an_answer_without_rows_empties_the_grid)
{
    auto window = newActiveWindow();
    MainWindow &w = *window;
    ui::remainingStartStation(w)->setText(u"北京"_s);
    ui::remainingArriveStation(w)->setText(u"上海"_s);
    query(w);
    ASSERT_FALSE(column(w, 0).isEmpty());

    // The site's answer, with its header row and no train: not a failure.
    answerFrom("/none",
        fixture::page("<div id=\"ctl00_body_divResult\"><table cellpadding=0 cellspacing=0>"
                      "<tr><td>车次</td></tr></table></div>"));
    query(w);
    EXPECT_EQ(column(w, 0), QStringList());
    EXPECT_EQ(gridRows(w), 50);
    EXPECT_EQ(ui::sourceNote(w)->text(), sourceNote);
}

TEST_F(RemainingTicketsTabTest, an_input_problem_shows_a_balloon_and_sends_nothing)
{
    auto window = newActiveWindow();
    MainWindow &w = *window;
    ui::remainingStartStation(w)->setText(u"北京"_s);
    ui::remainingArriveStation(w)->setText(u"上海"_s);
    ui::remainingStartDate(w)->setText(u"2011-08-18"_s);
    QTest::mouseClick(ui::queryButton(w), Qt::LeftButton);
    // The balloon points at the date box, which takes focus, and no query is started.
    EXPECT_TRUE(ui::balloon(w)->isVisible());
    EXPECT_EQ(ui::balloon(w)->message(), u"发车日期已过，莫非您想回到过去？"_s);
    EXPECT_EQ(ui::balloon(w)->target(), ui::remainingStartDate(w));
    EXPECT_TRUE(ui::remainingStartDate(w)->hasFocus());
    EXPECT_TRUE(ui::queryButton(w)->isEnabled());
    EXPECT_EQ(ui::sourceNote(w)->text(), QString());

    // A query that starts hides the balloon and stops its bobbing.
    ui::remainingStartDate(w)->setText(u"2011-08-19"_s);
    // The corrected query is the only request the server sees.
    query(w);
    EXPECT_FALSE(ui::balloon(w)->isVisible());
    EXPECT_FALSE(ui::balloon(w)->isBobbing());
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RemainingTicketsTabTest, return_box_swaps_the_stations_each_time)
{
    auto window = newWindow();
    MainWindow &w = *window;
    ui::remainingStartStation(w)->setText(u"北京"_s);
    ui::remainingArriveStation(w)->setText(u"上海"_s);
    // Each click swaps the two station texts, whatever the box's state.
    QTest::mouseClick(ui::remainingReturnTrip(w), Qt::LeftButton);
    EXPECT_EQ(ui::remainingStartStation(w)->text(), u"上海"_s);
    EXPECT_EQ(ui::remainingArriveStation(w)->text(), u"北京"_s);
    QTest::mouseClick(ui::remainingReturnTrip(w), Qt::LeftButton);
    EXPECT_EQ(ui::remainingStartStation(w)->text(), u"北京"_s);
    EXPECT_EQ(ui::remainingArriveStation(w)->text(), u"上海"_s);
}

TEST_F(RemainingTicketsTabTest, typing_initials_and_enter_twice_runs_the_query)
{
    // The real station list lets initials such as "bj" complete to a station name.
    realStations = true;
    auto window = newActiveWindow();
    MainWindow &w = *window;
    ASSERT_EQ(window->stations()->size(), 26);
    ui::remainingStartStation(w)->setFocus();
    QTest::keyClicks(ui::remainingStartStation(w), u"bj"_s);
    // Enter in the departure box moves focus to the arrival box; Enter there starts the query.
    QTest::keyClick(ui::remainingStartStation(w), Qt::Key_Return);
    ASSERT_TRUE(ui::remainingArriveStation(w)->hasFocus());
    QTest::keyClicks(ui::remainingArriveStation(w), u"sh"_s);
    QTest::keyClick(ui::remainingArriveStation(w), Qt::Key_Return);
    // The query is started from the keyboard and not by query(), so the test waits for the success
    // note instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui::sourceNote(w)->text() == sourceNote; }, 10000));

    const QString from = ui::remainingStartStation(w)->text();
    const QString to = ui::remainingArriveStation(w)->text();
    EXPECT_TRUE(from.startsWith(u"北京"_s)) << from.toStdString();
    EXPECT_FALSE(to.isEmpty());
    ASSERT_EQ(server.requestCount(), 1u);
    // The expected target is built from whatever names the completion chose, percent-encoded as
    // UTF-8.
    EXPECT_EQ(QString::fromStdString(server.requests()[0].target),
        u"/yupiao/Default.aspx?A="_s + urlEncodeUtf8(from) + u"&B="_s + urlEncodeUtf8(to)
            + u"&C=&D=0&S=0"_s);
    EXPECT_EQ(column(w, 0), allTrains);
}

} // namespace
