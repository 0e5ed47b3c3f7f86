#include "platform/DataProtection.h"

#include "platform/DataFolder.h"
#include "platform/Error.h"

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
    ~Key() { ::sodium_memzero(m_bytes.data(), m_bytes.size()); }

    unsigned char *data() { return m_bytes.data(); }
    const unsigned char *data() const { return m_bytes.data(); }
    static constexpr std::size_t size() { return crypto_secretbox_KEYBYTES; }

private:
    std::array<unsigned char, crypto_secretbox_KEYBYTES> m_bytes {};
};

class Fd
{
public:
    explicit Fd(int fd)
        : m_fd(fd)
    { }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool readExactly(int fd, unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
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

// Reads the key; a link, a file of someone else or of the wrong size is refused.
KeyState loadKey(const QString &path, Key &key)
{
    const Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Refused;
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || st.st_size != off_t(Key::size()))
        return KeyState::Refused;
    return readExactly(fd.get(), key.data(), key.size()) ? KeyState::Loaded : KeyState::Refused;
}

// Creates a new random key; false when a key file appeared meanwhile or cannot be written.
bool createKey(const QString &path)
{
    const Fd fd(::open(QFile::encodeName(path).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (fd.get() < 0)
        return false;
    Key key;
    ::randombytes_buf(key.data(), key.size());
    const bool written = writeExactly(fd.get(), key.data(), key.size()) && ::fsync(fd.get()) == 0;
    if (!written)
        ::unlink(QFile::encodeName(path).constData());
    return written;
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
    const auto fail = [&] { return Error(u"无法使用数据保护密钥 "_s + keyPath); };
    if (!sodiumReady())
        throw fail();
    ensurePrivateFolder(m_keyFolder);

    Key key;
    KeyState state = loadKey(keyPath, key);
    if (state == KeyState::Missing) {
        createKey(keyPath);
        state = loadKey(keyPath, key);
    }
    if (state != KeyState::Loaded)
        throw fail();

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

std::optional<QByteArray> DataProtection::unprotect(QByteArrayView sealed) const
{
    constexpr auto overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (sealed.size() < overhead || !sodiumReady())
        return std::nullopt;
    Key key;
    if (loadKey(m_keyFolder + u'/' + keyFileName, key) != KeyState::Loaded)
        return std::nullopt;

    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.data());
    QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
    if (::crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
            nonce + crypto_secretbox_NONCEBYTES,
            std::size_t(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce, key.data())
        != 0)
        return std::nullopt;
    return plain;
}

} // namespace platform
