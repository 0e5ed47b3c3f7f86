// The proxy that the HTTP clients of the connectivity check and the update download use.

#include "common/ClientProxy.h"
#include "platform/Error.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Leading zeros are accepted ("08080" reads as 8080). A sign, a space on either side, a hex
// prefix, an empty text and anything outside 1 to 65535 all raise ConvertError, and that includes
// a number too large for an int.
TEST(ProxyPort, reads_only_decimal_ports_from_1_to_65535)
{
    EXPECT_EQ(readProxyPort(u"80"_s), 80);
    EXPECT_EQ(readProxyPort(u"1"_s), 1);
    EXPECT_EQ(readProxyPort(u"65535"_s), 65535);
    EXPECT_EQ(readProxyPort(u"08080"_s), 8080);
    for (const QString &bad : { QString(), u"0"_s, u"65536"_s, u"-1"_s, u"+80"_s, u" 80"_s,
             u"80 "_s, u"abc"_s, u"0x50"_s, u"99999999999"_s })
        EXPECT_THROW(readProxyPort(bad), platform::ConvertError) << bad.toStdString();
}

// The first field picks the mode. Mode 0 gives no proxy and never reads the port, so "abc" passes.
// Mode 1 with an empty host gives none, but its port is still read first, so "abc" raises. A
// socks5 address in mode 1 raises platform::Error. Mode 2 carries host, port, user and password
// through unchanged.
TEST(ClientProxy, follows_the_settings)
{
    EXPECT_EQ(clientProxy({ 0, u"http://x"_s, u"abc"_s, {}, {} }), std::nullopt);
    EXPECT_EQ(clientProxy({ 1, QString(), u"8080"_s, {}, {} }), std::nullopt);
    EXPECT_THROW(clientProxy({ 1, QString(), u"abc"_s, {}, {} }), platform::ConvertError);
    EXPECT_THROW(clientProxy({ 1, u"socks5://h"_s, u"1080"_s, {}, {} }), platform::Error);
    const auto proxy = clientProxy({ 2, u"proxy.example"_s, u"3128"_s, u"u"_s, u"p"_s });
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->host, u"proxy.example"_s);
    EXPECT_EQ(proxy->port, 3128);
    EXPECT_EQ(proxy->user, u"u"_s);
    EXPECT_EQ(proxy->password, u"p"_s);
}

} // namespace
