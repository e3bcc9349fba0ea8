/*
 * Gives each curve of a list a place on a y axis and works on the surface between the curves.
 * Three kinds of y value occur: the original one stored in a curve, the internal one (original
 * plus Get_PeriodicShift) used for searching, and the shown one that Scale_yValue makes and
 * Unscale_yValue takes back. Lookups turn a shown y into an internal one, find the curve by binary
 * search in the ascending list, and hand the cell to the interpolation or the window to the
 * extrema search. FYRange caches the original y range, so whatever adds, removes or moves curves
 * must end with Check_YRange, and Check_Curves must have sorted the list before any search.
 */
#include "XG_CurveDataListGraph.h"

#include <algorithm>
#include <cmath>

#include "W_Math0.h"
#include "W_MathInterpolate.h"
#include "W_Strings.h"

namespace curve_list_graph {

// The remainder of a by 360 folded into [0, 360).
double Fold_Turn(double a) {
  // trunc cuts towards zero, so the remainder keeps the sign of a: 725 gives 5 at once, while -30
  // stays -30 and needs the extra turn to become 330.
  double r = a - std::trunc(a / 360.0) * 360.0;
  if (r < 0) r += 360.0;
  return r;
}

bool In(double v, double lo, double hi) { return lo <= v && v <= hi; }

// A stored y range that looks like a nearly closed circle.
bool LooksCircular(const TMinMaxRec& r) {
  // A range of 0 to 345 passes the first test and -170 to 170 the second; 10 to 280 leaves too
  // wide a gap and fails both.
  return (In(r.min, 0, 80) && In(r.max, 290, 360)) || (In(r.min, -180, -100) && In(r.max, 100, 180));
}

}  // namespace curve_list_graph

TCurveDataListGraph::TCurveDataListGraph(CurveGraphLink* aGraph) : TCurveDataListBase(aGraph) {}

// ---------------------------------------------------------------------------------------------------------------
// Virtual overrides

void TCurveDataListGraph::Set_StreamParams(TUnitTypes yUnit, const TCurveScaleAxisRec& yScaling, bool IsPeriodic) {
  FYUnit = yUnit;
  FScalingYAxis = yScaling;
  Check_CurveScaleAxisRec(FScalingYAxis);
  // The flag is stored as given, without the CanPeriodic test that SetIsPeriodic makes. In the
  // stream it precedes the curves, and without curves that test would turn every periodic list
  // into a plain one.
  FIsPeriodic = IsPeriodic;
}

void TCurveDataListGraph::Get_StreamParams(TUnitTypes& yUnit, TCurveScaleAxisRec& yScaling, bool& IsPeriodic) const {
  yUnit = FYUnit;
  yScaling = FScalingYAxis;
  IsPeriodic = FIsPeriodic;
}

void TCurveDataListGraph::StreamWriter(TWStreamer& S) {
  GlobalLockGuard lock;
  TCurveDataListBase::StreamWriter(S);
}

void TCurveDataListGraph::StreamReader(TWStreamer& S, bool WithID) {
  GlobalLockGuard lock;
  try {
    TCurveDataListBase::StreamReader(S, WithID);
  } catch (...) {
    // A failed read keeps the curves read so far, so the y range and the shift are brought into
    // line with that partial list before the error goes on to the caller.
    Check_YRange();
    Check_Shift();
    throw;
  }
  Check_YRange();
  Check_Shift();
}

void TCurveDataListGraph::AfterLoad() {
  GlobalLockGuard lock;
  TCurveDataListBase::AfterLoad();
}

void TCurveDataListGraph::Clear() {
  GlobalLockGuard lock;
  TCurveDataListBase::Clear();
  // Only the cached range goes back to zero with the curves; unit, scaling and the periodic flag
  // keep their values.
  FYRange = TMinMaxRec{};
}

void TCurveDataListGraph::Create_SharedCurves(const TCreateSharedCurveRec& aParam) {
  GlobalLockGuard lock;
  TCurveDataListBase::Create_SharedCurves(aParam);
  // The base puts curve i at y = i, so five curves reach up to y = 4.
  FYRange.max = aParam.NumCurves - 1;
}

// Sorts the curves by original y after the base check, which has refreshed FYRange when it returns
// True. Find_yIndex depends on this order. The sort is skipped when all y values agree within
// kRangeTol, so such curves keep the order in which they were added.
bool TCurveDataListGraph::Check_Curves() {
  GlobalLockGuard lock;
  bool result = false;
  try {
    result = TCurveDataListBase::Check_Curves();
    if (!result) {
      FYRange = TMinMaxRec{};
    } else if (FYRange.max - kRangeTol > FYRange.min) {
      Sort_Curves(
          [](const TCurveDataGraph& a, const TCurveDataGraph& b) { return a.yAxisOrgValue() < b.yAxisOrgValue(); });
    }
  } catch (...) {
    // The shift is checked on the failure path too, because the base or the sort may already have
    // changed the curves when the exception arrives.
    Check_Shift();
    throw;
  }
  Check_Shift();
  return result;
}

void TCurveDataListGraph::Check_YRange() {
  if (FCurves.empty()) {
    FYRange = TMinMaxRec{};
    return;
  }
  // The first curve seeds both bounds; starting from the zero range would pull 0 into a list that
  // runs from 10 to 50.
  FYRange.min = FYRange.max = FCurves.front()->yAxisOrgValue();
  for (const auto& c : FCurves) MinMaxRec_Extend(FYRange, c->yAxisOrgValue());
}

