#pragma once

// TCurveDataBase: one sampled function y(x) of the graph library, the base of every curve of the designer and of
// the balloon driver.  A curve holds its abscissa (own, or a view of a curve list's shared abscissa), its real or
// complex values, the data properties (domain, level type, level reference), units, a reversible display scaling,
// six descriptive parameters, a user block and a 64-bit identity, and streams all of it as the curve-data block.
//
// Terms used by the value access below, for a curve of n = NumPoints points:
//   x_i   the stored abscissa of point i;  X_i = Scale_xValue(x_i) = x_i Stretch + Shift when the abscissa scaling
//         is active, else x_i.  Ranges, searches and interpolations use X.  With a negative Stretch X falls with i:
//         searches then run over the stored (ascending) abscissa with the unscaled x, and range tests use the
//         ordered range (min(xMin, xMax), max(xMin, xMax)).
//   v_i   the stored value: Complex (re, im); a real curve gives (v, 0); an amplitude/phase curve
//         (CanUseAmplPhase) holds (magnitude, continuous phase in degrees).
//   w_i   the weight of the curve's own processing window at X_i (1 unless that window is active).
//   F_i   the value factor Apply_CurveScaleValue(Scaling, Amplification w_i); F0 the same with w = 1.
//   S(X)  the phase shift of Scaling.Phase at X in degrees (when Phase.HasPhase).
//
// Storage invariants: NumPoints <= the abscissa's N and <= the value block's N; a shared abscissa belongs to the
// curve list that shares it (it must outlive the curve's view of it, and the list refreshes the view whenever its
// block moves: Reset_Shared, Extend_SharedxAxis, AfterLoad_SetSharedXAxis); the value block always belongs to the
// curve.
//
// Curves are identity objects (no copies; Assign copies through a stream) used by one thread at a time; lists
// guard shared access with the general library's global lock.  Value access allocates nothing.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "DateTime.h"
#include "W_MathFFT.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// Check numbers (EMTSystem) of the curve storage.
inline constexpr int32_t kCheckPointModIndex = 612;
inline constexpr int32_t kCheckValueModIndex = 685;
inline constexpr int32_t kCheckAbscModIndex = 731;
inline constexpr int32_t kCheckPointAddFull = 797;
inline constexpr int32_t kCheckResetSharedLength = 577;
inline constexpr int32_t kCheckxAxisIndexEmpty = 984;

// The version of the curve-data block this program writes; versions 0 to 14 are read.
inline constexpr int32_t kCurveDataBlockVersion = 14;

// The largest index i of the ascending a[0..n) with a[i] <= x, found by binary search; 0 when x < a[0] (and for
// n <= 1), n - 1 when x >= a[n - 1].  A NaN x gives 0.
int32_t Find_xIndex(const double* a, int32_t n, double x);

class TCurveDataBase;
class TCurveBodeValueScope;

// One curve's values in one Bode type (Get_Value_BodeType without continuous phase), kept while a
// TCurveBodeValueScope holds the curve, so that the pass that ranges a graph's curves and the mapping after it
// convert every value once.  A block of 2^kBlockShift points is converted on its first read, so that a zoomed
// view of a long curve converts only the blocks it reads.  Only the thread that opened the scope reads from it.
class TCurveBodeValueCache {
 public:
  static constexpr int32_t kBlockShift = 8;

 private:
  friend class TCurveDataBase;
  friend class TCurveBodeValueScope;
  // The cached value at aIndex (converted now when its block is new); nullptr when this cache does not hold it
  // (another Bode type, an index outside the curve, or not the thread's innermost open scope).
  const Complex* Find(const TCurveDataBase& aCurve, TBodeTypes aBodeType, int32_t aIndex) {
    if (aBodeType != FBodeType || static_cast<uint32_t>(aIndex) >= static_cast<uint32_t>(FCount) ||
        FScope != OpenScope) {
      return nullptr;
    }
    const auto block = static_cast<std::size_t>(aIndex >> kBlockShift);
    if (FFilled[block] == 0) Fill_Block(aCurve, block);
    return &FValues[static_cast<std::size_t>(aIndex)];
  }
  void Fill_Block(const TCurveDataBase& aCurve, std::size_t aBlock);

  // The innermost scope open on this thread.
  static inline constinit thread_local const TCurveBodeValueScope* OpenScope = nullptr;

