#pragma once

// Which sanitizer the test program was built with, for the few checks whose figures a sanitizer's own memory
// changes (ThreadSanitizer keeps shadow memory for every touched page, which counts in the resident size).

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTU_TEST_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) && !defined(VANTU_TEST_UNDER_TSAN)
#define VANTU_TEST_UNDER_TSAN 1
#endif

namespace testsupport {

#ifdef VANTU_TEST_UNDER_TSAN
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

}  // namespace testsupport
