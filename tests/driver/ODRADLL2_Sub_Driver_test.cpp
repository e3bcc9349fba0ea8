// The driver behind the exports on files in a temporary driver folder: balloon-file names, the calculation
// mode, the cache's refresh and its capacity, damaged files and the file picker.
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "DriverTestSupport.h"
#include "ODRADLL2_Sub_Driver.h"
#include "OutsidePrograms.h"

namespace {

using drivertest::TempFolder;
namespace fs = std::filesystem;

// Every test starts with a driver rooted in its own temporary folder and one current instance. The
// seat is 10 units in front of the source, so a level can be computed as soon as a balloon file is
// set.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = std::make_unique<OdraDriver>(folder_.Folder());
    handle_ = driver_->GetFreeID();
    ASSERT_EQ(driver_->MakeCurrent(handle_), 1);
    ASSERT_TRUE(driver_->SpkInstances().CI_SetSeatPosition(T3Vector{10, 0, 0}));
  }
  std::string Path(const std::string& name) const { return folder_.Folder() + name; }
  void Write(const std::string& name, const vcbtest::VcbFixture& fx) const { vcbtest::WriteVcb(Path(name), fx); }
  // Sets a file's modification time in seconds since the epoch.
  void Touch(const std::string& name, int64_t seconds) const {
    // The first entry is the access time and the second the modification time. Setting them
    // explicitly keeps the tests independent of the clock and of how finely the file system stores
    // times.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
  }
  // NaN stands for no answer. It equals nothing, itself included, so a comparison of two levels
  // fails when either one is missing.
  double Level() const {
    const std::optional<double> level = driver_->GetResponse(1000.0);
    return level ? *level : std::numeric_limits<double>::quiet_NaN();
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next MakeCurrent reads it.
  void WriteIni(const std::string& text) const { std::ofstream(Path("DllTest.ini")) << text; }

  TempFolder folder_;
  std::unique_ptr<OdraDriver> driver_;
  int32_t handle_ = 0;
};

TEST_F(DriverTest, NamesResolveAgainstTheDriverFolder) {
  fs::create_directory(folder_.Path() / "sub");
  const vcbtest::VcbFixture fx;
  Write("sub/x.vcb", fx);
  TempFolder other;
  vcbtest::WriteVcb(other.Folder() + "abs.vcb", fx);
  fs::create_directory(folder_.Path() / "inner");
  // This driver's folder lies one level below the file, so "../y.vcb" must be stored without the
  // "inner/.." detour.
  OdraDriver inner(folder_.Folder() + "inner/");
  inner.MakeCurrent(inner.GetFreeID());
  Write("y.vcb", fx);

  // The stored name is the full path. The value handed to the host is relative when the file lies
  // under the driver folder and absolute otherwise, and a file that cannot be loaded leaves both
  // empty.
  struct Case {
    OdraDriver* driver;
    std::string path;
    int32_t result;
    std::string stored;
    std::string value;
  };
  const Case cases[] = {
      {driver_.get(), "sub/x.vcb", 1, Path("sub/x.vcb"), "sub/x.vcb"},
      {driver_.get(), "sub\\x.vcb", 1, Path("sub/x.vcb"), "sub/x.vcb"},
      {&inner, "../y.vcb", 1, Path("y.vcb"), Path("y.vcb")},
      {driver_.get(), other.Folder() + "abs.vcb", 1, other.Folder() + "abs.vcb", other.Folder() + "abs.vcb"},
      {driver_.get(), "missing.vcb", 0, "", ""},
  };
  for (const Case& c : cases) {
    // A new driver on the same folder for each case keeps a file set by one case from showing up
    // in the next.
    OdraDriver fresh(c.driver->LibraryFolder());
    fresh.MakeCurrent(fresh.GetFreeID());
    EXPECT_EQ(fresh.SetValue(c.path), c.result) << c.path;
    EXPECT_EQ(fresh.SpkInstances().Get_Filename(), c.stored) << c.path;
    EXPECT_EQ(fresh.GetValue(), c.value) << c.path;
  }
  driver_->Release();
  EXPECT_EQ(driver_->SetValue("sub/x.vcb"), 0) << "no current instance";
}

