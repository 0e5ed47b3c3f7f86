/*
 * Checks, fetches and installs a newer program file. downloadUpdate validates the target name and
 * key before any transfer, and receive pulls the whole body through an HttpFetcher.
 * verifySignedFile checks and strips the signature, isElfForThisMachine compares the header with
 * this build's architecture, and writeExecutable installs the file by temporary file and rename.
 * Failures are raised as exceptions whose type sets the DownloadFailure kind that
 * startUpdateDownload reports, and the promise carries progress percentages.
 */
#include "update/UpdateDownload.h"

#include "common/ClientProxy.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "platform/Error.h"
#include "platform/Http.h"
#include "platform/SignedFile.h"
#include "platform/Sound.h"
#include "platform/Worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Identifies a program's target by the three ELF header fields that decide whether this machine
// can run it.
struct ElfKind
{
    unsigned char elfClass = 0;
    unsigned char data = 0;
    quint16 machine = 0;
};

// The class, byte order and machine of the running program's ELF header.
[[maybe_unused]] std::optional<ElfKind> runningProgramKind()
{
    QFile self(u"/proc/self/exe"_s);
    if (!self.open(QIODevice::ReadOnly))
        return std::nullopt;
    // EI_NIDENT + 4 bytes reach e_machine, which sits at offset EI_NIDENT + 2 in both classes.
    const QByteArray head = self.read(EI_NIDENT + 4);
    if (head.size() < EI_NIDENT + 4)
        return std::nullopt;
    ElfKind kind { uchar(head[EI_CLASS]), uchar(head[EI_DATA]), 0 };
    // The running program's header is in this machine's byte order, so a native copy reads
    // e_machine correctly.
    std::memcpy(&kind.machine, head.constData() + EI_NIDENT + 2, sizeof kind.machine);
    return kind;
}

std::optional<ElfKind> thisMachine()
{
    ElfKind kind;
    // Class and byte order come from the build itself, the machine from the architecture macro.
    kind.elfClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    kind.data = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
#if defined(__x86_64__)
    kind.machine = EM_X86_64;
#elif defined(__aarch64__)
    kind.machine = EM_AARCH64;
#elif defined(__i386__)
    kind.machine = EM_386;
#elif defined(__arm__)
    kind.machine = EM_ARM;
#elif defined(__riscv)
    kind.machine = EM_RISCV;
#elif defined(__powerpc64__)
    kind.machine = EM_PPC64;
#elif defined(__s390x__)
    kind.machine = EM_S390;
#else
    // On any other architecture the running program's header is read once and kept. When it cannot
    // be read, no file is accepted as a program for this machine.
    static const std::optional<ElfKind> running = runningProgramKind();
    return running;
#endif
    return kind;
}

// Plain errors become TransferFailed in startUpdateDownload, while reject and failToWrite carry
// their own kinds.
[[noreturn]] void fail(const QString &message)
{
    throw platform::Error(message);
}

[[noreturn]] void reject(const QString &message)
{
    throw DownloadError(DownloadFailure::FileRejected, message);
}

