// libFuzzer target: the Windows metafile player.  Input that does not start like a metafile is also played as
// the records of a placeable file with a valid header, so that the fuzzer reaches the record decoding at once.
// Seeds (tests/fuzz/seeds/fuzz_wmf/): placeable and plain files written by WmfCanvas.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "MetafileReader.h"

namespace {

void PlayWmfBytes(std::span<const uint8_t> bytes) {
  const std::optional<platform::Metafile> picture = platform::MetafileReader::Read(bytes);
  if (picture && (picture->width() < 1 || picture->height() < 1)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  PlayWmfBytes(input);
  if (platform::MetafileReader::Detect(input) != platform::MetafileReader::Kind::Unknown) return 0;
  // Placeable header (box 0, 0, 200, 100 at 96 units per inch) and META_HEADER with 16 objects.
  std::vector<uint8_t> file{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 200, 0, 100, 0, 96, 0, 0, 0, 0, 0,
                            0,    0,    1,    0,    9, 0, 0, 3, 0, 0, 0,   0, 16,  0, 0,  0, 0, 0, 0, 0};
  uint16_t checksum = 0;
  for (size_t i = 0; i < 20; i += 2) checksum ^= static_cast<uint16_t>(file[i] | (file[i + 1] << 8));
  file[20] = static_cast<uint8_t>(checksum);
  file[21] = static_cast<uint8_t>(checksum >> 8);
  file.insert(file.end(), input.begin(), input.end());
  PlayWmfBytes(file);
  return 0;
}
