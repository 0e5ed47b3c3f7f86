#pragma once

// The proxy that the connectivity check (settings/) and the update download (update/) set on
// their own HTTP clients.

#include "common/ProxySettings.h"
#include "platform/Http.h"

#include <QStringView>
#include <optional>

// The port text of a proxy as a number: decimal digits only, 1 to 65535. Raises
// platform::ConvertError for anything else.
int readProxyPort(QStringView port);

// Whether an address names a host rather than a URL (a URL holds "://").
bool isPlainProxyAddress(QStringView address);

// The proxy of `settings`: none for type 0; otherwise the port is read first (raising
// platform::ConvertError before anything is sent), then an empty address means a direct
// connection. Raises platform::Error for an address that holds "://": the proxy is always
// an HTTP proxy.
std::optional<platform::HttpProxy> clientProxy(const ProxySettings &settings);
