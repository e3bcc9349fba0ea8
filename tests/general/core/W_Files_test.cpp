/*
 * Covers the file helpers of the core library: version texts, path handling, text detection,
 * stream codecs with their length checks, read-only flags and the user's settings file, then the
 * version texts, progress counters and abort of the thread unit. The settings tests share a
 * fixture that points the settings at a temporary folder and collects error messages in a global
 * list. Drive kinds are replaced by fake functions, so no real removable drive is needed.
 */
#include "W_Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BuildVersion.h"
#include "FileInfo.h"
#include "PlatformHooks.h"
#include "ScopedUserSettings.h"
#include "TestTempFolder.h"
#include "W_IniFiles.h"
#include "W_Procs_Thread.h"

TEST(W_Files, ParseFileVersionStr) {
  TFileVersionClass v;
  EXPECT_TRUE(Parse_FileVersionStr("Mertan File 000 1.000", v));
  EXPECT_EQ(v.Company, "Mertan");
  // Each project word is appended with a space before it, hence the leading space. Quotes and
  // commas only separate words, so the next text gives " Kolvar Balloon DDI".
  EXPECT_EQ(v.Project, " File");
  EXPECT_EQ(v.Version, (TFileVersionRec{0, 1, 0}));
  EXPECT_TRUE(Parse_FileVersionStr("Dunmar \"Kolvar Balloon\",DDI 002 3.014", v));
  EXPECT_EQ(v.Project, " Kolvar Balloon DDI");
  // The three-digit word is the first number, and 3.014 splits at the dot into 3 and 14.
  EXPECT_EQ(v.Version, (TFileVersionRec{2, 3, 14}));
  TFileVersionClass unchanged = v;
  // A text with too few words still returns true but leaves the record as it was, so true does not
  // mean that the fields were filled.
  EXPECT_TRUE(Parse_FileVersionStr("three words only", v));
  EXPECT_EQ(v.Company, unchanged.Company);
  EXPECT_EQ(v.Version, unchanged.Version);
  EXPECT_FALSE(Parse_FileVersionStr("Mertan File xyz 1.000", v));
  EXPECT_FALSE(Parse_FileVersionStr("Mertan File 000 1.x", v));
  // A NUL ends the text (the fuzzer found an endless split here).
  EXPECT_TRUE(Parse_FileVersionStr(std::string("4,74\0\0\0", 7), v));
  // v has also been through the two failed parses above, which name another company, so this shows
  // that they left Company alone too.
  EXPECT_EQ(v.Company, unchanged.Company);
}

TEST(W_Files, PathsOnSlashes) {
  struct Combine {
    const char *folder, *rel, *expected;
  };
  // Exactly one slash joins the parts whatever each side brings, and backslashes become slashes.
  // An empty folder adds no slash, so a relative path stays relative.
  const Combine combines[] = {{"/a/", "/b.txt", "/a/b.txt"},
                              {"/a", "b.txt", "/a/b.txt"},
                              {"", "x\\y", "x/y"},
                              {"C:\\a\\", "\\b.txt", "C:/a/b.txt"},
                              {"/a/", "", "/a/"}};
  for (const Combine& c : combines) EXPECT_EQ(Combine_Path(c.folder, c.rel), c.expected) << c.folder << "+" << c.rel;
  EXPECT_EQ(Extract_FileName("C:\\d\\name.tar.gz"), "name.tar.gz");
  EXPECT_EQ(Extract_FileName("name.txt"), "name.txt");
  EXPECT_EQ(Extract_FileFolder("C:\\d\\name.tar.gz"), "C:/d/");
  EXPECT_EQ(Extract_FileFolder("name.txt"), "");
  EXPECT_EQ(Extract_FileNameNoExt("/d/name.tar.gz"), "name.tar");
  EXPECT_EQ(Extract_FileNameNoExt("C:\\d\\name.tar.gz"), "name.tar");
  // The only dot is the first character, so the whole name counts as extension and nothing is left
  // before it.
  EXPECT_EQ(Extract_FileNameNoExt(".profile"), "");
  EXPECT_EQ(Extract_FileExtNoDot("/d/name."), "");
  // A dot in a folder name must not be taken for the start of an extension.
  EXPECT_EQ(Extract_FileExtNoDot("/d.x/name"), "");
  EXPECT_EQ(Extract_FileExtNoDot("/d/name.VCB"), "VCB");
  EXPECT_EQ(Extract_ParentFolderName("C:/data/proj/file.vtl"), "proj");
  EXPECT_EQ(Extract_ParentFolderName("/file.vtl"), "");
  EXPECT_EQ(Make_NumberedFileName("/f/data.txt", 7), "/f/data_007.txt");
  EXPECT_EQ(Force_FileExt("/f/data.txt", "png"), "/f/data.png");
  EXPECT_EQ(Force_FileExt("/f/data", ".png"), "/f/data.png");
  // An empty extension still leaves the dot, and a path that already ends in a dot comes back
  // unchanged, as the check two lines below shows.
  EXPECT_EQ(Force_FileExt("/f/data.txt", ""), "/f/data.");
  EXPECT_EQ(Force_FileExt("", "png"), "");
  EXPECT_EQ(Force_FileExt("/f/data.", "png"), "/f/data.");
  // The root and the last folder are kept, and the folders between them become "..". With a single
  // folder there is nothing to drop, and the text is returned without even converting its
  // backslashes.
  EXPECT_EQ(Shorten_PathText("/a/b/c/file.txt"), "/../c/file.txt");
  EXPECT_EQ(Shorten_PathText("C:\\a\\b\\c\\file.txt"), "C:/../c/file.txt");
  EXPECT_EQ(Shorten_PathText("//srv/a/b/file.txt"), "//../b/file.txt");
  EXPECT_EQ(Shorten_PathText("C:\\a\\file.txt"), "C:\\a\\file.txt");
  EXPECT_TRUE(Has_FileExt("x.VcB", "vcb"));
  EXPECT_EQ(Get_ComServerSwitch(), 0);
  EXPECT_FALSE(Has_CmdLineSwitch("no-such-switch"));
}

