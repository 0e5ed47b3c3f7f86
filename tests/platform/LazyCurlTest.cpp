// libcurl is loaded at the first request, not at start.

#include "platform/Http.h"
#include "tests/support/LoadedLibraries.h"

#include <gtest/gtest.h>

namespace {

using fixture::processHasLoaded;

TEST(LazyCurl, loads_libcurl_at_the_first_request_and_it_works)
{
    // This must hold before the first request in the process, since a loaded library stays loaded.
    ASSERT_FALSE(processHasLoaded("libcurl"));
    platform::HttpRequest request;
    // Port 1 on loopback lets the request fail at connecting, so no server is needed.
    request.url = QByteArrayLiteral("http://127.0.0.1:1/");
    const platform::HttpResponse response = platform::httpPerform(request);
    EXPECT_TRUE(processHasLoaded("libcurl"));
    EXPECT_FALSE(response.ok()) << "nothing listens on port 1";
    // Status 0 means no HTTP response came back at all.
    EXPECT_EQ(response.status, 0);
    // A load failure would show up in the error text, so its absence confirms libcurl worked once
    // loaded.
    EXPECT_FALSE(response.error.contains(QStringLiteral("could not be loaded")))
        << response.error.toStdString();
}

} // namespace
