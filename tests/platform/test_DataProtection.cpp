/*
 * Exercises platform::DataProtection, which seals byte strings with a key kept in a file under a
 * chosen folder and opens them again. Each test gets a fresh QTemporaryDir from the fixture, so
 * key folders never carry over from one test to the next. The tests check four things. Sealed data
 * opens again and a new seal differs from the last. Damaged data and data sealed under another key
 * are refused. Key files that are cut short, wrongly moded, owned by another user or a symbolic
 * link are refused with a reason. Several first uses racing on threads end with one key file and
 * no leftovers.
 */
#include "platform/DataProtection.h"

#include "platform/Error.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using platform::DataProtection;

namespace {

// Returns the permission and special bits of the path itself; lstat makes a link count as the
// link, not its target. It gives 0 when the path cannot be examined, so a missing file fails every
// mode expectation below.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class DataProtectionTest : public ::testing::Test
{
protected:
    // A temporary directory that could not be created would leave every key path pointing nowhere,
    // so the test stops here.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Different names give different key folders under the one temporary root, so a test can hold
    // several independent keys side by side.
    QString keyFolder(const QString &name = u"keys"_s) const { return m_dir.filePath(name); }
    QString keyFile() const { return keyFolder() + u"/protection.key"_s; }

    QTemporaryDir m_dir;
};

TEST_F(DataProtectionTest, sealed_password_opens_again_and_hides_the_text)
{
    const DataProtection protection(keyFolder());
    const QByteArray plain = u"secret 密码"_s.toUtf8();
    const QByteArray sealed = protection.protect(plain);

    // The plain bytes, including their multibyte UTF-8 part, must not appear anywhere inside the
    // sealed bytes.
    EXPECT_FALSE(sealed.contains(plain));
    EXPECT_NE(protection.protect(plain), sealed) << "each seal takes a fresh nonce";
    EXPECT_EQ(protection.unprotect(sealed), plain);
    // A second instance over the same folder reads the key file the first one wrote, so data
    // sealed earlier stays readable.
    EXPECT_EQ(DataProtection(keyFolder()).unprotect(sealed), plain) << "the key is kept";
    // An empty input still round-trips: unprotect gives an engaged but empty result, not nullopt.
    EXPECT_EQ(protection.unprotect(protection.protect("")), QByteArray());
    // The folder must be the owner's alone (0700), and the key file readable and writable by the
    // owner only (0600).
    EXPECT_EQ(modeOf(keyFolder()), 0700u);
    EXPECT_EQ(modeOf(keyFile()), 0600u);
}

TEST_F(DataProtectionTest, damaged_data_does_not_open)
{
    const DataProtection protection(keyFolder());
    const QByteArray sealed = protection.protect("password");
    QByteArray flipped = sealed;
    // Flips the lowest bit of the last byte; flippedNonce below flips the top bit of the first
    // byte instead.
    flipped[flipped.size() - 1] = char(flipped.back() ^ 1);
    QByteArray flippedNonce = sealed;
    flippedNonce[0] = char(flippedNonce.front() ^ 0x80);

    // Each variant must give nullopt rather than wrong bytes or an exception: the altered last
    // byte, the altered first byte, one byte dropped, a 39-byte prefix, empty input and the raw
    // plain text.
    for (const QByteArray &damaged : { flipped, flippedNonce, sealed.left(sealed.size() - 1),
             sealed.left(39), QByteArray(), QByteArray("password") })
        EXPECT_EQ(protection.unprotect(damaged), std::nullopt) << damaged.toHex().data();
}

TEST_F(DataProtectionTest, missing_or_other_key_does_not_open)
{
    const QByteArray sealed = DataProtection(keyFolder()).protect("password");

    // Nothing was ever sealed under the none folder, so there is no key there to open with.
    const DataProtection empty(keyFolder(u"none"_s));
    EXPECT_EQ(empty.unprotect(sealed), std::nullopt);
    EXPECT_FALSE(QFile::exists(keyFolder(u"none"_s) + u"/protection.key"_s))
        << "opening never creates a key";

    const DataProtection other(keyFolder(u"other"_s));
    // Sealing once makes other create its own key, so the refusal below comes from a different key
    // and not from a missing one.
    other.protect("x");
    EXPECT_EQ(other.unprotect(sealed), std::nullopt);
}

TEST_F(DataProtectionTest, refuses_a_key_file_that_is_not_the_users_alone_and_says_why)
{
    const QString realKey = m_dir.filePath(u"real.key"_s);
    // Rewrites the key file with the given bytes at mode 0600, so only the content differs from a
    // good key. A failed ASSERT inside the lambda only returns from the lambda.
    const auto setKeyFile = [&](const QByteArray &bytes) {
        QFile::remove(keyFile());
        QFile file(keyFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(keyFile()).constData(), 0600), 0);
    };
    // Each case spoils a key that has just sealed data, names a piece of text the refusal message
    // must contain, and says whether it needs root.
    struct Case
    {
        const char *what;
        std::function<void()> spoil;
        QString reason; // a part of the message
        bool needsRoot;
    };
    const std::vector<Case> cases = {
        { "partly written", [&] { setKeyFile(QByteArray(10, 'k')); }, u"已损坏"_s, false },
        { "one byte short", [&] { setKeyFile(QByteArray(31, 'k')); }, u"已损坏"_s, false },
        { "mode 0644",
            [&] { ASSERT_EQ(::chmod(QFile::encodeName(keyFile()).constData(), 0644), 0); },
            u"0644"_s, false },
        { "mode 0400",
            [&] { ASSERT_EQ(::chmod(QFile::encodeName(keyFile()).constData(), 0400), 0); },
            u"0400"_s, false },
        { "another user's",
            [&] { ASSERT_EQ(::chown(QFile::encodeName(keyFile()).constData(), 65534, 65534), 0); },
            u"其他用户"_s, true },
        { "a link",
            [&] {
                ASSERT_TRUE(QFile::rename(keyFile(), realKey));
                ASSERT_TRUE(QFile::link(realKey, keyFile()));
            },
            u"符号链接"_s, false },
    };
    for (const Case &c : cases) {
        // Handing a file to another owner needs root, so without root the case is printed as
        // skipped and the loop moves on.
        if (c.needsRoot && ::geteuid() != 0) {
            std::printf("[ SKIPPED  ] %s: needs root to give the key to another user\n", c.what);
            continue;
        }
        // Starting with no key file and no moved target makes the seal below create a fresh, valid
        // key for this case.
        QFile::remove(keyFile());
        QFile::remove(realKey);
        const QByteArray sealed = DataProtection(keyFolder()).protect("password");
        c.spoil();
        // Keeps the spoiled file's bytes so that the end of the loop can prove the refusal left
        // the file untouched.
        const QByteArray spoiled = [&] {
            QFile file(keyFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        const DataProtection protection(keyFolder());
        // A fresh instance has to read the spoiled key; opening must give nullopt, not throw.
        EXPECT_EQ(protection.unprotect(sealed), std::nullopt) << c.what;
        const std::optional<QString> problem = protection.keyProblem();
        ASSERT_TRUE(problem.has_value()) << c.what;
        // The message must name both the key file's path and the case's reason.
        EXPECT_TRUE(problem->contains(keyFile()) && problem->contains(c.reason))
            << c.what << ": " << problem->toStdString();
        // Sealing with a refused key must throw platform::Error carrying exactly the keyProblem()
        // text, rather than quietly writing a new key.
        try {
            protection.protect("x");
            ADD_FAILURE() << c.what << ": sealed with a refused key";
        } catch (const platform::Error &e) {
            EXPECT_EQ(e.message(), *problem) << c.what;
        }
        QFile file(keyFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(file.readAll(), spoiled) << c.what << ": the refused file stays as it was";
    }
}

TEST_F(DataProtectionTest, first_uses_at_once_agree_on_one_key_and_leave_no_temporary_file)
{
    // Before any seal there is no key file, and keyProblem must treat that as no problem at all.
    EXPECT_EQ(DataProtection(keyFolder()).keyProblem(), std::nullopt) << "no key is no problem";
    std::vector<QByteArray> sealed(8);
    std::vector<std::thread> threads;
    // Eight threads each build their own instance on the same empty folder and seal at once, so
    // each one may try to create the key.
    for (QByteArray &out : sealed)
        threads.emplace_back(
            [&out, folder = keyFolder()] { out = DataProtection(folder).protect("password"); });
    for (std::thread &t : threads)
        t.join();
    const DataProtection protection(keyFolder());
    // Every thread's seal must open with the one key left behind, which proves they all ended up
    // using the same key.
    for (const QByteArray &s : sealed)
        EXPECT_EQ(protection.unprotect(s), QByteArray("password"));
    // Listing hidden and system files too means any leftover temporary or lock file would make
    // this comparison fail.
    EXPECT_EQ(QDir(keyFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList { u"protection.key"_s });
    EXPECT_EQ(modeOf(keyFile()), 0600u);
}

} // namespace
