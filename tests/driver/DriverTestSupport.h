#pragma once

// Fixtures of the driver tests: a temporary folder and the reference kernels of BalloonKernelReference.h.

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BalloonKernelReference.h"
#include "VcbFixtureWriter.h"

namespace drivertest {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "driver_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = fs::canonical(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& Path() const { return path_; }
  // The folder with a trailing '/'.
  std::string Folder() const { return path_.string() + "/"; }

 private:
  fs::path path_;
};

using vcbtest::KernelReference;
using vcbtest::ReferenceDBSPL;

}  // namespace drivertest
