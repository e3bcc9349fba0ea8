#include "ExternalFilePicker.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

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
  FakePicker("kdialog", "/a b/c;d.vcb\n", 0);
  EXPECT_EQ(platform::FindExecutableInPath("kdialog"), bin_ + "kdialog");
  EXPECT_EQ(platform::FindExecutableInPath("zenity"), "");
  EXPECT_EQ(platform::PickFileExternal("/start $(x)", "Files (*.vcb)", "*.vcb"), "/a b/c;d.vcb");
  EXPECT_EQ(Args(), "--getopenfilename\n/start $(x)/\n*.vcb|Files (*.vcb)\n");
  FakePicker("zenity", "/z.vcb\n", 0);
  EXPECT_EQ(platform::PickFileExternal("/", "Files (*.vcb)", "*.vcb"), "/z.vcb") << "zenity first";
}

TEST_F(ExternalFilePickerTest, CancelAndEmptyAnswersGiveNothing) {
  FakePicker("zenity", "/z.vcb\n", 1);
  EXPECT_FALSE(platform::PickFileExternal("/", "F", "*.vcb").has_value());
  FakePicker("zenity", "\n", 0);
  EXPECT_FALSE(platform::PickFileExternal("/", "F", "*.vcb").has_value());
  FakePicker("zenity", "/a\n/b\n", 0);
  EXPECT_FALSE(platform::PickFileExternal("/", "F", "*.vcb").has_value()) << "two lines are no path";
  fs::remove(bin_ + "zenity");
  EXPECT_FALSE(platform::PickFileExternal("/", "F", "*.vcb").has_value()) << "no picker";
}

}  // namespace
