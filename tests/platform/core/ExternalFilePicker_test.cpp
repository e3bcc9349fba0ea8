#include "ExternalFilePicker.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "CwdGuard.h"
#include "OutsidePrograms.h"

namespace {

namespace fs = std::filesystem;

const std::string kZenity = outside::kZenity.name;
const std::string kKdialog = outside::kKdialog.name;

// A folder of fake pickers that is the whole PATH while the test runs.
class ExternalFilePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "picker_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    bin_ = fs::canonical(pattern).string() + "/";
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    setenv("PATH", ("relative:" + bin_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(bin_);
  }
  // A picker that records its arguments one per line, prints the answer and exits with the status.
  void FakePicker(const std::string& name, const std::string& answer, int status) const {
    std::ofstream(bin_ + name) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << bin_
                               << "args'\nprintf '%s' '" << answer << "'\nexit " << status << "\n";
    fs::permissions(bin_ + name, fs::perms::owner_all);
  }
  std::string Args() const {
    std::ifstream in(bin_ + "args");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string bin_;
  std::string savedPath_;
};

TEST_F(ExternalFilePickerTest, KdialogServesWhenZenityIsMissing) {
  FakePicker(kKdialog, "/a b/c;d.vcb\n", 0);
  EXPECT_EQ(platform::FindExecutableInPath(kKdialog), bin_ + kKdialog);
  EXPECT_EQ(platform::FindExecutableInPath(kZenity), "");
  EXPECT_EQ(platform::PickFileExternal("/start $(x)", "Files (*.vcb)", "*.vcb"), "/a b/c;d.vcb");
  EXPECT_EQ(Args(), "--getopenfilename\n/start $(x)/\n*.vcb|Files (*.vcb)\n");
  FakePicker(kZenity, "/z.vcb\n", 0);
  EXPECT_EQ(platform::PickFileExternal("/", "Files (*.vcb)", "*.vcb"), "/z.vcb") << kZenity << " first";
}

TEST_F(ExternalFilePickerTest, CancelAndEmptyAnswersGiveNothing) {
  FakePicker(kZenity, "/z.vcb\n", 1);
  EXPECT_FALSE(platform::PickFileExternal("/", "F", "*.vcb").has_value());
  FakePicker(kZenity, "\n", 0);
  EXPECT_FALSE(platform::PickFileExternal("/", "F", "*.vcb").has_value());
  FakePicker(kZenity, "/a\n/b\n", 0);
  EXPECT_FALSE(platform::PickFileExternal("/", "F", "*.vcb").has_value()) << "two lines are no path";
  fs::remove(bin_ + kZenity);
  EXPECT_FALSE(platform::PickFileExternal("/", "F", "*.vcb").has_value()) << "no picker";
}

// Each picker is found through PATH when its stand-in is there, and neither is when PATH is empty or holds only
// empty or relative entries and a folder without them, while stand-ins of both lie in the current folder (an
// empty or relative entry would name the current folder, which is never searched).
TEST_F(ExternalFilePickerTest, EachPickerIsUsedWhenPresentAndNeitherWhenAbsent) {
  const struct {
    const std::string& picker;
    const char* firstArgument;
  } pickers[] = {{kZenity, "--file-selection"}, {kKdialog, "--getopenfilename"}};
  for (const auto& p : pickers) {
    SCOPED_TRACE(p.picker);
    FakePicker(p.picker, "/chosen.vcb\n", 0);
    EXPECT_EQ(platform::PickFileExternal("/", "F", "*.vcb"), "/chosen.vcb");
    EXPECT_EQ(Args().substr(0, Args().find('\n')), p.firstArgument);
    fs::remove(bin_ + p.picker);
  }
  const std::string here = bin_ + "here/";
  fs::create_directory(here);
  for (const std::string& name : {kZenity, kKdialog}) {
    std::ofstream(here + name) << "#!/bin/sh\nprintf '/wrong.vcb\\n'\n";
    fs::permissions(here + name, fs::perms::owner_all);
  }
  const platform::CwdGuard inHere(here);
  for (const std::string& path : {std::string(""), ":" + bin_, bin_ + "::.", std::string(".")}) {
    SCOPED_TRACE("PATH=" + path);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(platform::FindExecutableInPath(kZenity), "");
    EXPECT_EQ(platform::FindExecutableInPath(kKdialog), "");
    EXPECT_FALSE(platform::PickFileExternal("/", "F", "*.vcb").has_value());
  }
}

}  // namespace
