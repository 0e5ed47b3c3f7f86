/*
 * Checks that CaseInsensitiveStringList matches an address that differs only in letter case,
 * returns its entries as appended from items(), and matches nothing after clear().
 */
#include "platform/CaseInsensitiveStringList.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CaseInsensitiveStringList, finds_an_address_whatever_its_letter_case)
{
    platform::CaseInsensitiveStringList urls;
    urls.append(u"http://Example.com/Listing/12.html"_s);
    urls.append(u"http://b/"_s);
    EXPECT_TRUE(urls.contains(u"HTTP://example.com/listing/12.HTML"_s));
    EXPECT_FALSE(urls.contains(u"http://example.com/listing/13.html"_s));
    EXPECT_EQ(
        urls.items(), QStringList({ u"http://Example.com/Listing/12.html"_s, u"http://b/"_s }));
    urls.clear();
    EXPECT_FALSE(urls.contains(u"http://b/"_s));
    EXPECT_EQ(urls.size(), 0);
}

} // namespace