// Section, key and value are matched without regard to case, and blanks around the equals sign are
// allowed. The value must match as a whole, so "Spheres" falls back to mode 0, as does a key in
// another section.
TEST_F(DriverTest, CalcTypeIsReadAtEveryMakeCurrent) {
  struct Case {
    const char* ini;
    int32_t mode;
  };
  for (const Case c : {Case{"[Main]\nCalcType=sphere\n", 1}, Case{"[Main]\nCalcType=SPHEREDISTANCE\n", 2},
                       Case{"[Main]\nCalcType=Spheres\n", 0}, Case{"[main]\ncalctype = Sphere\n", 1},
                       Case{"[Other]\nCalcType=Sphere\n", 0}}) {
    WriteIni(c.ini);
    ASSERT_EQ(driver_->MakeCurrent(handle_), 1);
    EXPECT_EQ(driver_->CalcMode(), c.mode) << c.ini;
  }
  WriteIni("[Main]\nCalcType=Sphere\n");
  driver_->MakeCurrent(handle_);
  fs::remove(Path("DllTest.ini"));
  EXPECT_EQ(driver_->CalcMode(), 1) << "kept until the next CI_MakeCurrent";
  // With the ini file gone, the mode returns to its default instead of keeping the last value
  // read.
  driver_->MakeCurrent(handle_);
  EXPECT_EQ(driver_->CalcMode(), 0);
}

