// libFuzzer target: the annotation text stream (TAnnotParamClass::StreamReader) over arbitrary bytes.  A read
// either succeeds or ends in the broken-stream error; a clean read must leave a relative size in [0, 2] and write
// back to bytes that read and write again unchanged.  Needs no QGuiApplication.
// Seeds (tests/fuzz/seeds/fuzz_annot_text/): a fresh object's block and one holding a rich-text block.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ByteStream.h"
#include "W_Stream.h"
#include "XG_Annotation_Utils.h"

namespace {

std::vector<uint8_t> WrittenAnnotText(const TAnnotParamClass& p) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  p.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

void ReadAnnotText(TAnnotParamClass& p, const uint8_t* data, size_t size) {
  auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data, size));
  p.StreamReader(*s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TAnnotParamClass p("");
  try {
    ReadAnnotText(p, data, size);
  } catch (const EBrokenStream&) {
    return 0;
  }
  if (!(p.FRelSize.W >= 0.0 && p.FRelSize.W <= 2.0 && p.FRelSize.H >= 0.0 && p.FRelSize.H <= 2.0)) {
    __builtin_trap();
  }
  const std::vector<uint8_t> first = WrittenAnnotText(p);
  TAnnotParamClass again("");
  ReadAnnotText(again, first.data(), first.size());
  if (WrittenAnnotText(again) != first) __builtin_trap();
  return 0;
}
