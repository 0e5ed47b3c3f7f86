#pragma once

// The rules of the proxy form of the network settings.

#include "common/ProxySettings.h"

#include <QString>
#include <optional>

// The items of the proxy type box, in the order of the stored type.
inline constexpr int noProxyItem = 0;
inline constexpr int httpProxyItem = 1;

// The item of the proxy type box for a stored type; -1 (nothing chosen) for a type the
// box does not offer.
int proxyTypeItem(int storedType);

// Why the form's proxy address is refused, in the words the user reads: missing for an
// HTTP proxy (the client would then connect directly), or holding a scheme. None when it
// is accepted.
std::optional<QString> proxyAddressRefusal(const ProxySettings &settings);
