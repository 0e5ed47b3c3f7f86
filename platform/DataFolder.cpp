#include "platform/DataFolder.h"

#include "platform/Error.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

constexpr mode_t privateFolderMode = S_IRWXU;
constexpr mode_t privateFileMode = S_IRUSR | S_IWUSR;

QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(::strerror(error));
}

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw Error(u"无法使用文件夹 "_s + path + u"："_s + reason);
}

// Why an existing path cannot be opened as a folder; lstat sees a link as itself.
[[noreturn]] void refuseUnopened(const QString &path, const QByteArray &native, int openError)
{
    struct stat st = {};
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            refuse(path, u"它是一个符号链接"_s);
        if (!S_ISDIR(st.st_mode))
            refuse(path, u"它不是文件夹"_s);
    }
    refuse(path, systemMessage(openError));
}

// Opens the folder itself: O_NOFOLLOW refuses a link in its place.
int openFolder(const QByteArray &native)
{
    return ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void makeOpenedFolderPrivate(const QString &path, int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        refuse(path, systemMessage(errno));
    if (!S_ISDIR(st.st_mode))
        refuse(path, u"它不是文件夹"_s);
    if (st.st_uid != ::geteuid())
        refuse(path, u"它属于其他用户"_s);
    if ((st.st_mode & 07777) != privateFolderMode && ::fchmod(fd, privateFolderMode) != 0)
        refuse(path, u"无法把权限改为 0700："_s + systemMessage(errno));
}

} // namespace

QString dataFolderPath()
{
    QString base = qEnvironmentVariable("TEMP");
    if (base.isEmpty())
        base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + u"/.cache"_s;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u"/tevlon/"_s;
}

void ensurePrivateFolder(const QString &path)
{
    // A trailing "/" would make the last component follow a link to a folder.
    const QString folder = withoutTrailingSlashes(path);
    const QByteArray native = QFile::encodeName(folder);
    UniqueFd fd(openFolder(native));
    if (fd.get() < 0 && errno == ENOENT) {
        const QString parent = QFileInfo(folder).path();
        if (!QDir().mkpath(parent)
            || (::mkdir(native.constData(), privateFolderMode) != 0 && errno != EEXIST))
            refuse(path, u"无法创建"_s);
        // Opened anew: something else may have stood there by the time it was created.
        UniqueFd created(openFolder(native));
        if (created.get() < 0)
            refuseUnopened(path, native, errno);
        return makeOpenedFolderPrivate(path, created.get());
    }
    if (fd.get() < 0)
        refuseUnopened(path, native, errno);
    makeOpenedFolderPrivate(path, fd.get());
}

bool makeFilePrivate(const QString &path)
{
    // O_NONBLOCK: opening a FIFO planted at the path must not hang.
    const UniqueFd fd(::open(
        QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st = {};
    return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)
        && st.st_uid == ::geteuid() && ::fchmod(fd.get(), privateFileMode) == 0;
}

void replaceFile(const QString &path, QByteArrayView bytes)
{
    const auto fail
        = [&](int error) { return Error(u"无法写入 "_s + path + u"："_s + systemMessage(error)); };
    QByteArray pattern = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp creates the file new (O_EXCL) with mode 0600.
    const UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw fail(errno);
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t n = ::write(fd.get(), data, std::size_t(left));
        if (n < 0 && errno != EINTR)
            error = errno;
        if (n > 0) {
            data += n;
            left -= n;
        }
    }
    if (error == 0 && ::fchmod(fd.get(), privateFileMode) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    // rename replaces the directory entry: a link at `path` goes, its target stays.
    if (error == 0 && ::rename(pattern.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(pattern.constData());
        throw fail(error);
    }
}

} // namespace platform
