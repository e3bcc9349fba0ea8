#pragma once

// XG_Graph_Range_Utils: the arithmetic that turns data ranges into the ranges an axis shows: merging a default
// range with the data range, choosing the part of a range a logarithmic axis can show, widening degenerate and
// too tight ranges, choosing a grid step and rounding a range outward to it, the full-range automatic modes, the
// decade limit of logarithmic value axes, and isotropic scaling of the ordinate.  Pure functions.
//
// Ranges are TMinMaxRec values; the empty range is (0, 0) and is what an operation answers when it cannot produce a
// usable range (the callers then keep their previous range).  "Usable" without an axis type means the linear rule
// max - 1e-30 > min; with an axis type it is MinMaxRec_IsValidForAxis.
//
// Logarithmic axes keep their data range in two records: Range (the extreme values) and LogGap (the values nearest
// to zero on each side: LogGap.max the smallest positive value, LogGap.min the negative value nearest to zero).  A
// positive logarithmic axis (dat_log, dat_rat, dat_oct) shows (LogGap.max, Range.max), a negative one (dat_lon,
// dat_rne, dat_one) (Range.min, LogGap.min), every other type Range.

#include <cstdint>

#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// Check number raised by Round_LogRangeToStep when the step is not set for the axis type.
inline constexpr int32_t kCheckLogStepNotSet = 29;

// The range that results from a default range D and a data range A under the flags gdr_Min and gdr_Max: both flags
// with a usable D take D; one flag takes that end of D unless it lies beyond the data; otherwise A.  A result that
// does not overlap usable data is the empty range.  True when D was taken whole or the data range is usable.
bool Merge_DefaultAndDataRange(const TMinMaxRec& D, const TMinMaxRec& A, TGraphDefRangeSet aFlags, TMinMaxRec& aOut);
// The interval the axis type can show (see above), or the empty range when it is not usable for the type.
TMinMaxRec Select_RangeForAxisType(TAxisTypes aAxisType, const TMinMaxRec& aRange, const TMinMaxRec& aLogGap);
// Writes a shown interval R back: positive log types LogGap.max := R.min and Range.max := R.max; negative ones
// Range.min := R.min and LogGap.min := R.max; other types Range := R.
void Split_RangeForAxisType(TAxisTypes aAxisType, const TMinMaxRec& R, TMinMaxRec& aRange, TMinMaxRec& aLogGap);
// Fills an unusable LogGap from a usable all-positive (LogGap.max := Range.min) or all-negative (LogGap.min :=
// Range.max) Range.
void Complete_LogGap(const TMinMaxRec& aRange, TMinMaxRec& aLogGap);
// A usable range around data that all equal one value: (0, Ceil_2SignifDigitsBy5(max)) above zero, (-1, 1) at
// zero, (-Ceil_2SignifDigitsBy5(|max|), 0) below zero.
void Widen_DegenerateRange(TMinMaxRec& aRange);
// Widens the shown interval: 5 % of the span at each end on non-logarithmic types; by the factor
// 1 + ln(ratio) / ln 20 at each end on logarithmic ones.  An interval that is not usable is left alone.
void Widen_RangeMargins(TAxisTypes aAxisType, TMinMaxRec& aRange, TMinMaxRec& aLogGap);
// log10(max / min) (positive log types) or log10(min / max) (negative ones) of a range usable for the type, else 0;
// octaves the same with log2.
double Get_RangeDecades(TAxisTypes aAxisType, const TMinMaxRec& R);
double Get_RangeOctaves(TAxisTypes aAxisType, const TMinMaxRec& R);

