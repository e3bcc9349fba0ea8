/*
 * Checks that a guard object moves the process to another folder for its own scope and puts the
 * former one back on a normal exit and on an exception, and that a folder it cannot enter leaves
 * everything as it was.
 */
#include "CwdGuard.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(CwdGuard, RestoresTheFolderOnEveryExit) {
  std::string pattern = (fs::temp_directory_path() / "cwd_guard_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // CurrentFolder is compared with this as plain text, so symbolic links in the temporary path
  // must be resolved first.
  const std::string folder = fs::canonical(pattern).string();
  const std::string before = platform::CurrentFolder();
  ASSERT_FALSE(before.empty());
  {
    const platform::CwdGuard guard(folder + "/");
    EXPECT_EQ(platform::CurrentFolder(), folder);
    EXPECT_EQ(guard.SavedFolder(), before);
  }
  EXPECT_EQ(platform::CurrentFolder(), before);
  try {
    const platform::CwdGuard guard(folder);
    throw std::runtime_error("inside");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(platform::CurrentFolder(), before);
  {
    // A folder that cannot be entered: nothing changes and nothing is restored.
    const platform::CwdGuard guard(folder + "/missing");
    EXPECT_TRUE(guard.SavedFolder().empty());
    EXPECT_EQ(platform::CurrentFolder(), before);
  }
  EXPECT_EQ(platform::CurrentFolder(), before);
  fs::remove_all(folder);
}

}  // namespace
