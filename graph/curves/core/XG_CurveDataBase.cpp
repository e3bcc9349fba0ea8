/*
 * Stores, refills and copies the points of a sampled curve, moves its abscissa between an own
 * block and a shared view, and turns its processing window into weights and index ranges. Points
 * go through Point_Add into blocks that Alloc_Data sized beforehand, and Check_Curve then puts
 * them in order and sets FXRange, which the allocators had cleared. FCount is kept apart from the
 * block sizes, so reserved places are not yet points. IsShared decides in nearly every storage
 * method whether the abscissa is reached through FXAxis or through FSharedXData.
 */
#include "XG_CurveDataBase.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <span>
#include <utility>

#include "W_Math2.h"
#include "W_Physics.h"
#include "XG_Utils_Sort.h"

// The array must be ascending, because each step discards a part of it after a single comparison.
// With a = 0, 1, 2, 3, 4 and x = 2.5, len goes 5, 3, 2, 1: a[2] <= 2.5 moves first to index 2,
// a[3] is then refused twice, and the result is 2.
int32_t Find_xIndex(const double* a, int32_t n, double x) {
  // The negated comparison also catches a NaN x, which x < a[0] would let through to the search.
  if (n <= 1 || !(x >= a[0])) return 0;
  if (x >= a[n - 1]) return n - 1;
  // a[first] <= x throughout; halving without a data-dependent branch (the step compiles to a conditional move),
  // which on random queries saves the mispredictions of a branching search.  Both places the next step may look
  // at are fetched ahead, so that on a long abscissa the cache misses of two steps overlap.
  const double* first = a;
  int32_t len = n;
  while (len > 1) {
    const int32_t half = len / 2;
    const int32_t next = (len - half) / 2;
    __builtin_prefetch(first + next);
    __builtin_prefetch(first + half + next);
    first = first[half] <= x ? first + half : first;
    // For an odd len this keeps one element more than half. If the step was refused, that extra
    // element is already known to exceed x, so a later comparison just refuses it again.
    len -= half;
  }
  return static_cast<int32_t>(first - a);
}

// ---------------------------------------------------------------------------------------------------------------
// Creation and identity

TCurveDataBase::TCurveDataBase(int32_t NumPoints, bool anIsVector)
    : TCurveDataBase(NumPoints, anIsVector, Now_DateTime()) {}

TCurveDataBase::TCurveDataBase(int32_t NumPoints, bool anIsVector, TDateTime aDate, int64_t anID) {
  if (anID != 0) {
    FID = FIDPrev = anID;
  } else {
    Update_ID();
  }
  // The members start as Init_CurveScaleRec and Init_CurveExtParamRec leave them, and empty blocks are what
  // Alloc_Data(0) makes: a curve about to be read allocates nothing here.
  ExtParam.Date = aDate;
  // The value kind has to be set before Alloc_Data, which sizes the value block for it.
  FValues.IsVector = anIsVector;
  if (NumPoints > 0) Alloc_Data(NumPoints);
}

void TCurveDataBase::Update_ID() {
  FID = Get_NextUniqueID();
  FIDPrev = FID;
}

// ---------------------------------------------------------------------------------------------------------------
// Allocation

void TCurveDataBase::Resize_Block(TCurvePointsRec& aRec, int32_t N) {
  try {
    Realloc_CurvePointsRec(aRec, N);
  } catch (const std::bad_alloc&) {
    // Emptying the record before raising keeps its N from claiming values that could not be
    // allocated.
    Free_CurvePointsRec(aRec);
    throw Exception(std::string(Get_LibResString(SResOutOfMemory)));
  }
}

void TCurveDataBase::Alloc_xAxis(int32_t N) {
  FXRange = {};
  // A shared abscissa belongs to the curve list, so it is neither resized nor zeroed here; only
  // this curve's cached range is dropped.
  if (FXAxis.IsShared) return;
  FXAxis.IsVector = false;
  Resize_Block(FXAxis, N);
  Clear_CurvePointsRec(FXAxis);
}

void TCurveDataBase::Alloc_Values(int32_t N) {
  FXRange = {};
  Resize_Block(FValues, N);
  Clear_CurvePointsRec(FValues);
}

