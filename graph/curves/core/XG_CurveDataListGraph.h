#pragma once

// TCurveDataListGraph: the curve list of a curves-graph side and of a contour graph, and the list of the balloon
// file.  Every curve carries one y value (yAxisOrgValue), so a shared-abscissa list is a field z(x, y) on the grid
// (shared abscissa) x (curve y values).  The list adds the unit and affine scaling of y, the y range, periodic
// (modulo 360 degrees) y, index search along y, interpolation at any (x, y) for every Bode type, extrema over x and
// y windows, cropping to the processing window and the y part of the property report.
//
// Three value spaces of y:
//   stored    the curve's yAxisOrgValue;
//   internal  stored + P, P = 180 for a periodic list whose stored minimum is negative (Needs180Shift), else 0;
//             a periodic list's internal values lie within one turn 0..360;
//   shown     Scale_yValue(internal): v - P without scaling; periodic with scaling v + Shift - P; otherwise
//             v Stretch + Shift.  Unscale_yValue is the inverse.
// The curves are kept sorted by stored y (Check_Curves); searches along y rely on it.
//
// A periodic list serves any curve index (Get_Curve wraps i into 0..N-1) and interpolates across the wrap: an
// internal y above the last curve or below the first lies between the last curve and the first one a turn apart.
// A non-periodic list returns the last curve beyond it and extrapolates along curves 0 and 1 below the first.
//
// Stream, AfterLoad, Clear, Create_SharedCurves, Check_Curves, the y queries and the removals hold the global
// lock; value interpolation does not lock (callers hold it around their loops).

#include <cstdint>
#include <memory>
#include <string>

#include "XG_CurveDataListBase.h"

// Check numbers (EMTSystem) of the graph list.
inline constexpr int32_t kCheckListRemoveShared = 559;
inline constexpr int32_t kCheckListDeleteShared = 470;
inline constexpr int32_t kCheckListDeleteOrgShared = 491;
inline constexpr int32_t kCheckListDeleteNonCopiedShared = 514;
inline constexpr int32_t kCheckListDeleteFlaggedShared = 538;
inline constexpr int32_t kCheckListMarkerShared = 865;
inline constexpr int32_t kCheckListyIndexEmpty = 1255;

class TCurveDataListGraph : public TCurveDataListBase {
 public:
  explicit TCurveDataListGraph(CurveGraphLink* aGraph);

  // -------------------------------------------------------------------------------------------------------------
  // Virtual overrides

  // Stored as read (periodic without asking CanPeriodic); HasScale recomputed.
  void Set_StreamParams(TUnitTypes yUnit, const TCurveScaleAxisRec& yScaling, bool IsPeriodic) override;
  void Get_StreamParams(TUnitTypes& yUnit, TCurveScaleAxisRec& yScaling, bool& IsPeriodic) const override;
  void StreamWriter(TWStreamer& S) override;
  // The base reader, then Check_YRange and the periodic shift, also when the read fails.
  void StreamReader(TWStreamer& S, bool WithID) override;
  void AfterLoad() override;
  void Clear() override;
  void Create_SharedCurves(const TCreateSharedCurveRec& aParam) override;
  // The base checks; then the y range, the curves sorted by stored y and the periodic shift.
  bool Check_Curves() override;
  void Check_YRange() override;
  TCurveDataGraph* Get_Curve(int32_t aCurveIndex) const override;
  void Get_DataProperties(TStringVector& aLines) const override;

  // -------------------------------------------------------------------------------------------------------------
  // Curve removal (independent lists only; locked; each ends with Check_YRange)

  // Takes aCD out of the list without freeing it (nullptr when it is not listed); EMTSystem 559 for a shared list.
  std::unique_ptr<TCurveDataGraph> Remove_Curve(TCurveDataGraph* aCD);
  // Frees aCD; EMTSystem 470.
  void Delete_Curve(TCurveDataGraph* aCD);
  // Frees every curve CanBeDeleted refuses (system and in-process curves); EMTSystem 491.
  void Delete_OrgCurves();
  // Frees every curve that is not a copy; EMTSystem 514.
  void Delete_NonCopiedCurves();
  // Frees every deletable curve with TmpFlag; EMTSystem 538.
  void Delete_FlaggedCurves();

  // -------------------------------------------------------------------------------------------------------------
  // Settings and queries

