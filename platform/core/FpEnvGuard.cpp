#include "FpEnvGuard.h"

#include <cassert>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace platform {

FpEnvGuard::FpEnvGuard() noexcept {
  std::fegetenv(&saved_);
  std::fenv_t held{};
  std::feholdexcept(&held);
#if defined(__x86_64__)
  // Flush-to-zero (bit 15) and denormals-are-zero (bit 6) would change the callee's results silently.
  assert((_mm_getcsr() & 0x8040u) == 0);
#endif
}

FpEnvGuard::~FpEnvGuard() { std::fesetenv(&saved_); }

}  // namespace platform
