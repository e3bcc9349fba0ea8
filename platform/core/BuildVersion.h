#pragma once

#include <array>
#include <string>

namespace platform {

// The build's own version numbers: major, minor, revision, build.  They stand in for the version resource of
// the program file, which Linux binaries do not carry.
std::array<int, 4> BuildVersionNumbers();

// "%d.%d.%d" of the first three numbers, followed by " b%d" of the build number when withBuild.
std::string BuildVersionText(bool withBuild);

// Test seam: while set, the build pretends to have no version numbers (the callers' "Unknown" paths run).
void SetBuildVersionMissingForTests(bool missing);
bool IsBuildVersionMissing();

}  // namespace platform
