// libFuzzer target: the RTF reader.  Input that does not start like RTF is also read inside "{\rtf1 ...}".  What
// reads must write back to RTF that our reader reads again.  Needs no QGuiApplication.
// Seeds (tests/fuzz/seeds/fuzz_rtf/): RTF with font, colour and style tables, Unicode, pictures and skipped
// destinations.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Rtf.h"

namespace {

void ReadRtfText(std::string_view text) {
  const std::optional<platform::RtContent> content = platform::ReadRtf(text);
  if (content && !platform::ReadRtf(platform::WriteRtf(*content))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ReadRtfText(input);
  if (input.substr(0, 5) == "{\\rtf") return 0;
  ReadRtfText("{\\rtf1 " + std::string(input) + "}");
  return 0;
}
