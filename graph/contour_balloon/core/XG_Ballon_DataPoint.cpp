/*
 * Averages the curves measured in one direction into a mean direction, a complex value and an
 * amplitude, and moves such a point to and from a stream. The curves are held by plain pointer, so
 * they must outlive the point. Loading takes two steps: StreamReader leaves curve IDs in
 * FPendingIDs, then AfterLoad_Fixup turns them into the pointers in FCurves. Between the two steps
 * FCurves is empty and the averages come out as zero. PointDataToCD goes the other way and writes
 * the averaged curve into a curve object.
 */
#include "XG_Ballon_DataPoint.h"

#include <cmath>

#include "W_Math2.h"
#include "XG_CurveDataBase.h"
#include "XG_CurveDataListBase.h"

namespace {
// Bytes of one curve ID in the point block.
constexpr int64_t kBallonPointIDBytes = 8;

bool BallonPoint_IsFinite(const T3Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

TBallonDataPoint::TBallonDataPoint(TCurveDataBase* aCD) {
  if (aCD != nullptr) {
    FCurves.push_back(aCD);
    Set_MeanCoord(aCD->Coord);
  }
}

std::unique_ptr<TBallonDataPoint> TBallonDataPoint::Create_Coord(const T3Vector& aCoord) {
  auto p = std::make_unique<TBallonDataPoint>(nullptr);
  p->Set_MeanCoord(aCoord);
  return p;
}

std::unique_ptr<TBallonDataPoint> TBallonDataPoint::Create_CoordUnNormalized(const T3Vector& aCoord) {
  auto p = std::make_unique<TBallonDataPoint>(nullptr);
  p->FMeanCoord = aCoord;
  p->FDistance = 1.0;
  return p;
}

std::unique_ptr<TBallonDataPoint> TBallonDataPoint::Create_Load() {
  return std::make_unique<TBallonDataPoint>(nullptr);
}

void TBallonDataPoint::Set_MeanCoord(const T3Vector& aCoord) {
  FDistance = Vec3_Length(aCoord);
  // The limit keeps a zero length out of the division; a NaN length fails the comparison too and
  // gives the zero vector. (3, 0, 4) gives Distance 5 and direction (0.6, 0, 0.8).
  FMeanCoord = FDistance > 1e-100 ? Vec3_Div(aCoord, FDistance) : T3Vector{};
}

// Averages the Coord vectors at their full length, so a longer one pulls the direction harder: (1,
// 0, 0) and (0, 3, 0) give (0.5, 1.5, 0), Distance about 1.58. A point without curves keeps its
// coordinate.
void TBallonDataPoint::Recalc_MeanCoord() {
  if (FCurves.empty()) return;
  T3Vector sum;
  for (const TCurveDataBase* c : FCurves) sum = Vec3_Add(sum, c->Coord);
  Set_MeanCoord(Vec3_Div(sum, static_cast<double>(FCurves.size())));
}

void TBallonDataPoint::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(1);
  // Pending IDs take precedence, so a point saved before its fixup writes back the curve IDs it
  // read instead of a count of 0.
  if (!FPendingIDs.empty()) {
    S.WriteInt(static_cast<int32_t>(FPendingIDs.size()));
    for (const int64_t id : FPendingIDs) S.WriteID(id);
  } else {
    S.WriteInt(static_cast<int32_t>(FCurves.size()));
    for (const TCurveDataBase* c : FCurves) S.WriteID(c->ID());
  }
  S.Write3Vector(FMeanCoord);
  S.WriteZahl(FDistance);
  S.WriteComplex(FValue);
  S.WriteEnd();
}

void TBallonDataPoint::StreamReader(TWStreamer& S) {
  S.ReadBegin(1);
  int32_t n = 0;
  S.ReadInt(n);
  // Checked before the vector is sized, so a damaged count cannot request a huge allocation. The
  // constant is 64 bits wide, so the product cannot overflow.
  if (n < 0 || n * kBallonPointIDBytes > S.BytesLeft()) throw EBrokenStream();
  std::vector<int64_t> ids(static_cast<size_t>(n));
  for (int64_t& id : ids) S.ReadID(id);
  T3Vector coord;
  double distance = 1.0;
  Complex value;
  S.Read3Vector(coord);
  S.ReadZahl(distance);
  S.ReadComplex(value);
  if (!BallonPoint_IsFinite(coord) || !std::isfinite(distance)) throw EBrokenStream();
  S.ReadEnd();
  // Members change only from here on; an exception thrown above leaves the point as it was.
  FCurves.clear();
  FPendingIDs = std::move(ids);
  FMeanCoord = coord;
  FDistance = distance;
  FValue = value;
}

void TBallonDataPoint::AfterLoad_Fixup(const TCurveDataListBase& aList, bool aWithID) {
  std::vector<TCurveDataBase*> found;
  found.reserve(FPendingIDs.size());
  for (const int64_t id : FPendingIDs) {
    TCurveDataBase* c = aWithID ? static_cast<TCurveDataBase*>(aList.Get_CurveOnID(id))
                                : static_cast<TCurveDataBase*>(aList.Get_CurveOnIDPrev(id));
    if (c != nullptr) found.push_back(c);
  }
  FPendingIDs.clear();
  // Replaces the whole list, so a call without pending IDs leaves the point with no curves. The
  // stored order is kept, and the first curve found becomes the one that supplies the abscissa.
  FCurves = std::move(found);
}

Complex TBallonDataPoint::Calc_Value(double ax) const {
  Complex sum;
  int32_t n = 0;
  for (const TCurveDataBase* c : FCurves) {
    // A skipped curve does not count in the divisor either: valid values 2 and 4 beside one
    // invalid curve average to 3.
    if (!c->ValidData()) continue;
    const Complex z = c->Get_Value(ax, true, false);
    sum.x += z.x;
    sum.y += z.y;
    ++n;
  }
  return n == 0 ? Complex{} : Complex{sum.x / n, sum.y / n};
}

Complex TBallonDataPoint::Calc_Value_AtIndex(int32_t aIndex) const {
  if (FCurves.empty()) return {};
  Complex sum;
  for (const TCurveDataBase* c : FCurves) {
    // Unlike in Calc_Value, a curve too short for aIndex adds zero but still counts. With curves
    // of 10 and 5 points, index 7 gives half the first curve's value.
    const Complex z = (aIndex >= 0 && aIndex < c->NumPoints()) ? c->Get_Value(aIndex, true) : Complex{};
    sum.x += z.x;
    sum.y += z.y;
  }
  const auto n = static_cast<double>(FCurves.size());
  return Complex{sum.x / n, sum.y / n};
}

// Averages the amplitudes themselves, not the amplitude of the mean value, so curves whose values
// cancel in Calc_Value do not cancel here.
double TBallonDataPoint::Calc_Ampl(double ax) const {
  double sum = 0.0;
  int32_t n = 0;
  for (const TCurveDataBase* c : FCurves) {
    if (!c->ValidData()) continue;
    sum += c->Get_Ampl(ax, false);
    ++n;
  }
  return n == 0 ? 0.0 : sum / n;
}

void TBallonDataPoint::Update_Values(double ax) { FValue = Calc_Value(ax); }

int32_t TBallonDataPoint::Get_NumParameters() const { return FCurves.empty() ? 0 : FCurves.front()->NumPoints(); }

double TBallonDataPoint::Get_ParameterValue(int32_t aIndex) const {
  return FCurves.empty() ? 0.0 : FCurves.front()->Get_xAxisValue(aIndex);
}

bool TBallonDataPoint::ValidData() const { return !FCurves.empty() && FCurves.front()->ValidData(); }

void TBallonDataPoint::PointDataToCD(TCurveDataBase& aCD, const T3Vector& aDirection) const {
  // Read before Assign and written back after it, so the target's own coordinate system survives
  // the copy and decides how aDirection is converted below.
  const TCoordSystemTypes system = aCD.ExtParam.CoordType;
  if (TCurveDataBase* first = Get_FirstCD()) {
    aCD.Assign(*first, true, false);
    aCD.Reset_Mod();
    for (int32_t k = 0; k < aCD.NumPoints(); ++k) aCD.Value_Mod(k, Calc_Value_AtIndex(k));
    aCD.ExtParam.CoordType = system;
  }
  aCD.ExtParam.Coord = Convert_CoordSystem(gcs_Cartesian, system, aDirection, true);
}
