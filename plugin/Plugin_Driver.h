#pragma once

// The plug-in's binding of the balloon driver: the 20 driver exports it calls, each held as a function pointer
// that is always either the driver's function or its stub.  The driver's prototypes are those of
// driver/odra_driver.h, spelled out here because the plug-in exports other functions under the same names.

#include <cstdint>
#include <string>

namespace platform {
class DynLib;
}

namespace odraplugin {

struct DriverEntries {
  int32_t (*DLLVersion)() = nullptr;
  void (*DLLGetName)(char* buffer, int32_t max) = nullptr;
  void (*DLLGetManufacturer)(char* buffer, int32_t max) = nullptr;
  void (*DLLGetFrequencyRange)(float* low, float* high) = nullptr;
  void (*IP_GetLabel)(char* buffer, int32_t max) = nullptr;
  int32_t (*IP_SetValue)(const char* path) = nullptr;
  int32_t (*IP_GetValue)(char* buffer, int32_t max) = nullptr;
  int32_t (*IP_ShowDialog)() = nullptr;
  int32_t (*CI_GetFreeID)() = nullptr;
  int32_t (*CI_MakeCurrent)(int32_t handle) = nullptr;
  void (*CI_Release)() = nullptr;
  int32_t (*CI_SetLspkPosition)(float x, float y, float z) = nullptr;
  int32_t (*CI_SetLspkAngles)(float a1, float a2, float a3) = nullptr;
  int32_t (*CI_SetSeatPosition)(float x, float y, float z) = nullptr;
  float (*CI_GetDistance)() = nullptr;
  int32_t (*CI_GetLspkPosition)(float* x, float* y, float* z) = nullptr;
  int32_t (*CI_GetLspkAngles)(float* a1, float* a2, float* a3) = nullptr;
  int32_t (*CI_GetResponse)(float frequency, float* level) = nullptr;
  int32_t (*CI_GetSPL1m)(float frequency, float* level) = nullptr;
  int32_t (*CS_GetCabinetSize)(float* width, float* height) = nullptr;
};

// The names the plug-in resolves in the driver, in the order of DriverEntries.
inline constexpr int kDriverEntryCount = 20;
extern const char* const kDriverEntryNames[kDriverEntryCount];

// The fallback of every entry: neutral answers (version 0, empty texts, success codes, the handle 1, nothing
// done), so that a host never fails hard without the driver.
DriverEntries StubEntries();

// Resolves the driver's names in an opened library; a name that is missing keeps its stub.  Returns how many
// were resolved.
int Resolve_DriverEntries(platform::DynLib& library, DriverEntries& entries);

// The driver's file name beside the plug-in.
inline constexpr const char* kDriverFileName = "Dunmar-Vantu-v1.aux";
// The plug-in's own file name.
inline constexpr const char* kPluginFileName = "Dunmar-Vantu-v1.so";

}  // namespace odraplugin
