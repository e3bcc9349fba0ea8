// The exported C interface of Dunmar-Vantu-v1.so.  Each export checks the caller's arguments where the plug-in
// itself answers and forwards to the library's OdraPlugin; no exception ever leaves an export.
#include <cstring>

#include "ExportGuard.h"
#include "Paths.h"
#include "Plugin_Core.h"
#include "odra_plugin.h"

namespace {

using odraplugin::OdraPlugin;
using platform::GuardedExport;

// The library-wide plug-in, made when the library is loaded and kept until it is unloaded.
OdraPlugin& Plugin() {
  // Built on the first call, which AttachPlugin makes at load time, so its use does not depend on
  // the order in which other static objects are constructed. If the constructor throws, the object
  // stays unbuilt and the next call tries again.
  static OdraPlugin plugin;
  return plugin;
}

// The load notification: the stubs are bound and the plug-in's own absolute file name recorded, so that the
// driver can be found beside it.
__attribute__((constructor)) void AttachPlugin() {
  // The loader runs this function, with no handler of the plug-in around it, so an exception has
  // to end here.
  try {
    // DLLClass serves only as an address inside this library, from which the path of the
    // containing file is looked up; it is not called.
    Plugin().Attach(platform::ModulePathOf(reinterpret_cast<const void*>(&DLLClass)));
  } catch (...) {
    // Without its own name the plug-in keeps the stubs.
  }
}

struct RoomParameter {
  const char* label;
  float defaultValue, minimum, maximum;
};
// The row order is part of the interface, since index 1 means the first row. The longest label,
// "Air Temperature", has 15 characters and with its terminator fills the 16 bytes that RP_GetLabel
// asks of its callers, so a longer label would overrun their buffers.
constexpr RoomParameter kRoomParameters[4] = {{"Speed Of Sound", 343.0f, 100.0f, 1000.0f},
                                              {"Humidity", 60.0f, 20.0f, 100.0f},
                                              {"Air Temperature", 20.0f, -100.0f, 100.0f},
                                              {"Air Pressure", 1013.0f, 100.0f, 2000.0f}};

// Maps the host's index, counted from 1, to a row: 4 gives kRoomParameters[3], while 0, 5 and
// negative numbers give null, which the callers turn into -1.
const RoomParameter* RoomParameterOf(int32_t index) {
  return index >= 1 && index <= 4 ? &kRoomParameters[index - 1] : nullptr;
}

// One reader serves defaults, minima and maxima; the member pointer picks the column. Index 2 with
// &RoomParameter::minimum stores 20. On -1 the caller's value is left as it was.
int32_t RoomValue(int32_t index, float* value, float RoomParameter::*field) {
  const RoomParameter* p = RoomParameterOf(index);
  if (p == nullptr || value == nullptr) return -1;
  *value = p->*field;
  return 0;
}

// Writes the same pair into all kBandCount bands, so each array must have room for that many
// floats. Both pointers are checked first, so a null leaves neither array partly filled.
int32_t FillFilter(float* gain, float* phase, float gainDB, float phaseDeg) {
  if (gain == nullptr || phase == nullptr) return -1;
  for (int k = 0; k < odraplugin::kBandCount; ++k) {
    gain[k] = gainDB;
    phase[k] = phaseDeg;
  }
  return 0;
}

}  // namespace

