#include "SaveFileAtomic.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FileInfo.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SaveFileAtomicTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::TempDir() + "atomic_" + std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::size_t Entries() const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()));
  }
  std::string folder_;
};

void WriteText(std::FILE* f, const std::string& text) { std::fwrite(text.data(), 1, text.size(), f); }

}  // namespace

TEST_F(SaveFileAtomicTest, AThrowingWriterLeavesTheTargetByteIdentical) {
  const std::string target = folder_ + "data.bin";
  platform::SaveFileAtomic(target, [](std::FILE* f) { WriteText(f, "old content"); });
  const auto throwing = [](std::FILE* f) {
    WriteText(f, std::string(1024, 'x'));
    throw std::runtime_error("stop after 1 KB");
  };
  EXPECT_THROW(platform::SaveFileAtomic(target, throwing), std::runtime_error);
  EXPECT_EQ(ReadText(target), "old content");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(SaveFileAtomicTest, ReadOnlyTargetIsRefusedFirst) {
  const std::string target = folder_ + "ro.txt";
  platform::SaveFileAtomic(target, [](std::FILE* f) { WriteText(f, "keep"); });
  ASSERT_TRUE(platform::SetFileReadOnly(target));
  bool wrote = false;
  try {
    platform::SaveFileAtomic(target, [&](std::FILE*) { wrote = true; });
    FAIL() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.kind(), platform::FileError::Kind::ReadOnlyTarget);
  }
  EXPECT_FALSE(wrote);
  EXPECT_EQ(ReadText(target), "keep");
  EXPECT_FALSE(platform::ClearFileReadOnly(target));
}

TEST_F(SaveFileAtomicTest, SymlinkAndModeBitsSurviveTheSave) {
  const std::string real = folder_ + "real.txt";
  const std::string link = folder_ + "link.txt";
  platform::SaveFileAtomic(real, [](std::FILE* f) { WriteText(f, "v1"); });
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  platform::SaveFileAtomic(link, [](std::FILE* f) { WriteText(f, "v2"); });
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadText(real), "v2");
}

TEST_F(SaveFileAtomicTest, PlainListingSortsIgnoringCaseAndSkipsHiddenFiles) {
  for (const char* name : {"b.VCB", "A.vcb", ".hidden.vcb", "c.txt"}) std::ofstream(folder_ + name) << "x";
  std::filesystem::create_directories(folder_ + "d.vcb");
  EXPECT_EQ(platform::ListPlainFiles(folder_, "*.vcb"), (std::vector<std::string>{"A.vcb", "b.VCB"}));
  EXPECT_EQ(platform::DriveKindOf(folder_ + "missing/x"), platform::DriveKind::Unknown);
  EXPECT_NE(platform::DriveKindOf(folder_), platform::DriveKind::Unknown);
}