  TUnitTypes yUnit() const;
  void SetyUnit(TUnitTypes Value);
  TCurveScaleAxisRec yScaling() const;
  void SetyScaling(const TCurveScaleAxisRec& Value);
  bool IsPeriodic() const { return FIsPeriodic; }
  // True takes CanPeriodic; False always clears.
  void SetIsPeriodic(bool Value);
  bool Needs180Shift() const { return FNeeds180Shift; }
  // The smallest and largest stored y.
  const TMinMaxRec& StoredyRange() const { return FYRange; }
  void Set_AsYAxis(TCurveParamTypes aValue);
  void Get_CurveExtParam(TCurveExtParamRec& aCurveExtParam) const;
  // Every curve's marker text; EMTSystem 865 for a shared list.
  void Setup_MarkerStrings(
      bool aShowMarker, bool aShowDiff, double ax1, double ax2, TBodeTypes aBodeType, int32_t aDeci);
  // False for an empty list or when yR's ends are not inside the y range; else the base ValidData(axRange).
  bool ValidData(const TMinMaxRec& axRange, const TMinMaxRec& yR, bool AllValid) const;
  using TCurveDataListBase::ValidData;
  // No two neighbouring curves have equal y (relative 1e-12).
  bool Check_YAxisValues() const;
  // The curve rows a drawing of ayRange walks through (N; periodic N (Trunc(|width| / 360) + 1)).
  int32_t Get_NumCurves(const TMinMaxRec& ayRange) const;
  using TCurveDataListBase::Get_NumCurves;
  // |y1 - y0| and the smallest neighbouring step of shown values (0 without valid data or with fewer than 2).
  double LinearGrid_dy() const;
  double Min_dy() const;

  // -------------------------------------------------------------------------------------------------------------
  // y values and ranges (locked)

  double Get_PeriodicShift() const { return FIsPeriodic && FNeeds180Shift ? 180.0 : 0.0; }
  double Scale_yValue(double v) const;
  double Unscale_yValue(double v) const;
  // The y of curve aCurveIndex: stored, or for a periodic list stored + P + 360 k (k the turn of the index);
  // shown with aWithScaling.
  double Get_yAxisValue(int32_t aCurveIndex, bool aWithScaling) const;
  double yMin() const;
  double yMax() const;
  TMinMaxRec yRange() const { return {yMin(), yMax()}; }
  double yCenter() const;
  TMinMaxRec Get_InternalyRange() const;
  bool Get_yRange_Show(TAxisTypes aAxisType, TMinMaxRec& aRange) const;
  double Get_yMinPositive() const;
  double Get_yMaxNegative() const;