extern "C" {

// The first argument of GuardedExport is the answer when the call throws, and it is chosen per
// export: 0 here equals the version the stub reports, while exports with a failure code use -1.
int32_t DLLVersion(void) {
  return GuardedExport<int32_t>(0, [] { return Plugin().DLLVersion(); });
}
int32_t DLLClass(void) { return 2; }
// Capturing by reference works because the lambda has to finish before the export can return its
// result, while the arguments are still alive.
int32_t DLLGetFiles(char* path) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().DLLGetFiles(path); });
}
int32_t DLLInstallFiles(const char* path) {
  return GuardedExport<int32_t>(0, [&] { return Plugin().DLLInstallFiles(path); });
}
int32_t DLLGetCaps(int32_t type) {
  if (type == 1 || type == 2) return -1;
  if (type == 3 || type == 5) return 1;
  return 0;
}
int32_t DLLGetComponents(void) { return 1; }
int32_t DLLGetName(char** text) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().DLLGetName(text); });
}
int32_t DLLGetManufacturer(char** text) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().DLLGetManufacturer(text); });
}
int32_t DLLGetSymmetry(int32_t* value) {
  if (value == nullptr) return -1;
  *value = -1;
  return 0;
}
int32_t DLLGetValidBands(int32_t* valid) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().DLLGetValidBands(valid); });
}
int32_t DLLGetDirectivity(void*) { return -1; }
int32_t DLLGetSensitivity(void*) { return -1; }
int32_t DLLGetMaxPower(void*) { return -1; }
int32_t DLLGetImpedance(void*) { return -1; }
int32_t DLLGetFlag(int32_t type, int32_t* value) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().DLLGetFlag(type, value); });
}
int32_t DLLSetFlag(int32_t type, const int32_t* value) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().DLLSetFlag(type, value); });
}
int32_t DLLGetDataResolution(char** text) {
  // A writable static array rather than a literal, because the host receives a plain char pointer
  // that has to stay valid after the return. Every call hands out the same array.
  static char kNoInfo[] = "no info";
  if (text == nullptr) return -1;
  *text = kNoInfo;
  return 0;
}
int32_t DLLInitLibrary(void*) {
  return GuardedExport<int32_t>(0, [] { return Plugin().DLLInitLibrary(); });
}

int32_t RP_GetNumber(void) { return 4; }
// Here the ID equals the index, unlike IP_GetID, where index 1 has the ID 4.
int32_t RP_GetID(int32_t index) { return RoomParameterOf(index) != nullptr ? index : -1; }
int32_t RP_GetType(int32_t index) { return RoomParameterOf(index) != nullptr ? 8 : -1; }
int32_t RP_GetLabel(int32_t index, char* text) {
  const RoomParameter* p = RoomParameterOf(index);
  if (p == nullptr || text == nullptr) return -1;
  std::memcpy(text, p->label, std::strlen(p->label) + 1);
  return 0;
}
int32_t RP_GetDefault(int32_t index, float* value) { return RoomValue(index, value, &RoomParameter::defaultValue); }
int32_t RP_GetMinimum(int32_t index, float* value) { return RoomValue(index, value, &RoomParameter::minimum); }
int32_t RP_GetMaximum(int32_t index, float* value) { return RoomValue(index, value, &RoomParameter::maximum); }
// The only room-parameter export that goes to the plug-in object, because it changes state; the
// others answer from kRoomParameters or constants.
int32_t RP_SetValue(int32_t index, const float* value) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().RP_SetValue(index, value); });
}

int32_t IP_GetNumber(void) { return 1; }
int32_t IP_GetID(int32_t index) { return index == 1 ? 4 : -1; }
int32_t IP_GetType(int32_t index) { return index == 1 ? 21 : -1; }
int32_t IP_GetLabel(int32_t index, char* text) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().IP_GetLabel(index, text); });
}
// This and the next two never look at the pointer: null is accepted for index 1, and a 0 does not
// mean that a value was stored.
int32_t IP_GetDefault(int32_t index, void*) { return index == 1 ? 0 : -1; }
int32_t IP_GetMinimum(int32_t index, void*) { return index == 1 ? 0 : -1; }
int32_t IP_GetMaximum(int32_t index, void*) { return index == 1 ? 0 : -1; }
int32_t IP_SetValue(int32_t index, const int32_t* record) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().IP_SetValue(index, record); });
}
int32_t IP_GetValue(int32_t index, int32_t* record) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().IP_GetValue(index, record); });
}
int32_t IP_ShowDialog(void*) {
  return GuardedExport<int32_t>(0, [] { return Plugin().IP_ShowDialog(); });
}
// Default and maximum gain are both 0 dB, so the advertised range only runs downwards, to -60 dB,
// while the phase may go 180 degrees either way.
int32_t IP_GetFilterDef(float* gain, float* phase) { return FillFilter(gain, phase, 0.0f, 0.0f); }
int32_t IP_GetFilterMin(float* gain, float* phase) { return FillFilter(gain, phase, -60.0f, -180.0f); }
int32_t IP_GetFilterMax(float* gain, float* phase) { return FillFilter(gain, phase, 0.0f, 180.0f); }
int32_t IP_SetFilter(float* gain, float* phase) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().IP_SetFilter(gain, phase); });
}

