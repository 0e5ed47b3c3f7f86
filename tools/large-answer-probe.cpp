// How long a remaining-ticket query of many trains keeps the user waiting: from the Enter in
// the arrive-station box that starts it to the grid painted with the answer, and the longest
// the GUI thread was busy in between, seen as the largest delay of a 1 ms timer. The program's
// own main window, fetch and query worker do the work; the answer page is served from
// 127.0.0.1 by a server inside the probe, on cores other than the program's where the machine
// has them. Run by tools/measure-large-answer.sh.
//
//   ambrolin-large-answer-probe TRAINS QUERIES
//
// The window starts as the program's does, its update check included. The first query is the
// one a user meets first (cold); the others repeat it, each answer replacing the one before.
// Prints a line for every query.

#include "app/ui/ApplicationSetup.h"
#include "app/ui/MainWindow.h"
#include "common/DateTexts.h"
#include "common/Sites.h"
#include "platform/Cancel.h"
#include "platform/Worker.h"
#include "resources/EmbeddedResources.h"
#include "tools/RemainingTicketPage.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Moves the calling thread off the cores the program was started on (taskset), when the
// machine has others: the site stands in for a server elsewhere, and must not take the
// program's cores from it.
void leaveProgramCores()
{
    cpu_set_t program;
    if (sched_getaffinity(0, sizeof program, &program) != 0)
        return;
    cpu_set_t others;
    CPU_ZERO(&others);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (int core = 0; core < cores && core < CPU_SETSIZE; ++core) {
        if (!CPU_ISSET(core, &program))
            CPU_SET(core, &others);
    }
    if (CPU_COUNT(&others) > 0)
        sched_setaffinity(0, sizeof others, &others);
}

// Serves `page` for every remaining-ticket query, on threads of its own.
class AnswerSite
{
public:
    explicit AnswerSite(const QString &page)
        : m_page(page.toStdString())
    {
        // The page is written from where it lies, not copied for every answer.
        m_server.Get(
            "/yupiao/Default.aspx", [this](const httplib::Request &, httplib::Response &res) {
                res.set_content_provider(m_page.size(), "text/html; charset=utf-8",
                    [this](size_t offset, size_t length, httplib::DataSink &sink) {
                        return sink.write(m_page.data() + offset, length);
                    });
            });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] {
            leaveProgramCores();
            m_server.listen_after_bind();
        });
    }
    ~AnswerSite()
    {
        m_server.stop();
        m_thread.join();
    }
    QString base() const { return u"http://127.0.0.1:%1/yupiao"_s.arg(m_port); }

private:
    std::string m_page;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// The largest delay of a 1 ms timer since the last reset: how long the GUI thread was busy.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
    }
    // The longest time between two ticks so far, and up to now, less the timer's interval.
    double longestMs() const
    {
        const qint64 sinceLast = m_clock.nsecsElapsed() - m_last;
        return std::max<double>(0, double(std::max(m_longest, sinceLast)) / 1e6 - 1);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop until `done` holds, checked every 20 ms, or `ms` milliseconds have gone.
template <typename Done> bool waitFor(int ms, Done done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

void sendKey(QWidget *to, QEvent::Type type)
{
    QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QCoreApplication::sendEvent(to, &key);
}

// Watches the grid from one Enter to the first paint after its model took the answer.
class PaintWatch : public QObject
{
public:
    PaintWatch(QTableView *grid)
        : m_grid(grid)
    {
        grid->viewport()->installEventFilter(this);
        connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] {
            if (m_armed && m_shownNs < 0)
                m_shownNs = m_clock.nsecsElapsed();
        });
    }
    void arm()
    {
        m_armed = true;
        m_shownNs = m_paintedNs = -1;
        m_clock.start();
    }
    bool painted() const { return m_paintedNs >= 0; }
    double paintedMs() const { return double(m_paintedNs) / 1e6; }
    double shownMs() const { return double(m_shownNs) / 1e6; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The paint is over, and its picture handed to the window system, when the event
        // loop comes back to the calls queued during it.
        if (event->type() == QEvent::Paint && m_armed && m_shownNs >= 0) {
            m_armed = false;
            QMetaObject::invokeMethod(
                this, [this] { m_paintedNs = m_clock.nsecsElapsed(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_grid;
    QElapsedTimer m_clock;
    bool m_armed = false;
    qint64 m_shownNs = -1;
    qint64 m_paintedNs = -1;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    registerProgramResources();
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    const int trains = args.value(1).toInt();
    const int queries = args.value(2).toInt();
    if (args.size() != 3 || trains <= 0 || queries <= 0) {
        QTextStream(stderr) << "usage: ambrolin-large-answer-probe TRAINS QUERIES\n";
        return 2;
    }

    const QString page = remainingTicketPage(trains);
    AnswerSite site(page);
    // The update check the window starts with asks the same server, which has no update
    // document for it: the check ends quietly, as it does when the maker's site is down.
    Sites sites = Sites::load(QCoreApplication::applicationDirPath());
    sites.remainingTickets = site.base();
    sites.update = site.base();
    setCurrentSites(sites);

    platform::CancelGroup updateCheck;
    MainWindowSetup setup = programWindowSetup(updateCheck);
    int exitCode = 0;
    {
        MainWindow window(std::move(setup));
        window.show();
        // The window has started once its station list is in and it has painted.
        waitFor(1500, [] { return false; });

        auto *start = window.findChild<QLineEdit *>(u"startStation"_s);
        auto *arrive = window.findChild<QLineEdit *>(u"arriveStation"_s);
        auto *date = window.findChild<QLineEdit *>(u"startDate"_s);
        auto *grid = window.findChild<QTableView *>(u"remainingTicketGrid"_s);
        start->setText(u"北京"_s);
        arrive->setText(u"上海"_s);
        date->setText(QDate::currentDate().addDays(1).toString(dateFormat));
        PaintWatch watch(grid);
        StallMeter stalls;

        out << trains << " trains, a page of " << page.toUtf8().size() / 1024 << " kB\n";
        for (int r = 1; r <= queries; ++r) {
            window.activateWindow();
            arrive->setFocus();
            waitFor(300, [] { return false; });
            sendKey(arrive, QEvent::KeyPress);
            stalls.reset();
            watch.arm();
            sendKey(arrive, QEvent::KeyRelease);
            if (!waitFor(30000, [&] { return watch.painted(); })) {
                QTextStream(stderr) << "query " << r << ": no answer painted in 30 s\n";
                exitCode = 1;
                break;
            }
            const int shown = grid->model()->rowCount();
            out << "query " << r << ": Enter → painted "
                << QString::number(watch.paintedMs(), 'f', 1) << " ms (answer in the grid at "
                << QString::number(watch.shownMs(), 'f', 1) << " ms), longest stall "
                << QString::number(stalls.longestMs(), 'f', 1) << " ms, " << shown << " rows\n";
            out.flush();
            if (shown < trains) {
                QTextStream(stderr) << "the grid shows " << shown << " rows\n";
                exitCode = 1;
            }
        }
    }
    updateCheck.cancelAll();
    platform::endWorkers(std::chrono::seconds(3));
    return exitCode;
}
