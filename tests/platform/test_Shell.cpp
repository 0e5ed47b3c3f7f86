/*
 * Checks that platform::isWebAddress accepts http and https addresses with a host in any letter
 * case, and rejects other schemes, an empty host, text without a scheme and an empty string.
 */
#include "platform/Shell.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(IsWebAddress, accepts_only_http_and_https_addresses_with_a_host)
{
    const std::vector<std::pair<QString, bool>> cases = {
        { u"http://example.com/a/1.html"_s, true },
        { u"https://example.com"_s, true },
        { u"HTTP://EXAMPLE.COM/"_s, true },
        { u"http://127.0.0.1:8080/x?y=北京"_s, true },
        { u"ftp://example.com/"_s, false },
        { u"file:///etc/passwd"_s, false },
        { u"javascript:alert(1)"_s, false },
        { u"http:///path"_s, false },
        { u"example.com/a.html"_s, false },
        { u"/a.html"_s, false },
        { QString(), false },
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(platform::isWebAddress(url), expected) << url.toStdString();
}

} // namespace