void TCurveDataBase::Alloc_Data(int32_t N) {
  // Clearing the count first keeps NumPoints within both blocks even when one of the two
  // allocations below raises.
  FCount = 0;
  Alloc_xAxis(N);
  Alloc_Values(N);
}

void TCurveDataBase::Realloc_xAxis() {
  if (!FXAxis.IsShared) Resize_Block(FXAxis, FCount);
}

void TCurveDataBase::Realloc_Values() { Resize_Block(FValues, FCount); }

// The inner max keeps the upper limit at 0 or more, since std::clamp requires its limits in order.
// A count of 12 with blocks of 10 and 8 becomes 8.
void TCurveDataBase::Clamp_Count() { FCount = std::clamp(FCount, 0, std::max(0, std::min(FXAxis.N, FValues.N))); }

// ---------------------------------------------------------------------------------------------------------------
// Filling and editing

void TCurveDataBase::Point_Add(double x, const Complex& z) { Point_Add(x, z.x, z.y); }

void TCurveDataBase::Point_Add(double x, double za, double zb) {
  if (FCount >= FValues.N) throw EMTSystem(kCheckPointAddFull);
  // Written first, counted after: an abscissa shorter than the values (a trimmed shared curve) refuses the point
  // without changing NumPoints.
  Point_Mod(FCount, x, za, zb);
  ++FCount;
}

void TCurveDataBase::Point_Mod(int32_t Index, double x, const Complex& z) { Point_Mod(Index, x, z.x, z.y); }

void TCurveDataBase::Point_Mod(int32_t Index, double x, double za, double zb) {
  // For a shared curve the abscissa is written into the curve list's own block, so the new x
  // appears in every curve that views it. Neither the order of the points nor FXRange is updated
  // here; that is left to Check_Curve.
  double* xs = FXAxis.IsShared ? FSharedXData : FXAxis.R();
  if (Index < 0 || Index >= FXAxis.N || Index >= FValues.BlockCount() || xs == nullptr) {
    throw EMTSystem(kCheckPointModIndex);
  }
  xs[Index] = x;
  if (FValues.IsVector) {
    FValues.C()[Index] = {za, zb};
  } else {
    FValues.R()[Index] = za;
  }
}

void TCurveDataBase::Value_Mod(int32_t Index, const Complex& z) { Value_Mod(Index, z.x, z.y); }

void TCurveDataBase::Value_Mod(int32_t Index, double za, double zb) {
  // The limit is the allocated block and not NumPoints, so a value may be written before its point
  // is counted.
  if (Index < 0 || Index >= FValues.BlockCount()) throw EMTSystem(kCheckValueModIndex);
  if (FValues.IsVector) {
    FValues.C()[Index] = {za, zb};
  } else {
    FValues.R()[Index] = za;
  }
}

void TCurveDataBase::Absc_Mod(int32_t Index, double x) {
  double* xs = FXAxis.IsShared ? FSharedXData : FXAxis.R();
  if (Index < 0 || Index >= FXAxis.N || xs == nullptr) throw EMTSystem(kCheckAbscModIndex);
  xs[Index] = x;
}

void TCurveDataBase::Points_Add_Zero() {
  Clear_CurvePointsRec(FValues);
  // All places that both blocks can hold become points at once, with the abscissa values already
  // stored there.
  FCount = std::min(FXAxis.N, FValues.N);
}

bool TCurveDataBase::Check_Curve() {
  const double* xs = xAxisData();
  if (xs == nullptr || FCount <= 0) {
    FXRange = {};
    return false;
  }
  // A shared abscissa must already be ascending: sorting it here would reorder it under the other
  // curves without moving their values. An own abscissa is sorted in place through a span, which
  // cannot reallocate it, so xs stays valid for the range below.
  if (!FXAxis.IsShared) Sort_CurvePointsByAbsc(FCount, std::span<double>(FXAxis.R(), FCount), FValues);
  FXRange = {xs[0], xs[FCount - 1]};
  return true;
}

