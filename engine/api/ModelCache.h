#pragma once

// The model cache: the one column model the engine holds in memory, found by its name.

#include <cstdint>
#include <string>

#include "ModelParameters.h"

namespace KolvarLib {

// The model of that name.  When the cache holds a model loaded under the same name (same bytes, case counts), it
// is returned and nothing is read.  Otherwise the held model is freed first, then "<name>.bin" is read from the
// current folder, its entry "<name>.json" parsed, unpacked and validated, and the new model is held under the
// name.  The reference stays valid until a request for another name, whether that request succeeds or fails.
// Throws what ReadModelJson, the ModelParameters constructor and ValidateModelParameters throw; the cache then
// holds nothing, so the next request reads afresh whatever its name.
const ModelParameters& LoadSpeakerModel(std::string name);

// Number of archive reads LoadSpeakerModel has started since the library was loaded (a test hook: it shows
// which requests the cache served).
std::uint64_t ModelArchiveReadCount() noexcept;

}  // namespace KolvarLib
