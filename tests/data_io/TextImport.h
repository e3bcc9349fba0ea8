#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DT_DataSet_Text.h"
#include "DT_TextFile.h"
#include "TestTempFolder.h"

namespace data_io_test {

using TextDataSets = std::vector<std::unique_ptr<TDatDataSetText>>;

// The data sets of a prepared text source, built in the import worker's order: per data set its lines moved in,
// the source's control assigned, its settings read, the parameter formulas prepared, then (unless the source is
// command-only or skips data) the numbers read and both checks run; the source takes the data set's settings back
// unless inheritance is forbidden.
inline TextDataSets BuildTextDataSets(TDatTextFile& file) {
  TextDataSets sets;
  TDatCtrlImport& source = file.Ctrl();
  for (int32_t k = 0; k < file.NumDataSets(); ++k) {
    auto set = std::make_unique<TDatDataSetText>(source.ICFs(), k);
    file.MoveLines(k, set->Lines());
    set->Ctrl().Assign(source, true);
    set->Apply_Settings_DataFile();
    set->Setup_ParamFormula();
    if (!source.IsNoDataCommand() && !source.SkipData()) {
      set->TextToNumbers();
      set->CheckData();
      set->CheckSettings();
    }
    if (!source.NoInheritance()) source.Assign(set->Ctrl(), false);
    sets.push_back(std::move(set));
  }
  return sets;
}

// A text imported as clipboard text.
inline TextDataSets ImportText(const std::string& text, TDatImportCtrlFiles* icfs = nullptr, bool skipData = false) {
  TDatTextFile file(icfs, skipData);
  file.Start_Clipboard(text);
  return BuildTextDataSets(file);
}

// A file imported as a data file.
inline TextDataSets ImportFile(const std::string& fileName, TDatImportCtrlFiles* icfs = nullptr) {
  TDatTextFile file(icfs, false);
  file.Start_File(fileName);
  return BuildTextDataSets(file);
}

inline std::string FixturePath(const std::string& name) {
  return std::string(VANTU_SOURCE_DIR) + "/tests/data_io/data/" + name;
}

// A fresh folder of its own under the test's temporary folder, removed at the end of the scope.
class ScratchFolder {
 public:
  ScratchFolder() : path_(folder_.Path().empty() ? std::string() : folder_.Folder()) {}
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file (sub-folders made as needed) and returns its full path.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

 private:
  vantu_test::TestTempFolder folder_{"vantu_data_io_"};
  std::string path_;
};

// The whole bytes of a file.
inline std::string ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The regular files of a folder (none when it does not exist), at most aMax of them in name order.
inline std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir, std::size_t aMax) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  if (files.size() > aMax) files.resize(aMax);
  return files;
}

// The texts the differential tests of the text path read: the committed seeds of the text fuzzers and the test
// fixtures (aCommitted: how many of them), then a corpus the fuzzers grew in this build tree (bounded, so the
// tests stay quick).
inline std::vector<std::filesystem::path> DifferentialTextFiles(std::size_t& aCommitted) {
  const std::filesystem::path src(VANTU_SOURCE_DIR);
  const std::filesystem::path bin(VANTU_BIN_DIR);
  std::vector<std::filesystem::path> files;
  for (const auto& dir : {src / "tests/fuzz/seeds/fuzz_text_data", src / "tests/fuzz/seeds/fuzz_turi",
                          src / "tests/fuzz/seeds/fuzz_text", src / "tests/data_io/data"}) {
    for (const auto& f : FilesIn(dir, 1000)) files.push_back(f);
  }
  aCommitted = files.size();
  for (const auto& f : FilesIn(bin.parent_path() / "corpus/fuzz_text_data", 3000)) files.push_back(f);
  return files;
}

}  // namespace data_io_test