TEST(W_Files, TextDetectionNeedsMoreThanSeventyPercent) {
  const auto detect = [](const std::string& bytes) {
    MemoryByteStream m;
    m.Write(bytes.data(), bytes.size());
    m.Seek(0);
    return IsTextStream(m, true);
  };
  // Seven printable bytes of ten are exactly 70 percent and not enough; eight of ten pass. The
  // explicit lengths keep control and zero bytes in the string.
  EXPECT_FALSE(detect(std::string("abcdefg") + std::string("\x01\x02\x03", 3)));
  EXPECT_TRUE(detect(std::string("abcdefgh") + std::string("\x01\x02", 2)));
  EXPECT_FALSE(detect(""));
  EXPECT_THROW(detect(std::string("\0abc", 4)), ESilentAbort);
  EXPECT_FALSE(IsTextFile("/nonexistent.txt", true));
  const std::string path = testing::TempDir() + "zero_first.bin";
  // The temporary stream is destroyed at the end of the statement, so the bytes are on file before
  // IsTextFile opens it.
  std::ofstream(path, std::ios::binary).write("\0abc", 4);
  EXPECT_FALSE(IsTextFile(path, false));
  std::remove(path.c_str());
}

TEST(W_Files, StreamStringCodecChecksLengths) {
  // A maximum of 0 means the default limit of 1000000, -1 lifts that limit, and a positive maximum
  // is itself the bound. Length 0 is refused.
  EXPECT_TRUE(IsValidStreamStringLength(1000000, 0));
  EXPECT_FALSE(IsValidStreamStringLength(1000001, 0));
  EXPECT_TRUE(IsValidStreamStringLength(5000000, -1));
  EXPECT_FALSE(IsValidStreamStringLength(6, 5));
  EXPECT_FALSE(IsValidStreamStringLength(0, 0));
  MemoryByteStream m;
  Write_StreamStringUTF8("h\xC3\xA9llo", m);
  // This length passes the default limit, so only a comparison with the bytes left in the stream
  // can reject it.
  const int32_t huge = 900000;
  m.Write(&huge, 4);
  m.Seek(0);
  EXPECT_EQ(Read_StreamStringUTF8(m, 0, false), "h\xC3\xA9llo");
  const int64_t at = m.Position();
  EXPECT_EQ(Read_StreamStringUTF8(m, 0, true), "");
  // In the tolerant mode the reader consumes the four length bytes and nothing more.
  EXPECT_EQ(m.Position(), at + 4);
  m.Seek(at);
  EXPECT_THROW(Read_StreamStringUTF8(m, 0, false), EBrokenStream);
  m.Seek(at);
  EXPECT_THROW(Skip_StreamStringUTF8(m, 0), EBrokenStream);

  MemoryByteStream v;
  Stream_WriteZahlVector({1, 2, 3}, v);
  v.Seek(0);
  TZahlVector back;
  Stream_ReadZahlVector(v, back);
  EXPECT_EQ(back, (TZahlVector{1, 2, 3}));
  MemoryByteStream bad;
  // The header claims INT32_MAX but nothing follows its eight bytes, so the reader must throw
  // instead of sizing a vector from it.
  const int32_t header[2] = {INT32_MAX, 8};
  bad.Write(header, 8);
  bad.Seek(0);
  EXPECT_THROW(Stream_ReadZahlVector(bad, back), EBrokenStream);
  // These two calls pass by not throwing; they are the ends of the accepted range, -1 to 1000.
  Check_BlockVersion(1000);
  Check_BlockVersion(-1);
  EXPECT_THROW(Check_BlockVersion(1001), EBrokenStream);
  EXPECT_THROW(Check_BlockVersion(-2), EBrokenStream);
  MemoryByteStream f;
  Write_FloatByPrecision(pt_Single, f, 1.5);
  Write_FloatByPrecision(pt_Double, f, 1.5);
  // Four bytes for the single and eight for the double.
  EXPECT_EQ(f.Size(), 12);
}