TCurveDataGraph* TCurveDataListGraph::Get_Curve(int32_t aCurveIndex) const {
  const int32_t n = Get_NumCurves();
  if (!FIsPeriodic || n == 0) return TCurveDataListBase::Get_Curve(aCurveIndex);
  // In C++ the remainder of a negative index is negative or zero, hence the second step: with 24
  // curves, index -1 gives -1, then 23, and index 25 gives 1.
  const int32_t i = ((aCurveIndex % n) + n) % n;
  return FCurves[static_cast<std::size_t>(i)].get();
}

void TCurveDataListGraph::Get_DataProperties(TStringVector& aLines) const {
  GlobalLockGuard lock;
  if (!HasValues(false)) return;
  TCurveDataListBase::Get_DataProperties(aLines);
  aLines.push_back(" ");
  aLines.push_back("y-axis");
  aLines.push_back("  Number of data sets = " + std::to_string(Get_NumCurves()));
  aLines.push_back("  Linear");
  aLines.push_back("  dy = " + FloatToUnitStr(6, FYUnit, false, LinearGrid_dy()));
  aLines.push_back("  Range = " + FloatToUnitStr(6, FYUnit, false, yMin()) + " ... " +
                   FloatToUnitStr(6, FYUnit, false, yMax()));
  if (FIsPeriodic) aLines.push_back("  Periodic modulo 360 deg");
  aLines.push_back("  Units = " + Get_UnitLabel(FYUnit, false, ubt_NoBracket, false));
  aLines.push_back("  Scaling");
  aLines.push_back("    Shift = " + FloatToUnitStr(6, FYUnit, false, FScalingYAxis.Shift));
  aLines.push_back("    Stretch = " + FloatToUnitStr(6, ut_SCI, false, FScalingYAxis.Stretch));
}

// ---------------------------------------------------------------------------------------------------------------
// Curve removal

template <class Pred>
void TCurveDataListGraph::Delete_Where(int32_t aCheck, Pred aWhich) {
  // Shared lists are refused before anything is touched, with the check number of the calling
  // method, so the number tells which deletion was tried.
  if (HasSharedAbsc()) throw EMTSystem(aCheck);
  GlobalLockGuard lock;
  // Running from the last curve to the first keeps the indexes still to be visited valid, as
  // Erase_Curve moves only the curves behind i.
  for (int32_t i = TCurveDataListBase::Get_NumCurves() - 1; i >= 0; --i) {
    if (aWhich(*FCurves[static_cast<std::size_t>(i)])) Erase_Curve(i);
  }
  Check_YRange();
}

// Hands the curve over to the caller instead of freeing it. A pointer that is not in the list
// gives an empty result and leaves the curves unchanged.
std::unique_ptr<TCurveDataGraph> TCurveDataListGraph::Remove_Curve(TCurveDataGraph* aCD) {
  if (HasSharedAbsc()) throw EMTSystem(kCheckListRemoveShared);
  GlobalLockGuard lock;
  std::unique_ptr<TCurveDataGraph> taken;
  auto it = std::find_if(FCurves.begin(), FCurves.end(), [aCD](const auto& c) { return c.get() == aCD; });
  if (it != FCurves.end()) {
    taken = std::move(*it);
    FCurves.erase(it);
  }
  Check_YRange();
  return taken;
}

void TCurveDataListGraph::Delete_Curve(TCurveDataGraph* aCD) {
  // The curve is found by address, so a pointer from outside the list deletes nothing. After a
  // match aCD points to a freed curve.
  Delete_Where(kCheckListDeleteShared, [aCD](const TCurveDataGraph& c) { return &c == aCD; });
}

void TCurveDataListGraph::Delete_OrgCurves() {
  // The curves that go are those whose CanBeDeleted is False; the deletable ones stay.
  Delete_Where(kCheckListDeleteOrgShared, [](const TCurveDataGraph& c) { return !c.CanBeDeleted(); });
}

void TCurveDataListGraph::Delete_NonCopiedCurves() {
  Delete_Where(kCheckListDeleteNonCopiedShared, [](const TCurveDataGraph& c) { return !c.IsCopy(); });
}

void TCurveDataListGraph::Delete_FlaggedCurves() {
  // Both conditions must hold: a flagged curve that may not be deleted stays in the list with its
  // flag still set, whereas Delete_FlaggedCurves_Basic frees it.
  Delete_Where(kCheckListDeleteFlaggedShared, [](const TCurveDataGraph& c) { return c.CanBeDeleted() && c.TmpFlag; });
}

// ---------------------------------------------------------------------------------------------------------------
// Settings and queries

TUnitTypes TCurveDataListGraph::yUnit() const {
  GlobalLockGuard lock;
  return FYUnit;
}

void TCurveDataListGraph::SetyUnit(TUnitTypes Value) {
  GlobalLockGuard lock;
  FYUnit = Value;
}

TCurveScaleAxisRec TCurveDataListGraph::yScaling() const { return FScalingYAxis; }

void TCurveDataListGraph::SetyScaling(const TCurveScaleAxisRec& Value) {
  FScalingYAxis = Value;
  Check_CurveScaleAxisRec(FScalingYAxis);
}

// True is accepted only when CanPeriodic agrees and otherwise silently becomes False, so callers
// must read the flag back to know the outcome. False is accepted in any state.
void TCurveDataListGraph::SetIsPeriodic(bool Value) { FIsPeriodic = Value && CanPeriodic(); }

void TCurveDataListGraph::Set_AsYAxis(TCurveParamTypes aValue) {
  GlobalLockGuard lock;
  // Only the record of which parameter serves as y axis changes; the y values themselves stay, and
  // Default_YAxisValues reads this record later.
  for (const auto& c : FCurves) c->ExtParam.AsYAxis = aValue;
}

void TCurveDataListGraph::Get_CurveExtParam(TCurveExtParamRec& aCurveExtParam) const {
  GlobalLockGuard lock;
  aCurveExtParam = TCurveExtParamRec{};
  if (HasValues(false)) aCurveExtParam = FCurves.front()->ExtParam;
}

