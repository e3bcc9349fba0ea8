#pragma once

#include <string>

namespace platform {

// Makes a folder the process's current folder for the guard's lifetime and restores the previous one on every
// exit, also when an exception passes.  A failing getcwd or chdir is swallowed: the saved name is then empty and
// nothing is restored.  The current folder is process-wide: only the thread that calls into a library opening
// files by bare name uses it, one call at a time; all other code uses absolute paths.
class CwdGuard {
 public:
  explicit CwdGuard(const std::string& folder) noexcept;
  ~CwdGuard();
  CwdGuard(const CwdGuard&) = delete;
  CwdGuard& operator=(const CwdGuard&) = delete;

  // The folder that was current before (empty when it could not be read or the switch failed).
  const std::string& SavedFolder() const { return saved_; }

 private:
  std::string saved_;
};

// The current folder, empty when it cannot be read.
std::string CurrentFolder();

}  // namespace platform
