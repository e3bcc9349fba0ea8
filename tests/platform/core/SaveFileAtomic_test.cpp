#include "SaveFileAtomic.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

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

// The temporaries of saves of target that are in its folder.
std::vector<std::string> TemporariesOf(const std::string& target) {
  const std::string prefix = platform::SaveTemporaryPrefix(target);
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path())) {
    const std::string path = entry.path().string();
    if (path.compare(0, prefix.size(), prefix) == 0) found.push_back(path);
  }
  return found;
}

// Starts a child process that begins a save of target, writes a little and then either dies by SIGKILL in the
// middle of the writer or, with holdOpen, waits there until it reads a byte from the pipe it was given.
pid_t StartChildSave(const std::string& target, bool holdOpen, int pipeRead) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    try {
      platform::SaveFileAtomic(target, [&](std::FILE* f) {
        WriteText(f, "half");
        std::fflush(f);
        if (!holdOpen) ::raise(SIGKILL);
        char byte = 0;
        (void)::read(pipeRead, &byte, 1);
      });
    } catch (...) {
    }
    ::_exit(0);
  }
  return pid;
}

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

// A killed save leaves its hidden temporary; the next save of the same target removes it, but neither a temporary
// that a live save of another process still holds nor the leftovers of another target.
TEST_F(SaveFileAtomicTest, TheNextSaveRemovesTheLeftoversOfKilledSavesOfItsTarget) {
  const std::string target = folder_ + "filters_box1.bef";
  const std::string other = folder_ + "other.bef";
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t live = StartChildSave(target, true, pipeFds[0]);
  for (int wait = 0; TemporariesOf(target).empty() && wait < 10000; ++wait) ::usleep(1000);
  const std::vector<std::string> held = TemporariesOf(target);
  ASSERT_EQ(held.size(), 1u);
  for (const std::string& name : {target, other}) {
    const pid_t killed = StartChildSave(name, false, -1);
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  ASSERT_EQ(TemporariesOf(target).size(), 2u);  // the live save's and the killed one's
  ASSERT_EQ(TemporariesOf(other).size(), 1u);

  platform::SaveFileAtomic(target, [](std::FILE* f) { WriteText(f, "whole"); });
  EXPECT_EQ(ReadText(target), "whole");
  EXPECT_EQ(TemporariesOf(target), held);
  EXPECT_EQ(TemporariesOf(other).size(), 1u);

  ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(live, &status, 0), live);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  EXPECT_EQ(ReadText(target), "half");  // the live save finished after ours
  EXPECT_TRUE(TemporariesOf(target).empty());
  // Opening a file sweeps without saving it.
  platform::RemoveSaveLeftovers(other);
  EXPECT_TRUE(TemporariesOf(other).empty());
}

// Prepared saves keep their temporaries until committed, so several files can be written completely before the
// first of them replaces its target.
TEST_F(SaveFileAtomicTest, PreparedSavesReplaceNothingUntilCommitted) {
  const std::string a = folder_ + "a.bin";
  const std::string b = folder_ + "b.bin";
  platform::SaveFileAtomic(a, [](std::FILE* f) { WriteText(f, "old a"); });
  {
    platform::AtomicSaveFile saveA(a);
    platform::AtomicSaveFile saveB(b);
    WriteText(saveA.file(), "new a");
    WriteText(saveB.file(), "new b");
    saveA.Prepare();
    saveB.Prepare();
    EXPECT_EQ(ReadText(a), "old a");
    EXPECT_FALSE(std::filesystem::exists(b));
    saveA.Commit();
    EXPECT_EQ(ReadText(a), "new a");
  }  // b is dropped uncommitted
  EXPECT_FALSE(std::filesystem::exists(b));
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
