#pragma once

#include <cfenv>

namespace platform {

// Runs a call into foreign numeric code with every floating-point exception masked and the flags cleared, and
// gives the caller back its own environment afterwards: rounding mode and exception flags are what they were
// before the guard, whatever the callee set or raised (flags raised inside are discarded).  No code of the
// project enables traps; this only keeps the caller's state apart from the callee's.  Per thread.
class FpEnvGuard {
 public:
  FpEnvGuard() noexcept;
  ~FpEnvGuard();
  FpEnvGuard(const FpEnvGuard&) = delete;
  FpEnvGuard& operator=(const FpEnvGuard&) = delete;

 private:
  std::fenv_t saved_{};
};

}  // namespace platform
