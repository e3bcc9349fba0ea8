// The exported C interface of OdraDll2_Sub.so.  Each export checks the caller's pointers, calls the library's
// driver and turns the outcome into the interface's codes; no exception ever leaves an export.
#include <exception>

#include "ExportGuard.h"
#include "ODRADLL2_Sub_Driver.h"
#include "Paths.h"
#include "odra_driver.h"

namespace {

// The library-wide driver, made when the library is loaded and freed when it is unloaded; its folder is the one
// that holds this library's file.
OdraDriver& Driver() {
  static OdraDriver driver(platform::ModuleFolderOf(reinterpret_cast<const void*>(&DLLVersion)));
  return driver;
}
// Made at load time, so that the first call of a host finds it ready.
[[maybe_unused]] const OdraDriver& kLoadedDriver = Driver();

using platform::GuardedExport;

int32_t SetCurrent3(bool (TSpkInstances::*setter)(const T3Vector&), float a, float b, float c) {
  return GuardedExport<int32_t>(0, [&] { return (Driver().SpkInstances().*setter)(T3Vector{a, b, c}) ? 1 : 0; });
}

int32_t GetCurrent3(bool (TSpkInstances::*getter)(T3Vector&) const, float* a, float* b, float* c) {
  return GuardedExport<int32_t>(0, [&] {
    T3Vector v;
    if (a == nullptr || b == nullptr || c == nullptr || !(Driver().SpkInstances().*getter)(v)) return 0;
    *a = static_cast<float>(v.x);
    *b = static_cast<float>(v.y);
    *c = static_cast<float>(v.z);
    return 1;
  });
}

// A level query of the current instance: 1 with the level, 0 (output untouched) without one.
int32_t GetLevel(std::optional<double> (OdraDriver::*query)(double) const, float frequency, float* level) {
  return GuardedExport<int32_t>(0, [&] {
    if (level == nullptr) return 0;
    const std::optional<double> value = (Driver().*query)(frequency);
    if (!value) return 0;
    *level = static_cast<float>(*value);
    return 1;
  });
}

}  // namespace

extern "C" {

int32_t CS_GetCabinetSize(float* width, float* height) {
  return GuardedExport<int32_t>(0, [&] {
    if (width == nullptr || height == nullptr) return 0;
    const std::optional<T2DimRec> size = Driver().GetCabinetSize();
    if (!size) return 0;
    *width = static_cast<float>(size->W);
    *height = static_cast<float>(size->H);
    return 1;
  });
}

int32_t CI_GetSPL1m(float frequency, float* level) { return GetLevel(&OdraDriver::GetSPL1m, frequency, level); }

int32_t CI_GetResponse(float frequency, float* level) { return GetLevel(&OdraDriver::GetResponse, frequency, level); }

int32_t CI_GetLspkAngles(float* a1, float* a2, float* a3) {
  return GetCurrent3(&TSpkInstances::CI_GetLspkAngles, a1, a2, a3);
}
int32_t CI_GetLspkPosition(float* x, float* y, float* z) {
  return GetCurrent3(&TSpkInstances::CI_GetLspkPosition, x, y, z);
}

float CI_GetDistance(void) {
  return GuardedExport<float>(0.0f, [] { return static_cast<float>(Driver().SpkInstances().CI_GetDistance()); });
}

int32_t CI_SetSeatAngles(float a1, float a2, float a3) {
  return SetCurrent3(&TSpkInstances::CI_SetSeatAngles, a1, a2, a3);
}
int32_t CI_SetSeatPosition(float x, float y, float z) {
  return SetCurrent3(&TSpkInstances::CI_SetSeatPosition, x, y, z);
}
int32_t CI_SetLspkAngles(float a1, float a2, float a3) {
  return SetCurrent3(&TSpkInstances::CI_SetLspkAngles, a1, a2, a3);
}
int32_t CI_SetLspkPosition(float x, float y, float z) {
  return SetCurrent3(&TSpkInstances::CI_SetLspkPosition, x, y, z);
}

void CI_Release(void) {
  GuardedExport<int32_t>(0, [] {
    Driver().Release();
    return 0;
  });
}

int32_t CI_MakeCurrent(int32_t handle) {
  return GuardedExport<int32_t>(0, [&] { return Driver().MakeCurrent(handle); });
}

int32_t CI_GetFreeID(void) {
  return GuardedExport<int32_t>(0, [] { return Driver().GetFreeID(); });
}

int32_t IP_ShowDialog(void) {
  return GuardedExport<int32_t>(0, [] { return Driver().ShowDialog(); });
}

int32_t IP_GetValue(char* buffer, int32_t max) {
  return GuardedExport<int32_t>(0, [&] {
    const std::string name = Driver().GetValue();
    if (buffer == nullptr || name.empty()) return 0;
    return Copy_TextLimited(name, buffer, max) ? 1 : 0;
  });
}

int32_t IP_SetValue(const char* path) {
  return GuardedExport<int32_t>(0, [&] { return path != nullptr ? Driver().SetValue(path) : 0; });
}

void IP_GetLabel(char* buffer, int32_t max) { Copy_TextLimited(kBalloonFilePattern, buffer, max); }

void DLLGetFrequencyRange(float* low, float* high) {
  if (low != nullptr) *low = 20.0f;
  if (high != nullptr) *high = 20000.0f;
}

void DLLGetManufacturer(char* buffer, int32_t max) { Copy_TextLimited("Dunmar", buffer, max); }

void DLLGetName(char* buffer, int32_t max) {
  GuardedExport<int32_t>(0, [&] {
    Copy_TextLimited(Driver().GetName(), buffer, max);
    return 0;
  });
}

int32_t DLLVersion(void) { return 1000000; }

}  // extern "C"