  TBodeTypes FBodeType = btReal;
  int32_t FCount = 0;
  const TCurveBodeValueScope* FScope = nullptr;
  std::vector<Complex> FValues;
  std::vector<uint8_t> FFilled;
};

// Attaches a cache to each listed curve for the scope's lifetime and holds the global lock meanwhile, so that no
// reader replaces curve data under the cached values.  Nothing may change the listed curves' points, scaling or
// data properties while the scope lives.  aStore belongs to the caller and keeps its memory between scopes; a
// curve listed twice keeps its first entry.
class TCurveBodeValueScope {
 public:
  TCurveBodeValueScope(std::vector<TCurveBodeValueCache>& aStore,
                       const std::vector<std::pair<const TCurveDataBase*, TBodeTypes>>& aCurves);
  ~TCurveBodeValueScope();
  TCurveBodeValueScope(const TCurveBodeValueScope&) = delete;
  TCurveBodeValueScope& operator=(const TCurveBodeValueScope&) = delete;

 private:
  GlobalLockGuard FLock;
  const TCurveBodeValueScope* FOuter = nullptr;
  std::vector<const TCurveDataBase*> FCurves;
};

class TCurveDataBase : public TObject {
 public:
  // A new identity (Update_ID), the initial scaling (Amplification 1, LevelRef 1, Ampl 1, Stretch 1, all else 0),
  // the initial parameters (Init_CurveExtParamRec: spherical, Coord and CoordFront (1, 90, 0), CoordTop (1, 0, 0),
  // AsYAxis cpy_x3, Date now), then Alloc_Data(NumPoints) of the value kind anIsVector.
  TCurveDataBase(int32_t NumPoints, bool anIsVector);
  // The same with the parameters' Date := aDate; an identity anID other than 0 (drawn ahead by Get_NextUniqueIDs)
  // instead of a new one.
  TCurveDataBase(int32_t NumPoints, bool anIsVector, TDateTime aDate, int64_t anID = 0);
  ~TCurveDataBase() override = default;
  TCurveDataBase(const TCurveDataBase&) = delete;
  TCurveDataBase& operator=(const TCurveDataBase&) = delete;

  // -------------------------------------------------------------------------------------------------------------
  // Identity

  int64_t ID() const { return FID; }
  // The identity under which the curve was last written, or the identity read from a stream; owners re-link their
  // references through it after loading or copying.
  int64_t IDPrev() const { return FIDPrev; }
  void SetIDPrev(int64_t Value) { FIDPrev = Value; }
  // ID and IDPrev := the general library's next unique identity.
  void Update_ID();

  // -------------------------------------------------------------------------------------------------------------
  // Storage

  int32_t NumPoints() const { return FCount; }
  int32_t NumPoints_Allocated() const { return FXAxis.N; }
  bool xAxisShared() const { return FXAxis.IsShared; }
  // The abscissa record: N, the flags; its own block only when not shared.
  const TCurvePointsRec& xAxisRec() const { return FXAxis; }
  // The abscissa values, own or shared (nullptr when there are none, e.g. a shared curve read from a stream before
  // its list re-attached the abscissa); NumPoints_Allocated values.
  const double* xAxisData() const { return FXAxis.IsShared ? FSharedXData : FXAxis.R(); }
  const TCurvePointsRec& Values() const { return FValues; }
  bool IsVector() const { return FValues.IsVector; }
  bool IsContPhase() const { return FValues.IsContPhase; }
  void SetIsContPhase(bool Value) { FValues.IsContPhase = Value; }
  TDomainTypes Domain() const { return Scaling.Props.Domain; }
  void SetDomain(TDomainTypes Value) { Scaling.Props.Domain = Value; }
  // The optional abscissa range carried with the curve; present when min < max.
  const TMinMaxRec& OptRange() const { return FXOptRange; }
  void SetOptRange(const TMinMaxRec& Value) { FXOptRange = Value; }
  // The value of the parameter that tells this curve from the others of a family.
  double yAxisOrgValue() const { return FYAxis; }
  void SetyAxisOrgValue(double Value) { FYAxis = Value; }
  // The stored (unscaled) abscissa range: (x[0], x[n - 1]) after Check_Curve, (0, 0) when not valid.
  const TMinMaxRec& xRangeOrg() const { return FXRange; }

