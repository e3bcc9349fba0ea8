#pragma once

// The names a shared library defines in its dynamic symbol table, as `nm -D --defined-only` lists them, for the
// tests that check a library's exported interface.  Header-only.

#include <array>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "OutsidePrograms.h"

namespace vantutest {

// The defined dynamic symbols of the file; false in *ok when nm could not be run or failed.
inline std::set<std::string> DefinedDynamicSymbols(const std::string& path, bool* ok) {
  std::set<std::string> defined;
  const std::string command = std::string(outside::kNm.name) + " -D --defined-only '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  *ok = pipe != nullptr;
  if (pipe == nullptr) return defined;
  std::array<char, 512> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
    std::istringstream fields(line.data());
    std::string address, kind, name;
    if (fields >> address >> kind >> name) defined.insert(name);
  }
  *ok = pclose(pipe) == 0;
  return defined;
}

}  // namespace vantutest
