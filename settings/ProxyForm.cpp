#include "settings/ProxyForm.h"

#include "windows/ClientProxy.h"

using namespace Qt::StringLiterals;

int proxyTypeItem(int storedType)
{
    return storedType == noProxyItem || storedType == httpProxyItem ? storedType : -1;
}

std::optional<QString> proxyAddressRefusal(const TInfo_Proxy &settings)
{
    if (settings.proxyType == httpProxyItem && settings.proxyAddress.isEmpty())
        return u"使用HTTP代理时，请填写代理服务器地址（主机名或IP地址）。"_s;
    if (!isPlainProxyAddress(settings.proxyAddress))
        return u"代理服务器地址只填写主机名或IP地址，不能包含“://”。"_s;
    return std::nullopt;
}