  // Unless shared: the abscissa block reallocated to N (>= 0) points and zero-filled.  FXRange := (0, 0).  When
  // memory fails the block's N becomes 0 and Exception "Out of memory" is raised.
  void Alloc_xAxis(int32_t N);
  // The value block reallocated to N values of the curve's kind and zero-filled; FXRange := (0, 0).  "Out of
  // memory" as above.
  void Alloc_Values(int32_t N);
  // NumPoints := 0, then both allocations.
  void Alloc_Data(int32_t N);
  // Both blocks resized to NumPoints keeping their content (the abscissa only when not shared).
  void Realloc_xAxis();
  void Realloc_Values();

  // Appends a point (za, zb: real and imaginary part; a real curve keeps only the real part).  EMTSystem 797 when
  // NumPoints >= the value block's N; the errors of Point_Mod otherwise; the curve is unchanged on an error.
  void Point_Add(double x, const Complex& z);
  void Point_Add(double x, double za, double zb);
  // Writes abscissa and value of point Index; EMTSystem 612 unless 0 <= Index < both blocks' N (and the abscissa
  // has data).
  void Point_Mod(int32_t Index, double x, const Complex& z);
  void Point_Mod(int32_t Index, double x, double za, double zb);
  // Writes the value only; EMTSystem 685 unless 0 <= Index < the value block's N.
  void Value_Mod(int32_t Index, const Complex& z);
  void Value_Mod(int32_t Index, double za, double zb);
  // Writes the abscissa only; EMTSystem 731 unless 0 <= Index < the abscissa's N (and it has data).
  void Absc_Mod(int32_t Index, double x);
  // Zero-fills the values, NumPoints := the abscissa's N (at most the value block's N).
  void Points_Add_Zero();
  // False with FXRange (0, 0) when there is no abscissa data or no point.  Otherwise, unless the abscissa is
  // shared, sorts the points ascending by abscissa with their values, sets FXRange := (x[0], x[n - 1]) and returns
  // True.  Every filling sequence ends with it.
  bool Check_Curve();
  // True when the curve is shared and views the block of aSharedxAxis.
  bool IsSameSharedAbsc(const TCurvePointsRec& aSharedxAxis) const;

  // -------------------------------------------------------------------------------------------------------------
  // The twelve virtual operations (a graph curve overrides every one)

  // Writes the curve-data block (version 14); IDPrev := ID first.
  virtual void StreamWriter(TWStreamer& S);
  // Reads a curve-data block of version 0 to 14.  The stored ID goes to IDPrev, and with WithID also to ID.  No
  // stored size is trusted: counts and sizes are checked against the bytes left, Count must fit both blocks (for a
  // shared abscissa its stored length), the values must not be marked shared and an abscissa block must be real; damage
  // raises EBrokenStream (the curve is then partly filled, with NumPoints within both blocks).  A shared curve reads no
  // abscissa data: its list re-attaches the shared abscissa after loading.
  virtual void StreamReader(TWStreamer& S, bool WithID);
  // Nothing in the base.
  virtual void AfterLoad();
  // A copy of Source through a memory stream (Source's writer, this reader with WithID False: this identity stays,
  // IDPrev becomes Source's).  A shared copy views Source's abscissa, or with ForceUnshared owns a copy of it.
  // KeepAnnots is used by graph curves.  Source must be of a class whose block this class reads.
  virtual void Assign(TCurveDataBase& Source, bool ForceUnshared, bool KeepAnnots);
  // The stored value at aIndex ((0, 0) outside the value block).
  virtual Complex Get_Value_Org(int32_t aIndex) const;
  // The stored value interpolated at the scaled abscissa ax (both components linearly; amplitude/phase pairs
  // stay pairs).  Outside the range: the end values with aContinued, else (0, 0); (0, 0) without valid data.
  virtual Complex Get_Value_Org(double ax, bool aContinued) const;
  // Both blocks shrunk to NumPoints.
  virtual void Adjust_Alloc_Data();
  // Takes the grown shared record and resizes the value block to its N, keeping the values.
  virtual void Extend_SharedxAxis(TCurvePointsRec& aSharedXAxis);
  // With aSharedOff: the abscissa view (or own block) is dropped, the curve becomes unshared with 0 points.
  // Otherwise the own abscissa block is freed, the curve views aSharedXAxis (IsShared True), takes the value kind
  // aIsVector and Alloc_Data(N): NumPoints 0 and N zeroed values.
  virtual void Reset_Shared(TCurvePointsRec& aSharedXAxis, bool aIsVector, bool aSharedOff);
  // A filled curve onto a shared abscissa of its length: EMTSystem 577 unless NumPoints = aSharedXAxis.N; the
  // values stay, then Adjust_Alloc_Data.
  virtual void Reset_Shared(TCurvePointsRec& aSharedXAxis);
  // Prepares refilling by Point_Add: NumPoints 0, FXRange (0, 0).  Unshared: aIsVector >= 0 sets the value kind
  // (negative keeps it) and then NumPoints = -1 means the current value count; a NumPoints >= 0 (given or so
  // obtained) reallocates both blocks, NumPoints -1 with a negative aIsVector keeps the allocation; the abscissa is
  // zero-filled.  The values are always zero-filled; a shared curve keeps allocation and value kind.
  virtual void Reset_Add(int32_t NumPoints, int32_t aIsVector);
  // Zero-fills the values; abscissa, NumPoints and allocation stay (values are then rewritten by Value_Mod).
  virtual void Reset_Mod();

