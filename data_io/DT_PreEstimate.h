#pragma once

// DT_PreEstimate: recognition of the text exports of other measurement and simulation programs by their first
// lines.  Such files carry no keywords of their own; recognising one fixes what its columns mean (format, kind of
// quantity, units) before any estimation, and the estimation then leaves those settings alone.

#include <cstdint>

#include "DT_Utils.h"

// The value PreEstimate_ForeignText gives for a recognised export (and TDatCtrlImport keeps as FHasPreEstimate).
inline constexpr int32_t kForeignTextRecognised = 100;

// Tests the first lines of a text source against the known exports.  Fewer than 6 lines are never recognised.
// Line 1, with every run of white-space characters made one blank and trimmed, is compared case-sensitively as a
// prefix with, in this order:
//   "\"Voltage Sensitivity Magnitude - dB SPL"  scalar dft_LeveldB, dbl_Sound_Pressure, ut_Pressure
//   "\"Impedance Bode Plot - ohms"              vector dft_Peak_Phase, Get_ImpedanceLevelType, ut_Resistance
//   "Freq Ohm Phase"                            vector dft_Peak_Phase, Get_ImpedanceLevelType, ut_Resistance
//   "Freq dB Phase"                             vector dft_LeveldB_Phase, dbl_Sound_Pressure, ut_Pressure
// Otherwise line 3 (normalised alike) must start with "Source 1, Data 1" and line 4 decides: "Hz, dBr, deg" gives
// vector dft_LeveldB_Phase, "Hz, dBr A" scalar dft_LeveldB, both dbl_Sound_Pressure and ut_Pressure.  A recognised
// export also gets dom_Freq and the abscissa unit ut_Frequency, and the result is kForeignTextRecognised; any other
// text leaves Data unchanged and gives 0.
int32_t PreEstimate_ForeignText(const DatTextLines& Lines, TDatDataRec& Data);
int32_t PreEstimate_ForeignText(const DatTextViews& Lines, TDatDataRec& Data);
