/*
 * Moves the designer's settings between an ini file and the program-wide defaults, and remembers
 * the export folder. Write_ProgramSettings and Read_ProgramSettings work on an ini object supplied
 * by the caller and must use the same sections and keys. The export folder functions open the
 * per-user file themselves and let no failure to open or access it reach the caller.
 */
#include "KO_Settings.h"

#include "KO_Utils.h"
#include "Paths.h"
#include "W_Files.h"
#include "W_IniFiles.h"

void Write_ProgramSettings(platform::IniFile& Ini, const std::string& FilterFolder, const std::string& BallonFolder) {
  const TKOOptimizerCtrlRec& ctrl = Get_DefaultOptimizerCtrl();
  // The unit type is stored as its ordinal, so reordering the members of TKOUnitTypes would change
  // the meaning of existing files.
  Ini.WriteInteger(kIniSectionProgram, kIniKeyUnitType, static_cast<int32_t>(Get_DefaultUnitType()));
  Ini.WriteString(kIniSectionProgram, kIniKeyFilterFilePath, FilterFolder);
  Ini.WriteString(kIniSectionProgram, kIniKeyBallonFilePath, BallonFolder);
  Ini.WriteBool(kIniSectionProgram, kIniKeyContourDoShadow, Get_ContourDoShadow());
  Ini.WriteBool(kIniSectionProgram, kIniKeyReflectorsAtZero, Get_ReflectorsAtZero());
  Ini.WriteBool(kIniSectionOptimizer, kIniKeyImplicitDontCare, ctrl.Implicit_DontCare);
  Ini.WriteFloat(kIniSectionOptimizer, kIniKeyMasterBeta, ctrl.MasterBeta);
  Ini.WriteBool(kIniSectionOptimizer, kIniKeyFillHoles, ctrl.FillHoles);
}

void Read_ProgramSettings(platform::IniFile& Ini, std::string& FilterFolder, std::string& BallonFolder) {
  const int32_t unit =
      Ini.ReadInteger(kIniSectionProgram, kIniKeyUnitType, static_cast<int32_t>(Get_DefaultUnitType()));
  // The number is checked before the cast, since a file can hold any integer. With a Count of 2,
  // for example, 0 and 1 are accepted, while -1 and 2 leave the default alone.
  if (unit >= 0 && unit < EnumTraits<TKOUnitTypes>::Count) Set_DefaultUnitType(static_cast<TKOUnitTypes>(unit));
  const std::string documents = Get_DocumentsFolder();
  FilterFolder = Ini.ReadString(kIniSectionProgram, kIniKeyFilterFilePath, documents);
  BallonFolder = Ini.ReadString(kIniSectionProgram, kIniKeyBallonFilePath, documents);
  // Passing the current value as the fallback makes a missing key a write of the same value.
  Set_ContourDoShadow(Ini.ReadBool(kIniSectionProgram, kIniKeyContourDoShadow, Get_ContourDoShadow()));
  Set_ReflectorsAtZero(Ini.ReadBool(kIniSectionProgram, kIniKeyReflectorsAtZero, Get_ReflectorsAtZero()));
  // Works on a copy, so fields without a key keep their values, and the defaults are replaced in
  // one call after all keys are read.
  TKOOptimizerCtrlRec ctrl = Get_DefaultOptimizerCtrl();
  ctrl.Implicit_DontCare = Ini.ReadBool(kIniSectionOptimizer, kIniKeyImplicitDontCare, ctrl.Implicit_DontCare);
  ctrl.MasterBeta = Ini.ReadFloat(kIniSectionOptimizer, kIniKeyMasterBeta, ctrl.MasterBeta);
  ctrl.FillHoles = Ini.ReadBool(kIniSectionOptimizer, kIniKeyFillHoles, ctrl.FillHoles);
  Set_DefaultOptimizerCtrl(ctrl);
}

// Stores the four edges, not a size: a window at left 100 that is 800 wide gives 100 and 900.
void Write_MainBounds(platform::IniFile& Ini, const TRect& Rect, bool Maximized) {
  Ini.WriteInteger(kIniSectionProgram, kIniKeyMainLeft, Rect.Left);
  Ini.WriteInteger(kIniSectionProgram, kIniKeyMainTop, Rect.Top);
  Ini.WriteInteger(kIniSectionProgram, kIniKeyMainRight, Rect.Right);
  Ini.WriteInteger(kIniSectionProgram, kIniKeyMainBottom, Rect.Bottom);
  Ini.WriteBool(kIniSectionProgram, kIniKeyMainMaximized, Maximized);
}

std::string Read_ExportFolder() {
  try {
    auto ini = Create_UserIniFile();
    return ini->ReadString(kIniSectionProgram, kIniKeyExportFolder, Get_DocumentsFolder());
  } catch (...) {
    return Get_DocumentsFolder();
  }
}

void Write_ExportFolder(const std::string& Folder) {
  try {
    auto ini = Create_UserIniFile();
    ini->WriteString(kIniSectionProgram, kIniKeyExportFolder, Folder);
  } catch (...) {
    // The export goes on; the folder is just not remembered.
  }
}

bool Is_ValidTarget(const std::string& Folder, const std::string& Name) {
  // The folder is looked up on disk only when both texts are filled. Name is tested for being
  // empty and nothing more, so the target file need not exist.
  return !Folder.empty() && !Name.empty() && platform::FolderExists(Folder);
}

std::string Get_CattDataFolder() { return std::string(); }
