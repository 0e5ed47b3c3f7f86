#pragma once

// What the tests allow for in a ThreadSanitizer build (tools/tsan.sh): the sanitizer slows
// every thread down many times over, and it cannot follow a process started once threads
// exist.

#include <chrono>

namespace fixture {

#if defined(__SANITIZE_THREAD__)
inline constexpr bool underThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool underThreadSanitizer = true;
#else
inline constexpr bool underThreadSanitizer = false;
#endif
#else
inline constexpr bool underThreadSanitizer = false;
#endif

// A short time-out that a test relies on not reaching, with room for the sanitizer's
// slowdown; as it stands in any other build.
constexpr std::chrono::milliseconds roomFor(std::chrono::milliseconds timeout)
{
    return underThreadSanitizer ? 10 * timeout : timeout;
}

} // namespace fixture
