// libFuzzer target: style files ("*.turt") over arbitrary bytes: the file version string, then
// TStyleManager::LoadFromStreamer.  A load either succeeds or ends in a stream or file-version error and then leaves
// the manager as it was; a loaded set writes back into a stream that loads again.  Needs no QGuiApplication.
// Seeds (tests/fuzz/seeds/fuzz_style_file/): a default style set with a derived layout style and a tree.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ByteStream.h"
#include "W_Stream.h"
#include "XG_StyleManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStyleManager manager(2);
  manager.Create_Default();
  try {
    auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data, size));
    if (!s->ReadFileVersion(kPrincipalFileVersion, false)) return 0;
    manager.LoadFromStreamer(*s);
  } catch (const Exception&) {
    if (manager.Count() != 4) __builtin_trap();
    return 0;
  }
  manager.Create_OrgAncStyles();
  manager.Check_CircularReference();
  const std::unique_ptr<TWStreamer> again = TWStreamer::Create_Memory();
  manager.SaveToStreamer(*again);
  again->Reset();
  TStyleManager copy(2);
  copy.LoadFromStreamer(*again);
  if (copy.Count() != manager.Count()) __builtin_trap();
  return 0;
}
