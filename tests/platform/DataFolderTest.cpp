/*
 * Tests the platform data-folder helpers under Google Test: how the folder path is picked from
 * TEMP, XDG_CACHE_HOME and HOME, and how folders and files are made private to the user. Each
 * environment case runs inside ScopedEnv objects, so every variable goes back to its earlier state
 * after each loop pass. Folder and file tests work inside a fresh QTemporaryDir per test. They
 * read modes with lstat, so a link's own mode is seen rather than its target's.
 */
#include "platform/DataFolder.h"

#include "platform/Error.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Returns only the permission bits (mode & 07777), or 0 when lstat fails, so a missing path never
// matches an expected mode.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QString &value)
        : m_name(name)
    {
        // Keeps the old value for the destructor; an unset variable leaves m_old empty.
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        // A null QString unsets the variable, while an empty but non-null one sets it to empty;
        // the cases below use both.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        // A variable that was unset before is unset again, not left empty.
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

TEST(DataFolderPath, takes_temp_then_the_cache_folder_then_home)
{
    struct Case
    {
        QString temp, cache, home, expected;
    };
    // Going by the expected values, an empty or null variable falls through to the next one, and
    // repeated trailing slashes collapse: "/c//" gives "/c/tevlon/" and "/" gives "/tevlon/".
    const std::vector<Case> cases = {
        { u"/t"_s, u"/c"_s, u"/h"_s, u"/t/tevlon/"_s },
        { u"/t/"_s, QString(), u"/h"_s, u"/t/tevlon/"_s },
        { u""_s, u"/c"_s, u"/h"_s, u"/c/tevlon/"_s },
        { QString(), u"/c//"_s, u"/h"_s, u"/c/tevlon/"_s },
        { QString(), u""_s, u"/h"_s, u"/h/.cache/tevlon/"_s },
        { u"/"_s, QString(), u"/h"_s, u"/tevlon/"_s },
    };
    for (const Case &c : cases) {
        // Made inside the loop, so all three are destroyed at the end of each pass, restoring
        // HOME, then XDG_CACHE_HOME, then TEMP.
        const ScopedEnv temp("TEMP", c.temp);
        const ScopedEnv cache("XDG_CACHE_HOME", c.cache);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::dataFolderPath(), c.expected)
            << c.temp.toStdString() << " | " << c.cache.toStdString();
    }
}

class PrivateFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(PrivateFolderTest, creates_missing_folders_private_to_the_user)
{
    const QString folder = path(u"a/b/tevlon/"_s);
    platform::ensurePrivateFolder(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Only the leaf folder's mode is asserted; the modes of a and b are not checked.
    EXPECT_EQ(modeOf(path(u"a/b/tevlon"_s)), 0700u);
    EXPECT_NO_THROW(platform::ensurePrivateFolder(folder)) << "an existing folder is accepted";
}

TEST_F(PrivateFolderTest, refuses_a_link_or_a_file)
{
    ASSERT_TRUE(QDir().mkdir(path(u"real"_s)));
    ASSERT_TRUE(QFile::link(path(u"real"_s), path(u"link"_s)));
    QFile file(path(u"file"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // "link/" and "link" name a link to a real folder, and "file/" a regular file. Each must throw
    // an Error whose message holds the exact path given.
    for (const QString &refused : { path(u"link/"_s), path(u"link"_s), path(u"file/"_s) }) {
        try {
            platform::ensurePrivateFolder(refused);
            ADD_FAILURE() << "accepted " << refused.toStdString();
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains(refused)) << e.what();
        }
    }
}

TEST_F(PrivateFolderTest, refuses_a_folder_of_another_user)
{
    // Changing a folder's owner needs root, so other users skip this test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder to another user";
    ASSERT_TRUE(QDir().mkdir(path(u"theirs"_s)));
    // Gives the folder to a different uid and gid, so the ownership check must reject it.
    ASSERT_EQ(::chown(QFile::encodeName(path(u"theirs"_s)).constData(), 65534, 65534), 0);
    EXPECT_THROW(platform::ensurePrivateFolder(path(u"theirs/"_s)), platform::Error);
}

TEST_F(PrivateFolderTest, an_existing_folder_open_to_others_is_tightened_to_0700)
{
    const QString folder = path(u"tevlon"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    platform::ensurePrivateFolder(folder + u'/');
    EXPECT_EQ(modeOf(folder), 0700u);
}

// A data file replaced by a link to a file elsewhere: the link is never followed.
TEST_F(PrivateFolderTest, a_link_in_place_of_a_file_is_replaced_and_its_target_untouched)
{
    const QString target = path(u"elsewhere.txt"_s);
    const QString file = path(u"historyLog.ini"_s);
    QFile elsewhere(target);
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write("not ours");
    elsewhere.close();
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(target, file));

    // Returns false for a link and leaves the target's 0644 mode as it was.
    EXPECT_FALSE(platform::makeFilePrivate(file));
    EXPECT_EQ(modeOf(target), 0644u);

    // Puts a regular 0600 file in place of the link; the target's content and mode stay as they
    // were.
    platform::replaceFile(file, "[S]\nk=v\n");
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(modeOf(file), 0600u);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("[S]\nk=v\n"));
    ASSERT_TRUE(elsewhere.open(QIODevice::ReadOnly));
    EXPECT_EQ(elsewhere.readAll(), QByteArray("not ours"));
    EXPECT_EQ(modeOf(target), 0644u);
    // Only elsewhere.txt and historyLog.ini may remain, so any temporary file used while replacing
    // must be gone.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file is left";
}

TEST_F(PrivateFolderTest, private_file_has_mode_0600)
{
    QFile file(path(u"historyLog.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(platform::makeFilePrivate(file.fileName()));
    EXPECT_EQ(modeOf(file.fileName()), 0600u);
    // A missing file gives false rather than throwing.
    EXPECT_FALSE(platform::makeFilePrivate(path(u"missing"_s)));
}

} // namespace
