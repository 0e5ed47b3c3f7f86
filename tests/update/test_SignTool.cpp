// tools/sign-update: a key pair made and kept outside the sources, a release signed with it
// that the download accepts, and a damaged one that it refuses.

#include "platform/SignedFile.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The defaults, an exit code of -1 and empty output, stand for a run that timed out or did not
// exit normally.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
};

// Runs the sign-update tool at the path built into SIGN_UPDATE_TOOL and waits at most 30 seconds.
// A timeout returns the default ToolRun, and a crash maps to exit code -1. Standard output is
// trimmed, so a printed hex key compares byte for byte with another run's output.
ToolRun signUpdate(const QStringList &args)
{
    QProcess tool;
    tool.start(QString::fromUtf8(SIGN_UPDATE_TOOL), args);
    if (!tool.waitForFinished(30000))
        return {};
    return { tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
        tool.readAllStandardOutput().trimmed() };
}

TEST(SignTool, signs_a_release_that_verifies_with_the_printed_public_key)
{
    QTemporaryDir dir;
    const QString key = dir.filePath(u"release.key"_s);
    const ToolRun made = signUpdate({ u"keygen"_s, key });
    ASSERT_EQ(made.exitCode, 0);
    // keygen prints the public key as hex on standard output; it must read back as exactly 32
    // bytes.
    const auto publicKey = platform::readHexKey(QString::fromLatin1(made.out), 32);
    ASSERT_TRUE(publicKey) << made.out.toStdString();
    // The secret key file must be readable and writable by its owner, and no group or other bit
    // may be set.
    const QFileDevice::Permissions mode = QFileInfo(key).permissions();
    EXPECT_TRUE(mode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(mode
        & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther));
    EXPECT_NE(signUpdate({ u"keygen"_s, key }).exitCode, 0) << "an existing key is kept";
    // public-key re-derives the same printed key from the secret file.
    EXPECT_EQ(signUpdate({ u"public-key"_s, key }).out, made.out);

    const QString release = dir.filePath(u"ambrolin"_s);
    const QString signedRelease = dir.filePath(u"ambrolin.signed"_s);
    {
        QFile file(release);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The release starts with the ELF magic bytes, so the content looks like a program file.
        file.write("\x7f"
                   "ELF release bytes");
    }
    ASSERT_EQ(signUpdate({ u"sign"_s, key, release, signedRelease }).exitCode, 0);
    QFile file(signedRelease);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // verifySignedFile returns the content with the signature stripped, so equality proves the
    // tool signs what it was given.
    EXPECT_EQ(platform::verifySignedFile(bytes, *publicKey),
        QByteArray("\x7f"
                   "ELF release bytes"));
    EXPECT_EQ(
        signUpdate({ u"verify"_s, QString::fromLatin1(made.out), signedRelease }).exitCode, 0);

    // Changing one byte of the signed file must make verify exit with 1, which sets a rejected
    // signature apart from the usage error code 2.
    bytes[2] = 'x';
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    EXPECT_EQ(
        signUpdate({ u"verify"_s, QString::fromLatin1(made.out), signedRelease }).exitCode, 1);
}

TEST(SignTool, refuses_a_secret_key_inside_the_sources)
{
    // A key path under SOURCE_DIR is refused, and the file must not be created.
    const QString key = QDir(QString::fromUtf8(SOURCE_DIR)).filePath(u"tools/release.key"_s);
    EXPECT_NE(signUpdate({ u"keygen"_s, key }).exitCode, 0);
    EXPECT_FALSE(QFile::exists(key));
}

TEST(SignTool, explains_itself_when_called_wrongly)
{
    // No arguments, or sign with too few, both exit 2.
    EXPECT_EQ(signUpdate({}).exitCode, 2);
    EXPECT_EQ(signUpdate({ u"sign"_s, u"only-one"_s }).exitCode, 2);
}

} // namespace