TEST_F(DriverTest, RewrittenOlderAndDeletedFilesAreSeenAtTheNextMakeCurrent) {
  vcbtest::VcbFixture loud;
  vcbtest::VcbFixture quiet;
  quiet.pressure = [](double, double d, double) { return 0.01 / d; };
  Write("a.vcb", loud);
  Touch("a.vcb", 1'700'000'000);
  ASSERT_EQ(driver_->SetValue("a.vcb"), 1);
  const double loudLevel = Level();
  ASSERT_TRUE(std::isfinite(loudLevel));

  Write("a.vcb", quiet);
  // The time differs from the first one by 100 seconds, which marks the file as changed, but the
  // change is only noticed by MakeCurrent.
  Touch("a.vcb", 1'700'000'100);
  EXPECT_EQ(Level(), loudLevel) << "nothing is read between MakeCurrent calls";
  driver_->MakeCurrent(handle_);
  const double quietLevel = Level();
  EXPECT_LT(quietLevel, loudLevel - 20.0);

  // An older copy put back is read again too: the age differs.
  Write("a.vcb", loud);
  // The time moves backwards here, so the driver has to test for a different time, not for a later
  // one.
  Touch("a.vcb", 1'700'000'000);
  driver_->MakeCurrent(handle_);
  EXPECT_EQ(Level(), loudLevel);

  // A failed re-read keeps the old data.
  vcbtest::WriteFileBytes(Path("a.vcb"), loud.Bytes().substr(0, 500));
  driver_->MakeCurrent(handle_);
  EXPECT_EQ(Level(), loudLevel);
  EXPECT_EQ(driver_->BalloonCache().Count(), 1u);

  // Unlike a failed re-read, a deleted file loses its cache entry, and the instance then has no
  // level to give.
  fs::remove(Path("a.vcb"));
  driver_->MakeCurrent(handle_);
  EXPECT_EQ(driver_->BalloonCache().Count(), 0u);
  EXPECT_FALSE(driver_->GetResponse(1000.0).has_value());
}

TEST_F(DriverTest, FileVersionIsComparedIgnoringCase) {
  const std::string bytes = vcbtest::VcbFixture{}.Bytes();
  // Guards the offset and length used below: if the layout moved, the patches would hit other
  // bytes and the test would prove nothing. The replacements have the same 35 characters, so
  // everything after them stays in place.
  ASSERT_EQ(bytes.substr(29, 35), "Dunmar Kolvar-Balloon-DDI 000 1.000");
  std::string lower = bytes;
  std::memcpy(lower.data() + 29, "dunmar kolvar-balloon-ddi 000 1.000", 35);
  vcbtest::WriteFileBytes(Path("lower.vcb"), lower);
  EXPECT_EQ(driver_->SetValue("lower.vcb"), 1);
  std::string other = bytes;
  std::memcpy(other.data() + 29, "Dunmar Kolvar-Balloon-DDI 000 2.000", 35);
  vcbtest::WriteFileBytes(Path("other.vcb"), other);
  EXPECT_EQ(driver_->SetValue("other.vcb"), 0);
  EXPECT_EQ(driver_->SpkInstances().Get_Filename(), Path("lower.vcb")) << "the instance keeps its file";
  EXPECT_TRUE(driver_->GetResponse(1000.0).has_value());
}

TEST_F(DriverTest, DamagedFilesStayOutOfTheCache) {
  const vcbtest::VcbFixture fx;
  const std::string good = fx.Bytes();
  // The distance count follows the four-byte frequency count at 152 and seven eight-byte
  // frequencies: 156 + 56 = 212.
  const int64_t numFrequ = 152, numDist = 156 + 8 * 7, speakerType = 116;
  // Works on a copy of the good bytes, so each case carries one kind of damage. The argument's
  // type decides how many bytes are overwritten, which is why the counts are written as int32_t.
  const auto patched = [&](int64_t at, const auto value) {
    std::string b = good;
    std::memcpy(b.data() + at, &value, sizeof value);
    return b;
  };
  struct Case {
    std::string what;
    std::string bytes;
  };
  std::vector<Case> cases;
  // The cuts range from an empty file to one that lacks only its last byte.
  for (const std::size_t n : {std::size_t{0}, std::size_t{20}, std::size_t{100}, std::size_t{2000}, good.size() - 1}) {
    cases.push_back({"truncated at " + std::to_string(n), good.substr(0, n)});
  }
  cases.push_back({"no frequencies", patched(numFrequ, int32_t{0})});
  cases.push_back({"2^31 - 1 distances", patched(numDist, std::numeric_limits<int32_t>::max())});
  // Skipping the four-byte count and the first distance lands on the second distance, which
  // becomes smaller than the first.
  cases.push_back({"descending distances", patched(numDist + 4 + 8, 0.05)});
  cases.push_back({"a NaN pressure", patched(fx.PressuresOffset() + 8 * 11, std::numeric_limits<double>::quiet_NaN())});
  cases.push_back({"speaker type 11", patched(speakerType, int32_t{11})});
  cases.push_back({"a text file", "Dunmar Kolvar-Balloon-DDI 000 1.000\nnot a balloon\n"});
  for (const Case& c : cases) {
    vcbtest::WriteFileBytes(Path("x.vcb"), c.bytes);
    EXPECT_EQ(driver_->SetValue("x.vcb"), 0) << c.what;
    EXPECT_EQ(driver_->BalloonCache().Count(), 0u) << c.what;
  }
  // The same name loads once its bytes are good, so an earlier refusal must not stick to the name.
  vcbtest::WriteFileBytes(Path("x.vcb"), good);
  EXPECT_EQ(driver_->SetValue("x.vcb"), 1);
}

TEST_F(DriverTest, CacheKeepsTheNewest1024AndReloadsALiveInstancesFile) {
  vcbtest::VcbFixture fx;
  // The tables are cut to a few points each, because more than a thousand files are written and
  // loaded below.
  fx.frequs = {125, 8000};
  fx.distances = {0.1, 100};
  fx.angles = {0, 90, 180};
  fx.curveFrequs = {125, 8000};
  fx.azimuths = {0, 360};
  const std::string bytes = fx.Bytes();
  vcbtest::WriteFileBytes(Path("first.vcb"), bytes);
  ASSERT_EQ(driver_->SetValue("first.vcb"), 1);
  const double level = Level();
  // A second instance takes the new files, so the first one still refers to "first.vcb" when that
  // entry is pushed out.
  const int32_t other = driver_->GetFreeID();
  ASSERT_EQ(driver_->MakeCurrent(other), 1);
  for (int i = 0; i < 1030; ++i) {
    const std::string name = "f" + std::to_string(i) + ".vcb";
    vcbtest::WriteFileBytes(Path(name), bytes);
    ASSERT_EQ(driver_->SetValue(name), 1) << name;
    ASSERT_LE(driver_->BalloonCache().Count(), 1024u);
  }
  EXPECT_EQ(driver_->BalloonCache().Count(), 1024u);
  // In all 1031 files were loaded, "first.vcb" and f0 to f1029, which is 7 more than fit. The
  // oldest seven, "first.vcb" and f0 to f5, are gone, and f6 is the oldest one left.
  EXPECT_EQ(driver_->BalloonCache().Cache_Get(Path("first.vcb")), nullptr);
  EXPECT_EQ(driver_->BalloonCache().Cache_Get(Path("f5.vcb")), nullptr);
  EXPECT_NE(driver_->BalloonCache().Cache_Get(Path("f6.vcb")), nullptr);
  ASSERT_EQ(driver_->MakeCurrent(handle_), 1);
  // The level needs data that was evicted, so the file must have been read again. The count stays
  // at 1024 because another entry made room for it.
  EXPECT_EQ(Level(), level);
  EXPECT_EQ(driver_->BalloonCache().Count(), 1024u);
}

TEST_F(DriverTest, LevelsNeedACurrentInstanceWithACachedFile) {
  EXPECT_FALSE(driver_->GetResponse(1000).has_value());
  EXPECT_FALSE(driver_->GetSPL1m(1000).has_value());
  EXPECT_FALSE(driver_->GetCabinetSize().has_value());
  Write("x.vcb", vcbtest::VcbFixture{});
  ASSERT_EQ(driver_->SetValue("x.vcb"), 1);
  EXPECT_TRUE(driver_->GetResponse(1000).has_value());
  EXPECT_EQ(driver_->GetCabinetSize(), (T2DimRec{0.172, 1.481}));
  EXPECT_EQ(driver_->GetName(), "Vantu - x.vcb");
  // A level that is not finite is no answer.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(driver_->GetResponse(nan).has_value());
  EXPECT_FALSE(driver_->GetSPL1m(nan).has_value());
  // The position itself is accepted, and only the level computed from it is refused. The level at
  // 1 m does not depend on the seat, so it is still available.
  ASSERT_TRUE(driver_->SpkInstances().CI_SetSeatPosition(T3Vector{nan, 0, 0}));
  EXPECT_FALSE(driver_->GetResponse(1000).has_value());
  EXPECT_TRUE(driver_->GetSPL1m(1000).has_value());
  driver_->Release();
  EXPECT_FALSE(driver_->GetResponse(1000).has_value());
  EXPECT_EQ(driver_->GetName(), "Vantu");
}

// A stand-in for a file picker (zenity, or kdialog when zenity is absent) in a folder of its own that is the
// whole PATH.
class PickerTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    // The value is copied into a string before setenv, which may invalidate the pointer. PATH
    // belongs to the whole process, so TearDown must put it back for the tests that follow.
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    setenv("PATH", bin_.Path().c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }
  void FakeZenity(const std::string& answer, int status) const { FakePicker(outside::kZenity.name, answer, status); }
  // The script writes its arguments to the file "args", one per line and replacing those of the
  // run before, then prints the answer and exits with the status. It needs only the shell's own
  // commands, because PATH holds nothing else.
  void FakePicker(const std::string& picker, const std::string& answer, int status) const {
    const std::string script = bin_.Folder() + picker;
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << bin_.Folder()
                          << "args'\nprintf '%s\\n' '" << answer << "'\nexit " << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string Args() const {
    std::ifstream in(bin_.Folder() + "args");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempFolder bin_;
  std::string savedPath_;
};

TEST_F(PickerTest, ChosenFileBecomesTheCurrentFile) {
  // The blank and the semicolon would split or end a command if the name passed through a shell
  // unquoted.
  const std::string name = Path("a b;c.vcb");
  vcbtest::WriteVcb(name, vcbtest::VcbFixture{});
  FakeZenity(name, 0);
  EXPECT_EQ(driver_->ShowDialog(), 1);
  EXPECT_EQ(driver_->SpkInstances().Get_Filename(), name);
  EXPECT_TRUE(driver_->GetResponse(1000).has_value());
  EXPECT_EQ(Args(), "--file-selection\n--filename=" + folder_.Folder() +
                        "\n--file-filter=Vantu balloon-file (*.vcb) | *.vcb\n");
  // The next question starts in the current file's folder.
  fs::create_directory(folder_.Path() / "x y;z");
  const std::string inner = folder_.Folder() + "x y;z/i.vcb";
  vcbtest::WriteVcb(inner, vcbtest::VcbFixture{});
  FakeZenity(inner, 0);
  EXPECT_EQ(driver_->ShowDialog(), 1);
  // The dialog before this one still started in the driver folder and made the inner file current,
  // so only the arguments of the next one show the new start folder.
  FakeZenity(inner, 0);
  EXPECT_EQ(driver_->ShowDialog(), 1);
  EXPECT_EQ(Args().substr(0, Args().find("\n--file-filter")),
            "--file-selection\n--filename=" + folder_.Folder() + "x y;z/");
}

TEST_F(PickerTest, KdialogServesWhenZenityIsAbsent) {
  const std::string name = Path("k.vcb");
  vcbtest::WriteVcb(name, vcbtest::VcbFixture{});
  // Only this picker exists in the folder that is the whole PATH, so the search for zenity must
  // fail first.
  FakePicker(outside::kKdialog.name, name, 0);
  EXPECT_EQ(driver_->ShowDialog(), 1);
  EXPECT_EQ(driver_->SpkInstances().Get_Filename(), name);
  EXPECT_EQ(Args().substr(0, Args().find('\n')), "--getopenfilename");
}

TEST_F(PickerTest, CancelNoPickerOrNoInstanceTakeNothing) {
  // The script prints a name but exits with 1, so the exit status has to decide and the printed
  // name must be ignored.
  FakeZenity(Path("a.vcb"), 1);
  EXPECT_EQ(driver_->ShowDialog(), -1);
  EXPECT_EQ(driver_->SpkInstances().Get_Filename(), "");
  fs::remove(bin_.Path() / outside::kZenity.name);
  EXPECT_EQ(driver_->ShowDialog(), -1);
  // The picker is put back so that the 0 below comes from the missing instance. Cancelling and
  // having no picker both give -1.
  FakeZenity(Path("a.vcb"), 0);
  driver_->Release();
  EXPECT_EQ(driver_->ShowDialog(), 0);
}

}  // namespace
