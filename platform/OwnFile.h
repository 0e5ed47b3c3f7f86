#pragma once

// Header-only, so that the sound module, which links nothing else of platform, opens its
// file the same way.

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Opens `path` for reading when it is a regular file of the user's. O_NOFOLLOW refuses a
// symbolic link in its place, and the owner is looked at on the opened file, so that what
// is checked is what is read. Returns -1 with errno set otherwise: ENOENT when nothing is
// there, ELOOP for a link, EPERM for anything but a regular file of the user's.
inline int openOwnFile(const char *path)
{
    // O_NONBLOCK: opening a FIFO planted at the path must not hang.
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        return fd;
    ::close(fd);
    errno = EPERM;
    return -1;
}

} // namespace platform