bool TCurveDataBase::IsSameSharedAbsc(const TCurvePointsRec& aSharedxAxis) const {
  // Addresses are compared, not values, so two separate blocks with equal abscissae do not match.
  // The null test keeps an unattached curve from matching an empty record.
  return FXAxis.IsShared && FSharedXData != nullptr && FSharedXData == aSharedxAxis.R();
}

// ---------------------------------------------------------------------------------------------------------------
// Virtual operations of the storage

void TCurveDataBase::AfterLoad() {}

// Source must be another curve, because this one is emptied before Source is written. Source is
// not const since its writer updates its IDPrev.
void TCurveDataBase::Assign(TCurveDataBase& Source, bool ForceUnshared, bool /*KeepAnnots*/) {
  Alloc_Data(0);
  Alloc_UserParam(std::string(), 0);
  auto stream = TWStreamer::Create_Memory();
  Source.StreamWriter(*stream);
  stream->Reset();
  StreamReader(*stream, false);
  // The stream carries the shared flag but no shared abscissa values, so the view or the own copy
  // has to be set up after reading.
  Take_SharedxAxisOf(Source, ForceUnshared);
}

void TCurveDataBase::Take_SharedxAxisOf(const TCurveDataBase& Source, bool ForceUnshared) {
  if (!FXAxis.IsShared) return;
  if (!ForceUnshared) {
    FSharedXData = Source.FXAxis.IsShared ? Source.FSharedXData : nullptr;
    return;
  }
  const int32_t n = Source.FXAxis.N;
  // The flag must be cleared before Alloc_xAxis, which returns without allocating while the curve
  // counts as shared.
  FXAxis.IsShared = false;
  FSharedXData = nullptr;
  Alloc_xAxis(n);
  if (const double* from = Source.xAxisData(); from != nullptr && n > 0) std::copy(from, from + n, FXAxis.R());
  // Alloc_xAxis has just zeroed the range; the copied abscissa is the same, so Source's range
  // holds for it.
  FXRange = Source.FXRange;
}

void TCurveDataBase::Attach_SharedxAxis(TCurvePointsRec& aXAxis) {
  if (!FXAxis.IsShared) return;
  // The curve never views fewer values than it claims: a shared abscissa shorter than the curve is damage of the
  // stream the two came from.
  if (aXAxis.R() == nullptr || aXAxis.BlockCount() < FXAxis.N || FCount > FXAxis.N) throw EBrokenStream();
  FSharedXData = aXAxis.R();
}

void TCurveDataBase::Adjust_Alloc_Data() {
  // Afterwards no spare places remain, so a further Point_Add is refused until the blocks are
  // allocated anew.
  Realloc_xAxis();
  Realloc_Values();
}

void TCurveDataBase::Extend_SharedxAxis(TCurvePointsRec& aSharedXAxis) {
  if (!FXAxis.IsShared) Free_CurvePointsRec(FXAxis);
  // The smaller of the claimed and the actual length is taken, so the view never reaches past the
  // block.
  FXAxis.N = std::min(aSharedXAxis.N, aSharedXAxis.BlockCount());
  FXAxis.IsShared = true;
  FXAxis.IsVector = false;
  FSharedXData = aSharedXAxis.R();
  Resize_Block(FValues, FXAxis.N);
  // Growth leaves the count alone, so added places are not yet points; only a shorter record
  // lowers it.
  FCount = std::min(FCount, FValues.N);
}

void TCurveDataBase::Reset_Shared(TCurvePointsRec& aSharedXAxis, bool aIsVector, bool aSharedOff) {
  Free_CurvePointsRec(FXAxis);
  FSharedXData = nullptr;
  if (aSharedOff) {
    // Cleared first so that Alloc_Data also handles the abscissa, which it would skip for a shared
    // curve.
    FXAxis.IsShared = false;
    Alloc_Data(0);
    return;
  }
  FXAxis.N = std::min(aSharedXAxis.N, aSharedXAxis.BlockCount());
  FXAxis.IsShared = true;
  FXAxis.IsVector = false;
  FXAxis.IsContPhase = aSharedXAxis.IsContPhase;
  FSharedXData = aSharedXAxis.R();
  FValues.IsVector = aIsVector;
  // With IsShared already set, this allocates values only and leaves the viewed abscissa
  // untouched.
  Alloc_Data(FXAxis.N);
}

