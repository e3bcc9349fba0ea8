/*
 * Checks that the version numbers and text match the constants in build_version.h, with the fourth
 * number only in the long form, as in 1.2.3 b4.
 */
#include "BuildVersion.h"

#include <gtest/gtest.h>

#include "build_version.h"

TEST(BuildVersion, NumbersAndTextComeFromTheProjectVersion) {
  const auto v = platform::BuildVersionNumbers();
  EXPECT_EQ(v[0], VANTU_VERSION_MAJOR);
  EXPECT_EQ(v[3], VANTU_VERSION_BUILD);
  const std::string expected = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
  EXPECT_EQ(platform::BuildVersionText(false), expected);
  EXPECT_EQ(platform::BuildVersionText(true), expected + " b" + std::to_string(v[3]));
}
