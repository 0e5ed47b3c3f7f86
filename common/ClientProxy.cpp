/*
 * Builds a client's HTTP proxy from the stored settings, checking the port text and refusing a URL
 * in place of a host; type 0 or an empty address give no proxy.
 */
#include "common/ClientProxy.h"

#include "common/ProxySettings.h"
#include "platform/Error.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int readProxyPort(QStringView port)
{
    // Ten digits at most keeps toLongLong inside qint64; anything else, signs and blanks included,
    // becomes 0, so '0', '' and '70000' all fail the range check.
    const bool digits = !port.isEmpty() && port.size() <= 10
        && std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const qint64 value = digits ? port.toLongLong() : 0;
    if (value < 1 || value > 65535)
        throw platform::ConvertError(u"'%1' is not a valid proxy port"_s.arg(port));
    return int(value);
}

bool isPlainProxyAddress(QStringView address)
{
    return !address.contains(u"://"_s);
}

std::optional<platform::HttpProxy> clientProxy(const ProxySettings &settings)
{
    if (settings.type == 0)
        return std::nullopt;
    const int port = readProxyPort(settings.port);
    if (settings.address.isEmpty())
        return std::nullopt;
    if (!isPlainProxyAddress(settings.address))
        throw platform::Error(u"'%1' is not a proxy host name"_s.arg(settings.address));
    return platform::HttpProxy { settings.address, port, settings.user,
        settings.password };
}
