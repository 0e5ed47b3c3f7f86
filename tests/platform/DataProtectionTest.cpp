/*
 * Tests DataProtection, which seals bytes under a key kept in a folder and opens them again. Each
 * test gets a fresh temporary directory, and key folders are named inside it. The first seal in a
 * folder writes keys/protection.key, with the folder at 0700 and the file at 0600, while opening
 * only reads the key. The tests cover the round trip, a differing result for each seal, tampered
 * or cut input, an absent or foreign key, and a key file that is a link, has the wrong size or
 * belongs to another user.
 */
#include "platform/DataProtection.h"

#include "platform/Error.h"
#include "tests/support/Printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using platform::DataProtection;

namespace {

// lstat reports a link's own mode and not its target's. The mask keeps the setuid, setgid and
// sticky bits as well as the permissions. A path that cannot be stat'ed gives 0, so it never
// matches an expected mode.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class DataProtectionTest : public ::testing::Test
{
protected:
    // Every path the tests use lies inside m_dir, so a failed temporary directory stops the test
    // here.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The default name is the folder the tests treat as the main key folder. Other names give
    // independent key folders side by side in the same temporary directory.
    QString keyFolder(const QString &name = u"keys"_s) const { return m_dir.filePath(name); }
    QString keyFile() const { return keyFolder() + u"/protection.key"_s; }

    QTemporaryDir m_dir;
};

TEST_F(DataProtectionTest, sealed_password_opens_again_and_hides_the_text)
{
    const DataProtection protection(keyFolder());
    // The mix of ASCII and multibyte UTF-8 checks that every byte value survives sealing and
    // opening.
    const QByteArray plain = u"secret 密码"_s.toUtf8();
    const QByteArray sealed = protection.protect(plain);

    // The plain bytes must not appear verbatim anywhere in the sealed output.
    EXPECT_FALSE(sealed.contains(plain));
    EXPECT_NE(protection.protect(plain), sealed) << "each seal takes a fresh nonce";
    EXPECT_EQ(protection.unprotect(sealed), plain);
    // A second instance on the same folder can only open the seal by reading the key written to
    // disk by the first.
    EXPECT_EQ(DataProtection(keyFolder()).unprotect(sealed), plain) << "the key is kept";
    // Empty input seals and opens back to empty bytes, not to nullopt.
    EXPECT_EQ(protection.unprotect(protection.protect("")), QByteArray());
    EXPECT_EQ(modeOf(keyFolder()), 0700u);
    EXPECT_EQ(modeOf(keyFile()), 0600u);
}

TEST_F(DataProtectionTest, damaged_data_does_not_open)
{
    const DataProtection protection(keyFolder());
    const QByteArray sealed = protection.protect("password");
    QByteArray flipped = sealed;
    // Flips the lowest bit of the last byte.
    flipped[flipped.size() - 1] = char(flipped.back() ^ 1);
    QByteArray flippedNonce = sealed;
    // Flips the top bit of the first byte.
    flippedNonce[0] = char(flippedNonce.front() ^ 0x80);

    // Besides the two flips, the cases are one byte cut off, only the first 39 bytes, no bytes at
    // all, and unsealed text. Each must give nullopt, and the hex dump shows which case failed.
    for (const QByteArray &damaged : { flipped, flippedNonce, sealed.left(sealed.size() - 1),
             sealed.left(39), QByteArray(), QByteArray("password") })
        EXPECT_EQ(protection.unprotect(damaged), std::nullopt) << damaged.toHex().data();
}

TEST_F(DataProtectionTest, missing_or_other_key_does_not_open)
{
    const QByteArray sealed = DataProtection(keyFolder()).protect("password");

    // Folder "none" never had a key, so nothing can be opened with it.
    const DataProtection empty(keyFolder(u"none"_s));
    EXPECT_EQ(empty.unprotect(sealed), std::nullopt);
    EXPECT_FALSE(QFile::exists(keyFolder(u"none"_s) + u"/protection.key"_s))
        << "opening never creates a key";

    const DataProtection other(keyFolder(u"other"_s));
    // Sealing here writes a separate key in "other", and that key must not open a seal made with
    // the key in "keys".
    other.protect("x");
    EXPECT_EQ(other.unprotect(sealed), std::nullopt);
}

TEST_F(DataProtectionTest, refuses_a_key_file_that_is_a_link_or_of_the_wrong_size)
{
    // Sealing first leaves a valid key file, which is then moved aside to real.key.
    const QByteArray sealed = DataProtection(keyFolder()).protect("password");
    const QString realKey = m_dir.filePath(u"real.key"_s);
    ASSERT_TRUE(QFile::rename(keyFile(), realKey));

    // The link points at the real key, so its bytes are right. It is still refused both for
    // opening and for sealing, and sealing throws rather than writing through the link.
    ASSERT_TRUE(QFile::link(realKey, keyFile()));
    EXPECT_EQ(DataProtection(keyFolder()).unprotect(sealed), std::nullopt);
    EXPECT_THROW(DataProtection(keyFolder()).protect("x"), platform::Error);
    // The link is removed so that a short regular file can take its place.
    ASSERT_TRUE(QFile::remove(keyFile()));

    QFile shortKey(keyFile());
    ASSERT_TRUE(shortKey.open(QIODevice::WriteOnly));
    // A 31-byte regular file of the user's own is refused in the same way as the link.
    shortKey.write(QByteArray(31, 'k'));
    shortKey.close();
    EXPECT_EQ(DataProtection(keyFolder()).unprotect(sealed), std::nullopt);
    EXPECT_THROW(DataProtection(keyFolder()).protect("x"), platform::Error);
}

TEST_F(DataProtectionTest, refuses_a_key_file_of_another_user)
{
    // Only root can chown the file to another user, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the key to another user";
    const QByteArray sealed = DataProtection(keyFolder()).protect("password");
    // The content is unchanged and only the owner differs, yet the key is refused.
    ASSERT_EQ(::chown(QFile::encodeName(keyFile()).constData(), 65534, 65534), 0);
    EXPECT_EQ(DataProtection(keyFolder()).unprotect(sealed), std::nullopt);
    EXPECT_THROW(DataProtection(keyFolder()).protect("x"), platform::Error);
}

} // namespace