// The 0 after an exception differs from the handle 1 that the driver stub gives out.
int32_t CI_GetFreeID(void) {
  return GuardedExport<int32_t>(0, [] { return Plugin().CI_GetFreeID(); });
}
// Success is 1 here, not 0 as in DLLSetFlag or IP_SetValue, so the 0 after an exception reads as
// failure.
int32_t CI_MakeCurrent(int32_t handle) {
  return GuardedExport<int32_t>(0, [&] { return Plugin().CI_MakeCurrent(handle); });
}
int32_t CI_Release(void) {
  return GuardedExport<int32_t>(0, [] { return Plugin().CI_Release(); });
}
int32_t CI_SetLspkPosition3fv(const float* position) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CI_SetLspkPosition3fv(position); });
}
int32_t CI_SetLspkAngles3fv(const float* angles) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CI_SetLspkAngles3fv(angles); });
}
int32_t CI_SetSeatPosition3fv(const float* position) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CI_SetSeatPosition3fv(position); });
}
// Accepted and dropped: turning the seat changes no result, and even a null pointer succeeds.
int32_t CI_SetSeatAngles3fv(const float*) { return 0; }
// A float result has no separate error code: 0 stands for an exception, whereas the driver stub
// answers 1.
float CI_GetDistance(void) {
  return GuardedExport<float>(0.0f, [] { return Plugin().CI_GetDistance(); });
}
// Answers 0 without touching the buffers, so a host must not take that as data delivered.
int32_t CI_GetPulse(void*, void*, void*) { return 0; }
int32_t CI_GetPulses(void*, void*) { return 0; }
int32_t CI_GetCompSPL1m(int32_t component, int32_t band, float* level) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CI_GetCompSPL1m(component, band, level); });
}
int32_t CI_GetCompDirectivity(int32_t component, int32_t band, float* value) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CI_GetCompDirectivity(component, band, value); });
}
int32_t CI_GetCompPosition3fv(int32_t component, float* position) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CI_GetCompPosition3fv(component, position); });
}
int32_t CI_GetCompAngles3fv(int32_t component, float* angles) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CI_GetCompAngles3fv(component, angles); });
}
float CI_GetCompDistance(int32_t component) {
  return GuardedExport<float>(0.0f, [&] { return Plugin().CI_GetCompDistance(component); });
}
int32_t CI_GetCompFR(int32_t component, float* level, float* phase, float* delay) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CI_GetCompFR(component, level, phase, delay); });
}
int32_t CI_GetComponents(void) { return 1; }

// Both pointers are tested before either is written, so a failure changes nothing.
int32_t CS_GetSymmetry(int32_t* a, int32_t* b) {
  if (a == nullptr || b == nullptr) return -1;
  *a = 1;
  *b = 0;
  return 0;
}
// Must agree with the records CS_GetVertexArray writes: 4 of 20 bytes, so a host needs 80 bytes
// for them.
int32_t CS_GetVertexNumber(int32_t* n) {
  if (n == nullptr) return -1;
  *n = 4;
  return 0;
}
int32_t CS_GetVertexArray(void* vertices) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CS_GetVertexArray(vertices); });
}
// Tied to CS_GetEdgeArray in the same way: 8 records of 16 bytes need 128 bytes.
int32_t CS_GetEdgeNumber(int32_t* n) {
  if (n == nullptr) return -1;
  *n = 8;
  return 0;
}
int32_t CS_GetEdgeArray(void* edges) {
  return GuardedExport<int32_t>(-1, [&] { return Plugin().CS_GetEdgeArray(edges); });
}

}  // extern "C"
