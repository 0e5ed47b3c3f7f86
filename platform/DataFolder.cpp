#include "platform/DataFolder.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw Error(u"无法使用文件夹 "_s + path + u"："_s + reason);
}

// lstat, so that a symbolic link is seen as itself and never followed.
void checkPrivateFolder(const QString &path, const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        refuse(path, u"它是一个符号链接"_s);
    if (!S_ISDIR(st.st_mode))
        refuse(path, u"它不是文件夹"_s);
    if (st.st_uid != ::geteuid())
        refuse(path, u"它属于其他用户"_s);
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
    // A trailing "/" would make lstat follow a link to a folder.
    const QString folder = withoutTrailingSlashes(path);
    const QByteArray native = QFile::encodeName(folder);
    struct stat st = {};
    if (::lstat(native.constData(), &st) == 0)
        return checkPrivateFolder(path, st);
    if (errno != ENOENT)
        refuse(path, QString::fromLocal8Bit(::strerror(errno)));

    const QString parent = QFileInfo(folder).path();
    if (!QDir().mkpath(parent) || (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST))
        refuse(path, u"无法创建"_s);
    // Checked again: something else may have stood there by the time it was created.
    if (::lstat(native.constData(), &st) != 0)
        refuse(path, u"无法创建"_s);
    checkPrivateFolder(path, st);
}

bool makeFilePrivate(const QString &path)
{
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0;
}

} // namespace platform
