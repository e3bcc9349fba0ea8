// libFuzzer target: the enhanced metafile player.  Input that does not start like a metafile is also played as
// the records after a valid EMR_HEADER, so that the fuzzer reaches the record decoding at once.
// Seeds (tests/fuzz/seeds/fuzz_emf/): files written by EmfCanvas.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "MetafileReader.h"

namespace {

void PutEmf32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const std::optional<platform::Metafile> direct = platform::MetafileReader::Read(input);
  if (direct && direct->isEmpty()) __builtin_trap();
  if (platform::MetafileReader::Detect(input) != platform::MetafileReader::Kind::Unknown) return 0;
  // An 88-byte header: a 200 x 100 pixel frame on the fixed reference device, 16 handles.
  std::vector<uint8_t> file(88, 0);
  PutEmf32(file, 0, 1);
  PutEmf32(file, 4, 88);
  PutEmf32(file, 32, 5292);
  PutEmf32(file, 36, 2646);
  PutEmf32(file, 40, 0x464D4520u);
  PutEmf32(file, 44, 0x10000u);
  PutEmf32(file, 48, static_cast<uint32_t>(88 + size));
  PutEmf32(file, 56, 16);
  PutEmf32(file, 72, 1920);
  PutEmf32(file, 76, 1080);
  PutEmf32(file, 80, 508);
  PutEmf32(file, 84, 286);
  file.insert(file.end(), input.begin(), input.end());
  const std::optional<platform::Metafile> wrapped = platform::MetafileReader::Read(file);
  if (wrapped && wrapped->isEmpty()) __builtin_trap();
  return 0;
}
