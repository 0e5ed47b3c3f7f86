#pragma once

#include <QString>

namespace platform {

// The program's data folder: $TEMP when set, else the per-user cache folder
// ($XDG_CACHE_HOME or ~/.cache), followed by "tevlon/". Always ends in "/".
QString dataFolderPath();

// Creates the folder (and missing parents) with mode 0700 when it is missing; raises
// platform::Error when the path is a symbolic link, is not a folder, or belongs to
// another user.
void ensurePrivateFolder(const QString &path);

// Restricts a file to its owner (mode 0600), our stand-in for "hidden and system".
// Returns false when the mode cannot be set.
bool makeFilePrivate(const QString &path);

} // namespace platform
