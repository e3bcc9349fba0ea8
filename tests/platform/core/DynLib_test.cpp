#include "DynLib.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// The C library of this process, by the absolute path the loader found it under (through a function that no
// sanitizer runtime intercepts, so the address lies in the library itself).
std::string CLibraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info) == 0 || info.dli_fname == nullptr) {
    return std::string();
  }
  return info.dli_fname;
}

TEST(DynLib, ResolvesExportsOfALibraryLoadedByAbsolutePath) {
  const std::string path = CLibraryPath();
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(path.front(), '/');
  platform::DynLib lib;
  ASSERT_TRUE(lib.Open(path)) << lib.LastError();
  using VersionFn = const char* (*)();
  auto fn = reinterpret_cast<VersionFn>(lib.Resolve("gnu_get_libc_version"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(std::string(fn()), std::string(gnu_get_libc_version()));
  platform::DynLib moved = std::move(lib);
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  // A missing symbol closes the library.
  EXPECT_EQ(moved.Resolve("no_such_symbol_here"), nullptr);
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_FALSE(moved.LastError().empty());
  EXPECT_EQ(moved.Resolve("gnu_get_libc_version"), nullptr);
}

TEST(DynLib, OptionalNamesKeepTheLibraryAndReleaseLeavesItLoaded) {
  platform::DynLib lib;
  ASSERT_TRUE(lib.Open(CLibraryPath())) << lib.LastError();
  EXPECT_EQ(lib.ResolveOptional("no_such_symbol_here"), nullptr);
  EXPECT_TRUE(lib.IsOpen());
  EXPECT_NE(lib.ResolveOptional("gnu_get_libc_version"), nullptr);
  lib.Release();
  EXPECT_FALSE(lib.IsOpen());
}

TEST(DynLib, BareNamesAndMissingFilesAreNotLoaded) {
  platform::DynLib lib;
  EXPECT_FALSE(lib.Open("libc.so.6"));  // the search path is never used
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_FALSE(lib.Open(""));
  EXPECT_FALSE(lib.Open("/nonexistent/libKolvar_Dll.so"));
  EXPECT_NE(lib.LastError().find("libKolvar_Dll.so"), std::string::npos);
}

}  // namespace
