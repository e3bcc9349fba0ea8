#include "SimdPath.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "SimdKernels.h"

namespace KolvarLib {

SimdPath WidestSimdPath() {
  // The processor-feature checks of the compiler runtime also test that the operating system saves the wider
  // registers (XGETBV), so a feature reported here can be used.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return SimdPath::Avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return SimdPath::Avx2;
  return SimdPath::Sse2;
}

SimdPath ActiveSimdPath() {
  static const SimdPath widest = WidestSimdPath();
  const char* wanted = std::getenv("VANTU_ENGINE_SIMD");
  if (wanted == nullptr) return widest;
  for (const SimdPath path : {SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
    if (std::strcmp(wanted, SimdPathName(path)) == 0 && path <= widest) return path;
  }
  return widest;
}

const char* SimdPathName(SimdPath path) {
  switch (path) {
    case SimdPath::Sse2:
      return "sse2";
    case SimdPath::Avx2:
      return "avx2";
    case SimdPath::Avx512:
      return "avx512";
  }
  return "sse2";
}

namespace simd {

const KernelTable& KernelsFor(SimdPath path) {
  static const SimdPath widest = WidestSimdPath();
  const SimdPath usable = path <= widest ? path : widest;
  switch (usable) {
    case SimdPath::Avx512:
      return KernelsAvx512();
    case SimdPath::Avx2:
      return KernelsAvx2();
    case SimdPath::Sse2:
      break;
  }
  return KernelsSse2();
}

}  // namespace simd

}  // namespace KolvarLib
