// libFuzzer target: the driver's reading of a balloon file (TKOData.StreamReader, through the balloon-file
// format's bounded reader) over arbitrary bytes, then the queries a host makes on what was read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ODRADLL2_Sub_Data.h"

namespace {

// One file per fuzzing process, rewritten for every input.
const std::string& FuzzFile() {
  static const std::string name = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzz_balloon_file_" +
           std::to_string(getpid()) + ".vcb";
  }();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(FuzzFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TKOData entry(FuzzFile());
  try {
    entry.StreamReader();
    entry.AfterLoad();
  } catch (const std::exception&) {
    return 0;
  }
  for (const int32_t mode : {kCalcModeFull, kCalcModeSphere, kCalcModeSphereDistance}) {
    (void)Calc_Response(entry, mode, T3Vector{}, T3Vector{10, -10, 5}, 1000.0, T3Vector{3, 4, -1});
  }
  (void)Calc_Sensitivity(entry, 50.0);
  (void)Get_CabinetSize(entry);
  return 0;
}
