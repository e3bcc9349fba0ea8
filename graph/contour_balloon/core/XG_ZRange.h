#pragma once

// TZRangeState: the z range of a contour or balloon graph, per Bode type: axis type, lig centre, level step, range,
// log gap (the inner bound a logarithmic display uses) and a ten-deep history of replaced ranges and log gaps,
// with the operations both graphs run on it.  Every operation works on the entry of the Bode type it is given
// (the graph's current z Bode type).
//
// Logarithmic display: a positive logarithmic axis type shows LogGap.max .. Range.max, a negative one
// Range.min .. LogGap.min, every other type Range (Select_RangeForAxisType).  Setting a range on a logarithmic type
// changes only the outer bound in Range and keeps the inner one in LogGap, so switching a Bode type between a
// linear and a logarithmic axis type keeps the outer bound.  The two history matrices always move together.
//
// The graph marks itself modified when SetzRange or AutoRange_Values answer True and after Reset_PrevRange; Pop
// does not mark it.  Qt-free value type.

#include <cstdint>
#include <functional>

#include "W_Utils.h"
#include "XG_Filer.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TCurveDataListGraph;

struct TZRangeState {
  TAxisTypeArr FAxisTypes{};
  double FLigShift_zAxis = 0.0;
  TAxisStepArr FSteps_zAxis{};
  TAxisRangeArr FRanges_zAxis{};
  TAxisRangeArr FLogGaps_zAxis{};
  bool FRangeShifting = false;
  TAxisPrevRangeMat FPrevRanges_zAxis{};
  TAxisPrevRangeMat FPrevLogGaps_zAxis{};

  TAxisTypes zAxisType(TBodeTypes aBodeType) const { return FAxisTypes[aBodeType]; }
  // Stores dat_lin, dat_lib or dat_liz as given and every other type as dat_lin.
  void Set_zAxisType(TBodeTypes aBodeType, TAxisTypes aValue);

  // The shown range of the Bode type (Select_RangeForAxisType of its axis type, range and log gap); the empty
  // range when that is not usable.
  TMinMaxRec GetzRange(TBodeTypes aBodeType) const;
  // Nothing unless R is usable on the Bode type's axis type; nothing either when R is the shown range already.
  // Otherwise the history is pushed and R stored (on logarithmic types its outer bound in the range, its inner
  // bound in the log gap).  True when the range changed.
  bool SetzRange(TBodeTypes aBodeType, const TMinMaxRec& R);

  // Depths 0..8 move one deeper in both histories (depth 9 dropped); depth 0 takes the range and the log gap.
  void Push_zRangeHistory(TBodeTypes aBodeType);
  // The depth-0 entries become range and log gap when their shown range is usable; in every case both histories
  // then rotate up (depth 0 goes to depth 9).  True when the range was restored.
  bool Pop_zRangeHistory(TBodeTypes aBodeType);
  // For every Bode type whose range has Min < Max: the range history becomes that range at depth 0 and the empty
  // range below; the log-gap history stays.
  void Reset_PrevRange();

  // The automatic z range from the extrema of aList inside zREAxis's x and y ranges (see the .cpp for the steps);
  // sets the range by SetzRange and the step entry of the Bode type.  True when the range changed.  Nothing when
  // the data are not valid or have no shown x or y range.
  bool AutoRange_Values(TBodeTypes aBodeType,
                        TMaximizingTypes aMaxType,
                        const TGraphRangeRec& zREAxis,
                        const TCurveDataListGraph& aList);
  // The same steps from extrema the caller supplies: aExtrema (the first part of zREAxis's Bode type, the range
  // to fill) answers False when there are none, and nothing changes then.  The balloon graph ranges by the
  // extrema of its points.
  bool AutoRange_FromExtrema(TBodeTypes aBodeType,
                             TMaximizingTypes aMaxType,
                             const TGraphRangeRec& zREAxis,
                             const std::function<bool(TBodeTypes, TMinMaxRec&)>& aExtrema);
};