TEST(W_Files, ReadOnlyHelpers) {
  const std::string path = testing::TempDir() + "ro_test.txt";
  std::ofstream(path) << "x";
  EXPECT_FALSE(IsFileReadOnly(path));
  EXPECT_TRUE(Set_FileReadOnly(path));
  EXPECT_TRUE(IsFileReadOnly(path));
  EXPECT_FALSE(Clear_FileReadOnly(path));
  EXPECT_FALSE(IsFileReadOnly(""));
  EXPECT_FALSE(Set_FileReadOnly(path + ".missing"));
  EXPECT_GT(Get_FileTimeNs(path), 0);
  std::remove(path.c_str());
}

namespace {

// Global because the hook is a plain function pointer and cannot carry a fixture; SetUp clears it
// so that messages do not leak between tests.
std::vector<std::string> shownErrors;
void RecordError(const char* text) { shownErrors.emplace_back(text); }

platform::DriveKind FakeFixed(const std::string&) { return platform::DriveKind::Fixed; }
platform::DriveKind FakeRemovable(const std::string&) { return platform::DriveKind::Removable; }

// Settings under a temporary XDG_CONFIG_HOME; the company and ini names of the designer.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    shownErrors.clear();
    platform::Install_ErrorMessageHook(RecordError);
    Reset_SettingsFolderReportForTests();
  }
  // A test may leave the folder read-only; it is removed with the fixture.
  void TearDown() override {
    platform::Install_ErrorMessageHook(nullptr);
    ::chmod(home_.c_str(), 0755);
  }
  // The order of these three members matters: home_ is read from folder_, and settings_ is built
  // from home_. They are destroyed in reverse, after TearDown has made the folder writable again.
  vantu_test::TestTempFolder folder_{"xdg_"};
  const std::string home_ = folder_.Folder();
  ScopedUserSettings settings_{home_};
};

}  // namespace

TEST_F(SettingsTest, UserIniFileLiesInTheCompanyFolderOnAFixedDrive) {
  platform::SetDriveKindOverrideForTests(FakeFixed);
  EXPECT_EQ(Get_UserAppDataFolder(), home_ + "Dunmar/");
  auto ini = Create_UserIniFile();
  EXPECT_EQ(ini->FileName(), home_ + "Dunmar/Vantu.ini");
  Set_HintFormFlag("Hint_Optimizer");
  // The flag was set by another call and under a differently cased key, so this checks both that
  // ini sees the change and that key lookup ignores case.
  EXPECT_TRUE(ini->ReadBool(kIniSectionHintForms, "hint_optimizer", false));
  TStringVector values;
  ini->WriteString("Recent files", "File9", "/b.vtl");
  ini->WriteString("Recent files", "File1", "/a.vtl");
  Read_IniSectionValues(*ini, "RECENT FILES", values);
  // Values come in the order they were written, not sorted by key: File9 stays ahead of File1.
  EXPECT_EQ(values, (TStringVector{"/b.vtl", "/a.vtl"}));
  EXPECT_TRUE(shownErrors.empty());

  platform::SetDriveKindOverrideForTests(FakeRemovable);
  EXPECT_EQ(Create_UserIniFile()->FileName(), Get_ExeFolder() + "Vantu.ini");
}

