#pragma once

// Helpers of the app_core benchmarks.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Paths.h"

namespace appbench {

// The program folder with the engine, its model archives and the model curve files: VANTU_BIN_DIR, else bin/
// beside this bench folder.
inline std::string ProgramFolder() {
  const char* env = std::getenv("VANTU_BIN_DIR");
  if (env != nullptr && *env != '\0') return platform::WithTrailingSlash(env);
  std::error_code ec;
  const auto folder = std::filesystem::canonical(std::filesystem::path(platform::ExeFolder()) / ".." / "bin", ec);
  return ec ? std::string() : platform::WithTrailingSlash(folder.string());
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace appbench