void TCurveDataListGraph::Setup_MarkerStrings(
    bool aShowMarker, bool aShowDiff, double ax1, double ax2, TBodeTypes aBodeType, int32_t aDeci) {
  if (HasSharedAbsc()) throw EMTSystem(kCheckListMarkerShared);
  GlobalLockGuard lock;
  for (const auto& c : FCurves) c->Setup_MarkerStrings(aShowMarker, aShowDiff, ax1, ax2, aBodeType, aDeci);
}

bool TCurveDataListGraph::ValidData(const TMinMaxRec& axRange, const TMinMaxRec& yR, bool AllValid) const {
  GlobalLockGuard lock;
  if (FCurves.empty()) return false;
  // Both ends of yR are shown values and must lie within the span of the curves, so a window that
  // reaches past the data on one side is refused even though it overlaps.
  if (!IsValueInyAxisRange(yR.min, dat_lin) || !IsValueInyAxisRange(yR.max, dat_lin)) return false;
  return TCurveDataListBase::ValidData(axRange, AllValid);
}

bool TCurveDataListGraph::Check_YAxisValues() const {
  GlobalLockGuard lock;
  // Only neighbours are compared, so equal y values are sure to be found only in a sorted list. An
  // empty list or a single curve gives True.
  for (std::size_t i = 1; i < FCurves.size(); ++i) {
    if (Equal_RelTol(FCurves[i - 1]->yAxisOrgValue(), FCurves[i]->yAxisOrgValue(), 1e-12)) return false;
  }
  return true;
}

int32_t TCurveDataListGraph::Get_NumCurves(const TMinMaxRec& ayRange) const {
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  if (!FIsPeriodic) return n;
  // Counts the curves over all turns the range touches: with 24 curves a width of 350 gives 24,
  // and a width of 360 already gives 48.
  return n * (static_cast<int32_t>(std::trunc(std::fabs(ayRange.max - ayRange.min) / 360.0)) + 1);
}

double TCurveDataListGraph::LinearGrid_dy() const {
  GlobalLockGuard lock;
  if (!ValidData(false) || FCurves.size() < 2) return 0.0;
  // Only the first two curves are measured, so the result is the step of the whole list just when
  // the curves are evenly spaced; Min_dy looks at every neighbouring pair.
  return std::fabs(Get_yAxisValue(1, true) - Get_yAxisValue(0, true));
}

double TCurveDataListGraph::Min_dy() const {
  GlobalLockGuard lock;
  if (!ValidData(false) || FCurves.size() < 2) return 0.0;
  double best = std::fabs(Get_yAxisValue(1, true) - Get_yAxisValue(0, true));
  // The gap from the last curve over the turn to the first one is not among the pairs, in periodic
  // lists either.
  for (int32_t i = 2; i < TCurveDataListBase::Get_NumCurves(); ++i) {
    best = std::min(best, std::fabs(Get_yAxisValue(i, true) - Get_yAxisValue(i - 1, true)));
  }
  return best;
}

// ---------------------------------------------------------------------------------------------------------------
// y values and ranges

double TCurveDataListGraph::Scale_yValue(double v) const {
  // Maps an internal y to the shown one. Periodic lists take the Shift but not the Stretch,
  // because a turn must stay 360 wide. With a periodic shift of 180 and a Shift of 10, an original
  // -90 is 90 internally and is shown as -80.
  const double p = Get_PeriodicShift();
  if (!FScalingYAxis.HasScale) return v - p;
  if (FIsPeriodic) return v + FScalingYAxis.Shift - p;
  return v * FScalingYAxis.Stretch + FScalingYAxis.Shift;
}

double TCurveDataListGraph::Unscale_yValue(double v) const {
  // Undoes Scale_yValue branch by branch, so the two must be changed together. In a plain list
  // with Shift 10 and Stretch 2, y = 5 is shown as 20, and (20 - 10) / 2 leads back to 5.
  const double p = Get_PeriodicShift();
  if (!FScalingYAxis.HasScale) return v + p;
  if (FIsPeriodic) return v - FScalingYAxis.Shift + p;
  // A zero Stretch maps every y onto Shift; its inverse is taken as v - Shift.
  if (FScalingYAxis.Stretch == 0.0) return v - FScalingYAxis.Shift;
  return (v - FScalingYAxis.Shift) / FScalingYAxis.Stretch;
}

double TCurveDataListGraph::Get_yAxisValue(int32_t aCurveIndex, bool aWithScaling) const {
  GlobalLockGuard lock;
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  double y = 0.0;
  if (!FIsPeriodic) {
    const TCurveDataGraph* c = Get_Curve(aCurveIndex);
    // An index outside a plain list counts as y = 0, which is still scaled below and so comes out
    // as Shift when a scaling is set.
    y = c != nullptr ? c->yAxisOrgValue() : 0.0;
  } else if (n > 0) {
    // k is the number of whole turns. Division cuts towards zero, so negative indexes are moved by
    // one first: with 24 curves, -1 and -24 give turn -1, -25 gives turn -2, and 25 gives turn 1.
    const int32_t k = aCurveIndex >= 0 ? aCurveIndex / n : (aCurveIndex + 1) / n - 1;
    y = Get_Curve(aCurveIndex)->yAxisOrgValue() + Get_PeriodicShift() + 360.0 * k;
  }
  return aWithScaling ? Scale_yValue(y) : y;
}

double TCurveDataListGraph::yMin() const {
  GlobalLockGuard lock;
  // A periodic axis spans the whole turn from internal 0 to 360 wherever its curves lie, so curves
  // from 0 to 345 still show a full circle.
  return FIsPeriodic ? Scale_yValue(0.0) : Scale_yValue(FYRange.min);
}

