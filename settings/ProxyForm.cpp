/*
 * Maps stored proxy types to type-box items and words why a proxy address is refused.
 */
#include "settings/ProxyForm.h"

#include "common/ProxySettings.h"
#include "common/ClientProxy.h"

using namespace Qt::StringLiterals;

int proxyTypeItem(int storedType)
{
    // Only items 0 and 1 pass through; any other stored value, such as 2, gives -1.
    return storedType == noProxyItem || storedType == httpProxyItem ? storedType : -1;
}

std::optional<QString> proxyAddressRefusal(const ProxySettings &settings)
{
    if (settings.type == httpProxyItem && settings.address.isEmpty())
        return u"使用HTTP代理时，请填写代理服务器地址（主机名或IP地址）。"_s;
    if (!isPlainProxyAddress(settings.address))
        return u"代理服务器地址只填写主机名或IP地址，不能包含“://”。"_s;
    return std::nullopt;
}
