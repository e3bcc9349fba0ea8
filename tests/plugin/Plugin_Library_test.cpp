// The built Dunmar-Vantu-v1.so as a loader sees it, and the plug-in's view of the driver's prototypes.
#include <set>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "Plugin_Driver.h"
#include "SharedLibrarySymbols.h"
#include "odra_driver.h"

namespace plugin_library_test {

// The plug-in's entries have exactly the driver's prototypes.
using odraplugin::DriverEntries;
// These checks run while compiling, so a driver prototype that changes stops the build. That
// matters because a function looked up by name in a loaded library carries no type: a wrong
// pointer type would still load and then pass its arguments wrongly. The operand of decltype is
// never evaluated, so the checks call nothing in the driver.
static_assert(std::is_same_v<decltype(DriverEntries::DLLVersion), decltype(&::DLLVersion)>);
// Driver and plug-in share some names with different parameters. The driver's DLLGetName fills a
// buffer up to a given length, while the plug-in's hands out a pointer to its text. The leading ::
// picks the driver's global declaration.
static_assert(std::is_same_v<decltype(DriverEntries::DLLGetName), decltype(&::DLLGetName)>);
static_assert(std::is_same_v<decltype(DriverEntries::DLLGetManufacturer), decltype(&::DLLGetManufacturer)>);
static_assert(std::is_same_v<decltype(DriverEntries::DLLGetFrequencyRange), decltype(&::DLLGetFrequencyRange)>);
static_assert(std::is_same_v<decltype(DriverEntries::IP_GetLabel), decltype(&::IP_GetLabel)>);
static_assert(std::is_same_v<decltype(DriverEntries::IP_SetValue), decltype(&::IP_SetValue)>);
static_assert(std::is_same_v<decltype(DriverEntries::IP_GetValue), decltype(&::IP_GetValue)>);
static_assert(std::is_same_v<decltype(DriverEntries::IP_ShowDialog), decltype(&::IP_ShowDialog)>);
static_assert(std::is_same_v<decltype(DriverEntries::CI_GetFreeID), decltype(&::CI_GetFreeID)>);
static_assert(std::is_same_v<decltype(DriverEntries::CI_MakeCurrent), decltype(&::CI_MakeCurrent)>);
static_assert(std::is_same_v<decltype(DriverEntries::CI_Release), decltype(&::CI_Release)>);
// The driver's names for positions and angles have no 3fv ending. The plug-in's own exports carry
// it and take one array of three floats, so the two sets of names must not be mixed up.
static_assert(std::is_same_v<decltype(DriverEntries::CI_SetLspkPosition), decltype(&::CI_SetLspkPosition)>);
static_assert(std::is_same_v<decltype(DriverEntries::CI_SetLspkAngles), decltype(&::CI_SetLspkAngles)>);
static_assert(std::is_same_v<decltype(DriverEntries::CI_SetSeatPosition), decltype(&::CI_SetSeatPosition)>);
static_assert(std::is_same_v<decltype(DriverEntries::CI_GetDistance), decltype(&::CI_GetDistance)>);
static_assert(std::is_same_v<decltype(DriverEntries::CI_GetLspkPosition), decltype(&::CI_GetLspkPosition)>);
static_assert(std::is_same_v<decltype(DriverEntries::CI_GetLspkAngles), decltype(&::CI_GetLspkAngles)>);
static_assert(std::is_same_v<decltype(DriverEntries::CI_GetResponse), decltype(&::CI_GetResponse)>);
// The driver is asked by frequency, the plug-in's CI_GetCompSPL1m by band number, so a mismatch
// here would feed a wrong argument into every sensitivity.
static_assert(std::is_same_v<decltype(DriverEntries::CI_GetSPL1m), decltype(&::CI_GetSPL1m)>);
static_assert(std::is_same_v<decltype(DriverEntries::CS_GetCabinetSize), decltype(&::CS_GetCabinetSize)>);

// The complete public surface of the plug-in, as plain C names without C++ decoration. Driver
// entries the plug-in merely calls, such as CI_GetResponse, CI_GetSPL1m or CS_GetCabinetSize, are
// absent on purpose: exporting one of them fails the test. A new export needs its name here and a
// new count below. The order does not matter, since the names are compared as sets.
const char* const kPluginExports[] = {"DLLVersion",
                                      "DLLClass",
                                      "DLLGetFiles",
                                      "DLLInstallFiles",
                                      "DLLGetCaps",
                                      "DLLGetComponents",
                                      "DLLGetName",
                                      "DLLGetManufacturer",
                                      "DLLGetSymmetry",
                                      "DLLGetValidBands",
                                      "DLLGetDirectivity",
                                      "DLLGetSensitivity",
                                      "DLLGetMaxPower",
                                      "DLLGetImpedance",
                                      "DLLGetFlag",
                                      "DLLSetFlag",
                                      "DLLGetDataResolution",
                                      "DLLInitLibrary",
                                      "RP_GetNumber",
                                      "RP_GetID",
                                      "RP_GetType",
                                      "RP_GetLabel",
                                      "RP_GetDefault",
                                      "RP_GetMinimum",
                                      "RP_GetMaximum",
                                      "RP_SetValue",
                                      "IP_GetNumber",
                                      "IP_GetID",
                                      "IP_GetType",
                                      "IP_GetLabel",
                                      "IP_GetDefault",
                                      "IP_GetMinimum",
                                      "IP_GetMaximum",
                                      "IP_SetValue",
                                      "IP_GetValue",
                                      "IP_ShowDialog",
                                      "IP_GetFilterDef",
                                      "IP_GetFilterMin",
                                      "IP_GetFilterMax",
                                      "IP_SetFilter",
                                      "CI_GetFreeID",
                                      "CI_MakeCurrent",
                                      "CI_Release",
                                      "CI_SetLspkPosition3fv",
                                      "CI_SetLspkAngles3fv",
                                      "CI_SetSeatPosition3fv",
                                      "CI_SetSeatAngles3fv",
                                      "CI_GetDistance",
                                      "CI_GetPulse",
                                      "CI_GetPulses",
                                      "CI_GetCompSPL1m",
                                      "CI_GetCompDirectivity",
                                      "CI_GetCompPosition3fv",
                                      "CI_GetCompAngles3fv",
                                      "CI_GetCompDistance",
                                      "CI_GetCompFR",
                                      "CI_GetComponents",
                                      "CS_GetSymmetry",
                                      "CS_GetVertexNumber",
                                      "CS_GetVertexArray",
                                      "CS_GetEdgeNumber",
                                      "CS_GetEdgeArray"};

TEST(PluginLibrary, ExportsExactlyThe62Names) {
  // Checked on the array, because the set built from it below would silently swallow a name listed
  // twice. Such a name would then leave 61 entries to compare and fail against a library that
  // defines 62.
  ASSERT_EQ(std::size(kPluginExports), 62u);
  bool ok = false;
  // Reads the symbols from the built file instead of calling it, so an export that nobody uses is
  // seen as well. The flag separates a library that could not be read from one that defines
  // nothing.
  const std::set<std::string> defined =
      vantutest::DefinedDynamicSymbols(std::string(VANTU_BIN_DIR) + "/Odra/Dunmar-Vantu-v1.so", &ok);
  ASSERT_TRUE(ok);
  // Equality works in both directions: a name that is missing from the library fails, and so does
  // a helper that became visible by accident.
  EXPECT_EQ(defined, std::set<std::string>(std::begin(kPluginExports), std::end(kPluginExports)));
}

}  // namespace plugin_library_test
