/*
 * Checks how the designer's preferences travel between the process-wide settings and an INI file,
 * and how folders are chosen when that file has no usable answer. The fixture redirects the user's
 * configuration folder to a temporary one, so each test starts without a settings file and either
 * writes one through the program's own functions or by hand. Reading goes through a newly created
 * INI object each time, so the values must really have reached the disk. The remaining cases cover
 * missing keys, out-of-range values, an unreadable file and the validity of an export target.
 */
#include "KO_Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"
#include "ScopedUserSettings.h"
#include "W_Files.h"
#include "W_IniFiles.h"

namespace {

using appcoretest::AppCoreTest;
using appcoretest::FileBytes;
using appcoretest::TempFolder;

// The designer's settings file under a temporary XDG_CONFIG_HOME.
class KO_SettingsTest : public AppCoreTest {
 protected:
  // The default unit is global to the process, so it is put back to metres before the base class
  // cleans up. Otherwise a test that chose feet would change the start of the next one.
  void TearDown() override {
    Set_DefaultUnitType(kou_Meter);
    AppCoreTest::TearDown();
  }
  std::string IniPath() const { return home_.Folder() + "Dunmar/Vantu.ini"; }
  void WriteIni(const std::string& text) const {
    std::filesystem::create_directories(home_.Path() / "Dunmar");
    std::ofstream(IniPath(), std::ios::binary) << text;
  }

  TempFolder home_;
  // Must stay declared after home_: members are initialised in order of declaration, and this one
  // takes its path from home_.
  ScopedUserSettings settings_{home_.Path().string()};
};

TEST_F(KO_SettingsTest, ClosingWritesTheGoldenFile) {
  Set_DefaultUnitType(kou_Feet);
  Set_ContourDoShadow(true);
  Set_ReflectorsAtZero(false);
  Set_DefaultOptimizerCtrl(TKOOptimizerCtrlRec{true, 0.75, true});
  auto ini = Create_UserIniFile();
  ASSERT_EQ(ini->FileName(), IniPath());
  Write_MainBounds(*ini, TRect{10, 20, 810, 620}, true);
  Write_ProgramSettings(*ini, "/home/user/filters/", "");
  EXPECT_EQ(FileBytes(IniPath()), FileBytes(std::string(VANTU_SOURCE_DIR) + "/tests/app/core/data/Vantu.ini"));

  // ... and start-up reads back what closing wrote.
  Set_DefaultUnitType(kou_Meter);
  // The globals are moved away from the written values first, otherwise the checks below would
  // pass even if nothing were read.
  Set_ContourDoShadow(false);
  Set_DefaultOptimizerCtrl(TKOOptimizerCtrlRec{});
  std::string filters, balloons = "x";
  Read_ProgramSettings(*Create_UserIniFile(), filters, balloons);
  EXPECT_EQ(Get_DefaultUnitType(), kou_Feet);
  EXPECT_EQ(filters, "/home/user/filters/");
  EXPECT_EQ(balloons, "");
  EXPECT_TRUE(Get_ContourDoShadow());
  EXPECT_EQ(Get_DefaultOptimizerCtrl(), (TKOOptimizerCtrlRec{true, 0.75, true}));
}

TEST_F(KO_SettingsTest, MissingKeysGiveTheDefaults) {
  // The comma in 0,5 is deliberate: a decimal comma is accepted and gives 0.5. UnitType and the
  // filter folder are absent, while the balloon folder is present with an empty value.
  WriteIni("[Program]\nBallonFilePath=\n[Optimizer]\nMasterBeta=0,5\n");
  std::string filters = "x", balloons = "x";
  Read_ProgramSettings(*Create_UserIniFile(), filters, balloons);
  EXPECT_EQ(Get_DefaultUnitType(), kou_Meter);
  EXPECT_EQ(filters, Get_DocumentsFolder());
  EXPECT_EQ(balloons, "");  // present but empty: stays empty
  EXPECT_FALSE(Get_ContourDoShadow());
  EXPECT_FALSE(Get_ReflectorsAtZero());
  EXPECT_EQ(Get_DefaultOptimizerCtrl(), (TKOOptimizerCtrlRec{false, 0.5, false}));

  // 7 is not a known unit, so the unit falls back to metres.
  WriteIni("[Program]\nUnitType=7\n");
  Read_ProgramSettings(*Create_UserIniFile(), filters, balloons);
  EXPECT_EQ(Get_DefaultUnitType(), kou_Meter);
  EXPECT_EQ(balloons, Get_DocumentsFolder());
  EXPECT_EQ(Get_DefaultOptimizerCtrl().MasterBeta, 0.5);  // missing: the current value stays
}

TEST_F(KO_SettingsTest, ExportFolderFallsBackToTheDocumentsFolder) {
  EXPECT_EQ(Read_ExportFolder(), Get_DocumentsFolder());
  Write_ExportFolder("/srv/pictures/");
  EXPECT_EQ(Read_ExportFolder(), "/srv/pictures/");
  // A settings "file" that cannot be read as one.
  std::filesystem::remove(IniPath());
  // A directory in the place of the file makes both opening for reading and opening for writing
  // fail, whatever rights the user has.
  std::filesystem::create_directories(IniPath());
  EXPECT_EQ(Read_ExportFolder(), Get_DocumentsFolder());
  Write_ExportFolder("/srv/other/");  // swallowed
  EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
}

TEST_F(KO_SettingsTest, ValidTargets) {
  TempFolder folder;
  struct Row {
    std::string folder;
    std::string name;
    bool valid;
  };
  const Row rows[] = {{folder.Folder(), "x", true},
                      {folder.Folder(), "", false},
                      {"", "x", false},
                      {folder.Folder() + "gone/", "x", false},
                      {IniPath(), "x", false}};
  // The file has to exist for the last row, which passes a regular file as the folder. Without it
  // that row would merely repeat the case of a missing folder.
  WriteIni("");
  for (const Row& row : rows) EXPECT_EQ(Is_ValidTarget(row.folder, row.name), row.valid) << row.folder;
  EXPECT_EQ(Get_CattDataFolder(), "");
}

}  // namespace
