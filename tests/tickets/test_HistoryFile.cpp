/*
 * Tests the history file's reading and writing against a real INI file in a temporary folder. A
 * missing file must give default proxy settings and inputs. Stored start times and ranges must
 * read back normalised or fall back to today. A full write must put thirteen keys under [PROXY],
 * [YP] and [SP] in that order and read back. Passwords must be stored protected with a key kept in
 * a folder. The fixture fixes today at 2011-08-19 so every fallback date is predictable, and
 * writeFile replaces the whole file so no case sees another's keys.
 */
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "tests/support/Printers.h"
#include "tickets/HistoryFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class HistoryFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The key folder sits inside the temporary folder, so each test gets a fresh key that is
    // removed with the folder.
    platform::DataProtection protection { dir.filePath(QStringLiteral("keys")) };
    QString path = dir.filePath(QStringLiteral("historyLog.ini"));
    // The reader and writer under test go through this object, while writeFile and fileContent
    // touch the same path directly to plant or inspect raw bytes.
    platform::IniFile ini { path };
    // A fixed date stands in for the clock, so dates that fall back to today can be compared with
    // a literal.
    const QDate today { 2011, 8, 19 };

    void writeFile(const QByteArray &content)
    {
        QFile f(path);
        // An ASSERT in a void helper only returns from the helper, so a failed open still lets the
        // calling test go on; gtest records the failure all the same.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The QFile is closed when it leaves scope, so the bytes are on disk before the next read
        // through ini.
        f.write(content);
    }
    QByteArray fileContent()
    {
        QFile f(path);
        // A missing or unreadable file gives an empty array rather than a failure.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(HistoryFileTest, a_missing_file_gives_every_default)
{
    // No file has been written here, so every value comes from the defaults.
    const TInfo_Proxy proxy = readProxySettings(ini, protection);
    EXPECT_EQ(proxy, TInfo_Proxy {});
    const HistoryInputs in = readHistoryInputs(ini, today);
    EXPECT_EQ(in.ypStartStation, QString());
    // Both empty dates fall back to today, written zero-padded as yyyy-MM-dd.
    EXPECT_EQ(in.ypStartTime, QStringLiteral("2011-08-19"));
    EXPECT_EQ(in.spStartTime, QStringLiteral("2011-08-19"));
    EXPECT_EQ(in.spRange, 0);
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
    // The first row is read and re-padded to 2011-08-09. 2011 is not a leap year, so 2011-02-29 is
    // rejected. The slash form is not read, and an empty or non-date value falls back to today.
    // Ranges 3 and 19 are kept, while 20, -1 and "x" all become 0, and "0x2" is expected to read
    // as 2.
    const Case cases[] = {
        { "2011-8-9", "2011-08-09", "3", 3 },
        { "2012-02-29", "2012-02-29", "19", 19 },
        { "abc", "2011-08-19", "x", 0 },
        { "", "2011-08-19", "20", 0 },
        { "2011-02-29", "2011-08-19", "-1", 0 },
        { "2011/08/09", "2011-08-19", "0x2", 2 },
    };
    for (const Case &c : cases) {
        // Each case overwrites the whole file, so an earlier case's keys cannot leak into this
        // one.
        writeFile(QByteArray("[SP]\nstartTime=") + c.stored + "\nrange=" + c.range + "\n");
        const HistoryInputs in = readHistoryInputs(ini, today);
        // The stored text is streamed after a failed check, so the report names the case.
        EXPECT_EQ(in.spStartTime, QString::fromUtf8(c.date)) << c.stored;
        EXPECT_EQ(in.spRange, c.expectedRange) << c.range;
    }
}

TEST_F(HistoryFileTest, writing_gives_the_thirteen_keys_in_order_and_reads_back)
{
    // The password mixes ASCII and CJK text, so the protect and unprotect round trip is checked on
    // non-ASCII input.
    TInfo_Proxy proxy { 1, QStringLiteral("10.0.0.1"), QStringLiteral("8080"),
        QStringLiteral("alice"), QStringLiteral("s3cret密码") };
    // The seventh field, the SP start time, is left empty to show that an empty box is written and
    // later read back as today.
    HistoryInputs in { QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("2011-08-20"),
        QStringLiteral("广州"), QStringLiteral("长沙"), QStringLiteral("K9"), QString(), 3 };
    writeHistory(ini, protection, proxy, in);

    const QByteArray content = fileContent();
    const QList<QByteArray> keys = { "proxyType=", "proxyAddress=", "proxyPost=", "proxyUser=",
        "proxyPassword=", "startStation=", "arriveStation=", "startTime=", "startStation=",
        "arriveStation=", "train=", "startTime=", "range=" };
    // Each key is searched from just past the previous match. The list therefore checks order as
    // well as presence, and the repeated startStation, arriveStation and startTime must each be
    // found a second time further on.
    qsizetype at = 0;
    for (const QByteArray &key : keys) {
        at = content.indexOf(key, at);
        ASSERT_GE(at, 0) << key.constData();
        ++at;
    }
    // Only the protected form of the password may reach the file.
    EXPECT_FALSE(content.contains("s3cret"));
    EXPECT_LT(content.indexOf("[PROXY]"), content.indexOf("[YP]"));
    EXPECT_LT(content.indexOf("[YP]"), content.indexOf("[SP]"));

    EXPECT_EQ(readProxySettings(ini, protection), proxy);
    const HistoryInputs back = readHistoryInputs(ini, today);
    EXPECT_EQ(back.ypStartStation, in.ypStartStation);
    EXPECT_EQ(back.spArriveStation, in.spArriveStation);
    EXPECT_EQ(back.spTrain, in.spTrain);
    EXPECT_EQ(back.ypStartTime, in.ypStartTime);
    EXPECT_EQ(back.spStartTime, QStringLiteral("2011-08-19")); // emptied box comes back as today
    EXPECT_EQ(back.spRange, 3);
}

TEST_F(HistoryFileTest, passwords_old_plain_damaged_and_empty)
{
    // A value without the mark is treated as an old plain password and returned unchanged.
    EXPECT_EQ(
        unprotectPassword(protection, QStringLiteral("plainOld")), QStringLiteral("plainOld"));
    // A marked value that is not valid base64 gives an empty password instead of an error.
    EXPECT_EQ(unprotectPassword(protection, protectedPasswordMark + QStringLiteral("@@not base64")),
        QString());
    // Valid base64 that does not unprotect with this key also gives an empty password.
    EXPECT_EQ(
        unprotectPassword(protection, protectedPasswordMark + QStringLiteral("AAAA")), QString());
    // An empty password is stored as empty, with no mark.
    EXPECT_EQ(protectPassword(protection, QString()), QString());

    const QString stored = protectPassword(protection, QStringLiteral("pw"));
    EXPECT_TRUE(stored.startsWith(protectedPasswordMark));
    EXPECT_EQ(unprotectPassword(protection, stored), QStringLiteral("pw"));

    // Another user's key cannot open it.
    QTemporaryDir otherKeys;
    // A key from a different folder cannot unprotect the value, so the result is empty.
    platform::DataProtection other(otherKeys.path());
    EXPECT_EQ(unprotectPassword(other, stored), QString());
}

} // namespace
