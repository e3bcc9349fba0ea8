/*
 * Turns the version macros of build_version.h into four numbers and a display text.
 */
#include "BuildVersion.h"

#include <atomic>

#include "build_version.h"

namespace platform {
namespace {
// Neither function above the setter reads this flag: numbers and text stay real while it is set,
// so callers must ask IsBuildVersionMissing themselves.
std::atomic<bool> versionMissing{false};
}

std::array<int, 4> BuildVersionNumbers() {
  return {VANTU_VERSION_MAJOR, VANTU_VERSION_MINOR, VANTU_VERSION_PATCH, VANTU_VERSION_BUILD};
}

std::string BuildVersionText(bool withBuild) {
  const auto v = BuildVersionNumbers();
  std::string text = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
  if (withBuild) text += " b" + std::to_string(v[3]);
  return text;
}

void SetBuildVersionMissingForTests(bool missing) { versionMissing = missing; }
bool IsBuildVersionMissing() { return versionMissing; }

}  // namespace platform
