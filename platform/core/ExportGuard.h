#pragma once

// The boundary of an exported C function: no exception may cross it.

namespace platform {

// Runs an export's body and returns its result; any exception gives `failure` instead.
template <class R, class Fn>
R GuardedExport(R failure, Fn&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

}  // namespace platform
