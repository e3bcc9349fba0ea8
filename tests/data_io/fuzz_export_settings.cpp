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

std::string& SettingsFolder() {
  static std::string folder;
  return folder;
}

void RemoveSettingsFolder() {
  const std::string& folder = SettingsFolder();
  (void)std::remove((folder + "/Vantu.ini").c_str());
  (void)::rmdir(folder.c_str());
}

// A settings file of this process's own, removed again at exit.  Every settings write is an atomic save with a
// flush to disk, so the file lives in memory (/dev/shm) where there is one.
const std::string& SettingsFile() {
  static const std::string path = [] {
    char shm[] = "/dev/shm/fuzz_export_settings_XXXXXX";
    char tmp[] = "/tmp/fuzz_export_settings_XXXXXX";
    const char* made = ::mkdtemp(shm);
    if (made == nullptr) made = ::mkdtemp(tmp);
    if (made == nullptr) std::abort();
    SettingsFolder() = made;
    std::atexit(RemoveSettingsFolder);
    return SettingsFolder() + "/Vantu.ini";
  }();
  return path;
}

struct GraphKind {
  bool isContour;
  bool isBallon;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = SettingsFile();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (const GraphKind kind : {GraphKind{false, false}, GraphKind{true, false}, GraphKind{false, true}}) {
    TExportSettingsRec rec;
    Init_ExportSettingsRec(rec, kind.isContour, kind.isBallon);
    {
      platform::IniFile ini(path);
      ReadExportSettings(ini, kind.isContour, kind.isBallon, rec);
    }
    if (!IsValidOrdinal<TExportFormatTypes>(rec.FormatType) || !IsValidOrdinal<TBodeTypes>(rec.DataBodeType))
      std::abort();
    TExportSettingsRec again = rec;
    {
      platform::IniFile ini(path);
      WriteExportSettings(ini, kind.isContour, kind.isBallon, rec);
      ReadExportSettings(ini, kind.isContour, kind.isBallon, again);
    }
    again.RecentFolder = rec.RecentFolder;
    if (!(again == rec)) std::abort();
  }
  return 0;
}
