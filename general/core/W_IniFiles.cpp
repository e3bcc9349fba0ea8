/*
 * Forms the settings file's path from a folder and a file name and opens it, taking the program's
 * own folder in place of the per-user or common one when the program file is not on a fixed drive.
 */
#include "W_IniFiles.h"

#include "Paths.h"
#include "W_Files.h"

std::string Get_IniFileName() {
  if (!IniFileName.empty()) return IniFileName;
  const std::string exe = platform::ExePath();
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is kept.
  std::string name = exe.substr(exe.rfind('/') + 1);
  const auto dot = name.rfind('.');
  // A leading dot does not count as an extension: "app.exe" gives "app.ini", ".tool" gives
  // ".tool.ini".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name + ".ini";
}

std::string Get_UserIniPath() {
  const std::string folder = Get_UserAppDataFolder();
  // Joining an empty folder would leave a bare file name, a path relative to the working
  // directory.
  return folder.empty() ? std::string() : folder + Get_IniFileName();
}

std::string Get_CommonIniPath() { return Get_CommonAppDataFolder() + Get_IniFileName(); }

std::string Get_ExeIniPath() { return Get_ExeFolder() + Get_IniFileName(); }

std::unique_ptr<platform::IniFile> Create_UserIniFile() {
  return std::make_unique<platform::IniFile>(IsExeOnFixedDrive() ? Get_UserIniPath() : Get_ExeIniPath());
}

std::unique_ptr<platform::IniFile> Create_CommonIniFile() {
  return std::make_unique<platform::IniFile>(IsExeOnFixedDrive() ? Get_CommonIniPath() : Get_ExeIniPath());
}

void Read_IniSectionValues(platform::IniFile& Ini, const std::string& Section, TStringVector& List) {
  for (auto& value : Ini.ReadSectionValues(Section)) List.push_back(std::move(value));
}

void Set_HintFormFlag(const std::string& Key) {
  auto ini = Create_UserIniFile();
  ini->WriteBool(kIniSectionHintForms, Key, true);
}
