// Fuzzes the whole model load below the cache, in memory: any archive either gives a validated model or an
// exception derived from std::exception (zip reading, the memory budget, JSON parsing, unpacking, validation); it
// never crashes, reads out of bounds or allocates beyond the entry cap and the budgets.  Nothing is written to disk.
//
// An archive's entry is deflated and checksummed, so mutating its bytes almost never yields a new JSON text: the
// mutator unpacks the entry, mutates the text and packs it again (stored or deflated).  One mutation in sixteen
// works on the archive's own bytes, for the zip reader.  The seeds (tests/fuzz/seeds/fuzz_model_archive) are small
// valid archives.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <random>
#include <string>

#include "EngineSettings.h"
#include "ModelArchive.h"
#include "ModelParameters.h"
#include "ModelValidation.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr char kEntryName[] = "Vantu8.json";
// Texts are mutated in a buffer this much larger than the text, so that mutations may insert.
constexpr std::size_t kGrowth = 256;

// The name and text of the first entry of an archive held in memory; false when the bytes are no readable
// archive.
bool UnpackFirstEntry(const std::uint8_t* data, std::size_t size, std::string& name, std::string& text) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(size > 0 ? data : nullptr, size, 0, &error);
  zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (archive == nullptr) {
    if (source != nullptr) zip_source_free(source);
    return false;
  }
  bool read = false;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_get_num_entries(archive, 0) > 0 && zip_stat_index(archive, 0, 0, &stat) == 0 &&
      (stat.valid & ZIP_STAT_SIZE) != 0 && (stat.valid & ZIP_STAT_NAME) != 0 && stat.size < (1u << 24)) {
    if (zip_file_t* entry = zip_fopen_index(archive, 0, 0)) {
      name = stat.name;
      text.resize(static_cast<std::size_t>(stat.size));
      read = zip_fread(entry, text.data(), text.size()) == static_cast<zip_int64_t>(text.size());
      zip_fclose(entry);
    }
  }
  zip_discard(archive);
  return read;
}

// A zip archive in memory holding one entry; empty when packing fails.
std::string PackEntry(const std::string& name, const std::string& text, bool deflate) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  std::string bytes;
  if (target != nullptr) {
    if (zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error)) {
      zip_source_keep(target);  // the archive owns the source; this reference reads it back after zip_close
      zip_source_t* entry = zip_source_buffer(archive, text.data(), text.size(), 0);
      const zip_int64_t index = entry != nullptr ? zip_file_add(archive, name.c_str(), entry, 0) : -1;
      if (index < 0 && entry != nullptr) zip_source_free(entry);
      const bool added =
          index >= 0 && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflate ? 1 : 0) == 0;
      if (added && zip_close(archive) == 0) {
        zip_stat_t stat;
        if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
          bytes.resize(static_cast<std::size_t>(stat.size));
          if (zip_source_read(target, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) {
            bytes.clear();
          }
          zip_source_close(target);
        }
      } else {
        zip_discard(archive);
      }
    }
    zip_source_free(target);
  }
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand random(seed);
  std::string name;
  std::string text;
  if (random() % 16 == 0 || !UnpackFirstEntry(data, size, name, text)) return LLVMFuzzerMutate(data, size, maxSize);
  const std::size_t length = text.size();
  text.resize(length + kGrowth);
  text.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(text.data()), length, text.size()));
  std::string packed = PackEntry(name, text, random() % 2 == 0);
  if (packed.empty() || packed.size() > maxSize) packed = PackEntry(name, text, true);
  if (packed.empty() || packed.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, packed.data(), packed.size());
  return packed.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const std::string text = KolvarLib::ReadModelJsonFromMemory(data, size, kEntryName);
    KolvarLib::ModelParameters model(text.c_str());
    KolvarLib::ValidateModelParameters(model, KolvarLib::EngineSettings());
  } catch (const std::exception&) {
  }
  return 0;
}
