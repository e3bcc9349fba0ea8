// Reads the export settings of every graph kind from an arbitrary settings file, writes them back and reads them
// again: reading must never fail on a damaged file, every ordinal read back must name a member, and every choice
// written must read back unchanged (the folder text excepted: the settings file drops one pair of enclosing
// quotes on every read, so a quoted folder loses a pair per round).  Anything else (a crash, a sanitizer report,
// an exception) is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DT_IniFiles.h"

namespace {

const std::string& SettingsFile() {
  static const std::string path = [] {
    char folder[] = "/tmp/fuzz_export_settings_XXXXXX";
    const char* made = ::mkdtemp(folder);
    if (made == nullptr) std::abort();
    return std::string(made) + "/Vantu.ini";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = SettingsFile();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (const bool isContour : {false, true}) {
    for (const bool isBallon : {false, true}) {
      TExportSettingsRec rec;
      Init_ExportSettingsRec(rec, isContour, isBallon);
      {
        platform::IniFile ini(path);
        ReadExportSettings(ini, isContour, isBallon, rec);
      }
      if (!IsValidOrdinal<TExportFormatTypes>(rec.FormatType) || !IsValidOrdinal<TBodeTypes>(rec.DataBodeType))
        std::abort();
      TExportSettingsRec again = rec;
      {
        platform::IniFile ini(path);
        WriteExportSettings(ini, isContour, isBallon, rec);
        ReadExportSettings(ini, isContour, isBallon, again);
      }
      again.RecentFolder = rec.RecentFolder;
      if (!(again == rec)) std::abort();
    }
  }
  return 0;
}