  // The curve below the shown ay (EMTSystem 1255 for an empty list); ay becomes internal (periodic: folded into
  // [0, 360)).  0 at or below the internal range, N - 1 at or above it.  True when ay lies inside the range.
  bool Get_yAxisIndex(int32_t& ayi, double& ay) const;
  int32_t Get_yAxisIndex(double ay) const;
  // Both ends of the shown ayR1 become internal (periodic: Min folded, Max = Min + width modulo 360, so Max may
  // lie below Min); True when the ends differ and both lie inside the internal range.
  bool Get_yAxisIndex(int32_t& ayi1, int32_t& ayi2, TMinMaxRec& ayR1) const;
  bool IsValueInyAxisRange(double ay, TAxisTypes aAxisType) const;
  // The curves inside ayRange (ai1..ai2) and the enclosing ones (aimin..aimax); ayRange becomes the y of ai1 and
  // ai2.  Periodic lists count indices on across turns.
  bool CorrectRange(TMinMaxRec& ayRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const;
  bool RangeToIndex(const TMinMaxRec& ayRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const;
  void RangeToIndex(const TMinMaxRec& ayRange, int32_t& ai1, int32_t& ai2) const;

  // -------------------------------------------------------------------------------------------------------------
  // Values between curves (no lock; corners always with continuous phase kept)

  bool Get_InterValue_BodeType(
      TBodeTypes aBodeType, int32_t aAbscIndex, double ay, bool aKeepContPhase, Complex& aValue) const;
  bool Get_InterValue_BodeType(TBodeTypes aBodeType, double ax, double ay, bool aKeepContPhase, Complex& aValue) const;
  double Get_Ampl(int32_t aAbscIndex, double ay) const;
  double Get_Ampl(double ax, double ay) const;

  // -------------------------------------------------------------------------------------------------------------
  // Extrema in an x and y window (locked)

  bool Get_Extrema(TBodeTypes aBodeType,
                   const TMinMaxRec& axRange,
                   const TMinMaxRec& ayRange,
                   bool aKeepContPhase,
                   TMinMaxRec& azRange) const;
  using TCurveDataListBase::Get_Extrema;
  // The curve (ayIndex) and point (axIndex) of the smallest or largest first Bode value (unscaled); ties go to
  // the later curve.  True when a curve contributed.
  bool Get_xyAxisIndex_MinMax(TBodeTypes aBodeType,
                              TMinMaxTypes aMinMaxType,
                              const TMinMaxRec& axRange,
                              const TMinMaxRec& ayRange,
                              int32_t& axIndex,
                              int32_t& ayIndex) const;

  // -------------------------------------------------------------------------------------------------------------
  // Maintenance

  // Valid data, an angle as y parameter, a nearly closed circle of stored y (0..80 to 290..360, or -180..-100 to
  // 100..180) narrower than 360.
  bool CanPeriodic() const;
  // Evenly spaced stored y values by the first curve's y parameter (0..90, -90..90 or 0..360 - 360/N, else 0..1).
  void Default_YAxisValues();
  // Two curves of 100 points along the first curve's window range (on the main type of aAxisType, asinh axes with
  // the parameters 0.1 and aLigShift) at the ends of the y range: aUpperCD at yMax, aLowerCD at yMin.  Nothing
  // without a first curve; both curves run Check_Curve in any case.
  void Get_yRangeBoundCDs(TAxisTypes aAxisType,
                          TCurveDataBase& aUpperCD,
                          TCurveDataBase& aLowerCD,
                          double aLigShift) const;

 private:
  // The curves in [ayi1, ayi2] of a y window: the list of index ranges to examine and whether the window wraps.
  struct yWindow {
    int32_t i1 = 0;
    int32_t i2 = 0;
    bool wraps = false;
  };
  yWindow Get_yWindow(const TMinMaxRec& ayRange) const;
  // aVisit(i) for every curve of the window (across 0/360: 0..i2, then i1..N-1).
  template <class Visit>
  void For_yWindow(const yWindow& w, Visit aVisit) const;
  // The internal y of curve i (0..N-1).
  double Internal_y(int32_t i) const {
    return FCurves[static_cast<std::size_t>(i)]->yAxisOrgValue() + Get_PeriodicShift();
  }
  // The last curve whose internal y is at or below y (-1 below the first).
  int32_t Find_yIndex(double y) const;
  // The y cell of an ay: lower and upper curve with their internal y (upper = lower when the value is the last
  // curve's).
  struct yCell {
    int32_t lo = 0;
    int32_t hi = 0;
    double y1 = 0.0;
    double y2 = 0.0;
  };
  // ay (shown) becomes internal; aInside tells whether it lies inside the internal range.
  yCell Get_yCell(double& ay, bool& aInside) const;
  // Get_yAxisIndex without the lock and the empty-list check.
  int32_t yIndex_Internal(double& ay, bool& aInside) const;
  // The curve index of an internal y: 0 at or below the internal range, N - 1 at or above it, else Find_yIndex.
  int32_t Index_OfInternal(double ay) const;
  // The value aGet(curve, abscissa index) between the curves around the shown ay, at an abscissa index or at the
  // scaled abscissa ax (bilinear over the first curve's x cell); aInside as of Get_yCell.
  template <class Get>
  auto Inter_AtIndex(int32_t aAbscIndex, double ay, Get aGet, bool& aInside) const;
  template <class Get>
  auto Inter_AtAbsc(double ax, double ay, Get aGet, bool& aInside) const;
  bool CorrectRange_Periodic(TMinMaxRec& ayRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const;
  void Check_Shift() { FNeeds180Shift = !(FYRange.min >= 0); }
  // Frees every independent curve for which aWhich holds (last to first) under the lock, then Check_YRange.
  template <class Pred>
  void Delete_Where(int32_t aCheck, Pred aWhich);

  TUnitTypes FYUnit = ut_SCI;
  TCurveScaleAxisRec FScalingYAxis;
  bool FIsPeriodic = false;
  TMinMaxRec FYRange{};
  bool FNeeds180Shift = false;
};

// Window cropping of the processing window (the curves graph and the contour graph).

// Every curve of aList (only selected ones with aOnlySelected) with a processing-window range rebuilt from it
// (Crop_CurveToRange), with the history entry "Windowed part" when aAddHistory.
void CutCurves_ToProcWin(bool aOnlySelected, bool aAddHistory, TCurveDataListGraph& aList);
// A shared list cut to the window of curve 0, with interpolated end points on every curve where the window ends
// between points; "Windowed part" in the list's history when aAddHistory; then the list's Check_Curves.
void CutCurveList_ToProcWin(bool aAddHistory, TCurveDataListGraph& aList);
