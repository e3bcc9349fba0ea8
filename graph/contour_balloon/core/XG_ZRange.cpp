#include "XG_ZRange.h"

#include <algorithm>

#include "W_Math0.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_RangeForm_Utils.h"

namespace xg_zrange {

// v clamped into R (taken in order).
double ClampInto(double v, const TMinMaxRec& R) {
  const double lo = std::min(R.min, R.max);
  const double hi = std::max(R.min, R.max);
  return std::max(lo, std::min(v, hi));
}

TMinMaxRec ClampInto(const TMinMaxRec& v, const TMinMaxRec& R) { return {ClampInto(v.min, R), ClampInto(v.max, R)}; }

}  // namespace xg_zrange

void TZRangeState::Set_zAxisType(TBodeTypes aBodeType, TAxisTypes aValue) {
  FAxisTypes[aBodeType] = aValue == dat_lin || aValue == dat_lib || aValue == dat_liz ? aValue : dat_lin;
}

TMinMaxRec TZRangeState::GetzRange(TBodeTypes aBodeType) const {
  return Select_RangeForAxisType(FAxisTypes[aBodeType], FRanges_zAxis[aBodeType], FLogGaps_zAxis[aBodeType]);
}

bool TZRangeState::SetzRange(TBodeTypes aBodeType, const TMinMaxRec& R) {
  const TAxisTypes type = FAxisTypes[aBodeType];
  if (!MinMaxRec_IsValidForAxis(R, type)) return false;
  TMinMaxRec& range = FRanges_zAxis[aBodeType];
  TMinMaxRec& gap = FLogGaps_zAxis[aBodeType];
  switch (Get_AxisTypeLogSign(type)) {
    case 0:
      if (R.min == range.min && R.max == range.max) return false;
      Push_zRangeHistory(aBodeType);
      range = R;
      return true;
    case 1:
      if (R.min == gap.max && R.max == range.max) return false;
      Push_zRangeHistory(aBodeType);
      range.max = R.max;
      gap.max = R.min;
      return true;
    default:
      if (R.min == range.min && R.max == gap.min) return false;
      Push_zRangeHistory(aBodeType);
      range.min = R.min;
      gap.min = R.max;
      return true;
  }
}

void TZRangeState::Push_zRangeHistory(TBodeTypes aBodeType) {
  for (std::size_t d = kAxisPrevRangeCount - 1; d > 0; --d) {
    FPrevRanges_zAxis[d][aBodeType] = FPrevRanges_zAxis[d - 1][aBodeType];
    FPrevLogGaps_zAxis[d][aBodeType] = FPrevLogGaps_zAxis[d - 1][aBodeType];
  }
  FPrevRanges_zAxis[0][aBodeType] = FRanges_zAxis[aBodeType];
  FPrevLogGaps_zAxis[0][aBodeType] = FLogGaps_zAxis[aBodeType];
}

bool TZRangeState::Pop_zRangeHistory(TBodeTypes aBodeType) {
  const TAxisTypes type = FAxisTypes[aBodeType];
  const TMinMaxRec range0 = FPrevRanges_zAxis[0][aBodeType];
  const TMinMaxRec gap0 = FPrevLogGaps_zAxis[0][aBodeType];
  const bool restored = MinMaxRec_IsValidForAxis(Select_RangeForAxisType(type, range0, gap0), type);
  if (restored) {
    FRanges_zAxis[aBodeType] = range0;
    FLogGaps_zAxis[aBodeType] = gap0;
  }
  for (std::size_t d = 0; d + 1 < kAxisPrevRangeCount; ++d) {
    FPrevRanges_zAxis[d][aBodeType] = FPrevRanges_zAxis[d + 1][aBodeType];
    FPrevLogGaps_zAxis[d][aBodeType] = FPrevLogGaps_zAxis[d + 1][aBodeType];
  }
  FPrevRanges_zAxis[kAxisPrevRangeCount - 1][aBodeType] = range0;
  FPrevLogGaps_zAxis[kAxisPrevRangeCount - 1][aBodeType] = gap0;
  return restored;
}

void TZRangeState::Reset_PrevRange() {
  for (std::size_t b = 0; b < TAxisRangeArr::size(); ++b) {
    const auto bt = static_cast<TBodeTypes>(b);
    const TMinMaxRec range = FRanges_zAxis[bt];
    if (!(range.min < range.max)) continue;
    FPrevRanges_zAxis[0][bt] = range;
    for (std::size_t d = 1; d < kAxisPrevRangeCount; ++d) FPrevRanges_zAxis[d][bt] = TMinMaxRec{0.0, 0.0};
  }
}

