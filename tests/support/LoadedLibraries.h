#pragma once

// For the tests that check a library is loaded only when it is first needed.

#include <QFile>

namespace fixture {

// Whether this process has mapped a file whose path contains `library`.
inline bool processHasLoaded(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(library);
}

} // namespace fixture