double TCurveDataListGraph::yMax() const {
  GlobalLockGuard lock;
  return FIsPeriodic ? Scale_yValue(360.0) : Scale_yValue(FYRange.max);
}

double TCurveDataListGraph::yCenter() const {
  GlobalLockGuard lock;
  TMinMaxRec r = yRange();
  // A list that could be periodic but is not switched so is centred on its full circle: a shown
  // range of 0 to 345 gives 180 instead of 172.5. CanPeriodic judges the original range, so the
  // shown range is tested again here; a scaling that moves it elsewhere leaves the plain middle.
  if (!FIsPeriodic && CanPeriodic()) {
    if (curve_list_graph::In(r.min, 0, 80) && curve_list_graph::In(r.max, 290, 360)) {
      r = {0, 360};
    } else if (curve_list_graph::In(r.min, -180, -100) && curve_list_graph::In(r.max, 100, 180)) {
      r = {-180, 180};
    }
  }
  return 0.5 * (r.min + r.max);
}

// The range in the same frame as the results of Unscale_yValue, so the two can be compared
// directly.
TMinMaxRec TCurveDataListGraph::Get_InternalyRange() const {
  GlobalLockGuard lock;
  const double p = Get_PeriodicShift();
  return {FYRange.min + p, FYRange.max + p};
}

bool TCurveDataListGraph::Get_yRange_Show(TAxisTypes aAxisType, TMinMaxRec& aRange) const {
  GlobalLockGuard lock;
  const int32_t sign = Get_AxisTypeLogSign(aAxisType);
  // A periodic list shows its full turn on any axis type. Otherwise a negative log sign keeps the
  // part below zero and a positive one the part above it; the return value tells whether the
  // remaining range can be drawn on the axis.
  if (FIsPeriodic || sign == 0) {
    aRange = yRange();
  } else if (sign < 0) {
    aRange = {yMin(), Get_yMaxNegative()};
  } else {
    aRange = {Get_yMinPositive(), yMax()};
  }
  return MinMaxRec_IsValidForAxis(aRange, aAxisType);
}

double TCurveDataListGraph::Get_yMinPositive() const {
  GlobalLockGuard lock;
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  if (FIsPeriodic || n == 0) return 0.0;
  const double lo = Scale_yValue(FYRange.min);
  const double hi = Scale_yValue(FYRange.max);
  if (lo > 0) return lo;
  // The lowest curve lies on 0, which a log axis cannot show, so the next one gives the bound:
  // curves at 0, 2 and 5 give 2.
  if (lo == 0) return n > 1 ? Get_yAxisValue(1, true) : hi * 0.1;
  if (hi < 0) return hi * 0.1;
  const int32_t i = Get_yAxisIndex(0.0);
  if (i == -1 || i >= n - 1) return hi * 0.1;
  // Curve i is the last one at or below 0, so the next is the first above it: for -2, -1, 1 and 3
  // the index is 1 and the result is 1.
  return Get_yAxisValue(i + 1, true);
}

double TCurveDataListGraph::Get_yMaxNegative() const {
  GlobalLockGuard lock;
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  if (FIsPeriodic || n == 0) return 0.0;
  const double lo = Scale_yValue(FYRange.min);
  const double hi = Scale_yValue(FYRange.max);
  if (hi < 0) return hi;
  // With the top curve on 0, the one before it holds the largest negative value: -3, -1 and 0 give
  // -1.
  if (hi == 0) return n > 1 ? Get_yAxisValue(n - 2, true) : lo * 0.1;
  if (lo > 0) return lo * 0.1;
  const int32_t i = Get_yAxisIndex(0.0);
  if (i <= 0 || i >= n - 1) return lo * 0.1;
  return Get_yAxisValue(i - 1, true);
}

// Returns the last curve whose internal y is not above y, or -1 when all lie above it. With curves
// at 0, 10, 20 and 30, y = 25 passes 10 and 20, stops at 30 and gives index 2. The list must be in
// ascending order; among equal values any one of them may be returned.
int32_t TCurveDataListGraph::Find_yIndex(double y) const {
  int32_t lo = 0;
  int32_t hi = TCurveDataListBase::Get_NumCurves() - 1;
  int32_t result = -1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const double v = Internal_y(mid);
    if (v < y) {
      result = mid;
      lo = mid + 1;
    } else if (v == y) {
      return mid;
    } else {
      hi = mid - 1;
    }
  }
  return result;
}

// ay comes in as a shown value and goes out as the internal one, folded into one turn for periodic
// lists. An index is delivered even outside the curves, held at the nearest end; only the return
// value tells the difference.
bool TCurveDataListGraph::Get_yAxisIndex(int32_t& ayi, double& ay) const {
  GlobalLockGuard lock;
  if (FCurves.empty()) throw EMTSystem(kCheckListyIndexEmpty);
  bool inside = false;
  ayi = yIndex_Internal(ay, inside);
  return inside;
}

int32_t TCurveDataListGraph::Get_yAxisIndex(double ay) const {
  int32_t i = 0;
  // ay is a copy here, so the rewriting to the internal value does not reach the caller.
  Get_yAxisIndex(i, ay);
  return i;
}

