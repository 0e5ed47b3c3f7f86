/*
 * Checks platform::IniFile against real files in a fresh temporary directory. Each case writes raw
 * bytes with setContent, builds a new IniFile on the same path, and then either reads back through
 * readString or readInteger, or writes and compares the whole file through content(). The read
 * cases cover case-insensitive section and key matching, trimming of blanks, stripping of quotes,
 * the first matching key winning, a value cut at 2047 UTF-16 units, and integer parsing. The write
 * cases check that only the one key's line changes and that the bytes around it, line endings
 * included, survive. Further cases cover a missing file, owner-only permissions after a write, and
 * the error raised when the file cannot be created.
 */
#include "platform/IniFile.h"

#include "platform/Error.h"
#include "tests/support/Printers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using platform::IniFile;

namespace {

// Gives each test its own temporary directory, so the single file that path() names never carries
// over from one test to the next and goes away with the fixture.
class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(u"historyLog.ini"_s); }

    // Truncates so that a shorter case never keeps the tail of the case before it; an empty array
    // leaves an empty file, not a missing one.
    void setContent(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray content() const
    {
        QFile file(path());
        // A marker instead of empty bytes, so a file that was never created fails a comparison
        // against an expected empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, reads_values_as_the_windows_profile_functions_do)
{
    struct Case
    {
        const char *what;
        QByteArray file;
        QString section;
        QString key;
        QString expected;
    };
    // 3000 units, well past the 2047 that the read keeps.
    const QString longValue(3000, u'x');
    // U+1F684 (high-speed train) takes two UTF-16 code units.
    const QString pairAtLimit = QString(2046, u'x') + u"\U0001F684yz"_s;
    // With 2046 x the pair sits at units 2046 and 2047, so a cut at 2047 would split it and the
    // read keeps only 2046 units; with 2045 x the pair ends at unit 2047, and all of the first
    // 2047 units survive.
    const QString pairBeforeLimit = QString(2045, u'x') + u"\U0001F684yz"_s;
    const std::vector<Case> cases = {
        { "section and key ignore case", "[proxy]\nPROXYTYPE=1\n", u"PROXY"_s, u"proxyType"_s,
            u"1"_s },
        { "blanks around key and value", "[S]\n  key \t=  a value \t\n", u"S"_s, u"key"_s,
            u"a value"_s },
        { "double quotes stripped", "[S]\nk=\"  quoted  \"\n", u"S"_s, u"k"_s, u"  quoted  "_s },
        { "single quotes stripped", "[S]\nk='x'\n", u"S"_s, u"k"_s, u"x"_s },
        { "unmatched quote kept", "[S]\nk=\"x\n", u"S"_s, u"k"_s, u"\"x"_s },
        { "first key wins", "[S]\nk=1\nk=2\n", u"S"_s, u"k"_s, u"1"_s },
        { "key of another section", "[A]\nk=1\n[B]\nj=2\n", u"B"_s, u"k"_s, u"default"_s },
        { "key before any section", "k=1\n[S]\n", u"S"_s, u"k"_s, u"default"_s },
        { "missing section", "[A]\nk=1\n", u"S"_s, u"k"_s, u"default"_s },
        { "line without equals sign", "[S]\nk\n", u"S"_s, u"k"_s, u"default"_s },
        { "empty value", "[S]\nk=\n", u"S"_s, u"k"_s, QString() },
        { "value holding equals signs", "[S]\nk=a=b\n", u"S"_s, u"k"_s, u"a=b"_s },
        { "BOM and CRLF", "\xEF\xBB\xBF[S]\r\nk=v\r\n", u"S"_s, u"k"_s, u"v"_s },
        { "UTF-8 text", "[YP]\nstartStation=北京西\n", u"YP"_s, u"startStation"_s, u"北京西"_s },
        { "long value cut", "[S]\nk=" + longValue.toUtf8() + "\n", u"S"_s, u"k"_s,
            longValue.left(2047) },
        { "cut before a surrogate pair it would split", "[S]\nk=" + pairAtLimit.toUtf8() + "\n",
            u"S"_s, u"k"_s, pairAtLimit.left(2046) },
        { "pair that ends at the limit kept", "[S]\nk=" + pairBeforeLimit.toUtf8() + "\n", u"S"_s,
            u"k"_s, pairBeforeLimit.left(2047) },
        { "ideographic spaces around a value kept", "[S]\nk=\u3000值\u3000 \n", u"S"_s, u"k"_s,
            u"\u3000值\u3000"_s },
        { "only blanks and tabs trimmed", "[S]\n\vk\f=1\n", u"S"_s, u"k"_s, u"default"_s },
    };
    // Each case rewrites the same file and reads it through a new IniFile, so nothing read for one
    // case can carry into the next.
    for (const Case &c : cases) {
        setContent(c.file);
        EXPECT_EQ(IniFile(path()).readString(c.section, c.key, u"default"_s), c.expected) << c.what;
    }
}

// Nothing is written first, so the file does not exist, and both readers return the given default
// rather than failing.
TEST_F(IniFileTest, missing_file_reads_as_defaults)
{
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(u"S"_s, u"k"_s, u"d"_s), u"d"_s);
    EXPECT_EQ(ini.readInteger(u"S"_s, u"k"_s, 4), 4);
}

TEST_F(IniFileTest, reads_integers_in_decimal_or_hexadecimal_else_the_default)
{
    // Decimal with an optional sign and surrounding blanks, or hexadecimal after 0x or $ (0x1A is
    // 26, $ff is 255); trailing text, no digits, a fraction, an inner blank or a value past the
    // int range each give the default -7.
    const std::vector<std::pair<QByteArray, int>> cases = {
        { "12", 12 },
        { "-3", -3 },
        { "+5", 5 },
        { " 42 ", 42 },
        { "0x1A", 26 },
        { "0X10", 16 },
        { "$ff", 255 },
        { "2147483647", 2147483647 },
        { "abc", -7 },
        { "12abc", -7 },
        { "", -7 },
        { "1.5", -7 },
        { "99999999999", -7 },
        { "0x", -7 },
        { "$", -7 },
        { "1 2", -7 },
    };
    for (const auto &[text, expected] : cases) {
        setContent("[SP]\nrange=" + text + "\n");
        // A lower-case section and an upper-case key against [SP] and range also check that the
        // lookup ignores case.
        EXPECT_EQ(IniFile(path()).readInteger(u"sp"_s, u"RANGE"_s, -7), expected) << text.data();
    }
}

TEST_F(IniFileTest, write_changes_only_its_own_key)
{
    struct Case
    {
        const char *what;
        QByteArray before;
        QString section;
        QString key;
        QString value;
        QByteArray after;
    };
    // A comment line, a key with blanks around '=', a blank line between sections and a second
    // section, so each case shows which of these bytes a write leaves alone.
    const QByteArray history = "; kept\n[PROXY]\nproxyType = 0\nproxyAddress=host\n\n[YP]\n"
                               "startStation=A\n";
    // The expected outputs show the rules: a replaced line keeps the file's own spelling of the
    // key and drops the blanks around '=', a new key goes after the section's last line and before
    // the blank line, a new section follows a blank line, and the file's own line ending is
    // reused.
    const std::vector<Case> cases = {
        { "replaces the line, whatever the case", history, u"proxy"_s, u"PROXYTYPE"_s, u"1"_s,
            "; kept\n[PROXY]\nproxyType=1\nproxyAddress=host\n\n[YP]\nstartStation=A\n" },
        { "adds a key at the end of its section", history, u"PROXY"_s, u"proxyUser"_s, u"u"_s,
            "; kept\n[PROXY]\nproxyType = 0\nproxyAddress=host\nproxyUser=u\n\n[YP]\n"
            "startStation=A\n" },
        { "adds a section at the end", history, u"SP"_s, u"range"_s, u"3"_s,
            history + "\n[SP]\nrange=3\n" },
        { "new file", "", u"PROXY"_s, u"proxyType"_s, u"0"_s, "[PROXY]\nproxyType=0\n" },
        { "keeps CRLF lines", "[S]\r\na=1\r\n", u"S"_s, u"b"_s, u"2"_s, "[S]\r\na=1\r\nb=2\r\n" },
        { "no final newline, replaced", "[S]\na=1", u"S"_s, u"a"_s, u"2"_s, "[S]\na=2" },
        { "no final newline, added", "[S]\na=1", u"S"_s, u"b"_s, u"2"_s, "[S]\na=1\nb=2\n" },
        { "removes CR and LF from the value", "[S]\n", u"S"_s, u"k"_s, u"x\r\ny\rz\n"_s,
            "[S]\nk=xyz\n" },
        { "keeps lines that are not UTF-8", "[S]\n\xff\xfe junk\nk=1\n", u"S"_s, u"k"_s, u"2"_s,
            "[S]\n\xff\xfe junk\nk=2\n" },
        { "writes UTF-8", "[YP]\n", u"YP"_s, u"arriveStation"_s, u"上海"_s,
            "[YP]\narriveStation=上海\n" },
    };
    for (const Case &c : cases) {
        setContent(c.before);
        IniFile(path()).writeString(c.section, c.key, c.value);
        // Compared as raw bytes, so a lost CR or an added final newline also fails.
        EXPECT_EQ(content(), c.after) << c.what;
    }
}

TEST_F(IniFileTest, written_values_read_back)
{
    IniFile ini(path());
    ini.writeInteger(u"PROXY"_s, u"proxyType"_s, 1);
    // The leading and trailing blanks are trimmed when the value is read, so it reads back as 北京
    // without them.
    ini.writeString(u"YP"_s, u"startStation"_s, u"  北京 "_s);
    ini.writeInteger(u"SP"_s, u"range"_s, -19);
    EXPECT_EQ(ini.readInteger(u"PROXY"_s, u"proxyType"_s, 0), 1);
    EXPECT_EQ(ini.readString(u"YP"_s, u"startStation"_s, QString()), u"北京"_s);
    EXPECT_EQ(ini.readInteger(u"SP"_s, u"range"_s, 0), -19);
}

TEST_F(IniFileTest, written_file_is_private_to_its_owner)
{
    setContent("[S]\n");
    // Starts from a file others can read, so the write itself must leave the mode at 0600 rather
    // than keep the old one.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    IniFile(path()).writeString(u"S"_s, u"k"_s, u"v"_s);
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(IniFileTest, unwritable_file_raises_unable_to_write)
{
    // The subfolder does not exist, so the file cannot be created.
    const QString fileName = QFileInfo(path()).path() + u"/missing/historyLog.ini"_s;
    try {
        IniFile(fileName).writeString(u"S"_s, u"k"_s, u"v"_s);
        // Reached only if writeString returns without throwing.
        FAIL() << "no error raised";
    } catch (const platform::Error &e) {
        EXPECT_EQ(e.message(), u"Unable to write to "_s + fileName);
    }
}

} // namespace
