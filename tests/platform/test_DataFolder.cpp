/*
 * Tests the data-folder helpers. One chooses the data folder from environment variables. Others
 * make or check private folders: 0700, the user's own, not a link, and not writable by others.
 * Others handle private files at 0600, replace a file without following a link, and read only the
 * user's own regular files. The rest make one-run folders and sweep away the temporaries and
 * one-run folders left by killed runs. ScopedEnv sets variables for a scope, and cases that change
 * ownership need root and are skipped or adjusted otherwise.
 */
#include "platform/DataFolder.h"

#include "platform/Error.h"
#include "tests/support/Printers.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// lstat reports a link's own mode, and a path that cannot be stat'ed gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(DataFolderPath, takes_temp_then_the_cache_folder_then_home)
{
    struct Case
    {
        QString temp, cache, home, expected;
    };
    // TEMP wins, then XDG_CACHE_HOME, then HOME/.cache, and an empty value counts like an unset
    // one. Trailing slashes collapse, as "/c//" gives "/c/tevlon/", and "/" gives "/tevlon/".
    const std::vector<Case> cases = {
        { u"/t"_s, u"/c"_s, u"/h"_s, u"/t/tevlon/"_s },
        { u"/t/"_s, QString(), u"/h"_s, u"/t/tevlon/"_s },
        { u""_s, u"/c"_s, u"/h"_s, u"/c/tevlon/"_s },
        { QString(), u"/c//"_s, u"/h"_s, u"/c/tevlon/"_s },
        { QString(), u""_s, u"/h"_s, u"/h/.cache/tevlon/"_s },
        { u"/"_s, QString(), u"/h"_s, u"/tevlon/"_s },
    };
    for (const Case &c : cases) {
        // Each case sets all three variables, so no case inherits a value from the case before.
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
    // Folders a and b are missing as well and get created on the way.
    const QString folder = path(u"a/b/tevlon/"_s);
    platform::ensurePrivateFolder(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The mode is checked on the last folder, named without its trailing slash.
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

    // A link, with and without a trailing slash, and a regular file named as a folder must each
    // throw an Error whose message contains the path as it was given.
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
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder to another user";
    ASSERT_TRUE(QDir().mkdir(path(u"theirs"_s)));
    // Hands the folder to another uid, which only root can do.
    ASSERT_EQ(::chown(QFile::encodeName(path(u"theirs"_s)).constData(), 65534, 65534), 0);
    EXPECT_THROW(platform::ensurePrivateFolder(path(u"theirs/"_s)), platform::Error);
}

TEST_F(PrivateFolderTest, a_folder_of_another_owner_is_refused_and_left_as_it_is)
{
    const QString folder = path(u"theirs"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    try {
        // geteuid() + 1 as the second argument makes the folder count as another owner's, so the
        // test runs without root.
        platform::ensurePrivateFolder(folder + u'/', ::geteuid() + 1);
        ADD_FAILURE() << "accepted a folder of another owner";
    } catch (const platform::Error &e) {
        // The message repeats the path with the trailing slash as it was passed.
        EXPECT_EQ(e.message(), u"无法使用文件夹 "_s + folder + u"/：它属于其他用户"_s);
    }
    // Refusing never changes the mode: 0777 stays.
    EXPECT_EQ(modeOf(folder), 0777u);
}

TEST_F(PrivateFolderTest, a_folder_for_one_run_is_private_and_goes_with_its_owner)
{
    const ScopedEnv runtime("XDG_RUNTIME_DIR", m_dir.path());
    QString made;
    {
        // XDG_RUNTIME_DIR points at m_dir, so the folder is made directly inside it.
        const std::unique_ptr<platform::OneRunFolder> folder = platform::createOneRunFolder();
        ASSERT_TRUE(folder);
        made = folder->path();
        EXPECT_EQ(QFileInfo(made).path(), m_dir.path());
        EXPECT_EQ(modeOf(made), 0700u);
    }
    // Destroying the returned object removes the folder.
    EXPECT_FALSE(QFileInfo::exists(made));

    // A file where the runtime folder should be; no temporary folder at all.
    QFile file(path(u"file"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The runtime variable names a regular file and TMPDIR a missing folder, so there is nowhere
    // to make the folder, and the result is nullptr rather than an exception.
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", file.fileName());
    const ScopedEnv noTemp("TMPDIR", path(u"missing"_s));
    EXPECT_EQ(platform::createOneRunFolder(), nullptr);
}

// Whatever others could write into the folder may already be in it.
TEST_F(PrivateFolderTest, a_folder_of_the_users_that_others_can_write_is_refused_as_it_is)
{
    // Every mode lets group or others write: group by 0770 and 0730, others by 0702, and everyone
    // by 01777 with the sticky bit. Each mode is refused and left unchanged, unlike 0755 below.
    for (const mode_t mode : { 0777u, 0770u, 0730u, 0702u, 01777u }) {
        // The folder is named by its octal mode, for example 01777 gives "1777".
        const QString folder = path(QString::number(mode, 8));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        try {
            platform::ensurePrivateFolder(folder);
            ADD_FAILURE() << "accepted mode " << std::oct << mode;
        } catch (const platform::Error &e) {
            // No trailing slash was passed, so none appears in the message.
            EXPECT_EQ(e.message(), u"无法使用文件夹 "_s + folder + u"：其他用户可以写入它"_s);
        }
        EXPECT_EQ(modeOf(folder), mode);
    }
}

TEST_F(PrivateFolderTest, an_existing_folder_open_to_others_is_tightened_to_0700)
{
    const QString folder = path(u"tevlon"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    // 0755 gives write to nobody but the owner, so the folder is accepted and narrowed to 0700.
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
    // The target outside starts at 0644 so that any change to it would show.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(target, file));

    // makeFilePrivate refuses a link, returning false, and leaves the target's mode alone.
    EXPECT_FALSE(platform::makeFilePrivate(file));
    EXPECT_EQ(modeOf(target), 0644u);

    // The link's place gets a regular 0600 file with the new content, while the target keeps its
    // bytes and mode.
    platform::replaceFile(file, "[S]\nk=v\n");
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(modeOf(file), 0600u);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("[S]\nk=v\n"));
    ASSERT_TRUE(elsewhere.open(QIODevice::ReadOnly));
    EXPECT_EQ(elsewhere.readAll(), QByteArray("not ours"));
    EXPECT_EQ(modeOf(target), 0644u);
    // Hidden is included so that a dot-named temporary would be counted as well; only the target
    // and the new file may remain.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file is left";
}

// Only a regular file of the user's is read, and a link is never followed.
TEST_F(PrivateFolderTest, only_regular_files_of_the_users_are_read)
{
    using Outcome = platform::OwnFileContent::Outcome;
    // True only when the file opened and every byte was written.
    const auto write = [](const QString &name, const QByteArray &bytes) {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(path(u"ours"_s), "ours"));
    // An empty file reads as Read with no bytes, not as Missing.
    ASSERT_TRUE(write(path(u"empty"_s), {}));
    ASSERT_TRUE(QFile::link(path(u"ours"_s), path(u"link"_s)));
    ASSERT_TRUE(QDir().mkdir(path(u"folder"_s)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"fifo"_s)).constData(), 0600), 0);
    // Without root there is no file of another owner, and "theirs" is then simply absent and
    // expected as Missing.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_TRUE(write(path(u"theirs"_s), "theirs"));
        ASSERT_EQ(::chown(QFile::encodeName(path(u"theirs"_s)).constData(), 65534, 65534), 0);
    }
    struct Case
    {
        QString name;
        Outcome outcome;
        QByteArray bytes;
    };
    const Case cases[] = {
        { u"ours"_s, Outcome::Read, "ours" },
        { u"empty"_s, Outcome::Read, {} },
        { u"missing"_s, Outcome::Missing, {} },
        { u"missing/below"_s, Outcome::Missing, {} },
        { u"link"_s, Outcome::Refused, {} },
        { u"folder"_s, Outcome::Refused, {} },
        { u"fifo"_s, Outcome::Refused, {} },
        { u"theirs"_s, root ? Outcome::Refused : Outcome::Missing, {} },
    };
    for (const Case &c : cases) {
        // bytes stay empty for every outcome but Read.
        const platform::OwnFileContent content = platform::readOwnFile(path(c.name));
        EXPECT_EQ(content.outcome, c.outcome) << c.name.toStdString();
        EXPECT_EQ(content.bytes, c.bytes) << c.name.toStdString();
    }
}

TEST_F(PrivateFolderTest, private_file_has_mode_0600)
{
    QFile file(path(u"historyLog.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(platform::makeFilePrivate(file.fileName()));
    EXPECT_EQ(modeOf(file.fileName()), 0600u);
    // A missing file gives false.
    EXPECT_FALSE(platform::makeFilePrivate(path(u"missing"_s)));
}

// What a killed save leaves: "<name>.XXXXXX" as mkostemp makes it. Only those of our own
// names, of that exact shape, that no writer holds, go.
TEST_F(PrivateFolderTest, stale_temporaries_of_our_files_are_removed_and_nothing_else)
{
    // Matching is case-sensitive and exact. The temporary is one of these names, a dot, and
    // exactly six letters or digits, so five, seven, a dash, an extra suffix, a leading character,
    // other case or another name all keep a file.
    const QStringList ours = { u"historyLog.ini"_s, u"station.fdb"_s };
    struct Case
    {
        const char *name;
        bool removed;
    };
    const Case files[] = {
        { "historyLog.ini.a1B2c3", true },
        { "station.fdb.ZZZZZZ", true },
        { "historyLog.ini", false },
        { "historyLog.ini.a1B2c", false },
        { "historyLog.ini.a1B2c3d", false },
        { "historyLog.ini.a1-2c3", false },
        { "historyLog.ini.a1B2c3.bak", false },
        { "xhistoryLog.ini.a1B2c3", false },
        { "HISTORYLOG.INI.a1B2c3", false },
        { "notes.txt.a1B2c3", false },
    };
    for (const Case &c : files) {
        QFile file(path(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }
    // Of our shape but no regular file: a folder, a link (its target stays), a FIFO.
    ASSERT_TRUE(QDir().mkdir(path(u"station.fdb.folder"_s)));
    // The link's target is notes.txt.a1B2c3, which must stay as well.
    ASSERT_TRUE(QFile::link(path(u"notes.txt.a1B2c3"_s), path(u"station.fdb.linked"_s)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"station.fdb.fifo00"_s)).constData(), 0600), 0);
    // One a save in progress holds.
    QByteArray held;
    // Makes a temporary of the right shape for historyLog.ini, with its path in held. While writer
    // stays open, that temporary counts as held and survives the sweep.
    const int writer = platform::createTemporaryFor(path(u"historyLog.ini"_s), held);
    ASSERT_GE(writer, 0);

    platform::removeStaleTemporaries(m_dir.path(), ours);

    for (const Case &c : files)
        EXPECT_EQ(QFileInfo::exists(path(QString::fromLatin1(c.name))), !c.removed) << c.name;
    for (const QString &kept : { path(u"station.fdb.folder"_s), path(u"station.fdb.linked"_s),
             path(u"station.fdb.fifo00"_s), QFile::decodeName(held) })
        EXPECT_TRUE(QFileInfo(kept).exists() || QFileInfo(kept).isSymLink()) << kept.toStdString();
    ::close(writer);

    // With writer closed, the same temporary is no longer held and the sweep removes it.
    platform::removeStaleTemporaries(m_dir.path(), ours);
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(held))) << "no longer held: stale";
}

TEST_F(PrivateFolderTest, stale_temporaries_are_not_looked_for_through_a_link)
{
    ASSERT_TRUE(QDir().mkdir(path(u"real"_s)));
    ASSERT_TRUE(QFile::link(path(u"real"_s), path(u"link"_s)));
    QFile file(path(u"real/historyLog.ini.a1B2c3"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Given through a link, the sweep touches nothing in the real folder and does not throw.
    platform::removeStaleTemporaries(path(u"link/"_s), { u"historyLog.ini"_s });
    EXPECT_TRUE(file.exists());
}

// What a killed run leaves: its one-run folder, which no run holds locked any more. Only
// folders of that exact name and of the user's go, where one-run folders are made.
TEST_F(PrivateFolderTest, stale_one_run_folders_are_removed_and_a_live_one_is_kept)
{
    const QString runtime = path(u"runtime"_s);
    const QString temporary = path(u"tmp"_s);
    ASSERT_TRUE(QDir().mkdir(runtime) && QDir().mkdir(temporary) && QDir().mkdir(path(u"real"_s)));
    // Both places where one-run folders are made are set, so the sweep looks in both.
    const ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime);
    const ScopedEnv temporaryFolder("TMPDIR", temporary);
    // A live one-run folder with a file in it, which this run still holds.
    const std::unique_ptr<platform::OneRunFolder> live = platform::createOneRunFolder();
    ASSERT_TRUE(live);
    ASSERT_TRUE(QFile(live->path() + u"/Merovant.db"_s).open(QIODevice::WriteOnly));

    struct Case
    {
        QString folder;
        bool removed;
        bool theirs = false; // given to another user (needs root)
    };
    // A folder goes only with the exact prefix "tevlon-" and six letters or digits. A folder of
    // another owner stays, and that case needs root.
    const Case cases[] = {
        { runtime + u"/tevlon-a1B2c3"_s, true },
        { temporary + u"/tevlon-ZZZZZZ"_s, true },
        { runtime + u"/tevlon-a1B2c"_s, false },
        { runtime + u"/tevlon-a1B2c3d"_s, false },
        { runtime + u"/tevlon-a1-2c3"_s, false },
        { runtime + u"/ambrolin-a1B2c3"_s, false },
        { runtime + u"/tevlon-x9Y8z7"_s, false, true },
    };
    const bool root = ::geteuid() == 0;
    for (const Case &c : cases) {
        // Without root the other-owner folder cannot be made, so that case is left out.
        if (c.theirs && !root)
            continue;
        ASSERT_TRUE(QDir().mkdir(c.folder));
        // The file inside shows whether the sweep took the folder with its contents.
        ASSERT_TRUE(QFile(c.folder + u"/py.fdb"_s).open(QIODevice::WriteOnly));
        if (c.theirs) {
            ASSERT_EQ(::chown(QFile::encodeName(c.folder).constData(), 65534, 65534), 0);
        }
    }
    // A link of that name to a folder elsewhere: neither goes, nor what is in the folder.
    ASSERT_TRUE(QFile(path(u"real/py.fdb"_s)).open(QIODevice::WriteOnly));
    // A link with a one-run name pointing elsewhere: both the link and real/py.fdb must stay.
    ASSERT_TRUE(QFile::link(path(u"real"_s), runtime + u"/tevlon-L1nk00"_s));

    platform::removeStaleOneRunFolders();

    for (const Case &c : cases) {
        if (!c.theirs || root) {
            EXPECT_EQ(QFileInfo::exists(c.folder + u"/py.fdb"_s), !c.removed)
                << c.folder.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(runtime + u"/tevlon-L1nk00"_s).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(path(u"real/py.fdb"_s)));
    EXPECT_TRUE(QFileInfo::exists(live->path() + u"/Merovant.db"_s)) << "a live run holds it";
}

} // namespace
