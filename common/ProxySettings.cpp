/*
 * Starts with type 0, no proxy, until set replaces it.
 */
#include "common/ProxySettings.h"

ProxySettingsHolder proxyInForce;
