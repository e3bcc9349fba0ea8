#pragma once

// XG_RangeForm_Utils: the Qt-free part of the range-form helpers.  The automatic-range modes (which mode a range
// dialog's buttons or an axis's automatic range ask for, and how a mode turns a newly computed range into the range
// to use) and the texts that describe a range in the range dialogs.  The axes apply the modes when they auto-range,
// so these live below the forms; the combo and edit helpers of the range dialogs are in graph/core/ui
// (XG_RangeForm_Combos.h, XG_RangeForm_Edits.h).  Pure functions.

#include <cstdint>
#include <string>

#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// The automatic mode of an ordinate: max_Full_FixedDecades on a logarithmic axis; on a linear one by Bode type:
// btReal, btImag, btPhase, btComplex max_Full_SymRange; btAmpl, btAmplPhase max_Full_ZeroBased; btLevel,
// btLevelPhase max_Full_FixedLevel; btMag, btMagPhase max_Full.
TMaximizingTypes Get_AutoMaximizingType(TAxisTypes axisType, TBodeTypes bodeType);
// The caption of a range dialog's automatic-range button for Get_AutoMaximizingType: "&Sym" (max_Full_SymRange),
// "0..M&ax" (max_Full_ZeroBased), "F&ixed" (max_Full_FixedLevel, max_Full_FixedDecades), else "".
std::string Get_AutoRangeButtonCaption(TAxisTypes axisType, TBodeTypes bodeType);
// The mode of an abscissa range button: 1 max_Min (max_MinShift when shifting), 2 max_Max (max_MaxShift), any other
// button max_Full.
TMaximizingTypes Get_MaximizingType_xAxis(bool shifting, int32_t button);
// The mode of an ordinate range button: 1 max_Min, 2 max_Max (max_MinShift, max_MaxShift when either shift flag is
// set); -1 Get_AutoMaximizingType; any other button max_Full.  The range dialogs pass the range's shifting flag and
// whether the iso mode is on as the two shift flags.
TMaximizingTypes Get_MaximizingType_Ordi(
    TAxisTypes axisType, TBodeTypes bodeType, bool shiftA, bool shiftB, int32_t button);

// Applies an automatic-range mode: newRange is the range just computed from the data, oldRange the range before;
// newRange becomes the range to use.
// - max_Min keeps the old maximum (only the minimum follows the data), max_Max the old minimum.
// - Linear axes, with the span w and the centre c of a range: max_Shift the old span centred on the data,
//   max_RangeSym the data's span centred where the range was, max_RangeMin [old.min, old.min + w(new)],
//   max_RangeMax [old.max - w(new), old.max], max_MinShift new.max := new.min + w(old), max_MaxShift
//   new.min := new.max - w(old).
// - Logarithmic axes (both signs) take ratios in place of differences: max_RangeMin
//   [old.min, old.min |new.max / new.min|], max_RangeMax [old.max |new.min / new.max|, old.max], max_MinShift
//   new.max := new.min |old.max / old.min|, max_MaxShift new.min := new.max |old.min / old.max|; max_Shift and
//   max_RangeSym change nothing there (a centre is kept only on linear axes).
// - max_Full and the four max_Full_... modes change nothing (the range computation applies those).
// A result that is not finite or not usable for the axis type (MinMaxRec_IsValidForAxis) leaves newRange unchanged.
void Apply_MaximizingType(TMaximizingTypes maxType,
                          TAxisTypes axisType,
                          const TMinMaxRec& oldRange,
                          TMinMaxRec& newRange);

// The description of an ordinate range: for dat_Date the time span from R.min to R.max (TimeSpanToStr); for the
// other linear types "Range = %s" with R.max - R.min formatted with DeciUnits; for logarithmic types
// "Decades = %s" CR LF "Octaves = %s", the decades and octaves between the range's ends with DeciUnits.D decimals
// (0 for a range not usable on the axis type).
std::string Get_OrdiRangeText(const TGraphRangeRec& rangeRec);
// The description of an abscissa range: "Range = %s" on every linear type (dat_Date included); "Decades = %s" on
// logarithmic types, followed by CR LF and "Octaves = %s" only withOctaves.
std::string Get_AbscRangeText(const TGraphRangeRec& rangeRec, bool withOctaves);

// The total amplification of the scaling dialogs for a factor and a dB level over a level type: aTotal becomes
// "Total amplification = %s" with the factor times the level type's dB gain (Get_CurveScaleValueFactor) in the
// unit formatter with 3 digits, aHint the formula of the level type ("Ampl = Factor*10^(dB_power/10), 0dB=1,
// 3dB=2, 6dB=4" for the power-like types, the impedance forms for dbl_Impedance10 and dbl_Impedance20, the
// potential form for the others).  False, with both texts empty, when the total is not a finite number.
bool Get_TotalAmplificationText(
    double aFactor, double adBLevel, TdBLevelTypes aLevelType, std::string& aTotal, std::string& aHint);
