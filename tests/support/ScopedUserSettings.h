#pragma once

// The per-user settings of the designer in a folder of the test's own: XDG_CONFIG_HOME points at Folder, the
// company and ini names are "Dunmar" and "Vantu.ini", and the program file counts as lying on a fixed drive, so
// Create_UserIniFile opens Folder + "Dunmar/Vantu.ini".  Everything is put back when the object goes.

#include <cstdlib>
#include <string>

#include "FileInfo.h"
#include "W_Utils.h"

class ScopedUserSettings {
 public:
  explicit ScopedUserSettings(const std::string& Folder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadXdg_ = old != nullptr;
    oldXdg_ = hadXdg_ ? old : "";
    ::setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
    oldCompany_ = AppCompanyName;
    oldIni_ = IniFileName;
    AppCompanyName = "Dunmar";
    IniFileName = "Vantu.ini";
    platform::SetDriveKindOverrideForTests([](const std::string&) { return platform::DriveKind::Fixed; });
  }
  ~ScopedUserSettings() {
    platform::SetDriveKindOverrideForTests(nullptr);
    AppCompanyName = oldCompany_;
    IniFileName = oldIni_;
    if (hadXdg_) {
      ::setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }
  ScopedUserSettings(const ScopedUserSettings&) = delete;
  ScopedUserSettings& operator=(const ScopedUserSettings&) = delete;

 private:
  bool hadXdg_ = false;
  std::string oldXdg_, oldCompany_, oldIni_;
};
