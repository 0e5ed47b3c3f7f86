// Signs a release of the program so that its update download accepts it: the file's
// content, then an Ed25519 signature and a fixed trailer. The secret key lives in a file
// that its owner names on the command line; the tool refuses one inside the source tree.

#include "platform/Error.h"
#include "platform/SignedFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Exit status 2 marks an unknown command or a wrong argument count. A raised error gives 1 in
// main, and so does a signature that fails to verify.
int usage()
{
    std::fputs("usage:\n"
               "  sign-update keygen SECRET_KEY_FILE\n"
               "      makes a key pair, writes its secret key to SECRET_KEY_FILE (a new file,\n"
               "      mode 0600) and prints the public key for the updatePublicKey setting\n"
               "  sign-update public-key SECRET_KEY_FILE\n"
               "      prints the public key of a secret key\n"
               "  sign-update sign SECRET_KEY_FILE RELEASE_FILE SIGNED_FILE\n"
               "      writes RELEASE_FILE with its signature to SIGNED_FILE\n"
               "  sign-update verify PUBLIC_KEY SIGNED_FILE\n"
               "      checks a signed file against a public key (64 hex digits)\n",
        stderr);
    return 2;
}

// Raises the error that main catches, prints after the tool's name and turns into exit status 1.
[[noreturn]] void fail(const QString &message)
{
    throw platform::Error(message);
}

// Secret keys never belong in the source tree, where they would be committed.
void refuseInsideSources(const QString &path)
{
    // canonicalFilePath resolves symbolic links and is empty for a path that does not exist, so
    // the test applies only when both folders exist. Appending a slash keeps a sibling such as
    // "/src/app-keys" from matching "/src/app".
    const QString sources = QFileInfo(QString::fromUtf8(AMBROLIN_SOURCE_DIR)).canonicalFilePath();
    QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!sources.isEmpty() && !folder.isEmpty()
        && (folder == sources || folder.startsWith(sources + u'/')))
        fail(u"Refusing a secret key inside the source tree: %1"_s.arg(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(u"Cannot read %1: %2"_s.arg(path, file.errorString()));
    return file.readAll();
}

void writeNewFile(const QString &path, const QByteArray &data, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the call fail when the path already exists, so keys and signed files are never
    // overwritten. The mode applies only to the newly created file, less the process umask.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        fail(u"Cannot create %1 (it must not exist yet)"_s.arg(path));
    // A single write must take the whole buffer, so a short write counts as failure. The partial
    // file is unlinked so that a retry with the same path can succeed.
    const bool written = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(name.constData());
        fail(u"Cannot write %1"_s.arg(path));
    }
}

QByteArray readSeed(const QString &path)
{
    // The source-tree check covers reading a key as well as writing one.
    refuseInsideSources(path);
    // trimmed drops the newline that keygen writes after the hex digits.
    const QByteArray text = readFile(path).trimmed();
    const auto seed = platform::readHexKey(QString::fromLatin1(text), platform::signingSeedSize);
    if (!seed)
        fail(u"%1 does not hold a secret key (%2 hex digits)"_s.arg(path).arg(
            2 * platform::signingSeedSize));
    return *seed;
}

void print(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

int run(const QStringList &args)
{
    const QString command = args.value(0);
    if (command == u"keygen"_s && args.size() == 2) {
        // The location is checked before a key is generated, so a refused path leaves nothing
        // behind.
        refuseInsideSources(args[1]);
        const platform::SigningKeyPair pair = platform::newSigningKeyPair();
        // The secret is stored as hex text with a trailing newline, readable only by its owner.
        writeNewFile(args[1], pair.seed.toHex() + '\n', 0600);
        print(pair.publicKey.toHex());
        return 0;
    }
    if (command == u"public-key"_s && args.size() == 2) {
        print(platform::signingKeyPairOfSeed(readSeed(args[1])).publicKey.toHex());
        return 0;
    }
    if (command == u"sign"_s && args.size() == 4) {
        const QByteArray seed = readSeed(args[1]);
        const QByteArray release = readFile(args[2]);
        // The signed file is world-readable because it is published, and like the key it must be a
        // new file.
        writeNewFile(args[3], platform::signContent(release, seed), 0644);
        return 0;
    }
    if (command == u"verify"_s && args.size() == 3) {
        // The public key comes as hex on the command line rather than from a file, so no
        // source-tree check applies.
        const auto key = platform::readHexKey(args[1], platform::signingPublicKeySize);
        if (!key)
            fail(u"A public key is %1 hex digits"_s.arg(2 * platform::signingPublicKeySize));
        // A bad signature exits with 1, the same status as a raised error, but its message is
        // printed without the tool's name.
        if (!platform::verifySignedFile(readFile(args[2]), *key)) {
            std::fputs("signature: NOT valid\n", stderr);
            return 1;
        }
        std::fputs("signature: valid\n", stdout);
        return 0;
    }
    // Any unknown command or wrong argument count ends here.
    return usage();
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    try {
        return run(args);
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "sign-update: %s\n", e.what());
        return 1;
    }
}
