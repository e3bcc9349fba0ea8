/*
 * Writes small ini files as raw bytes, reads them back through IniFile, and compares both the
 * values and the exact text left on disk. Each test starts in an empty folder, so a test that does
 * not call WriteText first begins with no file at all. Writes are expected on disk as soon as the
 * call returns, since the tests read the file while the writing object is still alive.
 */
#include "IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder;
    // remove_all then clears what an earlier run with the same id may have left.
    folder_ = testing::TempDir() + "ini_test_" + std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    path_ = folder_ + "Vantu.ini";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void WriteText(const std::string& text) {
    std::ofstream out(path_, std::ios::binary);
    out << text;
  }
  std::string ReadText() {
    std::ifstream in(path_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string folder_;
  std::string path_;
};

}  // namespace

TEST_F(IniFileTest, KeysKeepFileOrderAndLookupIgnoresCase) {
  // Quotes of either kind are stripped but protect the blanks inside them, so ' C1 ' is read as C1
  // with a blank on each side, while the blanks around the equals sign are dropped.
  WriteText("; settings\r\n[Program]\r\nZeta=C0\r\nalpha = ' C1 '\r\nMid=\"C2\"\r\n[Other]\r\nx=1\r\n");
  platform::IniFile ini(path_);
  EXPECT_EQ(ini.ReadSection("PROGRAM"), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
  EXPECT_EQ(ini.ReadSectionValues("program"), (std::vector<std::string>{"C0", " C1 ", "C2"}));
  EXPECT_EQ(ini.ReadString("pRoGrAm", "ALPHA", "none"), " C1 ");
  EXPECT_EQ(ini.ReadString("Program", "missing", "none"), "none");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Program", "Other"}));
  EXPECT_TRUE(ini.ValueExists("other", "X"));
  EXPECT_FALSE(ini.SectionExists("Third"));
}

TEST_F(IniFileTest, RoundTripKeepsCommentsOrderAndNewKeysGoToTheirSection) {
  WriteText("# head\n[Program]\nA=1\n; note\n\n[Graphs]\nB=2\n");
  platform::IniFile ini(path_);
  // The new key goes right after A=1, the last key of its section, and not after the comment and
  // blank line that follow.
  ini.WriteString("program", "C", "3");
  // The lookup finds B under the name b, and the line keeps the spelling it had in the file.
  ini.WriteString("Graphs", "b", "20");
  ini.WriteString("Recent files", "File0", "/home/u/a.vtl");
  EXPECT_EQ(ReadText(), "# head\n[Program]\nA=1\nC=3\n; note\n\n[Graphs]\nB=20\n[Recent files]\nFile0=/home/u/a.vtl\n");
  platform::IniFile again(path_);
  EXPECT_EQ(again.ReadSectionValues("Program"), (std::vector<std::string>{"1", "3"}));
  again.DeleteKey("PROGRAM", "a");
  again.EraseSection("graphs");
  EXPECT_EQ(ReadText(), "# head\n[Program]\nC=3\n; note\n\n[Recent files]\nFile0=/home/u/a.vtl\n");
}

TEST_F(IniFileTest, TypedValuesUseTheirFixedFormsWhateverTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // A copy is needed because a later setlocale call may overwrite the string the pointer refers
  // to.
  const std::string saved = old != nullptr ? old : "C";
  // German writes a decimal comma, so 2.5 would come out as 2,5 if the locale were used. If it is
  // not installed, the call changes nothing and the test runs in the locale it had.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  platform::IniFile ini(path_);
  ini.WriteFloat("Program", "Height", 2.5);
  ini.WriteBool("Hint Forms", "Shown", true);
  ini.WriteInteger("Program", "Count", -42);
  WriteText(ReadText() + "[Hex]\nA=$FF\nB=0x10\nC=1,25\nD=abc\nE=$FFFFFFFF\n");
  platform::IniFile back(path_);
  EXPECT_EQ(back.ReadString("Program", "Height", ""), "2.5");
  EXPECT_EQ(back.ReadFloat("Program", "Height", 0), 2.5);
  EXPECT_EQ(back.ReadString("Hint Forms", "Shown", ""), "1");
  EXPECT_TRUE(back.ReadBool("Hint Forms", "Shown", false));
  EXPECT_EQ(back.ReadInteger("Program", "Count", 0), -42);
  EXPECT_EQ(back.ReadInteger("Hex", "A", 0), 255);
  EXPECT_EQ(back.ReadInteger("Hex", "B", 0), 16);
  EXPECT_EQ(back.ReadFloat("Hex", "C", 0), 1.25);
  EXPECT_EQ(back.ReadInteger("Hex", "D", 7), 7);
  // The value wraps to a signed 32-bit number: $FFFFFFFF is 4294967295, which reads as -1.
  EXPECT_EQ(back.ReadInteger("Hex", "E", 0), -1);
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(IniFileTest, TwoObjectsOnOneFileKeepBothWrites) {
  platform::IniFile a(path_);
  platform::IniFile b(path_);
  a.WriteString("Program", "First", "1");
  b.WriteString("Program", "Second", "2");
  // Object a was created before b wrote Second, so writing back just what a knew would lose that
  // key.
  a.WriteString("Program", "Third", "3");
  platform::IniFile c(path_);
  EXPECT_EQ(c.ReadSection("Program"), (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(IniFileTest, Windows1252FileReadsAndBomIsSkipped) {
  WriteText(
      "\xEF\xBB\xBF[Program]\nUnit=\xC2\xB0"
      "C\n");
  EXPECT_EQ(platform::IniFile(path_).ReadString("Program", "Unit", ""),
            "\xC2\xB0"
            "C");
  WriteText(
      "[Program]\r\nUnit=\xB0"
      "C\r\n");
  // A lone B0 byte is not valid UTF-8, so it is taken as the Windows-1252 degree sign and returned
  // as C2 B0.
  EXPECT_EQ(platform::IniFile(path_).ReadString("Program", "Unit", ""),
            "\xC2\xB0"
            "C");
}

TEST_F(IniFileTest, DetachedObjectGivesDefaultsAndDropsWrites) {
  platform::IniFile ini("");
  ini.WriteString("Program", "A", "1");
  EXPECT_EQ(ini.ReadString("Program", "A", "default"), "default");
  EXPECT_TRUE(ini.ReadSections().empty());
}