// The automatic z range:
//  1. nothing without valid data or without a shown x or y range of the list;
//  2. the extrema window: the shown x range clamped into zREAxis.xR; zREAxis.yR for a periodic list, else the
//     shown y range clamped into it;
//  3. the linear, ratio and logarithmic steps of zREAxis.Step are held for the end;
//  4. max_Full_FixedLevel without a level span and max_Full_FixedDecades without decades are max_Full;
//  5. the extrema of the first part of the Bode type inside the window (none: nothing more); an unusable range
//     is widened;
//  6. made usable for the axis type: decade, octave and ratio types take their log auto-step (and the decade
//     limit), linear ones the full modes or the linear auto-step; then the partial maximizing modes adjust it
//     against the current range when that is usable.  Not usable: the current range when it is usable, else the
//     empty range (which SetzRange refuses);
//  7. SetzRange, and the step entry becomes the working record's step with the held steps.
bool TZRangeState::AutoRange_Values(TBodeTypes aBodeType,
                                    TMaximizingTypes aMaxType,
                                    const TGraphRangeRec& zREAxis,
                                    const TCurveDataListGraph& aList) {
  using namespace xg_zrange;
  if (!aList.ValidData(false)) return false;
  TMinMaxRec xShown{}, yShown{};
  if (!aList.Get_xRange_Show(zREAxis.xAxisType, xShown)) return false;
  if (!aList.Get_yRange_Show(zREAxis.yAxisType, yShown)) return false;
  const TMinMaxRec xWindow = ClampInto(xShown, zREAxis.xR);
  const TMinMaxRec yWindow = aList.IsPeriodic() ? zREAxis.yR : ClampInto(yShown, zREAxis.yR);

  return AutoRange_FromExtrema(aBodeType, aMaxType, zREAxis, [&](TBodeTypes aPart, TMinMaxRec& aExtrema) {
    return aList.Get_Extrema(aPart, xWindow, yWindow, false, aExtrema);
  });
}

bool TZRangeState::AutoRange_FromExtrema(TBodeTypes aBodeType,
                                         TMaximizingTypes aMaxType,
                                         const TGraphRangeRec& zREAxis,
                                         const std::function<bool(TBodeTypes, TMinMaxRec&)>& aExtrema) {
  using namespace xg_zrange;
  TGraphRangeRec work = zREAxis;
  work.BodeType = BodeType_SplitPart(zREAxis.BodeType, 1);
  work.R = {0.0, 0.0};
  if (!aExtrema(work.BodeType, work.R)) return false;
  const TAxisTypes type = zREAxis.AxisType;
  double linStep = zREAxis.Step.Lin;
  double ratio = zREAxis.Step.Ratio;
  TGraphStepLogTypes logStep = Get_GraphStepLog(zREAxis.Step, type);

  TMaximizingTypes mode = aMaxType;
  if (mode == TMaximizingTypes::max_Full_FixedLevel && zREAxis.FixeddB == 0.0) mode = TMaximizingTypes::max_Full;
  if (mode == TMaximizingTypes::max_Full_FixedDecades && zREAxis.FixedDecades == 0.0) {
    mode = TMaximizingTypes::max_Full;
  }

  if (!MinMaxRec_IsValidForAxis(work.R, dat_lin)) Widen_DegenerateRange(work.R);

  TMinMaxRec newRange{0.0, 0.0};
  if (Fix_RangeForLogAxis(type, work.R) && MinMaxRec_IsValidForAxis(work.R, type)) {
    if (Get_AxisTypeLogSign(type) != 0) {
      AutoStep_LogAxisRange(work, newRange, ratio, mode, logStep);
      if (mode == TMaximizingTypes::max_Full_FixedDecades) Limit_RangeToDecades(type, newRange, zREAxis.FixedDecades);
    } else if (mode == TMaximizingTypes::max_Full_SymRange || mode == TMaximizingTypes::max_Full_ZeroBased ||
               mode == TMaximizingTypes::max_Full_FixedLevel) {
      AutoRange_FullModes(mode, work, newRange, linStep);
    } else {
      AutoStep_LinAxisRange(work, newRange, linStep);
    }
    if (MinMaxRec_IsValidForAxis(zREAxis.R, type)) Apply_MaximizingType(mode, type, zREAxis.R, newRange);
  } else if (MinMaxRec_IsValidForAxis(zREAxis.R, type)) {
    newRange = zREAxis.R;
  }

  const bool changed = SetzRange(aBodeType, newRange);
  TGraphStepRec step = work.Step;
  Set_GraphStep(step, type, linStep, logStep, ratio);
  FSteps_zAxis[aBodeType] = step;
  return changed;
}
