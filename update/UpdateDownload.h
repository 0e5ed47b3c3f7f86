#pragma once

// The download of a newer program file: the whole body is received into memory, its
// signature and its kind (an ELF program for this machine) are checked, and only then is
// it written beside the program, through a temporary file in the same folder that is
// renamed into place and marked executable.

#include "common/PageFetch.h"
#include "platform/Error.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <chrono>
#include <functional>

struct DownloadLimits
{
    std::chrono::milliseconds stall { std::chrono::seconds(30) }; // longest wait for a byte
    // The whole transfer: room for the largest file on a slow line, but an end.
    std::chrono::milliseconds overall { std::chrono::minutes(10) };
    qint64 maxBytes = 256 * 1024 * 1024;
};

struct DownloadJob
{
    QString url;
    QString savePath; // the file to write; its name must pass isValidUpdateFileName
    QString programFile; // the running program, which is never overwritten
    QByteArray publicKey; // the 32-byte key the file must be signed with
    FetchContext context; // no proxy: the one in force when the download starts
    DownloadLimits limits;
};

// Why a download failed, as the window tells the user.
enum class DownloadFailure {
    // No whole answer from the server: connection, status, redirect, time-out, size.
    TransferFailed = 1,
    // The file is no signed program for this machine, or not to be saved under its name.
    FileRejected = 2,
    // The checked file could not be written beside the program (space, permissions).
    FileNotWritten = 3,
};

// A failed download's kind, with its reason for the log.
struct DownloadFailed
{
    DownloadFailure kind = DownloadFailure::TransferFailed;
    QString reason;
};

using DownloadResult = platform::Result<platform::Done, DownloadFailed>;

// A download failure that is not the transfer's.
class DownloadError : public platform::Error
{
public:
    DownloadError(DownloadFailure failure, QString message)
        : Error(std::move(message))
        , m_failure(failure)
    { }
    DownloadFailure failure() const { return m_failure; }

private:
    DownloadFailure m_failure;
};

// Where the download of `name` is saved: the folder of `programFile` followed by `name`;
// empty when `name` fails isValidUpdateFileName, so that a name with folders in it or one
// the program or Qt reads beside the program is never written.
QString savePathBesideProgram(const QString &programFile, const QString &name);

// The names that the program, Qt, its plugins and the loader look up in the program's
// folder, besides the program itself: files they read and folders they search for plugins.
const QStringList &programFolderNames();

// A name of letters, digits, ".", "_" and "-" only, not beginning with ".", and none of
// programFolderNames().
bool isValidUpdateFileName(QStringView name);

// ceil(received × 100 ÷ total) in integers; 0 when nothing is announced.
int progressPercent(qint64 received, qint64 total);

// Whether `file` begins with the ELF header of a program this machine runs.
bool isElfForThisMachine(QByteArrayView file);

// Downloads, checks and writes the file; calls `progress` with the percent received
// (below 100) while the body arrives with an announced length. Raises DownloadError for a
// rejected file or name and for a file that cannot be written, platform::Error for the
// transfer's failures; the target is then left as it was, and no temporary file remains.
void downloadUpdate(const DownloadJob &job, const std::function<void(int percent)> &progress);

// The download on the worker pool; its progress value is the percent received (below 100)
// while the body arrives.
QFuture<DownloadResult> startUpdateDownload(DownloadJob job);
