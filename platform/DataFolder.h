#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// The program's data folder: $TEMP when set, else the per-user cache folder
// ($XDG_CACHE_HOME or ~/.cache), followed by "tevlon/". Always ends in "/".
QString dataFolderPath();

// Makes sure the folder exists and is the user's alone: a missing one is created (with
// missing parents) with mode 0700, an existing one of the user's is tightened to 0700.
// Raises platform::Error when the path is a symbolic link, is not a folder, or belongs to
// another user. The mode is changed on the opened folder, never through its path.
void ensurePrivateFolder(const QString &path);

// Restricts a file to its owner (mode 0600), our stand-in for "hidden and system".
// Returns false when the mode cannot be set, or when the path is a symbolic link or
// anything but a regular file of the user's: those are left as they are.
bool makeFilePrivate(const QString &path);

// Replaces the file with `bytes` in one step: they go to a new file of mode 0600 in the
// same folder, which is synced and then renamed over the old one. A symbolic link
// standing at `path` is replaced itself; its target is never written. Raises
// platform::Error with the reason when that fails; the old file then stays as it was.
void replaceFile(const QString &path, QByteArrayView bytes);

} // namespace platform