  // -------------------------------------------------------------------------------------------------------------
  // Data properties and parameters

  void Set_DataProps(const TDataPropRec& P, TUnitTypes axUnits, TUnitTypes aValUnits);
  void Set_DataProps(TdBLevelTypes aLevelType);
  void Set_DataProps(TDomainTypes aDomain, TdBLevelTypes aLevelType, double aLevelRef);
  void Set_DataProps(const TDataPropRec& P);
  TDataPropRec Get_DataProps() const { return Scaling.Props; }
  // IsVector, IsContPhase, Domain, LevelType, LevelRef (exactly), xUnits and ValUnits are equal.
  bool SameDataProp(const TCurveDataBase& CD2) const;
  // Returns the current scaling and resets everything but the data properties to the initial values.
  TCurveScaleRec ResetScaling();
  bool Is10LogLevel() const;
  bool Is20LogLevel() const;
  // The values are amplitude/phase pairs: IsVector and IsContPhase.
  bool CanUseAmplPhase() const { return FValues.IsVector && FValues.IsContPhase; }
  // yAxis := ExtParam.Params(AsYAxis), and the reverse.
  void CopyParamToYAxis();
  void CopyYAxisToParam();
  // Spherical coordinates only: swaps the two angles of Coord, swaps AsYAxis between cpy_x2 and cpy_x3, then
  // CopyParamToYAxis.
  void TransposeSphAngles();
  TDateTime Get_Param_Date() const { return ExtParam.Date; }
  // ExtParam.Coord as spherical coordinates with the angles in radians.
  T3Vector Get_SphCoordRadiant() const;
  // ExtParam.Coord in Cartesian or cylindrical coordinates (angles in degrees).
  T3Vector Get_CartesianCoord() const;
  T3Vector Get_CylindricalCoord() const;
  // ExtParam.Coord in aTargetSystem; angles in degrees, or radians when aIsDegree is False.
  T3Vector Get_Coord(TCoordSystemTypes aTargetSystem, bool aIsDegree) const;
  // Frees the old user block, sets IDStr and allocates aSize zero-filled bytes (none for aSize <= 0); returns the
  // block (nullptr without one), owned by the curve.
  uint8_t* Alloc_UserParam(const std::string& aIDStr, int32_t aSize);
  bool HasOptionalRange() const { return FXOptRange.min < FXOptRange.max; }
  void ResetOptionalRange() { FXOptRange = {}; }

