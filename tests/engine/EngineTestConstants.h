#pragma once

// Constants that many engine tests share.

#include <filesystem>
#include <limits>

namespace enginetest {

inline constexpr double kEps = std::numeric_limits<double>::epsilon();
inline constexpr double kFs = 96000.0;  // the engine's sample rate, Hz
// The built engine library in the program folder.
inline const std::filesystem::path kLibraryPath = std::filesystem::path(VANTU_BIN_DIR) / "libKolvar_Dll.so";

}  // namespace enginetest
