#pragma once

// Helpers of the model tests: a temporary folder that is also the current folder while it lives, and the
// places of the generated archives and fixtures.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "TestTempFolder.h"

namespace modeltest {

// The program folder with the generated archives, and the test-data folder with the generated fixtures.
inline std::filesystem::path ProgramFolder() { return VANTU_BIN_DIR; }
inline std::filesystem::path FixtureFolder() { return VANTU_MODEL_FIXTURE_DIR; }

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A fresh folder under the system's temporary folder, made the current folder of the process; the previous
// current folder comes back and the folder is removed when the object dies.
class TempFolder {
 public:
  TempFolder() {
    if (folder_.Path().empty()) throw std::runtime_error("mkdtemp failed");
    path_ = folder_.Path();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // The previous current folder comes back before the folder goes.
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }

  const std::filesystem::path& Path() const { return path_; }

  // Copies a shipped archive from the program folder, under its own name or another one.
  void AddShipped(const std::string& name, const std::string& as = "") const {
    std::filesystem::copy_file(ProgramFolder() / (name + ".bin"), path_ / ((as.empty() ? name : as) + ".bin"));
  }
  // Copies a fixture "<fixture>.bin" of the test-data folder as "<as>.bin".
  void AddFixture(const std::string& fixture, const std::string& as) const {
    std::filesystem::copy_file(FixtureFolder() / (fixture + ".bin"), path_ / (as + ".bin"));
  }

 private:
  vantu_test::TestTempFolder folder_{"vantu_model_"};
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace modeltest
