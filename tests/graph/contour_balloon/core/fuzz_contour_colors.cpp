// libFuzzer target: colour scales from arbitrary bytes.  The first byte chooses the reader: 0 modulo 4, the scale's
// stream block (TContourColor::StreamReader on a memory stream of the other bytes); 2 modulo 4, the contour bitmap's
// colour block (StreamReader_ContourBitmapColors, a count and that many scale blocks); odd, a colour file (the other
// bytes written to a file of this process and read by Load_ContourColorsFromIni).  A read either succeeds, giving
// scales of 10 colours, or ends in the broken-stream error (stream) or one of the three parse errors (file); any
// other error, a wrong colour count or a sanitizer report is a finding.
// Seeds (tests/fuzz/seeds/fuzz_contour_colors/): a rainbow block, a bitmap colour block and a colour file of two
// scales.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "W_Stream.h"
#include "XG_ContourColors.h"
#include "XG_Contour_Outlines.h"

namespace {

void CheckScale(const TContourColor& c) {
  if (c.NumColors() != 10 || c.Colors().size() != 10u) __builtin_trap();
  (void)c.Get_Color({0.0, 1.0}, 0.5);
  (void)c.Get_Color({0.3, 0.3}, NAN);
  (void)c.Get_Color({-1e308, 1e308}, 1e308);
}

bool IsParseError(const std::string& m) {
  return m.rfind("Contour color map: Paires of values expected in ", 0) == 0 ||
         m.rfind("Contour color map: Formatting error of numerical value in ", 0) == 0 ||
         m.rfind("Contour color map: Non-unique abscissa values (", 0) == 0;
}

// The colour file of this process, removed at exit.
struct ColourFile {
  std::string path = "/tmp/fuzz_contour_colors_" + std::to_string(getpid()) + ".ccc";
  ~ColourFile() { std::remove(path.c_str()); }
};

const std::string& FilePath() {
  static const ColourFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    auto stream = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data + 1, size - 1));
    auto scale_ = TContourColor::Create_Rainbow();
    TContourColor& scale = *scale_;
    try {
      if ((data[0] & 2) == 0) {
        scale.StreamReader(*stream);
      } else {
        StreamReader_ContourBitmapColors(scale, *stream);
      }
    } catch (const EBrokenStream&) {
      return 0;
    } catch (const Exception&) {
      __builtin_trap();
    }
    CheckScale(scale);
    return 0;
  }
  FILE* f = std::fopen(FilePath().c_str(), "wb");
  if (f == nullptr) return 0;
  const bool written = std::fwrite(data + 1, 1, size - 1, f) == size - 1;
  std::fclose(f);
  if (!written) return 0;
  TContourColorList list;
  try {
    if (!Load_ContourColorsFromIni(FilePath(), list)) __builtin_trap();  // the file exists
  } catch (const Exception& e) {
    if (!IsParseError(e.Message())) __builtin_trap();
  }
  for (const auto& scale : list) CheckScale(*scale);
  return 0;
}
