#pragma once

#include <cstdlib>
#include <string>

#include "SimdPath.h"

namespace enginetest {

// Makes the engine's kernels take one instruction-set path (through VANTU_ENGINE_SIMD) until it goes out of scope,
// then gives the variable back its former value.
class ScopedSimdPath {
 public:
  explicit ScopedSimdPath(KolvarLib::SimdPath path) {
    const char* previous = std::getenv("VANTU_ENGINE_SIMD");
    hadValue_ = previous != nullptr;
    if (hadValue_) previous_ = previous;
    setenv("VANTU_ENGINE_SIMD", KolvarLib::SimdPathName(path), 1);
  }
  ~ScopedSimdPath() {
    if (hadValue_) {
      setenv("VANTU_ENGINE_SIMD", previous_.c_str(), 1);
    } else {
      unsetenv("VANTU_ENGINE_SIMD");
    }
  }
  ScopedSimdPath(const ScopedSimdPath&) = delete;
  ScopedSimdPath& operator=(const ScopedSimdPath&) = delete;

 private:
  bool hadValue_ = false;
  std::string previous_;
};

}  // namespace enginetest
