#pragma once

// A guard that installs a set of program-wide services (the dialogs a control opens, for instance) for its
// lifetime and restores the set that was installed before it (tests run a control against stand-in dialogs).

#include <utility>

template <class TSet, void (*Install)(TSet), const TSet& (*Get)()>
class TScopedInstall {
 public:
  explicit TScopedInstall(TSet aSet) : FPrevious(Get()) { Install(std::move(aSet)); }
  ~TScopedInstall() { Install(std::move(FPrevious)); }
  TScopedInstall(const TScopedInstall&) = delete;
  TScopedInstall& operator=(const TScopedInstall&) = delete;

 private:
  TSet FPrevious;
};
