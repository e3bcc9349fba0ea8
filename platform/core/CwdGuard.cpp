/*
 * Reads the working folder into a growing buffer and switches it for a guard's lifetime; a
 * non-empty saved name tells the destructor to switch back.
 */
#include "CwdGuard.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    // ERANGE means the name did not fit, so 4096 bytes double up to 2 MiB.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

CwdGuard::CwdGuard(const std::string& folder) noexcept {
  try {
    saved_ = CurrentFolder();
    if (!saved_.empty() && chdir(folder.c_str()) != 0) saved_.clear();
  } catch (...) {
    saved_.clear();
  }
}

CwdGuard::~CwdGuard() {
  if (!saved_.empty()) {
    // Nothing sensible is left to do when the old folder vanished meanwhile.
    [[maybe_unused]] const int ignored = chdir(saved_.c_str());
  }
}

}  // namespace platform