TEST_F(SettingsTest, IniFileNameFallsBackToTheProgramName) {
  IniFileName.clear();
  // This is the name of the test executable, so renaming the test target changes the expected
  // value.
  EXPECT_EQ(Get_IniFileName(), "general_core_tests.ini");
}

TEST_F(SettingsTest, AFolderThatCannotBeCreatedIsReportedOnceAndDefaultsRemain) {
  if (::geteuid() == 0) {
    // Root ignores folder permissions: make the company folder's place a plain file instead.
    std::ofstream(home_ + "Dunmar") << "not a folder";
  } else {
    ::chmod(home_.c_str(), 0555);
  }
  platform::SetDriveKindOverrideForTests(FakeFixed);
  EXPECT_EQ(Get_UserAppDataFolder(), "");
  auto ini = Create_UserIniFile();
  EXPECT_TRUE(ini->IsDetached());
  ini->WriteString("Program", "A", "1");
  // A detached ini file drops writes, so the read gives the default.
  EXPECT_EQ(ini->ReadString("Program", "A", "default"), "default");
  Set_HintFormFlag("x");
  // Three calls above needed the folder, yet one message is expected. ASSERT stops the test before
  // the index below could reach an empty list.
  ASSERT_EQ(shownErrors.size(), 1u);
  EXPECT_EQ(shownErrors[0], "Unable to create the settings folder:\r\n" + home_ + "Dunmar/");
}

TEST(W_Procs_Thread, VersionNumbersAndTexts) {
  std::array<int32_t, 4> v{};
  // An empty file name stands for the running program.
  EXPECT_TRUE(Get_FileVersionNumbers(v, ""));
  EXPECT_EQ(VersionNumbersToStr(v, true), platform::BuildVersionText(true));
  EXPECT_EQ(VersionNumbersToStr({1, 2, 3, 4}, false), "1.2.3");
  EXPECT_FALSE(Get_FileVersionNumbers(v, "/bin/sh"));
  // v held the program's numbers before, so a failed query must overwrite them with zeros.
  EXPECT_EQ(v, (std::array<int32_t, 4>{0, 0, 0, 0}));
  const std::string mem = Get_MemoryStatusStr();
  EXPECT_NE(mem.find(" / "), std::string::npos);
  EXPECT_EQ(mem.substr(mem.size() - 7), " MBytes");
  // rfind with position 0 can only match at the start, which makes this a prefix test.
  EXPECT_EQ(Get_WindowsVersionStr().rfind("Linux ", 0), 0u);
}

namespace {

class CountingThread : public TMyThread {
 public:
  explicit CountingThread(bool suspended) : TMyThread(suspended) {}
  // Joins here, not in the base class: Execute uses steps, which is gone by the time a base
  // destructor runs.
  ~CountingThread() override { WaitFor(); }
  std::atomic<int> steps{0};

 protected:
  void Execute() override {
    SetProcessTotal(100);
    for (int i = 1; i <= 100; ++i) {
      SetProcessStep(i);
      ++steps;
    }
  }
};

}  // namespace

TEST(W_Procs_Thread, ProgressCountersAndAbort) {
  // Created suspended, so the test can work the counters before the worker writes to them.
  CountingThread t(true);
  t.SetProcessTotal(0);
  t.SetProcessStep(5);
  t.SetProcessTotal(100);
  // A step given while the total was 0 does not survive the new total. Changing one nonzero total
  // to another keeps the step, as with 7 below, and a total of 0 clears it.
  EXPECT_EQ(t.ProcessStep(), 0);
  t.SetProcessStep(7);
  t.SetProcessTotal(200);
  EXPECT_EQ(t.ProcessStep(), 7);
  t.SetProcessTotal(0);
  EXPECT_EQ(t.ProcessStep(), 0);
  t.Start();
  t.WaitFor();
  EXPECT_TRUE(t.Finished());
  EXPECT_EQ(t.steps.load(), 100);
  EXPECT_EQ(t.ProcessStep(), 100);
  t.HostDestroying();
  EXPECT_TRUE(t.IsHostDestroying());

  // A missing callback is allowed and false lets the work go on; only true raises EMTAbort.
  Call_ProgressEvent(1, 2, nullptr);
  Call_ProgressEvent(1, 2, [](int32_t, int32_t) { return false; });
  try {
    Call_ProgressEvent(1, 2, [](int32_t, int32_t) { return true; });
    FAIL();
  } catch (const EMTAbort& e) {
    EXPECT_STREQ(e.what(), "The process has been aborted");
  }
}
