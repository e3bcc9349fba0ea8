// Drives the text parsers of the formatting and file units over arbitrary text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "W_Files.h"
#include "W_Strings.h"

// Feeds one arbitrary input to the text parsers and path helpers as a string that may hold zero
// bytes, and ignores what they return, so a run fails only by crashing or by a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Samples the unit values 0, 7, 14, 21, 28 and 35.
  for (int u = 0; u < 42; u += 7) {
    double v = 0;
    StrToFloat_Unit(text, static_cast<TUnitTypes>(u), v);
  }
  StrToUnitType(text, false);
  StrToAxisType(text, false);
  StrToBodeType(text, false);
  TextToBool(text, false);
  std::string lead;
  double value = 0;
  Split_TrailingFloat(text, lead, value);
  int32_t n = 0;
  Split_TrailingInt(text, lead, n);
  TFileVersionClass version;
  Parse_FileVersionStr(text, version);
  StrToFloat_Point(text, true);
  Shorten_PathText(text);
  Combine_Path(text, text);
  Remove_CharSet(text, text.substr(0, 3));
  Shorten_WithDots(text, 7);
  // The first bytes serve both as the double and as the selectors, so shorter inputs stop here.
  if (size >= 8) {
    double x = 0;
    std::memcpy(&x, data, 8);
    FloatToUnitStr(static_cast<int32_t>(data[0] % 20) - 2, static_cast<TUnitTypes>(data[1] % 42), data[2] & 1, x,
                   data[3] & 1, data[4] & 1);
    double s = x;
    Step_ESeriesValue(data[5] & 1 ? 96 : 12, data[6] & 1 ? 1 : -1, s);
  }
  return 0;
}
