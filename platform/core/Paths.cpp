/*
 * Locates the folders a Linux program works with, tests and creates folders, and reads the
 * process's own command line. Locations come from /proc, the dynamic linker, environment variables
 * and the password database; nothing is cached, so each call looks again. XdgConfigHome and
 * DocumentsFolder fall back on HomeFolder. A location that cannot be found comes back as an empty
 * string, which callers must test before appending a name.
 */
#include "Paths.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {
namespace {

std::string RealPath(const char* path) {
  char buf[PATH_MAX];
  // realpath needs an existing path, so a missing file gives an empty result just as any other
  // failure does.
  if (::realpath(path, buf) == nullptr) return {};
  return buf;
}

std::string FolderOfFile(const std::string& file) {
  const auto slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  // The slash is kept: "/opt/app/run" gives "/opt/app/", ready for a file name to be appended.
  return file.substr(0, slash + 1);
}

std::string EnvAbsolute(const char* name) {
  const char* v = std::getenv(name);
  // A relative or empty value counts as unset, so the result does not depend on the current
  // directory.
  if (v == nullptr || v[0] != '/') return {};
  return v;
}

std::vector<std::string> ReadCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string cur;
  for (const char c : all) {
    // Each argument ends with a NUL, so an empty argument is still pushed and later indexes stay
    // right.
    if (c == '\0') {
      args.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) args.push_back(cur);
  return args;
}

}  // namespace

std::string ExePath() { return RealPath("/proc/self/exe"); }

std::string ExeFolder() { return FolderOfFile(ExePath()); }

std::string ModuleFolderOf(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string resolved = RealPath(info.dli_fname);
  // When realpath fails, the folder is cut from the linker's own name for the module, which may be
  // relative.
  return FolderOfFile(resolved.empty() ? std::string(info.dli_fname) : resolved);
}

std::string ModulePathOf(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return RealPath(info.dli_fname);
}

std::string HomeFolder() {
  std::string home = EnvAbsolute("HOME");
  if (home.empty()) {
    struct passwd pw {};
    struct passwd* result = nullptr;
    char buf[4096];
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested.
    // pw_dir points into buf and must be copied before this block ends.
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &result) == 0 && result != nullptr && pw.pw_dir != nullptr) {
      home = pw.pw_dir;
    }
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

std::string WithTrailingSlash(std::string path) {
  if (path.empty()) return path;
  while (path.size() > 1 && path.back() == '/' && path[path.size() - 2] == '/') path.pop_back();
  if (path.back() != '/') path.push_back('/');
  return path;
}

std::string XdgConfigHome() {
  std::string dir = EnvAbsolute("XDG_CONFIG_HOME");
  if (dir.empty()) {
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    dir = home + "/.config";
  }
  return WithTrailingSlash(dir);
}

std::string XdgFirstConfigDir() {
  const char* v = std::getenv("XDG_CONFIG_DIRS");
  if (v != nullptr) {
    std::string all(v);
    std::size_t start = 0;
    // A start equal to the size is still valid for substr and gives an empty last entry. For
    // "conf::/opt/xdg" the relative and empty entries are skipped and "/opt/xdg/" is returned.
    while (start <= all.size()) {
      const std::size_t colon = all.find(':', start);
      const std::string entry = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      if (!entry.empty() && entry[0] == '/') return WithTrailingSlash(entry);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  return "/etc/xdg/";
}

std::string DocumentsFolder() {
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  // user-dirs.dirs holds shell assignments such as XDG_DOCUMENTS_DIR="$HOME/Documents".
  std::ifstream in(XdgConfigHome() + "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Only a leading $HOME is expanded: with home "/home/u", "$HOME/Docs" becomes "/home/u/Docs".
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    // An entry whose folder does not exist is passed over, and the search goes on to the fallbacks
    // below.
    if (!value.empty() && value[0] == '/' && FolderExists(value)) return WithTrailingSlash(value);
  }
  if (FolderExists(home + "/Documents")) return home + "/Documents/";
  return WithTrailingSlash(home);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path, std::string* reason) {
  if (path.empty()) {
    if (reason != nullptr) *reason = std::strerror(ENOENT);
    return false;
  }
  if (FolderExists(path)) return true;
  // Starting at 1 skips the root slash, so "/a/b/c" is tried as "/a", "/a/b" and "/a/b/c".
  std::size_t pos = 1;
  while (true) {
    const std::size_t slash = path.find('/', pos);
    const std::string part = path.substr(0, slash);
    if (!part.empty() && !FolderExists(part)) {
      // EEXIST is tolerated because another process may create the folder between the test and
      // mkdir. If a plain file holds the name instead, a later mkdir or the final test reports it.
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
        if (reason != nullptr) *reason = std::strerror(errno);
        return false;
      }
    }
    if (slash == std::string::npos || slash + 1 >= path.size()) break;
    pos = slash + 1;
  }
  if (!FolderExists(path)) {
    if (reason != nullptr) *reason = std::strerror(ENOTDIR);
    return false;
  }
  return true;
}

std::string CommandLineArgument(int index) {
  const auto args = ReadCommandLine();
  if (index < 0 || index >= static_cast<int>(args.size())) return {};
  return args[static_cast<std::size_t>(index)];
}

int CommandLineArgumentCount() { return static_cast<int>(ReadCommandLine().size()); }

}  // namespace platform
