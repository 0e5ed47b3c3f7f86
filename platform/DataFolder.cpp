#include "platform/DataFolder.h"

#include "platform/Error.h"
#include "platform/OwnFile.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

void makeOpenedFolderPrivate(const QString &path, int fd, uid_t owner)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        refuse(path, systemMessage(errno));
    if (!S_ISDIR(st.st_mode))
        refuse(path, u"它不是文件夹"_s);
    if (st.st_uid != owner)
        refuse(path, u"它属于其他用户"_s);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        refuse(path, u"其他用户可以写入它"_s);
    if ((st.st_mode & 07777) != privateFolderMode && ::fchmod(fd, privateFolderMode) != 0)
        refuse(path, u"无法把权限改为 0700："_s + systemMessage(errno));
}

// Whether `entry` is `prefix` followed by the six letters or digits that mkostemp(3) and
// QTemporaryDir put in place of "XXXXXX".
bool isUniqueNameOf(QByteArrayView entry, QByteArrayView prefix)
{
    constexpr qsizetype suffixLength = 6;
    if (entry.size() != prefix.size() + suffixLength || !entry.startsWith(prefix))
        return false;
    for (const char c : entry.sliced(prefix.size())) {
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

QList<QByteArray> entriesOf(int folder)
{
    QList<QByteArray> entries;
    DIR *listing = ::fdopendir(::dup(folder));
    if (!listing)
        return entries;
    while (const dirent *entry = ::readdir(listing))
        entries.append(QByteArray(entry->d_name));
    ::closedir(listing);
    return entries;
}

// A writer holds its temporary locked until it is renamed into place; a killed one holds
// nothing, so a lock taken here means the file is stale.
void removeIfStale(int folder, const char *name)
{
    const UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st = {};
    if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)
        && st.st_uid == ::geteuid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
        ::unlinkat(folder, name, 0);
}

constexpr QByteArrayView oneRunFolderPrefix = "tevlon-";

// Where one-run folders are made, in the order they are tried. QDir::tempPath() is empty
// when $TMPDIR names no folder.
QStringList oneRunFolderBases()
{
    QStringList bases;
    for (const QString &base : { qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath() }) {
        if (QDir::isAbsolutePath(base))
            bases.append(base);
    }
    return bases;
}

// As removeIfStale, for a one-run folder: a run holds its folder locked until it ends. Only
// the files in it are removed; a folder inside keeps it in place.
void removeOneRunFolderIfStale(int base, const char *name)
{
    const UniqueFd fd(::openat(base, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st = {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid()
        || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    for (const QByteArray &entry : entriesOf(fd.get())) {
        if (entry != "." && entry != "..")
            ::unlinkat(fd.get(), entry.constData(), 0);
    }
    ::unlinkat(base, name, AT_REMOVEDIR);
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

void ensurePrivateFolder(const QString &path, uid_t owner)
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
        return makeOpenedFolderPrivate(path, created.get(), owner);
    }
    if (fd.get() < 0)
        refuseUnopened(path, native, errno);
    makeOpenedFolderPrivate(path, fd.get(), owner);
}

OneRunFolder::OneRunFolder(std::unique_ptr<QTemporaryDir> folder, UniqueFd lock)
    : m_lock(std::move(lock))
    , m_folder(std::move(folder))
{ }

OneRunFolder::~OneRunFolder() = default;

QString OneRunFolder::path() const
{
    return m_folder->path();
}

std::unique_ptr<OneRunFolder> createOneRunFolder()
{
    for (const QString &base : oneRunFolderBases()) {
        auto folder = std::make_unique<QTemporaryDir>(
            base + u'/' + QLatin1StringView(oneRunFolderPrefix) + u"XXXXXX"_s);
        if (!folder->isValid())
            continue;
        UniqueFd lock(openFolder(QFile::encodeName(folder->path())));
        if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX) != 0)
            continue;
        // Another run starting at the same moment may have taken the new folder for a stale
        // one before it was locked; then it is gone (no links left).
        struct stat st = {};
        if (::fstat(lock.get(), &st) != 0 || st.st_nlink == 0)
            continue;
        try {
            makeOpenedFolderPrivate(folder->path(), lock.get(), ::geteuid());
            return std::make_unique<OneRunFolder>(std::move(folder), std::move(lock));
        } catch (const Error &) { }
    }
    return nullptr;
}

void removeStaleOneRunFolders()
{
    for (const QString &base : oneRunFolderBases()) {
        const UniqueFd fd(
            ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0)
            continue;
        for (const QByteArray &entry : entriesOf(fd.get())) {
            if (isUniqueNameOf(entry, oneRunFolderPrefix))
                removeOneRunFolderIfStale(fd.get(), entry.constData());
        }
    }
}

void removeStaleTemporaries(const QString &folder, const QStringList &fileNames)
{
    const UniqueFd fd(openFolder(QFile::encodeName(withoutTrailingSlashes(folder))));
    struct stat st = {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid())
        return;
    QList<QByteArray> prefixes;
    for (const QString &name : fileNames)
        prefixes.append(QFile::encodeName(name) + '.');
    for (const QByteArray &entry : entriesOf(fd.get())) {
        for (const QByteArray &prefix : prefixes) {
            if (isUniqueNameOf(entry, prefix))
                removeIfStale(fd.get(), entry.constData());
        }
    }
}

int createTemporaryFor(const QString &path, QByteArray &name)
{
    name = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp creates the file new (O_EXCL) with mode 0600.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // Where locks are not kept (some network file systems) this fails, and the cleaning
    // fails alike and removes nothing: the write goes on all the same.
    if (fd >= 0)
        ::flock(fd, LOCK_EX);
    return fd;
}

OwnFileContent readOwnFile(const QString &path)
{
    using Outcome = OwnFileContent::Outcome;
    const UniqueFd fd(openOwnFile(QFile::encodeName(path).constData()));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return { Outcome::Missing, {} };
        return { error == ELOOP || error == EPERM ? Outcome::Refused : Outcome::Failed, {} };
    }
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return { Outcome::Failed, {} };
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return { Outcome::Failed, {} };
    return { Outcome::Read, std::move(bytes) };
}

bool makeFilePrivate(const QString &path)
{
    const UniqueFd fd(openOwnFile(QFile::encodeName(path).constData()));
    return fd.get() >= 0 && ::fchmod(fd.get(), privateFileMode) == 0;
}

void replaceFile(const QString &path, QByteArrayView bytes)
{
    const auto fail
        = [&](int error) { return Error(u"无法写入 "_s + path + u"："_s + systemMessage(error)); };
    QByteArray temporary;
    const UniqueFd fd(createTemporaryFor(path, temporary));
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
    if (error == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        throw fail(error);
    }
}

} // namespace platform