[[noreturn]] void failToWrite(const QString &message)
{
    throw DownloadError(DownloadFailure::FileNotWritten, message);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes the file under a temporary name in its folder, marks it executable and renames
// it into place, so that the target is either the old file or the whole new one.
void writeExecutable(const QString &path, const QByteArray &content)
{
    const QFileInfo target(path);
    // The temporary file sits in the target's folder, so rename stays on one file system. Its name
    // begins with a dot, which isValidUpdateFileName never accepts, so it cannot clash with a
    // saved update.
    QTemporaryFile temp(target.absolutePath() + u"/."_s + target.fileName() + u".XXXXXX"_s);
    if (!temp.open())
        failToWrite(
            u"Cannot create a file in %1: %2"_s.arg(target.absolutePath(), temp.errorString()));
    if (temp.write(content) != content.size() || !temp.flush())
        failToWrite(u"Cannot write %1: %2"_s.arg(temp.fileName(), temp.errorString()));
    // fsync before rename makes the content durable before the new name points to it.
    if (::fchmod(temp.handle(), 0755) != 0 || ::fsync(temp.handle()) != 0)
        failToWrite(u"Cannot finish %1: %2"_s.arg(temp.fileName(), systemError()));
    if (::rename(QFile::encodeName(temp.fileName()).constData(),
            QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        failToWrite(u"Cannot write %1: %2"_s.arg(target.absoluteFilePath(), systemError()));
    // This is reached only after the rename succeeds. On each earlier failure the destructor
    // removes the partial file.
    temp.setAutoRemove(false);
}

QByteArray receive(const DownloadJob &job, const std::function<void(int)> &progress)
{
    const QUrl url(job.url);
    // Only plain http with a host is accepted. A redirect answer is not followed, so it ends in a
    // failure.
    if (!url.isValid() || url.scheme() != u"http"_s || url.host().isEmpty())
        fail(u"'%1' is not an http address"_s.arg(job.url));

    platform::HttpRequest request;
    request.url = url.toEncoded();
    request.readTimeout = job.limits.stall;
    request.overallTimeout = job.limits.overall;
    request.maxBytes = job.limits.maxBytes;
    request.followRedirects = false;
    request.httpOnly = true;
    request.cancel = job.context.cancel;
    // The job's own proxy wins. Without one, the proxy in force at this moment is used.
    request.proxy = clientProxy(job.context.proxy ? *job.context.proxy : proxyInForce.get());
    // progress is captured by reference. perform returns only when the transfer has ended, so the
    // reference outlives every call.
    request.progress = [&progress](qint64 received, qint64 total) {
        const int percent = progressPercent(received, total);
        // Reports only with an announced length and below 100, so the final 100 is never sent and
        // completion is left to the result.
        if (total > 0 && percent < 100 && progress)
            progress(percent);
        return true;
    };
    // A fetcher from the job's context takes precedence over the shared default.
    platform::HttpFetcher &fetcher
        = job.context.fetcher ? *job.context.fetcher : *platform::defaultHttpFetcher();
    platform::HttpResponse response = fetcher.perform(request);
    if (!response.ok())
        fail(response.error);
    if (response.status < 200 || response.status > 299)
        fail(u"The server answered with status %1"_s.arg(response.status));
    return std::move(response.body);
}

} // namespace

QString savePathBesideProgram(const QString &programFile, const QString &name)
{
    if (!isValidUpdateFileName(name))
        return {};
    // For programFile "/opt/app/prog" and name "new" the result is "/opt/app/new".
    return QDir(QFileInfo(programFile).absolutePath()).path() + u'/' + name;
}

const QStringList &programFolderNames()
{
    // What a start of the program and its first sound look up beside the program: Qt reads
    // qt6.conf before qt.conf, searches the folder for plugin folders, and looks for a
    // "haswell" build of a library it loads, the sound module, in a folder of that name.
    static const QStringList names { QString::fromLatin1(platform::mediaSoundModuleFileName),
        QString::fromLatin1(sitesFileName), u"qt6.conf"_s, u"qt.conf"_s, u"haswell"_s,
        u"platforms"_s, u"platformthemes"_s, u"platforminputcontexts"_s, u"styles"_s,
        u"accessible"_s, u"accessiblebridge"_s };
    // Built once and shared. contains compares case-sensitively, so only these exact spellings are
    // refused.
    return names;
}

bool isValidUpdateFileName(QStringView name)
{
    // Only ASCII letters, digits and . _ - pass, so no name can hold a slash.
    const auto allowed = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || u == u'.' || u == u'_' || u == u'-';
    };
    // Refusing a leading dot rules out ".", ".." and hidden names.
    return !name.isEmpty() && name.front() != u'.' && std::all_of(name.begin(), name.end(), allowed)
        && !programFolderNames().contains(name);
}

int progressPercent(qint64 received, qint64 total)
{
    // Zero or negative values, as for an unknown length, give 0. Otherwise the result is rounded
    // up: 1 of 3 bytes gives (100 + 2) / 3 = 34, and 3 of 3 gives exactly 100.
    if (total <= 0 || received <= 0)
        return 0;
    // Within the download's size limit, received × 100 stays far from overflowing.
    return int((received * 100 + total - 1) / total);
}

bool isElfForThisMachine(QByteArrayView file)
{
    // Without a known kind for this machine, every file is refused.
    const std::optional<ElfKind> kind = thisMachine();
    if (!kind)
        return false;
    // The file must hold a whole header of this machine's class: 64 bytes for 64-bit, 52 for
    // 32-bit.
    const qsizetype headerSize
        = kind->elfClass == ELFCLASS64 ? qsizetype(sizeof(Elf64_Ehdr)) : sizeof(Elf32_Ehdr);
    if (file.size() < headerSize || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0)
        return false;
    const auto *ident = reinterpret_cast<const unsigned char *>(file.data());
    // Class, byte order and header version must all match this machine before the later fields are
    // read.
    if (ident[EI_CLASS] != kind->elfClass || ident[EI_DATA] != kind->data
        || ident[EI_VERSION] != EV_CURRENT)
        return false;
    // e_type and e_machine follow the identification in both classes, in the byte order
    // just checked to be this machine's.
    quint16 type = 0;
    quint16 machine = 0;
    std::memcpy(&type, file.data() + EI_NIDENT, sizeof type);
    std::memcpy(&machine, file.data() + EI_NIDENT + 2, sizeof machine);
    // ET_DYN admits position-independent executables, and also shared objects, beside ET_EXEC
    // files.
    return (type == ET_EXEC || type == ET_DYN) && machine == kind->machine;
}

void downloadUpdate(const DownloadJob &job, const std::function<void(int percent)> &progress)
{
    const QFileInfo target(job.savePath);
    // The name checks come first, so a refused target costs no transfer.
    if (!isValidUpdateFileName(target.fileName()))
        reject(u"'%1' is not a name the program saves a file under"_s.arg(target.fileName()));
    // Only file names are compared, whatever folders the two paths are in.
    if (target.fileName() == QFileInfo(job.programFile).fileName())
        reject(u"The new file would replace the running program"_s);
    // A key of the wrong length is refused before anything is downloaded.
    if (job.publicKey.size() != platform::signingPublicKeySize)
        reject(u"No valid key to check the file with"_s);

    const QByteArray body = receive(job, progress);
    // Gives the content without its signature and trailer, or nothing when the signature does not
    // match the key.
    const std::optional<QByteArray> content = platform::verifySignedFile(body, job.publicKey);
    if (!content)
        reject(u"The file does not carry a valid signature"_s);
    if (!isElfForThisMachine(*content))
        reject(u"The file is not a program for this machine"_s);
    // A cancellation noticed after the transfer still stops the write. It is raised as a plain
    // error and so reported as TransferFailed.
    if (job.context.cancel && job.context.cancel->cancelled())
        fail(u"The download was cancelled"_s);
    writeExecutable(target.absoluteFilePath(), *content);
}

QFuture<DownloadResult> startUpdateDownload(DownloadJob job)
{
    // The lambda owns the moved job, and each progress call sets the promise's progress value.
    return platform::runReportingWorker<DownloadResult>(
        [job = std::move(job)](QPromise<DownloadResult> &promise) -> DownloadResult {
            try {
                downloadUpdate(job, [&promise](int percent) { promise.setProgressValue(percent); });
                return platform::Done {};
            } catch (const DownloadError &e) {
                return DownloadFailed { e.failure(), e.message() };
            } catch (...) {
                // Every other exception, from the transfer or the cancellation, counts as a
                // transfer failure with its reason.
                return DownloadFailed { DownloadFailure::TransferFailed,
                    platform::currentFailure().reason };
            }
        });
}
