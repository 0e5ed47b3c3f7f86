/*
 * Tests the reading and writing of the history file, an INI file with sections PROXY, YP and SP.
 * It holds the proxy settings, with the password sealed through platform::DataProtection, and the
 * last inputs of the two tabs. Each test works in a temporary folder that holds both the file and
 * the key folder, with a fixed today against which date defaults are compared. ReplaceCounter uses
 * inotify to count how often a file is renamed into its folder, which tells whether writeHistory
 * replaced the file or left it alone.
 */
#include "app/HistoryFile.h"
#include "common/ProxySettings.h"
#include "platform/DataProtection.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "tests/support/Printers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HistoryFileTest : public ::testing::Test
{
protected:
    // Members are set up in declaration order, so dir exists before protection and path take
    // folder names from it.
    QTemporaryDir dir;
    platform::DataProtection protection { dir.filePath(QStringLiteral("keys")) };
    QString path = dir.filePath(QStringLiteral("historyLog.ini"));
    platform::IniFile ini { path };
    const QDate today { 2011, 8, 19 };

    // QFile opened WriteOnly truncates, so each call replaces the whole file.
    void writeFile(const QByteArray &content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray fileContent()
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(HistoryFileTest, a_missing_file_gives_every_default)
{
    const ProxySettings proxy = readProxySettings(ini, protection);
    EXPECT_EQ(proxy, ProxySettings {});
    const HistoryInputs in = readHistoryInputs(ini, today);
    EXPECT_EQ(in.remainingStartStation, QString());
    EXPECT_EQ(in.remainingStartDate, QStringLiteral("2011-08-19"));
    EXPECT_EQ(in.listingStartDate, QStringLiteral("2011-08-19"));
    EXPECT_EQ(in.listingDateRange, 0);
}

TEST_F(HistoryFileTest, stored_dates_and_ranges_read_as_the_boxes_show_them)
{
    struct Case
    {
        const char *stored;
        const char *date;
        const char *range;
        int expectedRange;
    };
    // A range of 19 is kept but 20 falls back to 0, so only 0 to 19 is taken; 0x2 reads as 2,
    // while -1 or text gives 0. Dates without leading zeros come back padded. Text, an empty
    // value, slashes or a leap day in a year without one fall back to today.
    const Case cases[] = {
        { "2011-8-9", "2011-08-09", "3", 3 },
        { "2012-02-29", "2012-02-29", "19", 19 },
        { "abc", "2011-08-19", "x", 0 },
        { "", "2011-08-19", "20", 0 },
        { "2011-02-29", "2011-08-19", "-1", 0 },
        { "2011/08/09", "2011-08-19", "0x2", 2 },
    };
    for (const Case &c : cases) {
        // Section SP holds the listing tab's startTime and range; the file is rewritten for each
        // case.
        writeFile(QByteArray("[SP]\nstartTime=") + c.stored + "\nrange=" + c.range + "\n");
        const HistoryInputs in = readHistoryInputs(ini, today);
        EXPECT_EQ(in.listingStartDate, QString::fromUtf8(c.date)) << c.stored;
        EXPECT_EQ(in.listingDateRange, c.expectedRange) << c.range;
    }
}

TEST_F(HistoryFileTest, writing_gives_the_thirteen_keys_in_order_and_reads_back)
{
    ProxySettings proxy { 1, QStringLiteral("10.0.0.1"), QStringLiteral("8080"),
        QStringLiteral("alice"), QStringLiteral("s3cret密码") };
    HistoryInputs in { QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("2011-08-20"),
        QStringLiteral("广州"), QStringLiteral("长沙"), QStringLiteral("K9"), QString(), 3 };
    writeHistory(ini, protection, proxy, in);

    const QByteArray content = fileContent();
    const QList<QByteArray> keys = { "proxyType=", "proxyAddress=", "proxyPost=", "proxyUser=",
        "proxyPassword=", "startStation=", "arriveStation=", "startTime=", "startStation=",
        "arriveStation=", "train=", "startTime=", "range=" };
    // startStation, arriveStation and startTime appear once per tab section. Searching each key
    // from just past the previous hit checks the order, and the ++at keeps a key from matching the
    // hit already found.
    qsizetype at = 0;
    for (const QByteArray &key : keys) {
        at = content.indexOf(key, at);
        ASSERT_GE(at, 0) << key.constData();
        ++at;
    }
    // The password is not stored as typed; it comes back only through readProxySettings with the
    // same key.
    EXPECT_FALSE(content.contains("s3cret"));
    EXPECT_LT(content.indexOf("[PROXY]"), content.indexOf("[YP]"));
    EXPECT_LT(content.indexOf("[YP]"), content.indexOf("[SP]"));

    EXPECT_EQ(readProxySettings(ini, protection), proxy);
    const HistoryInputs back = readHistoryInputs(ini, today);
    EXPECT_EQ(back.remainingStartStation, in.remainingStartStation);
    EXPECT_EQ(back.listingArriveStation, in.listingArriveStation);
    EXPECT_EQ(back.listingTrain, in.listingTrain);
    EXPECT_EQ(back.remainingStartDate, in.remainingStartDate);
    EXPECT_EQ(back.listingStartDate, QStringLiteral("2011-08-19")); // emptied box comes back as today
    EXPECT_EQ(back.listingDateRange, 3);
}

TEST_F(HistoryFileTest, passwords_old_plain_damaged_and_empty)
{
    // A value without protectedPasswordMark is returned as it stands. A marked value that is not
    // base64, or does not open with the key, gives an empty string, and so does protecting an
    // empty password.
    EXPECT_EQ(
        unprotectPassword(protection, QStringLiteral("plainOld")), QStringLiteral("plainOld"));
    EXPECT_EQ(unprotectPassword(protection, protectedPasswordMark + QStringLiteral("@@not base64")),
        QString());
    EXPECT_EQ(
        unprotectPassword(protection, protectedPasswordMark + QStringLiteral("AAAA")), QString());
    EXPECT_EQ(protectPassword(protection, QString()), QString());

    const QString stored = protectPassword(protection, QStringLiteral("pw"));
    EXPECT_TRUE(stored.startsWith(protectedPasswordMark));
    EXPECT_EQ(unprotectPassword(protection, stored), QStringLiteral("pw"));

    // Another user's key cannot open it.
    QTemporaryDir otherKeys;
    platform::DataProtection other(otherKeys.path());
    EXPECT_EQ(unprotectPassword(other, stored), QString());
}

// How many times the file was put in place since the watch began.
class ReplaceCounter
{
public:
    // Watches the file's folder for IN_MOVED_TO, the event of a file renamed into it, and counts
    // only events that carry the file's own name.
    explicit ReplaceCounter(const QString &path)
        : m_name(QFileInfo(path).fileName().toUtf8())
        , m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(
            m_fd, QFile::encodeName(QFileInfo(path).path()).constData(), IN_MOVED_TO);
    }
    ~ReplaceCounter() { ::close(m_fd); }

    int count()
    {
        // The descriptor is non-blocking, so read returns -1 once the queue is empty and the loop
        // ends; counts add up across calls.
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                // Each record is the fixed header followed by len bytes of name, so the next
                // record starts that far on.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    QByteArray m_name;
    int m_fd;
    int m_count = 0;
};

TEST_F(HistoryFileTest, a_stored_password_that_cannot_be_opened_is_kept_unless_replaced)
{
    const QString keyFile = dir.filePath(QStringLiteral("keys/protection.key"));
    const auto keep = [] {};
    const auto gone = [&] { ASSERT_TRUE(QFile::remove(keyFile)); };
    // Mode 0644 opens the key file to reading by others. The cases expect such a key to be
    // refused, so the stored password reads back empty.
    const auto refused
        = [&] { ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0644), 0); };
    enum class Outcome { Kept, Protected, Cleared, Raises };
    struct Case
    {
        const char *what;
        bool damaged; // the stored value is damaged instead of sealed with the key
        std::function<void()> spoil; // done to the key after the password was stored
        QString typed; // the password in force at close
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        { "key gone, password unchanged", false, gone, {}, Outcome::Kept },
        { "key refused, password unchanged", false, refused, {}, Outcome::Kept },
        { "damaged value, password unchanged", true, keep, {}, Outcome::Kept },
        { "key gone, new password", false, gone, QStringLiteral("new"), Outcome::Protected },
        { "key usable, password cleared", false, keep, {}, Outcome::Cleared },
        { "key refused, new password", false, refused, QStringLiteral("new"), Outcome::Raises },
    };
    const HistoryInputs in { QStringLiteral("北京"), {}, QStringLiteral("2011-08-20"), {}, {}, {},
        QStringLiteral("2011-08-20"), 0 };
    for (const Case &c : cases) {
        // Removed first, so that no case starts with the key or key mode left by the case before.
        QFile::remove(keyFile);
        const QByteArray stored = c.damaged
            ? (protectedPasswordMark + QStringLiteral("@@damaged")).toLatin1()
            : protectPassword(protection, QStringLiteral("pw")).toLatin1();
        const QByteArray before
            = "[PROXY]\nproxyType=1\nproxyPassword=" + stored + "\n[YP]\nstartStation=上海\n";
        writeFile(before);
        c.spoil();
        ProxySettings proxy = readProxySettings(ini, protection);
        // Only in the Cleared case can the stored password still be opened; every other case must
        // read it back empty.
        if (c.outcome != Outcome::Cleared) {
            EXPECT_EQ(proxy.password, QString()) << c.what << ": cannot be opened";
        }
        proxy.password = c.typed;

        ReplaceCounter replaced(path);
        if (c.outcome == Outcome::Raises) {
            // A new password that cannot be sealed makes writeHistory throw before anything is put
            // in place: the file keeps its bytes and no rename is seen.
            EXPECT_THROW(writeHistory(ini, protection, proxy, in), platform::Error) << c.what;
            EXPECT_EQ(fileContent(), before) << c.what << ": nothing is written";
            EXPECT_EQ(replaced.count(), 0) << c.what;
            continue;
        }
        writeHistory(ini, protection, proxy, in);
        EXPECT_EQ(replaced.count(), 1) << c.what << ": the file is replaced once";
        const QByteArray after = fileContent();
        const QString line
            = ini.readString(QStringLiteral("PROXY"), QStringLiteral("proxyPassword"), {});
        switch (c.outcome) {
        case Outcome::Kept:
            // A password that could not be opened and was not retyped is written back byte for
            // byte, not emptied.
            EXPECT_TRUE(after.contains(QByteArray("\nproxyPassword=" + stored + "\n"))) << c.what;
            break;
        case Outcome::Protected:
            EXPECT_EQ(unprotectPassword(protection, line), c.typed) << c.what;
            break;
        case Outcome::Cleared:
            EXPECT_TRUE(after.contains("\nproxyPassword=\n")) << c.what;
            break;
        case Outcome::Raises:
            break;
        }
        // The YP value from `in` replaced the one written beforehand in every case that wrote, so
        // the rest of the history is written along with the proxy.
        EXPECT_EQ(ini.readString(QStringLiteral("YP"), QStringLiteral("startStation"), {}),
            QStringLiteral("北京"))
            << c.what;
    }
}

} // namespace