bool TCurveDataListGraph::Get_yAxisIndex(int32_t& ayi1, int32_t& ayi2, TMinMaxRec& ayR1) const {
  GlobalLockGuard lock;
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  if (n == 0) throw EMTSystem(kCheckListyIndexEmpty);
  double a = Unscale_yValue(ayR1.min);
  double b = Unscale_yValue(ayR1.max);
  if (FIsPeriodic) {
    // The width is taken before folding and added to the folded lower end, since folding both ends
    // separately would lose how they belong together. A window across the turn may thus end with b
    // below a, which Get_yWindow recognises by its indexes.
    const double width = b - a;
    a = curve_list_graph::Fold_Turn(a);
    b = Wrap_AngleDeg(a + width, 0.0);
  }
  ayR1 = {a, b};
  const TMinMaxRec r = Get_InternalyRange();
  ayi1 = Index_OfInternal(a);
  ayi2 = Index_OfInternal(b);
  // The indexes and the internal bounds in ayR1 are set even when this is False, that is for equal
  // bounds or an end outside the curves.
  return a != b && r.min <= a && a <= r.max && r.min <= b && b <= r.max;
}

bool TCurveDataListGraph::IsValueInyAxisRange(double ay, TAxisTypes aAxisType) const {
  GlobalLockGuard lock;
  if (FCurves.empty()) return false;
  const TMinMaxRec r = Get_InternalyRange();
  if (!MinMaxRec_IsValidForAxis(r, aAxisType)) return false;
  double v = Unscale_yValue(ay);
  // In a periodic list the gap between the last curve and the next turn counts as outside: with
  // curves from 0 to 345 and no shift, 350 gives False.
  if (FIsPeriodic) v = curve_list_graph::Fold_Turn(v);
  return r.min <= v && v <= r.max;
}