void TCurveDataBase::Reset_Shared(TCurvePointsRec& aSharedXAxis) {
  // The lengths are checked before anything is freed, so a refusal leaves the curve intact. The
  // abscissa values themselves are not compared: the caller must pass one that matches point by
  // point, since the own one is discarded.
  if (FCount != aSharedXAxis.N || aSharedXAxis.BlockCount() < aSharedXAxis.N) {
    throw EMTSystem(kCheckResetSharedLength);
  }
  Free_CurvePointsRec(FXAxis);
  FXAxis.N = aSharedXAxis.N;
  FXAxis.IsShared = true;
  FXAxis.IsVector = false;
  FXAxis.IsContPhase = aSharedXAxis.IsContPhase;
  FSharedXData = aSharedXAxis.R();
  Adjust_Alloc_Data();
}

void TCurveDataBase::Reset_Add(int32_t NumPoints, int32_t aIsVector) {
  FCount = 0;
  FXRange = {};
  if (!FXAxis.IsShared) {
    if (aIsVector >= 0) {
      FValues.IsVector = aIsVector != 0;
      // The value count stands in for -1 only when a kind is given, because the block must then be
      // rebuilt for that kind. With 500 values, NumPoints -1 and aIsVector 1 reallocate 500
      // complex values.
      if (NumPoints == -1) NumPoints = FValues.N;
    }
    if (NumPoints >= 0) Alloc_Data(NumPoints);
    Clear_CurvePointsRec(FXAxis);
  }
  Clear_CurvePointsRec(FValues);
}

void TCurveDataBase::Reset_Mod() { Clear_CurvePointsRec(FValues); }

// ---------------------------------------------------------------------------------------------------------------
// Data properties and parameters

void TCurveDataBase::Set_DataProps(const TDataPropRec& P, TUnitTypes axUnits, TUnitTypes aValUnits) {
  Scaling.Props = P;
  xUnits = axUnits;
  ValUnits = aValUnits;
}

void TCurveDataBase::Set_DataProps(TdBLevelTypes aLevelType) { Scaling.Props.LevelType = aLevelType; }

void TCurveDataBase::Set_DataProps(TDomainTypes aDomain, TdBLevelTypes aLevelType, double aLevelRef) {
  Scaling.Props = {aDomain, aLevelType, aLevelRef};
}

void TCurveDataBase::Set_DataProps(const TDataPropRec& P) { Scaling.Props = P; }

bool TCurveDataBase::SameDataProp(const TCurveDataBase& CD2) const {
  return IsVector() == CD2.IsVector() && IsContPhase() == CD2.IsContPhase() && Scaling.Props == CD2.Scaling.Props &&
         xUnits == CD2.xUnits && ValUnits == CD2.ValUnits;
}

TCurveScaleRec TCurveDataBase::ResetScaling() {
  // Copied before the reset, so a caller can work unscaled and later assign the result back to
  // Scaling.
  const TCurveScaleRec old = Scaling;
  Reset_CurveScaleRec(Scaling);
  return old;
}

bool TCurveDataBase::Is10LogLevel() const { return Is10LogLevelType(Scaling.Props.LevelType); }
bool TCurveDataBase::Is20LogLevel() const { return Is20LogLevelType(Scaling.Props.LevelType); }

void TCurveDataBase::CopyParamToYAxis() { FYAxis = ExtParam.Params(ExtParam.AsYAxis); }
void TCurveDataBase::CopyYAxisToParam() { ExtParam.Params(ExtParam.AsYAxis) = FYAxis; }

// The parameter selection moves together with the angles, and CopyParamToYAxis comes last because
// it reads through that selection. Coord (1, 90, 0) becomes (1, 0, 90), and a second call restores
// it.
void TCurveDataBase::TransposeSphAngles() {
  if (ExtParam.CoordType != gcs_Spherical) return;
  std::swap(ExtParam.Coord.y, ExtParam.Coord.z);
  if (ExtParam.AsYAxis == TCurveParamTypes::cpy_x2) {
    ExtParam.AsYAxis = TCurveParamTypes::cpy_x3;
  } else if (ExtParam.AsYAxis == TCurveParamTypes::cpy_x3) {
    ExtParam.AsYAxis = TCurveParamTypes::cpy_x2;
  }
  CopyParamToYAxis();
}

