/*
 * Keeps one dlopen handle, where null means that nothing is loaded. Open drops the previous
 * library before loading, symbols are then looked up in the current handle, and failures go
 * through Fail, which stores the text and logs it.
 */
#include "DynLib.h"

#include <dlfcn.h>

#include <cstdio>
#include <utility>

namespace platform {

DynLib::~DynLib() { Close(); }

DynLib::DynLib(DynLib&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), lastError_(std::move(other.lastError_)) {}

DynLib& DynLib::operator=(DynLib&& other) noexcept {
  // Without this test a self-move would close the library it is meant to keep.
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    lastError_ = std::move(other.lastError_);
  }
  return *this;
}

void DynLib::Fail(const std::string& detail) {
  lastError_ = detail;
  std::fprintf(stderr, "DynLib: %s\n", detail.c_str());
}

bool DynLib::Open(const std::string& absolutePath) {
  Close();
  lastError_.clear();
  if (absolutePath.empty() || absolutePath.front() != '/') {
    Fail("not an absolute path: \"" + absolutePath + "\"");
    return false;
  }
  // Clears an error left by an earlier call, so that dlerror below describes this dlopen.
  dlerror();
  handle_ = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    Fail(reason != nullptr ? reason : ("cannot load " + absolutePath));
    return false;
  }
  return true;
}

void* DynLib::Resolve(const char* name) {
  void* symbol = ResolveOptional(name);
  // Addresses resolved earlier from this library must not be used after this.
  if (symbol == nullptr) Close();
  return symbol;
}

void* DynLib::ResolveOptional(const char* name) {
  if (handle_ == nullptr) return nullptr;
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (symbol == nullptr) {
    const char* reason = dlerror();
    Fail(reason != nullptr ? reason : (std::string("missing symbol ") + name));
  }
  return symbol;
}

void DynLib::Close() {
  if (handle_ != nullptr) {
    dlclose(handle_);
    handle_ = nullptr;
  }
}

}  // namespace platform
