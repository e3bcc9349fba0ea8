/*
 * Fills the table of function pointers through which the plug-in calls the balloon driver.
 * StubEntries gives each pointer a neutral default, and Resolve_DriverEntries then overwrites
 * those whose name the opened library has. That order matters: resolving leaves a missing entry as
 * it found it, so in a table without stubs it would stay null. Only position ties a name to its
 * pointer, so the name list, the struct and both functions must be changed together.
 */
#include "Plugin_Driver.h"

#include "DynLib.h"

namespace odraplugin {

// The array size is fixed: a name too many fails to compile, but one too few leaves a null pointer
// at the end.
const char* const kDriverEntryNames[kDriverEntryCount] = {
    "DLLVersion",         "DLLGetName",         "DLLGetManufacturer", "DLLGetFrequencyRange", "IP_GetLabel",
    "IP_SetValue",        "IP_GetValue",        "IP_ShowDialog",      "CI_GetFreeID",         "CI_MakeCurrent",
    "CI_Release",         "CI_SetLspkPosition", "CI_SetLspkAngles",   "CI_SetSeatPosition",   "CI_GetDistance",
    "CI_GetLspkPosition", "CI_GetLspkAngles",   "CI_GetResponse",     "CI_GetSPL1m",          "CS_GetCabinetSize"};

namespace {

int32_t DriverStubZero() { return 0; }
// A max of 0 still stores the terminator, so the buffer needs at least one byte even then.
void DriverStubEmptyText(char* buffer, int32_t max) {
  if (buffer != nullptr && max >= 0) buffer[0] = '\0';
}
void DriverStubIgnore2(float*, float*) {}
int32_t DriverStubOne1(const char*) { return 1; }
int32_t DriverStubOne1(int32_t) { return 1; }
int32_t DriverStubEmptyTextOne(char* buffer, int32_t max) {
  DriverStubEmptyText(buffer, max);
  return 1;
}
// What the plug-in's own CI_GetComponents answers: 1.
int32_t DriverStubOne0() { return 1; }
void DriverStubNoOp() {}
int32_t DriverStubOne3(float, float, float) { return 1; }
// Reports success but leaves the outputs unwritten, so a caller must preset them before reading.
int32_t DriverStubOne3(float*, float*, float*) { return 1; }
float DriverStubDistanceOne() { return 1.0f; }
int32_t DriverStubOne2(float, float*) { return 1; }
int32_t DriverStubOne2(float*, float*) { return 1; }

// Takes the symbol when the driver has it; the entry keeps its stub otherwise.
template <class Fn>
bool ResolveEntry(platform::DynLib& library, const char* name, Fn& entry) {
  void* symbol = library.ResolveOptional(name);
  if (symbol == nullptr) return false;
  // The cast checks no signature; Fn comes from the struct member, so that declaration must match
  // the driver's prototype.
  entry = reinterpret_cast<Fn>(symbol);
  return true;
}

}  // namespace

// Several stub names are overloaded, and the type of the member on the left picks the overload:
// DriverStubOne1 takes a path for IP_SetValue and a handle for CI_MakeCurrent.
DriverEntries StubEntries() {
  DriverEntries e;
  e.DLLVersion = DriverStubZero;
  e.DLLGetName = DriverStubEmptyText;
  e.DLLGetManufacturer = DriverStubEmptyText;
  e.DLLGetFrequencyRange = DriverStubIgnore2;
  e.IP_GetLabel = DriverStubEmptyText;
  e.IP_SetValue = DriverStubOne1;
  e.IP_GetValue = DriverStubEmptyTextOne;
  e.IP_ShowDialog = DriverStubOne0;
  e.CI_GetFreeID = DriverStubOne0;
  e.CI_MakeCurrent = DriverStubOne1;
  e.CI_Release = DriverStubNoOp;
  e.CI_SetLspkPosition = DriverStubOne3;
  e.CI_SetLspkAngles = DriverStubOne3;
  e.CI_SetSeatPosition = DriverStubOne3;
  e.CI_GetDistance = DriverStubDistanceOne;
  e.CI_GetLspkPosition = DriverStubOne3;
  e.CI_GetLspkAngles = DriverStubOne3;
  e.CI_GetResponse = DriverStubOne2;
  e.CI_GetSPL1m = DriverStubOne2;
  e.CS_GetCabinetSize = DriverStubOne2;
  return e;
}

int Resolve_DriverEntries(platform::DynLib& library, DriverEntries& e) {
  const char* const* name = kDriverEntryNames;
  // Each bool adds 0 or 1: with 18 of the 20 names found the result is 18 and two entries stay
  // unchanged.
  int resolved = 0;
  resolved += ResolveEntry(library, *name++, e.DLLVersion);
  resolved += ResolveEntry(library, *name++, e.DLLGetName);
  resolved += ResolveEntry(library, *name++, e.DLLGetManufacturer);
  resolved += ResolveEntry(library, *name++, e.DLLGetFrequencyRange);
  resolved += ResolveEntry(library, *name++, e.IP_GetLabel);
  resolved += ResolveEntry(library, *name++, e.IP_SetValue);
  resolved += ResolveEntry(library, *name++, e.IP_GetValue);
  resolved += ResolveEntry(library, *name++, e.IP_ShowDialog);
  resolved += ResolveEntry(library, *name++, e.CI_GetFreeID);
  resolved += ResolveEntry(library, *name++, e.CI_MakeCurrent);
  resolved += ResolveEntry(library, *name++, e.CI_Release);
  resolved += ResolveEntry(library, *name++, e.CI_SetLspkPosition);
  resolved += ResolveEntry(library, *name++, e.CI_SetLspkAngles);
  resolved += ResolveEntry(library, *name++, e.CI_SetSeatPosition);
  resolved += ResolveEntry(library, *name++, e.CI_GetDistance);
  resolved += ResolveEntry(library, *name++, e.CI_GetLspkPosition);
  resolved += ResolveEntry(library, *name++, e.CI_GetLspkAngles);
  resolved += ResolveEntry(library, *name++, e.CI_GetResponse);
  resolved += ResolveEntry(library, *name++, e.CI_GetSPL1m);
  resolved += ResolveEntry(library, *name++, e.CS_GetCabinetSize);
  return resolved;
}

}  // namespace odraplugin
