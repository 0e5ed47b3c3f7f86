#pragma once

#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

class QTemporaryDir;

namespace platform {

// The program's data folder: $TEMP when set, else the per-user cache folder
// ($XDG_CACHE_HOME or ~/.cache), followed by "tevlon/". Always ends in "/".
QString dataFolderPath();

// Makes sure the folder exists and is the user's alone: a missing one is created (with
// missing parents) with mode 0700, an existing one of the user's is tightened to 0700.
// Raises platform::Error when the path is a symbolic link, is not a folder, belongs to
// another user than `owner` (tests pretend another one), can be written by others (its group
// included: whatever they put there may already be in it), or cannot be made 0700. The mode
// is changed on the opened folder, never through its path; a refused folder is left as is.
void ensurePrivateFolder(const QString &path, uid_t owner = ::geteuid());

// A folder of the user's alone for a run that must not use its data folder. The run holds a
// lock on it for as long as the object lives, so that removeStaleOneRunFolders() of another
// run leaves it alone; it goes, with its contents, when the object goes.
class OneRunFolder
{
public:
    OneRunFolder(std::unique_ptr<QTemporaryDir> folder, UniqueFd lock);
    ~OneRunFolder();
    OneRunFolder(const OneRunFolder &) = delete;
    OneRunFolder &operator=(const OneRunFolder &) = delete;

    QString path() const;

private:
    // Released after the folder has gone.
    UniqueFd m_lock;
    std::unique_ptr<QTemporaryDir> m_folder;
};

// A new, empty one-run folder (mode 0700, "tevlon-" and six letters or digits): under
// $XDG_RUNTIME_DIR when that is set, else under the system's temporary folder; nullptr when
// no such folder could be made.
std::unique_ptr<OneRunFolder> createOneRunFolder();

// Removes the one-run folders that killed runs left where createOneRunFolder() makes them:
// folders of the user's with exactly that name that no run holds, with the files in them.
// Links, other names and other users' folders are left alone.
void removeStaleOneRunFolders();

// Removes what a killed replaceFile() left in `folder`: regular files of the user's named
// "<one of fileNames>.XXXXXX", the six letters or digits mkostemp(3) puts there, that no
// writer holds at the moment. Every other file is left alone, and nothing happens when
// `folder` is missing, a link or not the user's.
void removeStaleTemporaries(const QString &folder, const QStringList &fileNames);

// Creates the temporary file for a new version of `path` beside it: path + ".XXXXXX", mode
// 0600, held locked for as long as the returned descriptor is open, so that
// removeStaleTemporaries() leaves it alone while it is written. `name` receives its native
// name. Returns -1 with errno set when it cannot be created.
int createTemporaryFor(const QString &path, QByteArray &name);

// What readOwnFile() found at a path, and the bytes it read.
struct OwnFileContent
{
    enum class Outcome {
        Read,
        Missing,
        Refused, // a symbolic link, or anything but a regular file of the user's
        Failed, // a file of the user's that could not be read
    };
    Outcome outcome;
    QByteArray bytes; // empty unless Read

    bool read() const { return outcome == Outcome::Read; }
    std::optional<QByteArray> bytesIfRead() const
    {
        return read() ? std::optional<QByteArray>(bytes) : std::nullopt;
    }
};

// Reads the whole of `path` when it is a regular file of the user's, through openOwnFile():
// a link in its place is never followed, nor is a file planted by someone else read.
OwnFileContent readOwnFile(const QString &path);

// Restricts a file to its owner (mode 0600), our stand-in for "hidden and system".
// Returns false when the mode cannot be set, or when the path is a symbolic link or
// anything but a regular file of the user's: those are left as they are.
bool makeFilePrivate(const QString &path);

// Replaces the file with `bytes` in one step: they go to a new file of mode 0600 in the
// same folder (see createTemporaryFor()), which is synced and then renamed over the old
// one. A symbolic link standing at `path` is replaced itself; its target is never written.
// Raises platform::Error with the reason when that fails; the old file then stays as it was.
void replaceFile(const QString &path, QByteArrayView bytes);

} // namespace platform
