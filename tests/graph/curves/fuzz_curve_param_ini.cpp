// libFuzzer target: the ".turp" curve-parameter reader over arbitrary bytes, for every column and for all
// parameters, with three curves.  A read either succeeds or raises one of its messages (count, conversion); a
// failed read of all parameters leaves the records as they were.
// Seeds (tests/fuzz/seeds/fuzz_curve_param_ini/): a three-curve file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "W_Utils.h"
#include "XG_CurveParamFiles.h"

namespace {

std::string FuzzFileName() {
  static const std::string name = "/tmp/fuzz_curve_param_ini_" + std::to_string(::getpid()) + ".turp";
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzFileName();
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  constexpr int32_t kCurves = 3;
  const TCurveExtParamVector initial(kCurves);
  TCurveExtParamVector params = initial;
  TCoordSystemTypes type = gcs_Spherical;
  try {
    Read_CurveParamIniFile(file, kCurves, type, params);
  } catch (const Exception&) {
    if (params != initial) __builtin_trap();
  }
  for (int p = 0; p <= static_cast<int>(TCurveParamTypes::cpy_Date); ++p) {
    try {
      Read_CurveParamIniFileSingle(file, kCurves, static_cast<TCurveParamTypes>(p), params);
    } catch (const Exception&) {
    }
  }
  std::remove(file.c_str());
  return 0;
}