// The linear step: the manual one when the mode is not rmt_Auto and it is not 0, else the nice grid step of the span
// (angle steps for ut_Degree); 0 or a non-finite result becomes 1.
double Choose_LinStep(TRoundingModeTypes aMode, TUnitTypes aUnit, double aSpan, double aManualStep);
// max := s Ceil_Tol(max / s), min := s Floor_Tol(min / s), for a usable range and s <> 0.
void Round_LinRangeToStep(TMinMaxRec& aRange, double s);
// Linear axis types: RR := R with the chosen step, rounded outward unless rmt_Exact or dat_Date; an unusable R
// gives the empty RR and Step.Lin.
void AutoStep_LinAxisRange(const TGraphRangeRec& G, TMinMaxRec& RR, double& aStep);
// The automatic log step for n decades: decade types gsl_Dec10 (n > 8), gsl_Dec0125 (n > 4), gsl_Dec01; ratio
// types the ratio 10 (n > 5) or 2 (the log step is not changed); octave types gsl_oct1 (n > 5), gsl_oct3 (n > 3),
// gsl_oct6.
void Choose_LogStep(TAxisTypes aAxisType, double n, TGraphStepLogTypes& aLogStep, double& aRatio);
// Rounds a range usable for the type outward to the log step: decades to the shown mantissas, ratio types to
// powers of the ratio, octave types to the nominal band centres.  EMTSystem 29 when the step is not set for the
// axis type (gsl_None on decade or octave types, ratio 0 on ratio types).
void Round_LogRangeToStep(TAxisTypes aAxisType, TGraphStepLogTypes aLogStep, TMinMaxRec& aRange, double aRatio);
// Decade, octave and ratio types: RR := R, the step chosen automatically unless the mode is not rmt_Auto and a
// step is set (decades from FixedDecades in max_Full_FixedDecades, else of R, else DefaultNumDecades), RR rounded
// outward unless rmt_Exact.  An unusable R gives the empty RR.
void AutoStep_LogAxisRange(
    const TGraphRangeRec& G, TMinMaxRec& RR, double& aRatio, TMaximizingTypes aMode, TGraphStepLogTypes& aLogStep);
// The linear or logarithmic variant by axis type (max_Full), storing RR and the step into G.
void AutoStep_GraphRangeRec(TGraphRangeRec& G);
// The full modes max_Full_SymRange, max_Full_ZeroBased and max_Full_FixedLevel; other modes give RR = R.  Nothing
// happens for an unusable R.
void AutoRange_FullModes(TMaximizingTypes aMode, const TGraphRangeRec& G, TMinMaxRec& RR, double& aStep);
// For a range usable for the type and n <> 0: positive log types min := max / 10^n, negative ones
// max := min / 10^n.
void Limit_RangeToDecades(TAxisTypes aAxisType, TMinMaxRec& aRange, double n);
// Moves the grid range G towards the limits L by whole steps s, staying outside L (see the .cpp); a step <= 0 or not
// finite leaves G unchanged.
void Align_RangeToLimitsByStep(const TMinMaxRec& L, TMinMaxRec& G, double s);

// The ratio of aIso that belongs to the pair of a linear or logarithmic ordinate type and abscissa type: yLin_xLin,
// yLin_xLog, yLog_xLin or yLog_xLog.
double& IsoGrid_PairRatio(TIsoGridRec& aIso, TAxisTypes aXType, TAxisTypes aYType);
double IsoGrid_PairRatio(const TIsoGridRec& aIso, TAxisTypes aXType, TAxisTypes aYType);
// The iso ratio of the pair of a linear or logarithmic ordinate and abscissa is above 0.
bool Is_IsoRatioSet(TAxisTypes aXType, TAxisTypes aYType, const TIsoGridRec& aIso);
// The ordinate range that makes the graph isotropic with the abscissa range x on a graph of aSize pixels, keeping
// the top (ism_max), the bottom (ism_min) or the centre (ism_center) of the current ordinate range y.  The empty
// range for ism_off, a width below 1, a height of 0 or less, or a non-finite result.
TMinMaxRec Calc_IsoRange(TAxisTypes aXType,
                         TAxisTypes aYType,
                         const TMinMaxRec& x,
                         const TIsoGridRec& aIso,
                         const TWHRec& aSize,
                         const TMinMaxRec& y);
// Stores the ratio of the current pair from the shown ranges (nothing for a size of 0 or less, or a non-finite
// ratio).
void Calc_IsoRatios(TAxisTypes aXType,
                    TAxisTypes aYType,
                    const TMinMaxRec& x,
                    TIsoGridRec& aIso,
                    const TWHRec& aSize,
                    const TMinMaxRec& y);
