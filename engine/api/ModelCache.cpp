#include "ModelCache.h"

#include <memory>
#include <utility>

#include "KolvarLibrary.h"
#include "ModelArchive.h"
#include "ModelValidation.h"

namespace KolvarLib {
namespace {

// The held model and the name it was loaded under: both set or both cleared.  Library-wide, unguarded: the
// exports are called one at a time.
struct ModelCache {
  std::string name;
  std::unique_ptr<ModelParameters> model;
  std::uint64_t reads = 0;
};

ModelCache& Cache() {
  static ModelCache cache;
  return cache;
}

}  // namespace

const ModelParameters& LoadSpeakerModel(std::string name) {
  ModelCache& cache = Cache();
  if (cache.model && cache.name == name) return *cache.model;

  if (cache.model) {
    // Its patterns serve the next model's unpacking.
    if (cache.model->wf) GiveBackPatterns(*cache.model->wf);
    if (cache.model->tw) GiveBackPatterns(*cache.model->tw);
  }
  cache.model.reset();
  cache.name.clear();
  ++cache.reads;
  std::unique_ptr<ModelParameters> model;
  {
    // The text goes as soon as the model is built from it, also when building fails.
    const std::string text = ReadModelJson(name + ".bin", name + ".json");
    model = std::make_unique<ModelParameters>(text.c_str());
  }
  ValidateModelParameters(*model, LibrarySettings());
  cache.model = std::move(model);
  cache.name = std::move(name);
  return *cache.model;
}

std::uint64_t ModelArchiveReadCount() noexcept { return Cache().reads; }

}  // namespace KolvarLib
