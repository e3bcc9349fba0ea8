// libFuzzer target: the picture window's settings block (Read_PictureFormBlock) over arbitrary bytes.  A read
// either succeeds or ends in a stream error; what a read block writes reads back to the same bytes.
// Needs no QGuiApplication.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ByteStream.h"
#include "W_Stream.h"
#include "XG_Picture_Form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPictureFormBlock block;
  try {
    auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data, size));
    block = Read_PictureFormBlock(*s);
  } catch (const Exception&) {
    return 0;
  }
  const int32_t pf = static_cast<int32_t>(block.Style->FPic.Bmp_PixelFormat);
  if (pf < 0 || pf > 8 || block.RecentFolder.size() > static_cast<size_t>(kPictureFormMaxText)) __builtin_trap();
  // What a read block writes reads back to the same bytes.
  const auto bytesOf = [](const TPictureFormBlock& b) {
    const std::unique_ptr<TWStreamer> st = TWStreamer::Create_Memory();
    Write_PictureFormBlock(*st, b.SaveFormat, b.RecentFolder, *b.Style);
    return std::vector<uint8_t>(st->Memory(), st->Memory() + st->Size());
  };
  const std::vector<uint8_t> first = bytesOf(block);
  auto again = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(first.data(), first.size()));
  if (bytesOf(Read_PictureFormBlock(*again)) != first) __builtin_trap();
  return 0;
}
