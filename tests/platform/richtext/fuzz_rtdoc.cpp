// libFuzzer target: the reader of the rich-text block ("VRTD").  Input without the magic is also read behind a
// valid magic and version, so that the fuzzer reaches the tables at once.  What reads must write back to a block
// that reads to the same content.  Needs no QGuiApplication.
// Seeds (tests/fuzz/seeds/fuzz_rtdoc/): small blocks with styles, text, a tagged symbol and a picture.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "RtDocCodec.h"

namespace {

void ReadRtDocBytes(std::span<const uint8_t> bytes) {
  const std::optional<platform::RtContent> content = platform::DecodeRtDoc(bytes);
  if (!content) return;
  const std::optional<platform::RtContent> again = platform::DecodeRtDoc(platform::EncodeRtDoc(*content));
  if (!again || !(*again == *content)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  ReadRtDocBytes(input);
  if (platform::HasRtDocMagic(input)) return 0;
  std::vector<uint8_t> block{'V', 'R', 'T', 'D', 1, 0, 0, 0};
  block.insert(block.end(), input.begin(), input.end());
  ReadRtDocBytes(block);
  return 0;
}
