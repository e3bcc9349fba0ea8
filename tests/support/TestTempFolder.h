#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
// Header-only.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vantu_test {

class TestTempFolder {
 public:
  // prefix names the folder ("<prefix>XXXXXX"); the path is canonical (no symbolic links).
  explicit TestTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = std::filesystem::canonical(pattern);
  }
  ~TestTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestTempFolder(const TestTempFolder&) = delete;
  TestTempFolder& operator=(const TestTempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder with a trailing '/'.
  std::string Folder() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

}  // namespace vantu_test