T3Vector TCurveDataBase::Get_SphCoordRadiant() const { return Get_Coord(gcs_Spherical, false); }
T3Vector TCurveDataBase::Get_CartesianCoord() const { return Get_Coord(gcs_Cartesian, true); }
T3Vector TCurveDataBase::Get_CylindricalCoord() const { return Get_Coord(gcs_Cylindrical, true); }

T3Vector TCurveDataBase::Get_Coord(TCoordSystemTypes aTargetSystem, bool aIsDegree) const {
  // The conversion works in degrees throughout; radians are applied only to its result, according
  // to the target system.
  const T3Vector v = Convert_CoordSystem(ExtParam.CoordType, aTargetSystem, ExtParam.Coord, true);
  return aIsDegree ? v : Coord_DegToRad(v, aTargetSystem);
}

uint8_t* TCurveDataBase::Alloc_UserParam(const std::string& aIDStr, int32_t aSize) {
  return Alloc_CurveUserParamRec(UserParam, aIDStr, aSize);
}

// ---------------------------------------------------------------------------------------------------------------
// The curve's own processing window

double TCurveDataBase::Apply_BaseProcWin(double X) const {
  const TGraphProcWinRec& w = FBaseProcWin;
  if (!w.Active) return 1.0;
  // A step edge lies on the main value (where the bounds put it), a cosine edge runs from the sub to the main
  // value.
  const double low1 = w.WinType1 == pwt_Cos ? w.v1sub : w.v1main;
  // A step edge thus gets two equal limits and a cosine edge a real span: with v1sub 10 and v1main
  // 20 the lower edge is 20 to 20 as a step, but 10 to 20 as a cosine.
  const double high2 = w.WinType2 == pwt_Cos ? w.v2sub : w.v2main;
  switch (w.SideType) {
    case pwst_Up:
      return ProcWin_EdgeValue(pwst_Up, w.WinType1, low1, w.v1main, X);
    case pwst_Down:
      return ProcWin_EdgeValue(pwst_Down, w.WinType2, w.v2main, high2, X);
    case pwst_Both:
      return ProcWin_BandValue(w.WinType1, w.WinType2, low1, w.v1main, w.v2main, high2, X);
  }
  return 1.0;
}

bool TCurveDataBase::Get_Range_BaseProcWin(
    TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const {
  return Get_Range_Window(FBaseProcWin.Active, Get_ProcWinLowerBound(FBaseProcWin), Get_ProcWinUpperBound(FBaseProcWin),
                          axRange, ai1, ai2, aimin, aimax);
}

bool TCurveDataBase::Get_Range_Window(bool aApplies,
                                      const ProcWinBound& aLower,
                                      const ProcWinBound& aUpper,
                                      TMinMaxRec& axRange,
                                      int32_t& ai1,
                                      int32_t& ai2,
                                      int32_t& aimin,
                                      int32_t& aimax) const {
  axRange = Get_xRangeOrdered();
  ai1 = 0;
  aimin = 0;
  ai2 = FCount - 1;
  aimax = FCount - 1;
  // Without a usable bound the whole curve is the range. An empty curve has aimax -1 and a single
  // point 0, so both return False.
  if (!aApplies || (!aLower.Valid && !aUpper.Valid)) return aimin < aimax;
  if (aLower.Valid) axRange.min = aLower.Value;
  if (aUpper.Valid) axRange.max = aUpper.Value;
  // A single bound can lie beyond the curve's other end: on a curve from 0 to 10 a lower bound of
  // 15 gives (15, 10), which becomes (10, 15).
  MinMaxRec_Order(axRange);
  // RangeToIndex works on a copy, so axRange returns the window's bounds and not the abscissae of
  // the points found.
  return RangeToIndex(axRange, ai1, ai2, aimin, aimax);
}
