#pragma once

#include <string>

namespace platform {

// A shared library loaded by its absolute path: dlopen(path, RTLD_NOW | RTLD_LOCAL), never a bare name, so no
// library search path (LD_LIBRARY_PATH, run paths) can put another file in its place.  The library is closed
// when the object is destroyed or when a symbol is missing.  Move-only; one thread at a time.
class DynLib {
 public:
  DynLib() = default;
  ~DynLib();
  DynLib(DynLib&& other) noexcept;
  DynLib& operator=(DynLib&& other) noexcept;
  DynLib(const DynLib&) = delete;
  DynLib& operator=(const DynLib&) = delete;

  // Loads the file; false (and no library) when the path is not absolute or the loader refuses it.  The loader's
  // reason is kept in LastError and written to standard error (the log): it never reaches the user's texts.
  [[nodiscard]] bool Open(const std::string& absolutePath);
  // The address of an exported symbol.  A missing symbol closes the library (callers resolve their names in a
  // fixed order and give up at the first one missing) and gives nullptr.
  [[nodiscard]] void* Resolve(const char* name);
  // The address of an exported symbol, nullptr when it is missing; the library stays open either way (for callers
  // that keep a fallback for a missing name).
  [[nodiscard]] void* ResolveOptional(const char* name);
  void Close();
  // Gives the loaded library up without closing it: it stays in the process until the process ends.  For a
  // library whose functions may still be called after the owner is gone.
  void Release() { handle_ = nullptr; }

  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& LastError() const { return lastError_; }

 private:
  void Fail(const std::string& detail);

  void* handle_ = nullptr;
  std::string lastError_;
};

}  // namespace platform