  // The curve's own processing window (inactive after creation; owners may use it, nothing in the program
  // activates it).
  void Set_BaseProcWin(const TGraphProcWinRec& aValue) { FBaseProcWin = aValue; }
  void Enable_BaseProcWin(bool aValue) { FBaseProcWin.Active = aValue; }
  bool IsBaseProcWinActive() const { return FBaseProcWin.Active; }
  const TGraphProcWinRec& BaseProcWin() const { return FBaseProcWin; }
  // The window's weight w at the scaled abscissa X (1 unless the window is active).
  double Apply_BaseProcWin(double X) const;
  // axRange := the ordered scaled range, indexes 0 and n - 1; with the window active its bounds narrow the range
  // (put in order) and the indexes come from RangeToIndex.  Returns imin < imax, or RangeToIndex's result.
  bool Get_Range_BaseProcWin(TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const;

  // -------------------------------------------------------------------------------------------------------------
  // Abscissa

  // X of a stored abscissa, and the stored abscissa of an X (X itself without scaling; a Stretch of 0 with a
  // Shift maps every x onto Shift, whose inverse is taken as x - Shift).
  double Scale_xValue(double x) const;
  double Unscale_xValue(double X) const;
  // x_Index and X_Index (0 outside the abscissa block).
  double Get_xAxisValue_Org(int32_t Index) const;
  double Get_xAxisValue(int32_t Index) const;
  // The scaled ends of FXRange (xMin > xMax with a negative Stretch; nothing reorders them).
  TMinMaxRec GetxRange() const { return {Scale_xValue(FXRange.min), Scale_xValue(FXRange.max)}; }
  double GetxMin() const { return Scale_xValue(FXRange.min); }
  double GetxMax() const { return Scale_xValue(FXRange.max); }
  TMinMaxRec xRange() const { return GetxRange(); }
  double xMin() const { return GetxMin(); }
  double xMax() const { return GetxMax(); }
  // The ordered scaled range (min(xMin, xMax), max(xMin, xMax)).
  TMinMaxRec Get_xRangeOrdered() const;
  // The point of the scaled abscissa x: EMTSystem 984 without points; 0 at or below the first point, n - 1 at or
  // above the last; otherwise the point below x (an exact hit gives its index).  The search runs over the stored
  // abscissa with the unscaled x.
  int32_t Get_xAxisIndex(double x) const;
  // There is abscissa data and a point; also 0 <= Index < NumPoints; also the ordered scaled range overlaps xR.
  bool ValidData() const;
  bool ValidData(int32_t Index) const;
  bool ValidData(const TMinMaxRec& xR) const;
  // Points with x1 <= X <= x2 (0 without valid data).
  int32_t Get_NumPointsInRange(double x1, double x2) const;

  // -------------------------------------------------------------------------------------------------------------
  // Displayed values

  // The value factor F_i at point i (with the own window's weight) and F0 (without).
  double Get_ValueFactor(int32_t i) const;
  double Get_ValueFactor0() const;
  // The phase shift S(X) in degrees (0 without phase scaling).
  double Get_PhaseShiftDeg(double X) const;
  // z F_i; a real curve adds DCOffset to the real part; conjugated with Conj; turned by S(X_i) with HasPhase.
  Complex Scale_Value(int32_t i, const Complex& z) const;
  // Amplitude/phase curves: (-p with Conj, else p) + S(X_i); (m F_i, Scale_Phase(i, p)).
  double Scale_Phase(int32_t i, double p) const;
  Complex Scale_AmplPhase(int32_t i, const Complex& z) const;
  // The inverses used when an edited view value is written back: (a - DCOffset)/F0 for real curves, a/F0 for
  // complex ones; the phase a - S(X) (the shift only with HasPhase), negated with Conj, X the scaled abscissa of
  // the stored x.
  double Unscale_Value(double a) const;
  double Unscale_Phase(double a, double x) const;
  // The displayed value at aIndex: amplitude/phase curves with aKeepAmplPhase the scaled pair (m, p degrees),
  // without it the pair as a complex value, scaled; other curves Scale_Value of the stored value.  The stored value
  // is read through Get_Value_Org (a graph curve's processing window applies).
  Complex Get_Value(int32_t aIndex, bool aKeepAmplPhase) const;
  // The displayed value at the scaled abscissa ax: the two neighbours taken with aKeepAmplPhase True and
  // interpolated linearly in X (amplitude/phase curves in magnitude and continuous phase), turned into a complex
  // value unless aKeepAmplPhase; outside the range the end value with aContinued, else (0, 0).
  Complex Get_Value(double ax, bool aKeepAmplPhase, bool aContinued) const;
  // The magnitude times F0 (no processing window, no DC offset, no phase) at aIndex, and interpolated at ax (end
  // values outside with aContinued, else 0).
  double Get_Ampl(int32_t aIndex) const;
  double Get_Ampl(double ax, bool aContinued) const;
  // Linear interpolation at ax of the caller's array indexed like the points (0 outside the range or the array).
  double Get_Value(double ax, const TZahlVector& aH) const;
  // The level offset of the data properties (Get_LevelOffsetDB).
  double LevelRefdB() const;
  // L(m) of this curve: 20 log10 |m| (-400 at or below 1e-20), halved for 10 log10 level types, minus LevelRefdB.
  double Level_OfValue(double m) const;

  // Guards against calls with the other argument form (an abscissa taken as an index and the reverse).
  Complex Get_Value_Org(double) const = delete;
  Complex Get_Value(double, bool) const = delete;
  double Get_Ampl(double) const = delete;

  // -------------------------------------------------------------------------------------------------------------
  // Bode types

  // The Bode pair at aIndex: amplitude/phase curves convert the scaled pair, other curves the displayed value.
  Complex Get_Value_BodeType(TBodeTypes aBodeType, int32_t aIndex, bool aKeepContPhase) const {
    if (FBodeCache.Cache != nullptr && !aKeepContPhase) {
      if (const Complex* v = FBodeCache.Cache->Find(*this, aBodeType, aIndex)) return *v;
    }
    return Convert_Value_BodeType(aBodeType, aIndex, aKeepContPhase);
  }
  // The same without a TCurveBodeValueScope's cache: the value converted now.
  Complex Convert_Value_BodeType(TBodeTypes aBodeType, int32_t aIndex, bool aKeepContPhase) const;
  // The first parts of Get_Value_BodeType(aBodeType, aIndices[k], false) into aOut[k] (the same doubles), for
  // aIndices.size() values: a bulk read that works out the scaling constants once instead of per value.
  void Get_Values_BodeType(TBodeTypes aBodeType, std::span<const int32_t> aIndices, double* aOut) const;
  // The same conversions of the stored value (Get_Value_Org) without any scaling.
  Complex Get_Value_Org_BodeType(TBodeTypes aBodeType, int32_t aIndex, bool aKeepContPhase) const;
  // The Bode pair at the scaled abscissa ax: the neighbours' pairs (continuous phase) interpolated linearly in X;
  // outside the range the end pair with aContinued (the caller's aKeepContPhase), else (0, 0).
  Complex Get_Value_BodeType(TBodeTypes aBodeType, double ax, bool aKeepContPhase, bool aContinued) const;
  Complex Get_Value_BodeType(TBodeTypes, double, bool) const = delete;
  // Writes a value edited in a view of aBodeType back to point Index with the new stored abscissa x.  z is the
  // shown value, Comp the part of a complex view (1 real, 2 imaginary).  Real, imaginary and complex views leave
  // amplitude/phase curves alone; the phase view changes only them; magnitude and level views scale the value
  // (keeping its phase).  A converted value that is not finite (Amplification 0, a zero factor) leaves the point
  // unchanged.  The caller then calls Check_Curve.  Errors of Point_Mod.
  void Point_Mod_BodeType(TBodeTypes aBodeType, int32_t Comp, int32_t Index, double x, double z);

  // -------------------------------------------------------------------------------------------------------------
  // Abscissa analysis

  // |X_1 - X_0| with at least 2 points, else 0.
  double Get_DeltaX() const;
  // (smallest, largest) step X_i - X_i-1 (2 points: both X_1 - X_0; fewer: (0, 0)); IgnoreDeltaZeros skips steps
  // below 1e-100 in magnitude from the third point on.
  TMinMaxRec Calc_DeltaXMinMax(bool IgnoreDeltaZeros) const;
  // No step is zero (below 1e-20 in magnitude); False for fewer than 2 points.
  bool UniqueAbscPoints() const;
  // Fewer than 3 points, or both extreme steps equal the first step to 3 significant digits.
  bool IsXAxisLinear() const;
  // At least 2 points, xMin > 0 and every ratio X_i/X_i-1 equal to the first to 3 significant digits.
  bool IsXAxisLogarithmic() const;
  // ln 2 / (ln(xMax/xMin)/(n - 1)) with at least 2 points and xMin > 0, else -1; the second form over
  // X_Index1..X_Index2 (Index1 < Index2, else -1).
  double PointsPerOctave() const;
  double PointsPerOctave(int32_t Index1, int32_t Index2) const;

  // -------------------------------------------------------------------------------------------------------------
  // Ranges (scaled abscissae; indexes are stored point indexes)

  // The smallest positive abscissa a log axis can start at: 0 without valid data; xMin when positive; the next
  // point above 0 when the range starts at or below 0 and holds one; otherwise xMax 0.1.
  double Get_xMinPositive() const;
  // The mirror image for negative log axes: xMax when negative; the point below 0 when the range ends at or above
  // 0 and holds one; otherwise xMin 10.
  double Get_xMaxNegative() const;
  // The range to show on an axis type: positive log types (Get_xMinPositive, xMax), negative ones (xMin,
  // Get_xMaxNegative), others (xMin, xMax); True when aR is usable (max - 1e-30 > min).
  bool Get_xRange_Show(TAxisTypes aAxisType, TMinMaxRec& aR) const;
  // imin := 0, imax := n - 1.  When xR does not overlap the curve's range: i1 = i2 = -1, False.  Otherwise xR is
  // clipped to the curve (put in order), [i1, i2] become the points inside it (i2 = i1 - 1 when it lies between two
  // neighbours; a first point below xR.min within relative 1e-12 counts as inside) and xR their abscissa span.
  bool CorrectRange(TMinMaxRec& xR, int32_t& i1, int32_t& i2, int32_t& imin, int32_t& imax) const;
  // For a range reaching from at or below 1e-30 to above it: the start moves to the first point above 1e-30 (index
  // ai1 and aimin; with a negative Stretch ai2, the index holding the smallest abscissa); True when applied.
  bool CorrectLogRange(TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimin) const;
  // The mirror image for negative log axes: the end moves to the last point below -1e-30 (ai2 and aimax; ai1 with
  // a negative Stretch).
  bool CorrectLonRange(TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimax) const;
  // CorrectRange on a copy of axRange.
  bool RangeToIndex(const TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const;
  bool RangeToIndex(const TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2) const;

  // -------------------------------------------------------------------------------------------------------------
  // Extrema

  // The index of the smallest (mm_Min) or largest (mm_Max) first Bode value over [i1, i2] (the later index wins
  // ties); False when i1 < 0 or there is no point.  The second form scans every point.
  bool Get_xAxisIndex_MinMax(
      int32_t i1, int32_t i2, TBodeTypes aBodeType, TMinMaxTypes MinMaxType, int32_t& xIndex) const;
  bool Get_xAxisIndex_MinMax(TBodeTypes aBodeType, TMinMaxTypes MinMaxType, int32_t& xIndex) const;
  // zMM := (lowest low, highest high) of the first Bode values over [i1, i2] (btComplex of a complex curve: min
  // and max of re and im), xMM := their abscissae, starting at (X_i1, X_i1); later points win ties.  Nothing when
  // i1 = -1 or there is no point.  The second form scans every point.
  void Get_Extrema(
      TBodeTypes aBodeType, int32_t i1, int32_t i2, bool KeepContPhase, TMinMaxRec& xMM, TMinMaxRec& zMM) const;
  void Get_Extrema(TBodeTypes aBodeType, bool KeepContPhase, TMinMaxRec& xMM, TMinMaxRec& zMM) const;

  // -------------------------------------------------------------------------------------------------------------
  // Public fields

  TCurveScaleRec Scaling;
  bool IsCircularCompleted = false;  // stored status, reported as circular completed
  bool Aborted = false;              // stored status, shown as aborted in legends and reports
  TUnitTypes xUnits = ut_SCI;
  TUnitTypes ValUnits = ut_SCI;
  TTag3Arr Tags{};  // for the owner's use
  TCurveExtParamRec ExtParam;
  T3Vector Coord;         // a coordinate of the curve's own (kept and streamed; its meaning is the owner's)
  std::string LinkIDStr;  // identifier of an external link
  int32_t SortingIndex = 0;
  TCurveUserParamRec UserParam;
  // Scratch fields for callers: neither owned nor streamed.
  TObject* TmpObject1 = nullptr;
  TObject* TmpObject2 = nullptr;
  int32_t TmpI1 = 0;
  int32_t TmpI2 = 0;
  int32_t TmpI3 = 0;
  long double Tmpx1 = 0;
  long double Tmpx2 = 0;
  long double Tmpx3 = 0;
  bool TmpFlag = false;

 protected:
  // Makes a shared copy view Source's abscissa, or with ForceUnshared own a copy of it (Assign, MakeCopy).
  void Take_SharedxAxisOf(const TCurveDataBase& Source, bool ForceUnshared);
  // The index range of a processing window with the given bounds (aApplies: the window acts on this curve):
  // axRange := the ordered scaled range with indexes 0 and n - 1 (result imin < imax); with a bound the range is
  // narrowed to the bounds, put in order, and the indexes and the result come from RangeToIndex.
  bool Get_Range_Window(bool aApplies,
                        const ProcWinBound& aLower,
                        const ProcWinBound& aUpper,
                        TMinMaxRec& axRange,
                        int32_t& ai1,
                        int32_t& ai2,
                        int32_t& aimin,
                        int32_t& aimax) const;
  // Points a shared curve at aXAxis after loading; EBrokenStream when aXAxis holds fewer values than the curve
  // claims.  Nothing for an unshared curve.
  void Attach_SharedxAxis(TCurvePointsRec& aXAxis);
  // The curve-data block written by aRun (StreamWriter's bytes; IDPrev := ID first): a graph curve writes its own
  // block after it by the same run.
  void Write_CurveBlock(TWFieldWriter& aRun);

  int64_t FID = 0;
  int64_t FIDPrev = 0;
  int32_t FCount = 0;
  TCurvePointsRec FXAxis;
  TMinMaxRec FXRange;
  TMinMaxRec FXOptRange;
  double FYAxis = 0.0;
  TCurvePointsRec FValues;
  TGraphProcWinRec FBaseProcWin;
  // The shared abscissa's values while FXAxis.IsShared (owned by the curve list), else nullptr.
  double* FSharedXData = nullptr;

 private:
  // Where a scaled abscissa lies: below the first point, inside (i the point below it, i < n - 1 unless at the
  // last point), or above the last point, in ascending X.
  struct Location {
    int32_t State = 0;  // -1 below, 0 inside, +1 above
    int32_t i = 0;
  };
  Location Locate(double ax) const;
  // The point index with the lowest (State -1) or highest (State +1) X.
  int32_t EndIndex(int32_t State) const;
  // Points in ascending X: position k, the X at it, and the last position whose X <= x (0 when none).
  bool StretchFlips() const { return Scaling.ScaleXAxis.HasScale && Scaling.ScaleXAxis.Stretch < 0; }
  int32_t AscIndex(int32_t k) const { return StretchFlips() ? FCount - 1 - k : k; }
  double AscX(int32_t k) const { return Get_xAxisValue(AscIndex(k)); }
  int32_t AscPosAt(double x) const;
  // The stored value without the virtual dispatch (no graph window), (0, 0) outside the block.
  Complex StoredValue(int32_t i) const;
  // The scaling constants of one value query, worked out once per call (and kept per thread while their inputs
  // stay the same) so that the per-point work is the phase rotation and the conversion only.
  struct ValueScaling {
    double F0 = 1.0;         // the value factor without the own window
    bool OwnWindow = false;  // the own window weights every point: F_i from X_i
    double DCOffset = 0.0;   // added to the real part of real curves
    bool Conj = false;
    bool HasPhase = false;
    double PhaseSlope = 0.0;  // S(X) = PhaseSlope X + PhaseOffset, in radians
    double PhaseOffset = 0.0;
    bool Is10Log = false;  // the Bode conversions' level rule (filled with ForBode)
    double LevelRefdB = 0.0;
  };
  ValueScaling Get_ValueScaling(bool ForBode) const;
  double FactorAt(const ValueScaling& k, int32_t i) const;
  // z F_i plus the DC offset, conjugated with Conj: Scale_Value before the turn by S(X_i).
  Complex UnturnedValue(const ValueScaling& k, int32_t i, const Complex& z) const;
  // S(X_i) in radians (HasPhase only).
  double PhaseTurn(const ValueScaling& k, int32_t i) const;
  Complex ScaledValue(const ValueScaling& k, int32_t i, const Complex& z) const;
  Complex ScaledAmplPhase(const ValueScaling& k, int32_t i, const Complex& z) const;
  Complex DisplayedValue(const ValueScaling& k, int32_t i, bool aKeepAmplPhase) const;
  Complex BodeValue(const ValueScaling& k, TBodeTypes aBodeType, int32_t i, bool aKeepContPhase) const;
  double AmplAt(const ValueScaling& k, int32_t i) const;
  // NumPoints clamped into both blocks (after a failed read).
  void Clamp_Count();
  // The value cache of a TCurveBodeValueScope; a copy of a curve never shares it.
  struct BodeCacheLink {
    TCurveBodeValueCache* Cache = nullptr;
    BodeCacheLink() = default;
    BodeCacheLink(const BodeCacheLink&) noexcept {}
    BodeCacheLink& operator=(const BodeCacheLink&) noexcept { return *this; }
  };
  mutable BodeCacheLink FBodeCache;
  friend class TCurveBodeValueCache;
  friend class TCurveBodeValueScope;
  // aRec reallocated to N values keeping the first ones; when memory fails its N becomes 0 and Exception "Out of
  // memory" is raised.
  static void Resize_Block(TCurvePointsRec& aRec, int32_t N);
};
