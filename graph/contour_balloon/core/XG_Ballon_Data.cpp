/*
 * Holds a triangle mesh over measured directions and answers questions about it: scaled values,
 * extrema, the triangle hit by a direction, interpolated curves and radiated power. The mesh comes
 * from a curve list, from an icosahedron or from a stream; triangles refer to points by list
 * position, so both lists must change together. Update_Values sets the parameter before values are
 * read, and scaling is applied on reading, never to the stored data. Points stay unrotated and the
 * balloon rotation is applied as coordinates are handed out. Direction lookups go through a bucket
 * grid that is built on first use and dropped when the mesh changes.
 */
#include "XG_Ballon_Data.h"

#include <algorithm>
#include <cmath>

#include "PlatformHooks.h"
#include "W_Math0.h"
#include "W_Math2.h"
#include "W_MathInterpolate.h"
#include "W_MathZ.h"
#include "W_Math_Integral.h"
#include "W_Physics.h"
#include "XG_CurveDataBase.h"
#include "XG_CurveDataListBallon.h"
#include "XG_Filer.h"
#include "XG_Processing_Utils.h"
#include "XG_Utils_Mapping.h"
#include "XG_Utils_Texts.h"

namespace {

// The power rule: order-6 reduced triangle rule (20 points).
constexpr int32_t kBallonPowerRuleOrder = 6;
// Calc_APower asks for Escape at every triangle index divisible by this.
constexpr int32_t kBallonAbortCheckStep = 100;
// Smallest encoded sizes: a point block (header 12, count 4, coordinate 24, distance 8, value 16, trailer 4) and a
// triangle (three Int32).
constexpr int64_t kBallonPointBlockMinBytes = 68;
constexpr int64_t kBallonTriangleBytes = 12;
// Widening of a triangle's cap in the bucket grid (radians): far above rounding, far below any triangle.
constexpr double kBallonGridMargin = 1e-7;
// Triangles flatter than this triple product (of unit corners) are listed in every cell of the bucket grid.
constexpr double kBallonGridMinTriple = 1e-9;
// A direction on a triangle's side within this relative amount counts as inside.
constexpr double kBallonHitTolerance = 1e-12;

bool Ballon_IsFinite(const T3Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// A (theta, phi) bucket grid over the unrotated mesh: each cell lists, ascending, every triangle whose angular cap
// (around the corners' mean direction) reaches into it, so the first hit among a cell's triangles is the first
// hit of a scan over the whole mesh.
struct TBallonData::TTriGrid {
  // Rows of equal theta width from 0 to pi and columns of equal phi width over the full circle;
  // cell index = row * NumPhi + column.
  int32_t NumTheta = 0;
  int32_t NumPhi = 0;
  // One entry more than there are cells: cell i owns Items[Start[i]] up to but not including
  // Items[Start[i + 1]], so an empty cell has two equal entries.
  std::vector<int32_t> Start;
  std::vector<int32_t> Items;

  // The clamp is needed at the south pole: with 4 rows, theta = pi gives floor(4) = 4, which is
  // put into the last row, 3.
  int32_t Row(double theta) const {
    return std::clamp(static_cast<int32_t>(std::floor(theta / kPi * NumTheta)), 0, NumTheta - 1);
  }
  // Wraps any angle to a column, negative ones too, since % keeps the sign of its left operand:
  // with 8 columns, phi = -pi/2 gives -2, and (-2 + 8) % 8 = 6.
  int32_t Col(double phi) const {
    const auto c = static_cast<int64_t>(std::floor(phi / kTwoPi * NumPhi));
    return static_cast<int32_t>(((c % NumPhi) + NumPhi) % NumPhi);
  }
};

TBallonData::TBallonData() : FID(Get_NextUniqueID()), FOrgDate(Now_DateTime()) { Init_BallonScaleRec(FScaling); }

// Defined here, where TTriGrid is a complete type, so that the grid held by FTriGrid can be
// deleted.
TBallonData::~TBallonData() = default;

// Must follow every change of points or triangles, because the grid stores triangle indices and
// cells computed from the old corners. The next lookup then builds a new one.
void TBallonData::Invalidate_Mesh() { FTriGrid.reset(); }

// Empties the mesh and resets the parameter only; units, scaling, rotation and texts stay as they
// are.
void TBallonData::Clear() {
  // Setup_DataPoints and Setup_BaseMesh already hold the lock when they call this, so the global
  // lock has to be re-entrant. The same holds for the getters below that call each other.
  GlobalLockGuard lock;
  FOrgPoints.clear();
  FOrgTriangles.clear();
  FNumOrgTriangles = 0;
  FParameter = 0.0;
  Invalidate_Mesh();
}

// Copies the list's settings, makes one point per curve, merges close points and triangulates the
// rest. A failed triangulation is not thrown from here: the status and text in the result tell the
// caller.
TBallonSetupResult TBallonData::Setup_DataPoints(TCurveDataListBallon& aList,
                                                 double aMergeAngle,
                                                 int32_t aMaxTriangles) {
  GlobalLockGuard lock;
  Clear();
  FIsVector = aList.IsVector();
  FIsContPhase = aList.IsContPhase();
  const TCurveScaleRec cs = aList.CurveScaling();
  FScaling.Props = cs.Props;
  FScaling.Amplification = cs.Amplification;
  FScaling.Phase = cs.Phase;
  FScaling.ScaleValue = cs.ScaleValue;
  FValUnit = aList.ValUnit();
  FParameterUnit = aList.xUnit();
  FOrgInfoStr = aList.OrgInfoStr();
  FOrgDate = aList.OrgDate();
  FLegendStr = aList.LegendStr();
  FHistoryStr = aList.HistoryStr();
  for (int32_t i = 0; i < aList.Get_NumCurves(); ++i) {
    FOrgPoints.push_back(std::make_unique<TBallonDataPoint>(aList.Get_CurveAndCoord(i)));
  }
  // Merging: every later point close to an unmerged point gives it its first curve.
  if (FOrgPoints.size() >= 2 && aMergeAngle >= 0) {
    // Degrees to radians, compared below with the straight distance of the mean directions: 1
    // degree gives about 0.01745. A negative angle skips merging, and 0 merges nothing because the
    // comparison is strict.
    const double limit = aMergeAngle * kPi / 180;
    for (auto& p : FOrgPoints) p->SetTag(0);
    bool merged = false;
    for (size_t i = 0; i < FOrgPoints.size(); ++i) {
      TBallonDataPoint& p = *FOrgPoints[i];
      // A point already merged into an earlier one must not collect curves itself, as it is about
      // to be erased.
      if (p.Tag() != 0) continue;
      for (size_t j = i + 1; j < FOrgPoints.size(); ++j) {
        TBallonDataPoint& q = *FOrgPoints[j];
        if (Vec3_Dist(p.MeanCoord(), q.MeanCoord()) < limit) {
          p.Add_Curve(q.Get_FirstCD());
          q.SetTag(1);
          merged = true;
        }
      }
    }
    if (merged) {
      const size_t before = FOrgPoints.size();
      std::erase_if(FOrgPoints, [](const std::unique_ptr<TBallonDataPoint>& p) { return p->Tag() == 1; });
      // Done once after all merging, because the surviving points may now hold several curves and
      // the triangulator below reads their mean coordinates.
      for (auto& p : FOrgPoints) p->Recalc_MeanCoord();
      const auto removed = static_cast<int64_t>(before - FOrgPoints.size());
      if (removed > 0) FHistoryStr = Format_IntText("Number of points merged: %d", {removed});
    }
  }
  TBallonSetupResult result;
  if (!FOrgPoints.empty()) {
    TDelaunaySphere ds;
    ds.SetMaxTriangles(aMaxTriangles);
    // The triangulator numbers only the points it accepts; a rejected point gives its curves to the accepted point
    // it coincides with and leaves the list, so list positions and triangulator indices agree.
    std::vector<size_t> listOfTri;
    // Marks rejected points instead of erasing them in the loop, so that k and the positions in
    // listOfTri stay valid while curves are still being handed over.
    std::vector<uint8_t> drop(FOrgPoints.size(), 0);
    for (size_t k = 0; k < FOrgPoints.size(); ++k) {
      TBallonDataPoint& p = *FOrgPoints[k];
      if (ds.AddPoint(p.MeanCoord(), static_cast<int32_t>(k)) >= 0) {
        listOfTri.push_back(k);
        continue;
      }
      drop[k] = 1;
      // The answer is a triangulator index, which counts accepted points only; listOfTri turns it
      // back into a list position. If points 0 and 2 were accepted and 1 rejected, index 1 means
      // list position 2.
      const int32_t q = ds.Find_CoincidentPoint(p.MeanCoord());
      // With no coincident point there is nobody to take the curves, so the point simply leaves
      // the list.
      if (q < 0) continue;
      TBallonDataPoint& target = *FOrgPoints[listOfTri[static_cast<size_t>(q)]];
      for (TCurveDataBase* c : p.Curves()) target.Add_Curve(c);
    }
    // Closes the gaps in place and keeps the order: drop flags 0, 1, 0 move slot 2 to slot 1 and
    // leave w = 2. Before the first gap a pointer is moved onto itself, which unique_ptr survives.
    size_t w = 0;
    for (size_t k = 0; k < FOrgPoints.size(); ++k) {
      if (drop[k] == 0) FOrgPoints[w++] = std::move(FOrgPoints[k]);
    }
    FOrgPoints.resize(w);
    result.MeshStatus = ds.GenerateMesh();
    result.MeshErrorText = ds.ErrorText();
    // Takes over the triangulator's own coordinates, so that the points and the triangles built on
    // them match exactly. This relies on the compaction above having made both numberings equal.
    for (size_t k = 0; k < FOrgPoints.size(); ++k) FOrgPoints[k]->Set_Direction(ds.Points()[k]);
    // Points the triangulator holds beyond the given ones are appended in its order, so triangle
    // indices that refer to them stay right: after 100 given points, the first one lands at
    // position 100. They carry a coordinate but no curve from the list.
    for (int32_t l = 0; l < ds.NumLonelyPoints(); ++l) {
      FOrgPoints.push_back(TBallonDataPoint::Create_Coord(ds.Points()[static_cast<size_t>(ds.NumOrgPoints() + l)]));
    }
    FOrgTriangles.clear();
    ds.Get_TriIndices(FOrgTriangles);
    FNumOrgTriangles = ds.NumTriangles();
  }
  // Counts the list as it now stands, after merging and rejection and including the appended
  // lonely points.
  result.NumPoints = static_cast<int32_t>(FOrgPoints.size());
  result.HasPoints = result.NumPoints > 0;
  return result;
}

// Builds a mesh without measured curves: the 12 corners of an icosahedron, normalised to the unit
// sphere, and its 20 faces, each with creation mark 1.
void TBallonData::Setup_BaseMesh() {
  GlobalLockGuard lock;
  Clear();
  TIcosahedronFaces faces;
  TIcosahedronVertices vertices;
  Build_Icosahedron(faces, vertices);
  for (const T3Vector& v : vertices) {
    auto p = TBallonDataPoint::Create_CoordUnNormalized(Vec3_Normalize(v));
    FOrgPoints.push_back(std::move(p));
  }
  for (TTriIndexRec f : faces) {
    f.Prop = 1;
    FOrgTriangles.push_back(f);
  }
  FNumOrgTriangles = static_cast<int32_t>(FOrgTriangles.size());
}

// Call this before reading values: Get_Value_Org takes what the points hold, and Get_Value uses
// FParameter for the scaling phase, so both must belong to the same parameter.
void TBallonData::Update_Values(double ax) {
  FParameter = ax;
  for (auto& p : FOrgPoints) p->Update_Values(ax);
}

// ---------------------------------------------------------------------------------------------------------------
// Stream

void TBallonData::StreamWriter(TWStreamer& S) {
  GlobalLockGuard lock;
  S.WriteBegin(kBallonDataBlockVersion);
  S.WriteID(FID);
  S.WriteString(FLegendStr);
  S.WriteString(FHistoryStr);
  S.WriteString(FOrgInfoStr);
  S.WriteDateTime(FOrgDate);
  S.WriteBoolean(FIsVector);
  S.WriteBoolean(FIsContPhase);
  S.WriteType(FValUnit);
  S.WriteZahl(FParameter);
  S.WriteType(FParameterUnit);
  StreamWriter_BallonScaleRec(FScaling, S);
  StreamWriter_BallonScaleRotRec(FBallonRotation, S);
  S.WriteInt(static_cast<int32_t>(FOrgPoints.size()));
  for (const auto& p : FOrgPoints) p->StreamWriter(S);
  S.WriteInt(FNumOrgTriangles);
  // Only the three corner indices are stored. The creation mark Prop is not, so a loaded triangle
  // has the default mark.
  for (int32_t k = 0; k < FNumOrgTriangles; ++k) {
    const TTriIndexRec& t = FOrgTriangles[static_cast<size_t>(k)];
    S.WriteInt(t.Index1);
    S.WriteInt(t.Index2);
    S.WriteInt(t.Index3);
  }
  S.WriteEnd();
}

// Reads in exactly the order StreamWriter writes; a field added to one must be added to the other
// at the same place. WithID decides whether the stored ID replaces this object's own.
void TBallonData::StreamReader(TWStreamer& S, bool WithID) {
  GlobalLockGuard lock;
  // Everything is read into locals first: a broken stream leaves this object as it was.
  int64_t id = FID;
  std::string legend;
  std::string history;
  std::string orgInfo;
  TDateTime orgDate = FOrgDate;
  bool isVector = false;
  bool isContPhase = false;
  TUnitTypes valUnit = FValUnit;
  double parameter = 0.0;
  TUnitTypes parameterUnit = FParameterUnit;
  TBallonScaleRec scaling;
  Init_BallonScaleRec(scaling);
  TBallonScaleRotRec rotation;
  S.ReadBegin(kBallonDataBlockVersion);
  S.ReadID(id);
  S.ReadString(legend);
  S.ReadString(history);
  S.ReadString(orgInfo);
  S.ReadDateTime(orgDate);
  S.ReadBoolean(isVector);
  S.ReadBoolean(isContPhase);
  S.ReadType(valUnit);
  S.ReadZahl(parameter);
  S.ReadType(parameterUnit);
  StreamReader_BallonScaleRec(scaling, S);
  StreamReader_BallonScaleRotRec(rotation, S);
  // A rotation that is not finite would spread into every coordinate handed out, so it is refused
  // here.
  if (!Ballon_IsFinite(rotation.Rot)) throw EBrokenStream();
  int32_t numPoints = 0;
  S.ReadInt(numPoints);
  // The count is checked against the bytes left before anything is reserved, so a damaged count
  // cannot ask for huge memory: 1000 points need at least 68000 bytes. The constant is 64-bit, so
  // the product cannot overflow.
  if (numPoints < 0 || numPoints * kBallonPointBlockMinBytes > S.BytesLeft()) throw EBrokenStream();
  std::vector<std::unique_ptr<TBallonDataPoint>> points;
  points.reserve(static_cast<size_t>(numPoints));
  for (int32_t k = 0; k < numPoints; ++k) {
    points.push_back(TBallonDataPoint::Create_Load());
    points.back()->StreamReader(S);
  }
  int32_t numTriangles = 0;
  S.ReadInt(numTriangles);
  if (numTriangles < 0 || numTriangles * kBallonTriangleBytes > S.BytesLeft()) throw EBrokenStream();
  TTriIndexVector triangles(static_cast<size_t>(numTriangles));
  for (TTriIndexRec& t : triangles) {
    S.ReadInt(t.Index1);
    S.ReadInt(t.Index2);
    S.ReadInt(t.Index3);
    // Every corner must name a loaded point, because later code, such as the amplitude table in
    // Calc_APower, indexes with these values without a check.
    for (const int32_t i : {t.Index1, t.Index2, t.Index3}) {
      if (i < 0 || i >= numPoints) throw EBrokenStream();
    }
  }
  // The last read that can fail. From here on the locals are only moved or copied into the
  // members.
  S.ReadEnd();
  if (WithID) FID = id;
  FLegendStr = std::move(legend);
  FHistoryStr = std::move(history);
  FOrgInfoStr = std::move(orgInfo);
  FOrgDate = orgDate;
  FIsVector = isVector;
  FIsContPhase = isContPhase;
  FValUnit = valUnit;
  FParameter = parameter;
  FParameterUnit = parameterUnit;
  FScaling = scaling;
  FBallonRotation = rotation;
  FOrgPoints = std::move(points);
  FOrgTriangles = std::move(triangles);
  FNumOrgTriangles = numTriangles;
  Invalidate_Mesh();
}

void TBallonData::AfterLoad(const TCurveDataListBallon& aList, bool aWithID) {
  for (auto& p : FOrgPoints) p->AfterLoad_Fixup(aList, aWithID);
}

// ---------------------------------------------------------------------------------------------------------------
// Properties

TUnitTypes TBallonData::ValUnit() const {
  GlobalLockGuard lock;
  return FValUnit;
}
void TBallonData::SetValUnit(TUnitTypes aValue) {
  GlobalLockGuard lock;
  FValUnit = aValue;
}
TUnitTypes TBallonData::ParameterUnit() const {
  GlobalLockGuard lock;
  return FParameterUnit;
}
void TBallonData::SetParameterUnit(TUnitTypes aValue) {
  GlobalLockGuard lock;
  FParameterUnit = aValue;
}
double TBallonData::Parameter() const {
  GlobalLockGuard lock;
  return FParameter;
}
bool TBallonData::IsVector() const {
  GlobalLockGuard lock;
  return FIsVector;
}
void TBallonData::SetIsVector(bool aValue) {
  GlobalLockGuard lock;
  FIsVector = aValue;
}
bool TBallonData::IsContPhase() const {
  GlobalLockGuard lock;
  return FIsContPhase;
}
void TBallonData::SetIsContPhase(bool aValue) {
  GlobalLockGuard lock;
  FIsContPhase = aValue;
}
TBallonScaleRec TBallonData::Scaling() const {
  GlobalLockGuard lock;
  return FScaling;
}
// The value is stored first and then checked in place, so a later Scaling() may return something
// other than what was passed in.
void TBallonData::SetScaling(const TBallonScaleRec& aValue) {
  GlobalLockGuard lock;
  FScaling = aValue;
  Check_BallonScaleRec(FScaling);
}
// Returns the scaling that was in force, so the caller can put it back with SetScaling.
TBallonScaleRec TBallonData::ResetScaling() {
  GlobalLockGuard lock;
  const TBallonScaleRec old = FScaling;
  Reset_BallonScaleRec(FScaling);
  return old;
}
TDataPropRec TBallonData::DataProps() const {
  GlobalLockGuard lock;
  return FScaling.Props;
}
void TBallonData::SetDataProps(const TDataPropRec& aValue) {
  GlobalLockGuard lock;
  FScaling.Props = aValue;
}
TBallonScaleRotRec TBallonData::BallonRotation() const {
  GlobalLockGuard lock;
  return FBallonRotation;
}
// The triangle grid may stay as it is: it is built over the unrotated mesh, and Get_TriOfCoord
// turns the direction back instead.
void TBallonData::SetBallonRotation(const TBallonScaleRotRec& aValue) {
  GlobalLockGuard lock;
  FBallonRotation = aValue;
  Check_BallonScaleRotRec(FBallonRotation);
}
std::string TBallonData::HistoryStr() const {
  GlobalLockGuard lock;
  return FHistoryStr;
}
// Adds to the history text rather than replacing it.
void TBallonData::SetHistoryStr(const std::string& aValue) {
  GlobalLockGuard lock;
  Append_HistoryStr(FHistoryStr, aValue);
}
std::string TBallonData::LegendStr() const {
  GlobalLockGuard lock;
  return Get_LegendStrOneLine(FLegendStr, "");
}
// A trailing CR LF marks a legend entered by the user, and such a legend is kept: the new text is
// stored only when the mark is absent.
void TBallonData::SetLegendStr(const std::string& aValue) {
  GlobalLockGuard lock;
  const bool isUser = FLegendStr.size() >= 2 && FLegendStr.compare(FLegendStr.size() - 2, 2, "\r\n") == 0;
  if (!isUser) FLegendStr = aValue;
}
// Returns the raw text including the CR LF mark, unlike LegendStr, which gives a one-line form.
std::string TBallonData::UserLegendStr() const {
  GlobalLockGuard lock;
  return FLegendStr;
}
// Always overwrites the legend and sets the mark that protects it from later SetLegendStr calls.
void TBallonData::SetUserLegendStr(const std::string& aValue) {
  GlobalLockGuard lock;
  FLegendStr = Assign_WithTrailingCRLF(aValue);
}
std::string TBallonData::OrgInfoStr() const {
  GlobalLockGuard lock;
  return FOrgInfoStr;
}
TDateTime TBallonData::OrgDate() const {
  GlobalLockGuard lock;
  return FOrgDate;
}
int32_t TBallonData::NumOrgTriangles() const {
  GlobalLockGuard lock;
  return FNumOrgTriangles;
}
int32_t TBallonData::NumPoints() const {
  GlobalLockGuard lock;
  return static_cast<int32_t>(FOrgPoints.size());
}

// ---------------------------------------------------------------------------------------------------------------
// Values

bool TBallonData::ValidData(int32_t aPointIndex) const {
  // An index outside the list counts as no data here, whereas Get_Point throws for it.
  GlobalLockGuard lock;
  if (aPointIndex < 0 || aPointIndex >= static_cast<int32_t>(FOrgPoints.size())) return false;
  return FOrgPoints[static_cast<size_t>(aPointIndex)]->ValidData();
}

bool TBallonData::ValidData() const {
  GlobalLockGuard lock;
  return std::any_of(FOrgPoints.begin(), FOrgPoints.end(), [](const auto& p) { return p->ValidData(); });
}

// The first point stands for all: code that runs over the parameter index expects every point to
// have the same parameters.
int32_t TBallonData::Get_NumParameters() const {
  GlobalLockGuard lock;
  return FOrgPoints.empty() ? 0 : FOrgPoints.front()->Get_NumParameters();
}

double TBallonData::Get_ParameterValue(int32_t aIndex) const {
  GlobalLockGuard lock;
  return FOrgPoints.empty() ? 0.0 : FOrgPoints.front()->Get_ParameterValue(aIndex);
}

// The returned reference points into the list and is good only until the points are rebuilt,
// cleared or loaded again.
const TBallonDataPoint& TBallonData::Get_Point(int32_t aPointIndex) const {
  if (aPointIndex < 0 || aPointIndex >= static_cast<int32_t>(FOrgPoints.size()))
    throw EMTSystem(kCheckBallonPointIndex);
  return *FOrgPoints[static_cast<size_t>(aPointIndex)];
}

const T3Vector& TBallonData::Get_PointCoord(int32_t aPointIndex) const { return Get_Point(aPointIndex).MeanCoord(); }

// Brings a point's value to one form before scaling: scalar data loses its second part, and vector
// data kept as magnitude and phase in degrees becomes a real and imaginary pair.
Complex TBallonData::Get_Value_Org(int32_t aIndex) const {
  GlobalLockGuard lock;
  Complex z = Get_Point(aIndex).Value();
  if (!FIsVector) {
    z.y = 0.0;
  } else if (FIsContPhase) {
    z = Complex_FromMagPhaseDeg(z);
  }
  return z;
}

// For power-like levels the amplification counts squared, because power grows with the square of
// amplitude: with f = 1 and an amplification of 2 the factor is 4, otherwise 2.
double TBallonData::Get_AmplFactor() const {
  GlobalLockGuard lock;
  const double a = FScaling.Amplification;
  const double f = Get_CurveScaleValueFactor(FScaling.ScaleValue, FScaling.Props);
  return IsPowerLevelType(FScaling.Props.LevelType) ? f * a * a : f * a;
}

// The order matters. The DC offset is added after amplification, so it is not amplified itself,
// and the conjugate comes before the phase factor, so the extra phase is not mirrored.
Complex TBallonData::Get_Value(int32_t aIndex) const {
  GlobalLockGuard lock;
  Complex z = Complex_MulDouble(Get_Value_Org(aIndex), Get_AmplFactor());
  if (!FIsVector && FScaling.ScaleValue.DCOffset != 0) z.x += FScaling.ScaleValue.DCOffset;
  if (FScaling.Phase.Conj) z = Complex_Conj(z);
  if (FScaling.Phase.HasPhase) z = Complex_Mul(z, Complex_FromAngle(Get_CurveScalePhase(FScaling.Phase, FParameter)));
  return z;
}

Complex TBallonData::Get_Value_Org_BodeType(TBodeTypes aBodeType, int32_t aIndex) const {
  GlobalLockGuard lock;
  return Convert_ValueToBodeType(FIsVector, Is10LogLevel(), aBodeType, Get_Value_Org(aIndex),
                                 Get_LevelOffsetDB(FScaling.Props));
}

Complex TBallonData::Get_Value_BodeType(TBodeTypes aBodeType, int32_t aIndex) const {
  GlobalLockGuard lock;
  return Convert_ValueToBodeType(FIsVector, Is10LogLevel(), aBodeType, Get_Value(aIndex),
                                 Get_LevelOffsetDB(FScaling.Props));
}

// Leaves out the DC offset and the phase settings, unlike Get_Value.
double TBallonData::Get_Ampl(int32_t aIndex) const {
  GlobalLockGuard lock;
  return Complex_Abs(Get_Value_Org(aIndex)) * Get_AmplFactor();
}

bool TBallonData::Is10LogLevel() const {
  GlobalLockGuard lock;
  return Is10LogLevelType(FScaling.Props.LevelType);
}

bool TBallonData::Is20LogLevel() const {
  GlobalLockGuard lock;
  return Is20LogLevelType(FScaling.Props.LevelType);
}

// Leaves azRange untouched when no point has data. For complex vector values both parts share one
// axis, so a value of (-3, 5) alone gives the range -3 to 5.
bool TBallonData::Get_Extrema(TBodeTypes aBodeType, TMinMaxRec& azRange) const {
  GlobalLockGuard lock;
  if (!ValidData()) return false;
  const bool both = FIsVector && aBodeType == btComplex;
  TMinMaxRec r;
  for (size_t k = 0; k < FOrgPoints.size(); ++k) {
    const Complex z = Get_Value_BodeType(aBodeType, static_cast<int32_t>(k));
    const double lo = both ? std::min(z.x, z.y) : z.x;
    const double hi = both ? std::max(z.x, z.y) : z.x;
    // The first point sets both limits, so the zeros of an empty record never enter: values from 4
    // to 9 give 4 to 9, not 0 to 9.
    if (k == 0) {
      r = {lo, hi};
    } else {
      Update_MinDouble(r.min, lo);
      Update_MaxDouble(r.max, hi);
    }
  }
  azRange = r;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Mesh and geometry

T3Vector TBallonData::Rotated(const T3Vector& v) const {
  return FBallonRotation.HasRot ? Rotate_BallonVector(v, FBallonRotation.RotOrder, FBallonRotation) : v;
}

// Does not check the index; callers must pass one below FNumOrgTriangles. TriIndexToPointIndices
// is the checked way in.
TTriRec TBallonData::Get_TriCoords(int32_t aTriIndex) const {
  const TTriIndexRec& t = FOrgTriangles[static_cast<size_t>(aTriIndex)];
  const TTriRec raw{Get_PointCoord(t.Index1), Get_PointCoord(t.Index2), Get_PointCoord(t.Index3)};
  return FBallonRotation.HasRot ? Rotate_BallonTriRec(raw, FBallonRotation.RotOrder, FBallonRotation) : raw;
}

void TBallonData::TriIndexToPointIndices(int32_t aTriIndex, TTriIndexRec& aPointIndices, TTriRec& aCoords) const {
  if (aTriIndex < 0 || aTriIndex >= FNumOrgTriangles) throw EMTSystem(kCheckBallonTriIndex);
  aPointIndices = FOrgTriangles[static_cast<size_t>(aTriIndex)];
  aCoords = Get_TriCoords(aTriIndex);
}

// Tests the ray from the origin against one rotated triangle. aTri is written only on a hit, so a
// caller can pass the same record through many tries.
bool TBallonData::Hits_Tri(const T3Vector& aDirection, int32_t aTriIndex, TTriRec& aTri) const {
  const TTriRec tri = Get_TriCoords(aTriIndex);
  // Scaled to a largest component of 1, so that no product below overflows or vanishes.
  const double m = std::max({std::fabs(aDirection.x), std::fabs(aDirection.y), std::fabs(aDirection.z)});
  const T3Vector aCoord = (m > 0 && std::isfinite(m)) ? Vec3_Div(aDirection, m) : aDirection;
  // From the front: the ray's direction against the triangle's normal.
  const T3Vector n = Vec3_Normalize(Tri_Normal(tri));
  T3Vector x;
  if (!(Intersect_LinePlane(T3Vector{}, aCoord, tri, x, n) > 0)) return false;
  // Inside: the direction lies in the cone of the three corners, each side tested relative to its own size (an
  // absolute tolerance would accept points far outside small triangles and return a neighbour).
  const double len = Vec3_Length(aCoord);
  const T3Vector* c[3] = {&tri.P1, &tri.P2, &tri.P3};
  for (int32_t e = 0; e < 3; ++e) {
    // The cross product is the normal of the plane through the origin and one edge; a direction
    // inside lies on the positive side of all three. For corners on the x, y and z axes, direction
    // (1, 1, -0.1) gives -0.1 against x cross y = z and is rejected.
    const T3Vector side = Vec3_Cross(*c[e], *c[(e + 1) % 3]);
    if (Vec3_Dot(side, aCoord) < -kBallonHitTolerance * Vec3_Length(side) * len) return false;
  }
  aTri = tri;
  return true;
}

bool TBallonData::Tri_HasValidCorners(int32_t aTriIndex) const {
  const TTriIndexRec& t = FOrgTriangles[static_cast<size_t>(aTriIndex)];
  return Get_Point(t.Index1).ValidData() && Get_Point(t.Index2).ValidData() && Get_Point(t.Index3).ValidData();
}

// Tries the triangles one by one in ascending order. Get_TriOfCoord falls back to it for an empty
// mesh and for directions that have no usable cell, such as zero or not finite.
bool TBallonData::Get_TriOfCoord_Scan(const T3Vector& aCoord, int32_t& aTriIndex, TTriRec& aTri) const {
  if (aTriIndex > 0 && aTriIndex < FNumOrgTriangles && Hits_Tri(aCoord, aTriIndex, aTri))
    return Tri_HasValidCorners(aTriIndex);
  for (int32_t k = 0; k < FNumOrgTriangles; ++k) {
    if (Hits_Tri(aCoord, k, aTri)) {
      aTriIndex = k;
      return Tri_HasValidCorners(k);
    }
  }
  aTriIndex = -1;
  return false;
}

// Builds the grid on the first call and returns the stored one afterwards. All coordinates here
// come from Get_PointCoord, which does not rotate.
const TBallonData::TTriGrid& TBallonData::Get_TriGrid() const {
  if (FTriGrid) return *FTriGrid;
  auto g = std::make_unique<TTriGrid>();
  // About one row per square root of the triangle count, at least 4 and at most 256: 10000
  // triangles give 100 rows and 200 columns, so 20000 cells.
  g->NumTheta = std::clamp(static_cast<int32_t>(std::sqrt(static_cast<double>(FNumOrgTriangles))), 4, 256);
  g->NumPhi = 2 * g->NumTheta;
  const int32_t cells = g->NumTheta * g->NumPhi;
  std::vector<std::vector<int32_t>> lists(static_cast<size_t>(cells));
  const double dTheta = kPi / g->NumTheta;
  const double dPhi = kTwoPi / g->NumPhi;
  for (int32_t k = 0; k < FNumOrgTriangles; ++k) {
    const TTriIndexRec& t = FOrgTriangles[static_cast<size_t>(k)];
    const T3Vector p[3] = {Get_PointCoord(t.Index1), Get_PointCoord(t.Index2), Get_PointCoord(t.Index3)};
    const T3Vector sum = Vec3_Add(Vec3_Add(p[0], p[1]), p[2]);
    const double len = Vec3_Length(sum);
    // Starts as the whole sphere: unless the test below replaces it by a real cap, the triangle is
    // listed in every cell and cannot be missed.
    double r = kPi;
    T3Vector c;
    // Only a counter-clockwise, not nearly flat triangle is met solely by directions within its cap; any other
    // (possible in a loaded mesh) goes into every cell.
    const TTriRec unit{Vec3_Normalize(p[0]), Vec3_Normalize(p[1]), Vec3_Normalize(p[2])};
    if (len > 1e-12 && Ballon_IsFinite(sum) && Tri_TripleProduct(unit) > kBallonGridMinTriple) {
      c = Vec3_Div(sum, len);
      r = 0.0;
      // The cap reaches to the corner farthest from the centre direction, so it covers the whole
      // triangle.
      for (const T3Vector& q : p) r = std::max(r, ArcCos_Safe(Vec3_Dot(c, Vec3_Normalize(q))));
      r += kBallonGridMargin;
    }
    int32_t r0 = 0;
    int32_t r1 = g->NumTheta - 1;
    bool allPhi = true;
    double phiC = 0.0;
    double dp = kPi;
    // A cap of a quarter turn or more skips this and keeps all rows and columns.
    if (r < kPiHalf) {
      const double thetaC = ArcCos_Safe(c.z);
      phiC = std::atan2(c.y, c.x);
      r0 = g->Row(std::max(0.0, thetaC - r));
      r1 = g->Row(std::min(kPi, thetaC + r));
      // A cap that touches or contains a pole meets every longitude, so only one that stays clear
      // of both poles gets a limited range of columns.
      if (thetaC - r > 0 && thetaC + r < kPi) {
        // Half the longitude range of a spherical cap is asin(sin r / sin theta). It widens
        // towards the poles: r = 10 degrees around theta = 30 degrees gives 0.174 / 0.5 = 0.347,
        // so about 20 degrees.
        const double s = std::sin(r) / std::sin(thetaC);
        if (s < 1) {
          dp = std::asin(s) + kBallonGridMargin;
          allPhi = false;
        }
      }
    }
    for (int32_t row = r0; row <= r1; ++row) {
      if (allPhi) {
        for (int32_t col = 0; col < g->NumPhi; ++col) lists[static_cast<size_t>(row * g->NumPhi + col)].push_back(k);
        continue;
      }
      // These columns may run below 0 or past the end and are wrapped in the loop. With 45 degree
      // columns, phiC = 10 and dp = 20 degrees give -1 to 0, that is columns 7 and 0.
      const auto c0 = static_cast<int64_t>(std::floor((phiC - dp) / dPhi));
      const auto c1 = static_cast<int64_t>(std::floor((phiC + dp) / dPhi));
      // The second condition stops after one full turn, so a triangle is not listed twice in the
      // same cell.
      for (int64_t col = c0; col <= c1 && col < c0 + g->NumPhi; ++col) {
        const auto cc = static_cast<int32_t>(((col % g->NumPhi) + g->NumPhi) % g->NumPhi);
        lists[static_cast<size_t>(row * g->NumPhi + cc)].push_back(k);
      }
    }
    (void)dTheta;
  }
  g->Start.resize(static_cast<size_t>(cells) + 1);
  // Running sum of the list lengths: cells holding 2, 0 and 3 triangles give Start = 0, 2, 2, 5.
  for (int32_t i = 0; i < cells; ++i) {
    g->Start[static_cast<size_t>(i) + 1] =
        g->Start[static_cast<size_t>(i)] + static_cast<int32_t>(lists[static_cast<size_t>(i)].size());
  }
  g->Items.reserve(static_cast<size_t>(g->Start.back()));
  for (const auto& l : lists) g->Items.insert(g->Items.end(), l.begin(), l.end());
  FTriGrid = std::move(g);
  return *FTriGrid;
}

// Has three outcomes: true with an index for a hit with data, false with an index for a hit where
// a corner has no data, and false with -1 for no hit. The incoming aTriIndex serves as a hint.
bool TBallonData::Get_TriOfCoord(const T3Vector& aCoord, int32_t& aTriIndex, TTriRec& aTri) const {
  // Neighbouring queries often hit the same triangle, so the hint is tried before any grid work.
  // On a shared side the hinted triangle therefore wins over a lower index. Index 0 is not tried
  // as a hint but is still found by the search.
  if (aTriIndex > 0 && aTriIndex < FNumOrgTriangles && Hits_Tri(aCoord, aTriIndex, aTri))
    return Tri_HasValidCorners(aTriIndex);
  T3Vector d = aCoord;
  if (FBallonRotation.HasRot) {
    // The grid holds the unrotated mesh: turn the direction back (the transpose of the rotation).
    const T3Matrix m = Get_BallonRotMatrix(FBallonRotation.RotOrder, FBallonRotation);
    d = T3Vector{m.a11 * aCoord.x + m.a21 * aCoord.y + m.a31 * aCoord.z,
                 m.a12 * aCoord.x + m.a22 * aCoord.y + m.a32 * aCoord.z,
                 m.a13 * aCoord.x + m.a23 * aCoord.y + m.a33 * aCoord.z};
  }
  // Scaled to a largest component of 1 as the hit test scales it: the length of a huge direction would overflow
  // and put every such direction on the equator's cells.
  const double big = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
  if (big > 0 && std::isfinite(big)) d = Vec3_Div(d, big);
  const double len = Vec3_Length(d);
  // The negated comparison also catches a length that is not a number. The hint is set to -1
  // because it has already been tried above.
  if (FNumOrgTriangles == 0 || !(len > 1e-300) || !Ballon_IsFinite(d))
    return Get_TriOfCoord_Scan(aCoord, aTriIndex = -1, aTri);
  const TTriGrid& g = Get_TriGrid();
  const double theta = ArcCos_Safe(d.z / len);
  double phi = std::atan2(d.y, d.x);
  if (phi < 0) phi += kTwoPi;
  const auto cell = static_cast<size_t>(g.Row(theta) * g.NumPhi + g.Col(phi));
  for (int32_t i = g.Start[cell]; i < g.Start[cell + 1]; ++i) {
    const int32_t k = g.Items[static_cast<size_t>(i)];
    // The grid only narrows the choice; the hit test itself uses the original direction and the
    // rotated triangle, so the result agrees with a hint hit or a scan.
    if (Hits_Tri(aCoord, k, aTri)) {
      aTriIndex = k;
      return Tri_HasValidCorners(k);
    }
  }
  aTriIndex = -1;
  return false;
}

// Appends to aTris without clearing it. The corners are shifted in a circle so that the wanted
// point becomes P1, which keeps the winding and so the side the normal points to.
void TBallonData::Get_TrisOfPoint_NoRot(int32_t aPointIndex, std::vector<std::unique_ptr<TTriObj>>& aTris) const {
  for (int32_t k = 0; k < FNumOrgTriangles; ++k) {
    const TTriIndexRec& t = FOrgTriangles[static_cast<size_t>(k)];
    const T3Vector& a = Get_PointCoord(t.Index1);
    const T3Vector& b = Get_PointCoord(t.Index2);
    const T3Vector& c = Get_PointCoord(t.Index3);
    if (t.Index1 == aPointIndex)
      aTris.push_back(std::make_unique<TTriObj>(TTriRec{a, b, c}));
    else if (t.Index2 == aPointIndex)
      aTris.push_back(std::make_unique<TTriObj>(TTriRec{b, c, a}));
    else if (t.Index3 == aPointIndex)
      aTris.push_back(std::make_unique<TTriObj>(TTriRec{c, a, b}));
  }
}

TCurveDataBase* TBallonData::Get_FirstCDOfPoint(int32_t aPointIndex) const {
  if (aPointIndex < 0 || aPointIndex >= static_cast<int32_t>(FOrgPoints.size())) return nullptr;
  return FOrgPoints[static_cast<size_t>(aPointIndex)]->Get_FirstCD();
}

void TBallonData::RotateVectorArr(T3VectorVector& aCoords) const {
  if (!FBallonRotation.HasRot) return;
  for (T3Vector& v : aCoords) v = Rotated(v);
}

// The curve receives the direction as it appears after the balloon rotation, while the stored
// point stays unrotated.
void TBallonData::PointDataToCD(int32_t aIndex, TCurveDataBase& aCD) const {
  const TBallonDataPoint& p = Get_Point(aIndex);
  p.PointDataToCD(aCD, Rotated(p.MeanCoord()));
}

void TBallonData::Get_OrgProperties(int64_t aGraphID, TStringVector& aLines) const {
  GlobalLockGuard lock;
  aLines.push_back("Info of origin");
  aLines.push_back(" ");
  aLines.push_back(" ");
  aLines.push_back("Data stamp = " + Hook_DateTimeText(FOrgDate));
  aLines.push_back("ID = " + std::to_string(aGraphID));
  if (FOrgInfoStr.empty()) return;
  aLines.push_back(" ");
  aLines.push_back(" ");
  size_t start = 0;
  // Splits at LF and drops a CR before it. Empty lines inside the text are kept, but a final line
  // break adds no extra empty line: the last piece is pushed only if it has text.
  while (start <= FOrgInfoStr.size()) {
    size_t end = FOrgInfoStr.find('\n', start);
    if (end == std::string::npos) end = FOrgInfoStr.size();
    std::string line = FOrgInfoStr.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end < FOrgInfoStr.size() || !line.empty()) aLines.push_back(line);
    start = end + 1;
  }
}

// Integrates the squared amplitude over the mesh surface, triangle by triangle. If the Escape
// check reports true, EMTAbort is thrown and both outputs hold only the sums so far.
void TBallonData::Calc_APower(double aParameter,
                              bool aIsSound,
                              double& aSurfaceArea,
                              double& aPower,
                              const BallonEscapeCheckFn& aIsEscapePressed) const {
  const TIntGauss_Tri rule(kBallonPowerRuleOrder, igtt_Tri);
  aPower = 0.0;
  aSurfaceArea = 0.0;
  std::vector<double> ampl(FOrgPoints.size(), 0.0);
  // Computed once per point, because neighbouring triangles share their corners.
  for (size_t k = 0; k < FOrgPoints.size(); ++k) ampl[k] = FOrgPoints[k]->Calc_Ampl(aParameter);
  for (int32_t k = 0; k < FNumOrgTriangles; ++k) {
    if (k % kBallonAbortCheckStep == 0 && aIsEscapePressed && aIsEscapePressed()) throw EMTAbort();
    const TTriIndexRec& t = FOrgTriangles[static_cast<size_t>(k)];
    const double a1 = ampl[static_cast<size_t>(t.Index1)];
    const double a2 = ampl[static_cast<size_t>(t.Index2)];
    const double a3 = ampl[static_cast<size_t>(t.Index3)];
    const double area = Tri_Area(Get_TriCoords(k));
    double s = 0.0;
    for (int32_t i = 0; i < rule.NumPoints(); ++i) {
      const T3Vector eta = rule.Get_BaryCentric(i);
      // The amplitude is interpolated first and squared afterwards: corners 1, 2 and 3 give 2 at
      // the centroid, so that point adds its weight times 4.
      const double a = eta.x * a1 + eta.y * a2 + eta.z * a3;
      s += rule.Get_Weight(i) * a * a;
    }
    aPower += s * area;
    aSurfaceArea += area;
  }
  // The amplitudes are taken as peak values, so the mean square brings the factor one half; sound
  // pressure is also divided by the impedance of air.
  aPower = aIsSound ? aPower / (2 * Get_AirProps().Impedance) : aPower * 0.5;
}

void TBallonData::Calc_APower(double aParameter, bool aIsSound, double& aSurfaceArea, double& aPower) const {
  Calc_APower(aParameter, aIsSound, aSurfaceArea, aPower, [] { return platform::Hook_IsEscapePressed(); });
}

// Weights of the three corners where the ray through aCoord meets the triangle's plane. If the ray
// is parallel to the plane there is no such point, and aCoord itself is used.
T3Vector TBallonData::Get_RayWeights(const T3Vector& aCoord, const TTriRec& aTri) {
  const T3Vector n = Vec3_Normalize(Tri_Normal(aTri));
  T3Vector x;
  if (Intersect_LinePlane(T3Vector{}, aCoord, aTri, x, n) == 0) return Tri_Barycentric(aCoord, aTri);
  return Tri_Barycentric(x, aTri);
}

// Fills the given curve with the balloon's response in the curve's own direction, interpolated
// between the three corners of the triangle that is hit.
void TBallonData::Calc_ContourCurveDataOnProjectionArc(TCurveDataBase* aContour_CD) const {
  if (aContour_CD == nullptr) throw EMTSystem(kCheckBallonNoCurve);
  TCurveDataBase& cd = *aContour_CD;
  const T3Vector dir = Convert_CoordSystem(cd.ExtParam.CoordType, gcs_Cartesian, cd.ExtParam.Coord, true);
  int32_t tri = -1;
  TTriRec coords;
  Get_TriOfCoord(dir, tri, coords);
  const int32_t n = Get_NumParameters();
  cd.Reset_Add(n, FIsVector ? 1 : 0);
  cd.SetIsContPhase(FIsContPhase);
  // The index decides here, not the return value of the lookup. Without a triangle the curve still
  // gets one zero value per parameter, so its length matches the data.
  if (tri < 0) {
    for (int32_t k = 0; k < n; ++k) cd.Point_Add(Get_ParameterValue(k), Complex{});
  } else {
    const T3Vector w = Get_RayWeights(dir, coords);
    const TTriIndexRec& t = FOrgTriangles[static_cast<size_t>(tri)];
    for (int32_t k = 0; k < n; ++k) {
      Complex v;
      Interpolate_TriComplex(Get_Point(t.Index1).Calc_Value_AtIndex(k), Get_Point(t.Index2).Calc_Value_AtIndex(k),
                             Get_Point(t.Index3).Calc_Value_AtIndex(k), v, w);
      cd.Point_Add(Get_ParameterValue(k), v);
    }
  }
  cd.Check_Curve();
}

// Adds the interpolated response in direction aP2, times aWeight, to the values already in aCDP,
// so repeated calls build up a weighted sum. Without a hit that has data, aCDP stays unchanged.
// aTriIndex_Org is both the hint for the lookup and its result, so passing it on speeds up nearby
// directions.
void TBallonData::Calc_SpatialResamplingKernel(const T3Vector& aP2,
                                               double aWeight,
                                               TCurveDataBase& aCDP,
                                               int32_t& aTriIndex_Org) const {
  TTriRec coords;
  if (!Get_TriOfCoord(aP2, aTriIndex_Org, coords)) return;
  const T3Vector w = Get_RayWeights(aP2, coords);
  const TTriIndexRec& t = FOrgTriangles[static_cast<size_t>(aTriIndex_Org)];
  // The same index is used for the curve and for the corner data, so aCDP must already be laid out
  // on the balloon's parameters.
  for (int32_t k = 0; k < aCDP.NumPoints(); ++k) {
    Complex v;
    Interpolate_TriComplex(Get_Point(t.Index1).Calc_Value_AtIndex(k), Get_Point(t.Index2).Calc_Value_AtIndex(k),
                           Get_Point(t.Index3).Calc_Value_AtIndex(k), v, w);
    Complex c = aCDP.Get_Value_Org(k);
    // For continuous-phase curves only the first part is summed and the second keeps its value.
    if (aCDP.IsContPhase()) {
      c.x += aWeight * v.x;
    } else {
      c.x += aWeight * v.x;
      c.y += aWeight * v.y;
    }
    aCDP.Value_Mod(k, c);
  }
}
