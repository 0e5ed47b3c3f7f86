/*
 * Encrypts and decrypts data with libsodium's secretbox, under a key held in one file in the key
 * folder. protect() makes the folder private, then loads the key, or creates it and loads it
 * again, and puts a fresh random nonce in front of the ciphertext. unprotect() only loads an
 * existing key and returns nothing on any failure. Every use of the key goes through loadKey(),
 * which accepts only a private regular file of the user's.
 */
#include "platform/DataProtection.h"

#include "platform/DataFolder.h"
#include "platform/Error.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

const auto keyFileName = u"protection.key"_s;
constexpr mode_t privateKeyMode = S_IRUSR | S_IWUSR;

// sodium_init runs once per process through the static; if it fails, protect() throws and
// unprotect() returns nothing.
bool sodiumReady()
{
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

// The key, wiped from memory when it goes out of scope.
class Key
{
public:
    Key() = default;
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    // Wiping in the destructor covers every exit path, including the throws in protect().
    ~Key() { ::sodium_memzero(m_bytes.data(), m_bytes.size()); }

    unsigned char *data() { return m_bytes.data(); }
    const unsigned char *data() const { return m_bytes.data(); }
    static constexpr std::size_t size() { return crypto_secretbox_KEYBYTES; }

private:
    std::array<unsigned char, crypto_secretbox_KEYBYTES> m_bytes {};
};

bool readExactly(int fd, unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // The loop covers short reads; EINTR is retried, while end of file (0) or any other error
        // gives false.
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool writeExactly(int fd, const unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

enum class KeyState { Loaded, Missing, Refused };

struct KeyRead
{
    KeyState state = KeyState::Missing;
    QString problem; // why a refused key file is refused
};

// Reads the key. A link, a file of someone else, one that others may read or write, and
// one of the wrong size (a partly written key) are refused with the reason.
KeyRead loadKey(const QString &path, Key &key)
{
    const auto refused = [&](const QString &why) {
        return KeyRead { KeyState::Refused,
            u"数据保护密钥文件 "_s + path + u" 已被拒绝使用："_s + why };
    };
    // O_NONBLOCK: opening a FIFO planted in its place must not hang.
    const UniqueFd fd(::open(
        QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // A missing file is not a refusal: the default KeyRead means Missing, which leads
        // protect() to create a key.
        if (errno == ENOENT)
            return {};
        // ELOOP is what O_NOFOLLOW reports when the last path component is a symbolic link.
        if (errno == ELOOP)
            return refused(u"它是一个符号链接。请删除它，再重新输入代理密码。"_s);
        return refused(QString::fromLocal8Bit(::strerror(errno)));
    }
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return refused(u"它不是普通文件。请删除它，再重新输入代理密码。"_s);
    if (st.st_uid != ::geteuid())
        return refused(u"它属于其他用户。请删除它，再重新输入代理密码。"_s);
    // All permission bits are compared, so 0400 or 0640 is refused as well; the message shows the
    // mode as four octal digits, e.g. 0644.
    if ((st.st_mode & 07777) != privateKeyMode)
        return refused(u"它的权限是 %1，只能是 0600（仅本人可读写）。请执行 chmod 600 %2 ，"
                       u"或删除它再重新输入代理密码。"_s.arg(
                           QString::number(st.st_mode & 07777, 8).rightJustified(4, u'0'), path));
    // Checking st_size first also refuses a file with extra bytes, which reading the key's length
    // alone would not notice.
    if (st.st_size != off_t(Key::size()) || !readExactly(fd.get(), key.data(), key.size()))
        return refused(u"它的长度不对，已损坏。请删除它，再重新输入代理密码。"_s);
    return { KeyState::Loaded, {} };
}

// Puts a new random key at `path`, or leaves the key another process put there first. The
// key is written to a temporary file in the same folder, synced, then linked into place:
// link(2) never replaces a file, and the key file is never seen partly written.
void createKey(const QString &folder, const QString &path)
{
    QByteArray temporary;
    // The temporary stays locked while open, so a concurrent removeStaleTemporaries() leaves it
    // alone. If it cannot be made, this returns quietly and protect() reports the key as not
    // created.
    const UniqueFd fd(createTemporaryFor(path, temporary));
    if (fd.get() < 0)
        return;
    Key key;
    ::randombytes_buf(key.data(), key.size());
    // Mode is set before the key bytes go in, and fsync runs before linking, so the linked file is
    // already 0600 and complete on disk.
    const bool written = ::fchmod(fd.get(), privateKeyMode) == 0
        && writeExactly(fd.get(), key.data(), key.size()) && ::fsync(fd.get()) == 0;
    // EEXIST: another process won; its key is the one loaded.
    if (written && ::link(temporary.constData(), QFile::encodeName(path).constData()) == 0) {
        const UniqueFd dir(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0)
            ::fsync(dir.get());
    }
    ::unlink(temporary.constData());
}

} // namespace

DataProtection::DataProtection(QString keyFolder)
    : m_keyFolder(std::move(keyFolder))
{ }

QString DataProtection::defaultKeyFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + u"/.config"_s;
    return base + u"/ambrolin"_s;
}

QByteArray DataProtection::protect(QByteArrayView plain) const
{
    const QString keyPath = m_keyFolder + u'/' + keyFileName;
    if (!sodiumReady())
        throw Error(u"无法使用数据保护密钥 "_s + keyPath);
    ensurePrivateFolder(m_keyFolder);

    Key key;
    KeyRead read = loadKey(keyPath, key);
    // Loading again picks up whichever key won a race, this process's or another's.
    if (read.state == KeyState::Missing) {
        createKey(m_keyFolder, keyPath);
        read = loadKey(keyPath, key);
    }
    if (read.state == KeyState::Missing)
        throw Error(u"无法创建数据保护密钥 "_s + keyPath);
    if (read.state == KeyState::Refused)
        throw Error(read.problem);

    // The layout is nonce, then MAC and ciphertext: a 10-byte input gives NONCEBYTES + MACBYTES +
    // 10 bytes.
    QByteArray sealed(
        qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(),
        Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    ::randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    ::crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char *>(plain.data()), std::size_t(plain.size()), nonce,
        key.data());
    return sealed;
}

// Clears the temporaries a killed createKey() left beside the key file, named after it plus six
// letters or digits.
void DataProtection::removeStaleTemporaries() const
{
    platform::removeStaleTemporaries(m_keyFolder, { keyFileName });
}

std::optional<QString> DataProtection::keyProblem() const
{
    Key key;
    const KeyRead read = loadKey(m_keyFolder + u'/' + keyFileName, key);
    if (read.state != KeyState::Refused)
        return std::nullopt;
    return read.problem;
}

std::optional<QByteArray> DataProtection::unprotect(QByteArrayView sealed) const
{
    constexpr auto overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Input shorter than nonce plus MAC holds no ciphertext, so it is rejected before the key is
    // read.
    if (sealed.size() < overhead || !sodiumReady())
        return std::nullopt;
    Key key;
    // A key is never created here: without the stored key, nothing sealed earlier could be opened.
    if (loadKey(m_keyFolder + u'/' + keyFileName, key).state != KeyState::Loaded)
        return std::nullopt;

    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.data());
    QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
    // The MAC is checked, so a wrong key or altered bytes give a nonzero result and nullopt.
    if (::crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
            nonce + crypto_secretbox_NONCEBYTES,
            std::size_t(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce, key.data())
        != 0)
        return std::nullopt;
    return plain;
}

} // namespace platform
