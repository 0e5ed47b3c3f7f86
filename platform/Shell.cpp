/*
 * Decides whether a string is an absolute http or https address with a host, the test a shell
 * applies before opening it.
 */
#include "platform/Shell.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace platform {

bool isWebAddress(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme();
    return scheme == u"http"_s || scheme == u"https"_s;
}

} // namespace platform
