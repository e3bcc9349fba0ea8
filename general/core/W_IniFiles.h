#pragma once

// The place of the settings (ini) file and the words used as its section and key names.  The file is
// $XDG_CONFIG_HOME/<company>/<ini name> when the program file lies on a fixed drive, else beside the program.

#include <memory>
#include <string>

#include "IniFile.h"
#include "W_Utils.h"

// Settings vocabulary (resource texts of this unit).
inline constexpr char kIniSectionProgram[] = "Program";                    // 64973
inline constexpr char kIniSectionPrinterSettings[] = "Printer Settings";   // 64974
inline constexpr char kIniSectionHintForms[] = "Hint Forms";               // 64975
inline constexpr char kIniSectionGraphs[] = "Graphs";                      // 64944
inline constexpr char kIniSectionExportAsPicture[] = "Export as Picture";  // 64945
inline constexpr char kIniSectionStyles[] = "Styles";                      // 64946
inline constexpr char kIniSectionRecentFiles[] = "Recent files";           // 64948
inline constexpr char kIniKeyInitialDir[] = "InitialDir";                  // 64949
inline constexpr char kIniKeyGraphInitialDir[] = "GraphInitialDir";        // 64950
inline constexpr char kIniKeyChildsMaximized[] = "ChildsMaximized";        // 64953
inline constexpr char kIniKeyPrgVersion[] = "PrgVersion";                  // 64954

// The configured ini file name (IniFileName), or the program file's name with ".ini" in place of its extension.
std::string Get_IniFileName();
// Get_UserAppDataFolder, Get_CommonAppDataFolder or Get_ExeFolder followed by Get_IniFileName; the user path is
// "" when the settings folder cannot be created.
std::string Get_UserIniPath();
std::string Get_CommonIniPath();
std::string Get_ExeIniPath();
// A settings object on Get_UserIniPath when the program file lies on a fixed drive, else on Get_ExeIniPath.
// When the per-user settings folder cannot be created the user has been told once, and the object is detached:
// reads give their defaults and writes are dropped.
std::unique_ptr<platform::IniFile> Create_UserIniFile();
std::unique_ptr<platform::IniFile> Create_CommonIniFile();
// Appends the values (not the keys) of Section to List in file order.
void Read_IniSectionValues(platform::IniFile& Ini, const std::string& Section, TStringVector& List);
// Writes true ("1") for Key in section "Hint Forms" of the user settings: a hint form not to be shown again.
void Set_HintFormFlag(const std::string& Key);