// Narrows ayRange to curves inside it and gives their indexes; aimin and aimax cover the whole
// list. With curves at 0, 10, 20 and 30, the window 12 to 27 becomes 20 to 20 with both indexes 2.
// No overlap gives -1 for both and False.
bool TCurveDataListGraph::CorrectRange(
    TMinMaxRec& ayRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const {
  GlobalLockGuard lock;
  if (FIsPeriodic) return CorrectRange_Periodic(ayRange, ai1, ai2, aimin, aimax);
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  aimin = 0;
  aimax = n - 1;
  const TMinMaxRec data = yRange();
  if (n == 0 || !MinMaxRec_Overlap(ayRange, data)) {
    ai1 = -1;
    ai2 = -1;
    return false;
  }
  // std::clamp needs its lower limit not above the upper one, so the data bounds are put in order
  // first.
  ayRange.min = std::clamp(ayRange.min, std::min(data.min, data.max), std::max(data.min, data.max));
  ayRange.max = std::clamp(ayRange.max, std::min(data.min, data.max), std::max(data.min, data.max));
  if (ayRange.min > ayRange.max) std::swap(ayRange.min, ayRange.max);
  if (ayRange.min == data.min) {
    ai1 = 0;
  } else {
    ai1 = Get_yAxisIndex(ayRange.min);
    const double y = Get_yAxisValue(ai1, true);
    // The index found belongs to the curve at or below the bound, so it moves up one to stay
    // inside the window. A curve that matches the bound to six digits is kept, or rounding in the
    // scaling would drop it.
    if (y < ayRange.min && !Equal_SignifDigits(6, y, ayRange.min)) ++ai1;
    ai1 = std::clamp(ai1, aimin, aimax);
    ayRange.min = Get_yAxisValue(ai1, true);
  }
  ai2 = Get_yAxisIndex(ayRange.max);
  ayRange.max = Get_yAxisValue(ai2, true);
  return true;
}

bool TCurveDataListGraph::CorrectRange_Periodic(
    TMinMaxRec& ayRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const {
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  // For an empty list the range and all four indexes stay as the caller left them.
  if (n == 0) return false;
  const int32_t i1 = Get_yAxisIndex(ayRange.min);
  const int32_t i2 = Get_yAxisIndex(ayRange.max);
  const double a = Unscale_yValue(ayRange.min);
  const double b = Unscale_yValue(ayRange.max);
  // The indexes count whole turns: a bound that is not finite (a damaged stream's scaling or angles) or so far out
  // that its index would not be an Integer gives no curves.
  const double reach = 360.0 * (static_cast<double>(INT32_MAX / n) - 2.0);
  // Written as a negated "less than" so that NaN, for which every comparison is False, is caught
  // as well. The two turns taken off the limit leave room for the extra turn of negative values
  // and for the steps up by one below.
  if (!(std::fabs(a) < reach && std::fabs(b) < reach)) {
    ai1 = -1;
    ai2 = -1;
    aimin = 0;
    aimax = n - 1;
    return false;
  }
  auto turn = [n](double v, int32_t i) {
    const auto t = static_cast<int32_t>(std::trunc(v / 360.0));
    return (v >= 0 ? t : t - 1) * n + i;
  };
  // The indexes run on through the turns. For 24 curves at 0, 15 and so on, without shift or
  // scaling, the window -20 to 40 finds -20 folded to 340 at curve 22, one turn down, so index -24
  // + 22 = -2 at y = -30. That is below -20, so ai1 becomes -1 at -15, while aimin stays -2. The
  // upper end gives ai2 = 2 at 30 and aimax = 3.
  ai1 = turn(a, i1);
  ai2 = turn(b, i2);
  aimin = ai1;
  if (Get_yAxisValue(ai1, false) < a) ++ai1;
  ayRange.min = Get_yAxisValue(ai1, false);
  aimax = ai2;
  if (Get_yAxisValue(ai2, false) < b) ++aimax;
  ayRange.max = Get_yAxisValue(ai2, false);
  return true;
}

bool TCurveDataListGraph::RangeToIndex(
    const TMinMaxRec& ayRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const {
  // Works on a copy, because CorrectRange moves the bounds onto the curves and the caller's range
  // must stay as it is.
  TMinMaxRec r = ayRange;
  return CorrectRange(r, ai1, ai2, aimin, aimax);
}

void TCurveDataListGraph::RangeToIndex(const TMinMaxRec& ayRange, int32_t& ai1, int32_t& ai2) const {
  int32_t imin = 0;
  int32_t imax = 0;
  RangeToIndex(ayRange, ai1, ai2, imin, imax);
}

// ---------------------------------------------------------------------------------------------------------------
// Values between curves

int32_t TCurveDataListGraph::yIndex_Internal(double& ay, bool& aInside) const {
  ay = Unscale_yValue(ay);
  if (FIsPeriodic) ay = curve_list_graph::Fold_Turn(ay);
  const double p = Get_PeriodicShift();
  // Tested after the folding, in the internal frame; ay keeps that internal value, as the
  // interpolation compares it with the y values of the cell.
  aInside = FYRange.min + p <= ay && ay <= FYRange.max + p;
  return Index_OfInternal(ay);
}

int32_t TCurveDataListGraph::Index_OfInternal(double ay) const {
  const double p = Get_PeriodicShift();
  if (ay <= FYRange.min + p) return 0;
  if (ay >= FYRange.max + p) return TCurveDataListBase::Get_NumCurves() - 1;
  // A NaN passes both comparisons above and makes Find_yIndex return -1; max turns that into a
  // usable index.
  return std::max(Find_yIndex(ay), 0);
}

// Finds the two curves around ay and their internal y values; lo equal to hi tells the callers not
// to interpolate. In a periodic list with curves from 0 to 345, ay = 350 lies between the last
// curve at 345 and the first at 360. With curves from 10 to 350, ay = 5 lies between the last at
// -10 and the first at 10.
TCurveDataListGraph::yCell TCurveDataListGraph::Get_yCell(double& ay, bool& aInside) const {
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  const int32_t ayi = yIndex_Internal(ay, aInside);
  if (FIsPeriodic && ay < Internal_y(0)) {
    // Below the first curve: the wrap cell from the last curve a turn below to the first.
    return {n - 1, 0, Internal_y(n - 1) - 360.0, Internal_y(0)};
  }
  if (ayi < n - 1) return {ayi, ayi + 1, Internal_y(ayi), Internal_y(ayi + 1)};
  if (FIsPeriodic) return {n - 1, 0, Internal_y(n - 1), Internal_y(0) + 360.0};
  return {n - 1, n - 1, Internal_y(n - 1), Internal_y(n - 1)};
}

namespace curve_list_graph {

// The x cell of the first curve: xi and, when interpolating, the abscissae of xi and xi + 1.
struct xCell {
  int32_t xi = 0;
  bool interp = false;
  double x1 = 0.0;
  double x2 = 0.0;
};

xCell Get_xCell(const TCurveDataBase& c, double ax) {
  xCell cell;
  const int32_t n = c.NumPoints();
  // Left of the abscissa the cell stays at point 0 without interpolation, so the value of the
  // first point is held; an index on the last point holds that one in the same way.
  if (n == 0 || ax < c.Get_xRangeOrdered().min) return cell;
  cell.xi = c.Get_xAxisIndex(ax);
  if (cell.xi < n - 1) {
    cell.interp = true;
    cell.x1 = c.Get_xAxisValue(cell.xi);
    cell.x2 = c.Get_xAxisValue(cell.xi + 1);
  }
  return cell;
}

}  // namespace curve_list_graph

namespace curve_list_graph {

// The overloads give real and complex values one name, so the templates below work with whatever
// type the getter returns.
double Lin(double t, double t1, double t2, double a, double b) { return Interpolate_LinDouble(t, t1, t2, a, b); }
Complex Lin(double t, double t1, double t2, const Complex& a, const Complex& b) {
  return Interpolate_LinComplex(t, t1, t2, a, b);
}
// The corner values go round the cell: (x1, y1), (x2, y1), (x2, y2), (x1, y2). A caller that lists
// them row by row would swap the last two.
double Bilin(
    double x, double y, double x1, double y1, double x2, double y2, double v00, double v10, double v11, double v01) {
  return Interpolate_BilinDouble(x, y, x1, y1, x2, y2, v00, v10, v11, v01);
}
Complex Bilin(double x,
              double y,
              double x1,
              double y1,
              double x2,
              double y2,
              const Complex& v00,
              const Complex& v10,
              const Complex& v11,
              const Complex& v01) {
  return Interpolate_BilinComplex(x, y, x1, y1, x2, y2, v00, v10, v11, v01);
}

}  // namespace curve_list_graph

template <class Get>
auto TCurveDataListGraph::Inter_AtIndex(int32_t aAbscIndex, double ay, Get aGet, bool& aInside) const {
  // Get_yCell replaces ay by its internal value, which the interpolation below needs, so it must
  // run first. The list must not be empty; the callers check that.
  const yCell cell = Get_yCell(ay, aInside);
  const auto z1 = aGet(*Get_Curve(cell.lo), aAbscIndex);
  if (cell.lo == cell.hi) return z1;
  return curve_list_graph::Lin(ay, cell.y1, cell.y2, z1, aGet(*Get_Curve(cell.hi), aAbscIndex));
}

template <class Get>
auto TCurveDataListGraph::Inter_AtAbsc(double ax, double ay, Get aGet, bool& aInside) const {
  const yCell cell = Get_yCell(ay, aInside);
  // The point index comes from the first curve and is used on both curves of the cell, so the
  // curves must agree in their abscissae.
  const curve_list_graph::xCell xc = curve_list_graph::Get_xCell(*FCurves.front(), ax);
  const TCurveDataGraph& c1 = *Get_Curve(cell.lo);
  const TCurveDataGraph& c2 = *Get_Curve(cell.hi);
  const auto v00 = aGet(c1, xc.xi);
  if (!xc.interp) {
    return cell.lo == cell.hi ? v00 : curve_list_graph::Lin(ay, cell.y1, cell.y2, v00, aGet(c2, xc.xi));
  }
  const auto v10 = aGet(c1, xc.xi + 1);
  if (cell.lo == cell.hi) return curve_list_graph::Lin(ax, xc.x1, xc.x2, v00, v10);
  return curve_list_graph::Bilin(ax, ay, xc.x1, cell.y1, xc.x2, cell.y2, v00, v10, aGet(c2, xc.xi + 1),
                                 aGet(c2, xc.xi));
}

bool TCurveDataListGraph::Get_InterValue_BodeType(
    TBodeTypes aBodeType, int32_t aAbscIndex, double ay, bool /*aKeepContPhase*/, Complex& aValue) const {
  // Set to zero first, so an empty list gives 0 with False. For a y outside the curves a value is
  // still delivered, and only the result False marks it.
  aValue = {};
  if (FCurves.empty()) return false;
  bool inside = false;
  aValue = Inter_AtIndex(
      aAbscIndex, ay,
      [aBodeType](const TCurveDataGraph& c, int32_t i) { return c.Get_Value_BodeType(aBodeType, i, true); }, inside);
  return inside;
}

bool TCurveDataListGraph::Get_InterValue_BodeType(
    TBodeTypes aBodeType, double ax, double ay, bool /*aKeepContPhase*/, Complex& aValue) const {
  aValue = {};
  if (FCurves.empty()) return false;
  bool inside = false;
  aValue = Inter_AtAbsc(
      ax, ay, [aBodeType](const TCurveDataGraph& c, int32_t i) { return c.Get_Value_BodeType(aBodeType, i, true); },
      inside);
  return inside;
}

double TCurveDataListGraph::Get_Ampl(int32_t aAbscIndex, double ay) const {
  if (FCurves.empty()) return 0.0;
  bool inside = false;
  // The amplitudes themselves are interpolated, not the complex values, so opposite phases of
  // neighbouring curves do not cancel. Whether ay lay inside is not reported.
  return Inter_AtIndex(
      aAbscIndex, ay, [](const TCurveDataGraph& c, int32_t i) { return c.Get_Ampl(i); }, inside);
}

double TCurveDataListGraph::Get_Ampl(double ax, double ay) const {
  if (FCurves.empty()) return 0.0;
  bool inside = false;
  return Inter_AtAbsc(
      ax, ay, [](const TCurveDataGraph& c, int32_t i) { return c.Get_Ampl(i); }, inside);
}

// ---------------------------------------------------------------------------------------------------------------
// Extrema in an x and y window

TCurveDataListGraph::yWindow TCurveDataListGraph::Get_yWindow(const TMinMaxRec& ayRange) const {
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  // The whole list is the default: an invalid window, or one with an end outside the curves,
  // searches all curves instead of none.
  yWindow w{0, n - 1, false};
  TMinMaxRec r = ayRange;
  int32_t i1 = 0;
  int32_t i2 = 0;
  // r is a copy because the call rewrites it. The lower index belongs to the curve at or below the
  // bound, so with curves at 0, 10, 20 and 30 the window 12 to 27 also includes the curve at 10.
  if (MinMaxRec_IsValidForAxis(ayRange, dat_lin) && Get_yAxisIndex(i1, i2, r)) {
    w.i1 = i1;
    w.i2 = i2;
    w.wraps = FIsPeriodic && i1 >= i2;
  }
  return w;
}

template <class Visit>
void TCurveDataListGraph::For_yWindow(const yWindow& w, Visit aVisit) const {
  // A window across the turn consists of two pieces: with 24 curves, i1 = 20 and i2 = 2, the
  // curves 0 to 2 and 20 to 23 are visited.
  if (w.wraps) {
    for (int32_t i = 0; i <= w.i2; ++i) aVisit(i);
    for (int32_t i = w.i1; i < TCurveDataListBase::Get_NumCurves(); ++i) aVisit(i);
  } else {
    for (int32_t i = w.i1; i <= w.i2; ++i) aVisit(i);
  }
}

bool TCurveDataListGraph::Get_Extrema(TBodeTypes aBodeType,
                                      const TMinMaxRec& axRange,
                                      const TMinMaxRec& ayRange,
                                      bool aKeepContPhase,
                                      TMinMaxRec& azRange) const {
  GlobalLockGuard lock;
  azRange = TMinMaxRec{};
  if (FCurves.empty()) return false;
  // The x window applies only when at least one curve has valid data in it; otherwise each curve
  // is searched over its whole abscissa.
  const bool xWindow = TCurveDataListBase::ValidData(axRange, false);
  const yWindow w = Get_yWindow(ayRange);
  bool found = false;
  auto visit = [&](int32_t i) {
    const TCurveDataGraph& c = *FCurves[static_cast<std::size_t>(i)];
    if (c.HideCurve() || !c.ValidData()) return;
    int32_t i1 = 0;
    int32_t i2 = c.NumPoints() - 1;
    if (xWindow && !c.RangeToIndex(axRange, i1, i2)) return;
    if (i1 < 0 || i2 < i1) return;
    TMinMaxRec xMM{};
    TMinMaxRec zMM{};
    c.Get_Extrema(aBodeType, i1, i2, aKeepContPhase, xMM, zMM);
    // The first contributing curve sets the range instead of widening it, as the initial zero
    // range would otherwise bring 0 into the result.
    if (!found) {
      azRange = zMM;
      found = true;
    } else {
      MinMaxRec_ExtendByRec(zMM, azRange);
    }
  };
  For_yWindow(w, visit);
  return found;
}

// Finds the curve and the point that hold the extreme value. Each visible curve names its own best
// point, and these are then compared with each other. Both indexes stay -1 when the result is
// False.
bool TCurveDataListGraph::Get_xyAxisIndex_MinMax(TBodeTypes aBodeType,
                                                 TMinMaxTypes aMinMaxType,
                                                 const TMinMaxRec& axRange,
                                                 const TMinMaxRec& ayRange,
                                                 int32_t& axIndex,
                                                 int32_t& ayIndex) const {
  GlobalLockGuard lock;
  axIndex = -1;
  ayIndex = -1;
  if (FCurves.empty()) return false;
  const bool xWindow = TCurveDataListBase::ValidData(axRange, false);
  const yWindow w = Get_yWindow(ayRange);
  bool found = false;
  double best = 0.0;
  auto visit = [&](int32_t i) {
    const TCurveDataGraph& c = *FCurves[static_cast<std::size_t>(i)];
    if (c.HideCurve() || !c.ValidData()) return;
    int32_t i1 = 0;
    int32_t i2 = c.NumPoints() - 1;
    if (xWindow && !c.RangeToIndex(axRange, i1, i2)) return;
    int32_t xi = -1;
    if (!c.Get_xAxisIndex_MinMax(i1, i2, aBodeType, aMinMaxType, xi) || xi < 0) return;
    const double v = c.Get_Value_Org_BodeType(aBodeType, xi, false).x;
    if (!found) {
      best = v;
      axIndex = xi;
      ayIndex = i;
      found = true;
      return;
    }
    // The update works on a copy of the curve index, so that ayIndex and axIndex change together
    // and always name the same point.
    int32_t bestCurve = ayIndex;
    if (Update_MinMaxIndex(aMinMaxType, i, bestCurve, v, best)) {
      ayIndex = bestCurve;
      axIndex = xi;
    }
  };
  For_yWindow(w, visit);
  return found;
}

// ---------------------------------------------------------------------------------------------------------------
// Maintenance

bool TCurveDataListGraph::CanPeriodic() const {
  GlobalLockGuard lock;
  if (!TCurveDataListBase::ValidData(false)) return false;
  if (!Is_CurveExtParamAngle(FCurves.front()->ExtParam)) return false;
  // A range of 0 to 345 qualifies, but 0 to 360 does not: its first and last curve would lie at
  // the same angle once the axis wraps.
  return curve_list_graph::LooksCircular(FYRange) && std::fabs(FYRange.max - FYRange.min) < 360.0;
}

void TCurveDataListGraph::Default_YAxisValues() {
  GlobalLockGuard lock;
  const int32_t n = TCurveDataListBase::Get_NumCurves();
  if (n < 2) return;
  const TCurveExtParamRec& p = FCurves.front()->ExtParam;
  TMinMaxRec r{0.0, 1.0};
  if (p.AsYAxis == TCurveParamTypes::cpy_x2 && p.CoordType == gcs_Spherical) {
    r = {0.0, 90.0};
  } else if (p.AsYAxis == TCurveParamTypes::cpy_x3 &&
             (p.CoordType == gcs_Spherical || p.CoordType == gcs_Cylindrical)) {
    // Below 24 curves the circle stops one step short, so the last curve does not repeat the
    // first: 12 curves run from 0 to 330 in steps of 30.
    r = n >= 24 ? TMinMaxRec{-90.0, 90.0} : TMinMaxRec{0.0, 360.0 - 360.0 / n};
  }
  for (int32_t i = 0; i < n; ++i) {
    TCurveDataGraph& c = *FCurves[static_cast<std::size_t>(i)];
    c.SetyAxisOrgValue(Get_SpacedAxisValue_Rec(i, n, dat_lin, 0.0, 0.0, r));
    // The parameter record must follow the new y value, or the two would disagree about where the
    // curve lies.
    c.CopyYAxisToParam();
  }
  Check_YRange();
}

// Fills the two curves with horizontal lines at yMax and yMin over the x range of the first
// curve's processing window, to bound the shown area. An empty list leaves both untouched; a range
// the axis type cannot show adds no points.
void TCurveDataListGraph::Get_yRangeBoundCDs(TAxisTypes aAxisType,
                                             TCurveDataBase& aUpperCD,
                                             TCurveDataBase& aLowerCD,
                                             double aLigShift) const {
  GlobalLockGuard lock;
  const TCurveDataGraph* first = Get_FirstCurve();
  if (first == nullptr) return;
  try {
    TMinMaxRec r = first->Get_Range_ProcWin();
    const TAxisTypes mainType = AxisType_ToMainType(aAxisType);
    // Only r is used further on; the indexes are there because the range corrections ask for them.
    int32_t i1 = 0;
    int32_t i2 = first->NumPoints() - 1;
    int32_t imin = 0;
    int32_t imax = first->NumPoints() - 1;
    if (mainType == dat_log) {
      first->CorrectLogRange(r, i1, i2, imin);
    } else if (mainType == dat_lon) {
      first->CorrectLonRange(r, i1, i2, imax);
    }
    if (MinMaxRec_IsValidForAxis(r, mainType)) {
      constexpr int32_t kPoints = 100;
      aUpperCD.Reset_Add(kPoints, aUpperCD.IsVector() ? 1 : 0);
      aLowerCD.Reset_Add(kPoints, aLowerCD.IsVector() ? 1 : 0);
      const double top = yMax();
      const double bottom = yMin();
      for (int32_t i = 0; i < kPoints; ++i) {
        const double x = Get_SpacedAxisValue_Rec(i, kPoints, mainType, 0.1, aLigShift, r);
        aUpperCD.Point_Add(x, top, 0.0);
        aLowerCD.Point_Add(x, bottom, 0.0);
      }
    }
  } catch (...) {
    // Both curves are checked even after a failure, since either may hold only part of its points
    // by then.
    aUpperCD.Check_Curve();
    aLowerCD.Check_Curve();
    throw;
  }
  aUpperCD.Check_Curve();
  aLowerCD.Check_Curve();
}
