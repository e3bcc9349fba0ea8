#pragma once

// The names a shared library defines in its dynamic symbol table, as `nm -D --defined-only` lists them, for the
// tests that pin a library's exports.  Header-only.

#include <array>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace vantu_test {

// Empty when nm cannot be run or fails on the file.
inline std::set<std::string> DefinedDynamicNames(const std::string& libraryPath) {
  const std::string command = "nm -D --defined-only '" + libraryPath + "'";
  std::set<std::string> defined;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return defined;
  std::array<char, 512> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
    std::istringstream fields(line.data());
    std::string address, kind, name;
    if (fields >> address >> kind >> name) defined.insert(name);
  }
  if (pclose(pipe) != 0) defined.clear();
  return defined;
}

}  // namespace vantu_test
