/*
 * Checks that export choices survive being written to an ini file and read back, for curve,
 * contour and balloon graphs. The fixture gives each test a temporary folder and a Read helper
 * that fills a record with defaults before reading. A key that is absent or unusable therefore
 * shows up as the default of that graph kind. Some choices are stored only for certain kinds, so
 * the expected record differs from the written one.
 */
#include "DT_IniFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestTempFolder.h"
#include "W_Files.h"

namespace dt_inifiles_test {

class ExportSettings : public testing::Test {
 protected:
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before anything reads it. Earlier content is replaced.
  void WriteFile(const std::string& text) const { std::ofstream(file_, std::ios::binary) << text; }
  std::string ReadFile() const {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A record for one graph kind after a read of the file.
  TExportSettingsRec Read(bool isContour, bool isBallon) const {
    TExportSettingsRec rec;
    // Has to come before the read, because the defaults it sets are what remains for keys the file
    // does not hold.
    Init_ExportSettingsRec(rec, isContour, isBallon);
    platform::IniFile ini(file_);
    ReadExportSettings(ini, isContour, isBallon, rec);
    return rec;
  }

  // Must stay declared before file_, whose initialiser asks it for the folder; members are
  // initialised in the order of declaration.
  vantu_test::TestTempFolder temp_{"export_settings_"};
  const std::string file_ = temp_.Folder() + "Vantu.ini";
};

TEST_F(ExportSettings, WriteThenReadGivesTheChoicesOfEachGraphKind) {
  TExportSettingsRec all;
  all.FormatType = exf_MatLab;
  // Every flag is switched on, so a choice that is not stored for a kind comes back as false where
  // that is the default.
  all.TryMatrix = all.SingleFile = all.Absc_Separat = all.ExportGraphView = all.KeepScaling = true;
  all.ProcWin = all.Continuous = all.PhaseAsRad = all.DataAsRms = true;
  all.ExportParams = true;
  all.DataBodeType = btLevelPhase;
  all.RecentFolder = "/home/u/exports/";
  struct Case {
    bool isContour;
    bool isBallon;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    // Keys left by the previous graph kind could otherwise hide one that this kind fails to write.
    std::filesystem::remove(file_);
    {
      // The block ends the life of the writing object before Read opens the same file.
      platform::IniFile ini(file_);
      WriteExportSettings(ini, c.isContour, c.isBallon, all);
    }
    TExportSettingsRec expected = all;
    if (c.isContour || c.isBallon) {
      // The matrix and single-file choices belong to curve graphs only.
      expected.TryMatrix = expected.SingleFile = false;
    }
    // A balloon graph keeps no parameter choice: its default stays.
    if (c.isBallon) expected.ExportParams = false;
    EXPECT_EQ(Read(c.isContour, c.isBallon), expected) << c.isContour << c.isBallon;
  }
}

TEST_F(ExportSettings, WithoutTheSectionTheDefaultsHold) {
  // The same key in a foreign section must not be picked up, so the format stays at its default.
  WriteFile("[Graphs]\nFormat=2\n");
  const TExportSettingsRec contour = Read(true, false);
  // This default depends on the graph kind: true for a contour graph, false for a curve graph.
  EXPECT_TRUE(contour.ExportParams);
  EXPECT_EQ(contour.FormatType, exf_TuroText);
  EXPECT_EQ(contour.DataBodeType, btComplex);
  EXPECT_EQ(contour.RecentFolder, Get_DocumentsFolder());
  ASSERT_FALSE(contour.RecentFolder.empty());
  EXPECT_EQ(contour.RecentFolder.back(), '/');
  EXPECT_FALSE(Read(false, false).ExportParams);
}

TEST_F(ExportSettings, WritingForABalloonLeavesTheCurveKeys) {
  WriteFile("[Export_Setting]\nTryMatrix=1\nSingleFile=1\nExportParams=1\n");
  TExportSettingsRec balloon;
  Init_ExportSettingsRec(balloon, false, true);
  {
    platform::IniFile ini(file_);
    WriteExportSettings(ini, false, true, balloon);
  }
  const TExportSettingsRec curves = Read(false, false);
  EXPECT_TRUE(curves.TryMatrix);
  EXPECT_TRUE(curves.SingleFile);
  EXPECT_TRUE(curves.ExportParams);
  // The balloon choice has a key of its own with a suffix, so it cannot overwrite the one for
  // curves.
  EXPECT_NE(ReadFile().find("Absc_Separat_Ballon=0"), std::string::npos);
}

TEST_F(ExportSettings, StoredOrdinalsAreRangeChecked) {
  struct Case {
    const char* lines;
    TExportFormatTypes format;
    TBodeTypes bode;
  };
  // Ordinals 1 and 3 are taken as formats, while 99 and the text "abc" fall back to exf_TuroText.
  // For the Bode type 9 is still accepted, and -1 and 10 give btComplex.
  const Case cases[] = {
      {"Format=1\nDataBodeType=6\n", exf_TuroBinary, btComplex},
      {"Format=3\nDataBodeType=9\n", exf_PlainText, btLevelPhase},
      {"Format=99\nDataBodeType=-1\n", exf_TuroText, btComplex},
      {"Format=abc\nDataBodeType=10\n", exf_TuroText, btComplex},
  };
  for (const Case& c : cases) {
    // The section is written in lower case here and must still be found, so its name is matched
    // without regard to case.
    WriteFile(std::string("[export_setting]\n") + c.lines);
    const TExportSettingsRec rec = Read(false, false);
    EXPECT_EQ(rec.FormatType, c.format) << c.lines;
    EXPECT_EQ(rec.DataBodeType, c.bode) << c.lines;
  }
}

}  // namespace dt_inifiles_test
