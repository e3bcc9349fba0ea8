// Fuzzes the whole model load below the cache: any file either gives a validated model or an exception derived
// from std::exception (zip reading, JSON parsing, unpacking, validation); it never crashes, reads out of bounds
// or allocates beyond the entry-size cap.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "EngineSettings.h"
#include "ModelArchive.h"
#include "ModelParameters.h"
#include "ModelValidation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz_model_archive_" + std::to_string(getpid()) + ".bin";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;
  try {
    const std::string text = KolvarLib::ReadModelJson(path, "Vantu8.json");
    KolvarLib::ModelParameters model(text.c_str());
    KolvarLib::ValidateModelParameters(model, KolvarLib::EngineSettings());
  } catch (const std::exception&) {
  }
  return 0;
}
