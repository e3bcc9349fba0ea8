/*
 * Turns a set of directions into a triangle mesh on the unit sphere. Callers add the data points,
 * run GenerateMesh and then read the triangles; points added later need another run. A run appends
 * twelve helper vertices behind the data points in FPoints, inserts the data into a pool of linked
 * triangles, copies that pool into the flat list FTriangles and takes the helper vertices out
 * there. During insertion FOrder (slot to id) and FPos (id to slot) must stay inverse to each
 * other, and FStamp tells the current insertion's marks from older ones. Exceptions derived from
 * std::exception and EDelaunayFailure end in GenerateMesh, which turns them into a status and an
 * empty mesh.
 */
#include "W_Math_DelaunaySphere.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "W_Math0.h"
#include "W_Math2.h"

namespace {

// Chord distance below which a data point takes the place of a base point (pi/180).
constexpr double kDelaunayCoincidentBase = 0.017453292519943295;
// Check number of a triangle index outside the mesh (Get_Tri).
constexpr int32_t kCheckDelaunayTriIndex = 4111;
// Ear-clipping scores: degenerate candidates score kDelaunayNoEar, only scores below kDelaunayEarLimit count.
constexpr double kDelaunayNoEar = 1e100;
// A real score is an angle in radians, at most pi, so it passes this limit, while kDelaunayNoEar
// never does.
constexpr double kDelaunayEarLimit = 1000.0;
constexpr double kDelaunayEarTriple = 1e-12;
// The distance-test grid needs cells of at least this size (cell numbers fit 21 bits per axis).
constexpr double kDelaunayMinGridCell = 1e-6;
// Shifts cell numbers to non-negative values before packing. With the smallest cell 1e-6 a
// coordinate of 1 gives cell 1000000, still below 2^20 = 1048576.
constexpr int64_t kDelaunayGridOffset = int64_t{1} << 20;

// A base point stays as lonely point when every data point lies at least this far (20 degrees, single precision).
double Delaunay_LonelyAngle() { return static_cast<double>(static_cast<float>(20.0 * kPi / 180.0)); }

// A failure of the generation with its status.
class EDelaunayFailure : public Exception {
 public:
  EDelaunayFailure(TDelaunaySphereStatus aStatus, const char* aText) : Exception(aText), FStatus(aStatus) {}
  TDelaunaySphereStatus Status() const { return FStatus; }

 private:
  TDelaunaySphereStatus FStatus;
};

// Which side of the great circle through a and b (seen from outside, counter-clockwise) p lies on: >= 0 left.
// (The same operations as Vec3_Dot(Vec3_Cross(a, b), p), inlined on the insertion path.)
inline double Delaunay_Orient(const T3Vector& a, const T3Vector& b, const T3Vector& p) {
  const double cx = a.y * b.z - a.z * b.y;
  const double cy = a.z * b.x - a.x * b.z;
  const double cz = a.x * b.y - a.y * b.x;
  return cx * p.x + cy * p.y + cz * p.z;
}

// Half-width of the band around cos(Circummetric) in which the circle test falls back to the arc cosine: far
// above the rounding of the dot products and of the cosine, so outside it both forms decide alike.
constexpr double kDelaunayCosBand = 1e-12;

bool Delaunay_IsFinite(const T3Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The sign gives the orientation: positive when a, b, c run counter-clockwise seen from outside, 0
// when the three directions lie in one plane through the centre.
double Delaunay_Triple(const T3VectorVector& P, int32_t a, int32_t b, int32_t c) {
  return Tri_TripleProduct(TTriRec{P[static_cast<size_t>(a)], P[static_cast<size_t>(b)], P[static_cast<size_t>(c)]});
}

}  // namespace

// A near-zero triple product leaves the centre at the zero vector and the metric at 0, which marks
// the triangle as degenerate. The sign of Prop is decided separately by triple > 0, so a triple of
// exactly 0 with mark 2 gives -2.
TDelaunaySphereTriRefRec DelaunaySphere_MakeTri(
    const T3VectorVector& aPoints, int32_t i1, int32_t i2, int32_t i3, int32_t aMark) {
  TDelaunaySphereTriRefRec r;
  r.Index1 = i1;
  r.Index2 = i2;
  r.Index3 = i3;
  const TTriRec t{aPoints[static_cast<size_t>(i1)], aPoints[static_cast<size_t>(i2)], aPoints[static_cast<size_t>(i3)]};
  const double triple = Tri_TripleProduct(t);
  if (!IsNearZero(triple)) {
    r.Circumcenter = Tri_UnitNormal(t);
    // Any corner would do: all three lie in one plane, so they have the same dot product with its
    // unit normal.
    r.Circummetric = ArcCos_Safe(Vec3_Dot(r.Circumcenter, t.P1));
  }
  r.Prop = triple > 0 ? aMark : -aMark;
  return r;
}

bool DelaunaySphere_IsOutside(const TDelaunaySphereTriRefRec& aTri, const T3Vector& aP) {
  // The first test makes a degenerate triangle hold every point, so an insertion that reaches one
  // removes it.
  return !IsNearZero(aTri.Circummetric) && ArcCos_Safe(Vec3_Dot(aTri.Circumcenter, aP)) > aTri.Circummetric;
}

TDelaunaySphere::TDelaunaySphere() {
  Reset();
  FMinAllowedDistance = kDelaunayDefaultMinDistance;
}

// Takes a finished record, so the metric counts as known. aRec.Index1 must be a valid index into
// FPoints, because CosMetric is taken from that corner.
void TDelaunaySphere::Set_PoolRec(int32_t aId, const TDelaunaySphereTriRefRec& aRec) {
  TPoolTri& t = FPool[static_cast<size_t>(aId)];
  t.Rec = aRec;
  t.CosMetric = Vec3_Dot(aRec.Circumcenter, FPoints[static_cast<size_t>(aRec.Index1)]);
  t.MetricKnown = true;
}

void TDelaunaySphere::Set_PoolTri(int32_t aId, int32_t i1, int32_t i2, int32_t i3, int32_t aMark) {
  // The operations of DelaunaySphere_MakeTri but the arc cosine.
  TPoolTri& t = FPool[static_cast<size_t>(aId)];
  TDelaunaySphereTriRefRec& r = t.Rec;
  r.Index1 = i1;
  r.Index2 = i2;
  r.Index3 = i3;
  const TTriRec c{FPoints[static_cast<size_t>(i1)], FPoints[static_cast<size_t>(i2)], FPoints[static_cast<size_t>(i3)]};
  const double triple = Tri_TripleProduct(c);
  r.Prop = triple > 0 ? aMark : -aMark;
  if (IsNearZero(triple)) {
    r.Circumcenter = T3Vector{};
    r.Circummetric = 0.0;
    t.CosMetric = 0.0;
    // Known and 0: Pool_IsOutside then answers false at once, as DelaunaySphere_IsOutside does for
    // a degenerate triangle.
    t.MetricKnown = true;
    return;
  }
  r.Circumcenter = Tri_UnitNormal(c);
  t.CosMetric = Vec3_Dot(r.Circumcenter, c.P1);
  // Pool_IsOutside checks for a zero metric only when this flag is set, so a tiny circle may not
  // stay pending. The limit below corresponds to a radius of about 4.5e-5 radians.
  t.MetricKnown = false;
  // A circle too small to tell from a point: its metric (possibly 0, which changes the test) is needed at once.
  if (t.CosMetric > 1 - 1e-9) Pool_Rec(aId);
}

// Computes a pending metric on first use and keeps it. The reference points into FPool and becomes
// invalid when Alloc_Tri grows the pool.
const TDelaunaySphereTriRefRec& TDelaunaySphere::Pool_Rec(int32_t aId) {
  TPoolTri& t = FPool[static_cast<size_t>(aId)];
  if (!t.MetricKnown) {
    t.Rec.Circummetric = ArcCos_Safe(t.CosMetric);
    t.MetricKnown = true;
  }
  return t.Rec;
}

// Compares cosines, which fall as the angle grows. For a circle of 60 degrees CosMetric is 0.5: a
// dot product of 0.4 is outside and 0.6 inside, and only values within 1e-12 of 0.5 need the arc
// cosine.
bool TDelaunaySphere::Pool_IsOutside(int32_t aId, const T3Vector& aP) {
  const TPoolTri& t = FPool[static_cast<size_t>(aId)];
  if (t.MetricKnown && IsNearZero(t.Rec.Circummetric)) return false;
  const T3Vector& c = t.Rec.Circumcenter;
  const double d = c.x * aP.x + c.y * aP.y + c.z * aP.z;
  if (d < t.CosMetric - kDelaunayCosBand) return true;
  if (d > t.CosMetric + kDelaunayCosBand) return false;
  return DelaunaySphere_IsOutside(Pool_Rec(aId), aP);
}

// Leaves MinAllowedDistance and MaxTriangles as the caller set them.
void TDelaunaySphere::Reset() {
  FPoints.clear();
  FTriangles.clear();
  FCoincidentBasePointIndices.clear();
  FNumCoincidentBasePoints = 0;
  FNumTriangles = 0;
  FNumOrgPoints = 0;
  FNumBasePoints = 0;
  FNumLonelyPoints = 0;
  FStatus = dss_Ok;
  FErrorText.clear();
  // The grid holds point indices, so it must be emptied together with its counter; otherwise
  // Update_Grid would skip new points that reuse the old indices.
  FGrid.clear();
  FGridCount = 0;
}

void TDelaunaySphere::ClearMesh() {
  FNumTriangles = 0;
  FTriangles.clear();
}

// Packs three 21-bit fields, with ix on top, into a non-negative key. Distinct cells get distinct
// keys only while each shifted number stays within 0 .. 2^21 - 1, which the callers ensure by
// limiting cell size and coordinates.
int64_t TDelaunaySphere::Grid_Key(int64_t ix, int64_t iy, int64_t iz) const {
  return ((ix + kDelaunayGridOffset) << 42) | ((iy + kDelaunayGridOffset) << 21) | (iz + kDelaunayGridOffset);
}

// Enters only the points added since the last call, which also picks up those from AddPoints. A
// changed distance changes every cell, so the grid is then rebuilt from point 0. It writes mutable
// members although const, so concurrent lookups on one object need a lock.
void TDelaunaySphere::Update_Grid() const {
  if (FGridCell != FMinAllowedDistance) {
    FGrid.clear();
    FGridCount = 0;
    FGridCell = FMinAllowedDistance;
  }
  for (; FGridCount < FNumOrgPoints; ++FGridCount) {
    const T3Vector& p = FPoints[static_cast<size_t>(FGridCount)];
    // Floor, not truncation: with cells of 0.01 the coordinate -0.005 belongs to cell -1.
    // Truncation would put it in cell 0 and make the cells around zero twice as wide.
    const auto ix = static_cast<int64_t>(std::floor(p.x / FGridCell));
    const auto iy = static_cast<int64_t>(std::floor(p.y / FGridCell));
    const auto iz = static_cast<int64_t>(std::floor(p.z / FGridCell));
    FGrid[Grid_Key(ix, iy, iz)].push_back(FGridCount);
  }
}

int32_t TDelaunaySphere::Find_CoincidentPoint(const T3Vector& aCoord) const {
  const double h = FMinAllowedDistance;
  // Written as !(h > 0) so that a NaN distance also switches the test off.
  if (!(h > 0) || FNumOrgPoints == 0 || !Delaunay_IsFinite(aCoord)) return -1;
  // Below the minimum cell the numbers might not fit the key, and above 0.5 a grid would hardly
  // divide the sphere. The plain scan runs upwards, so its first hit is the lowest index.
  if (h < kDelaunayMinGridCell || h > 0.5) {
    for (int32_t j = 0; j < FNumOrgPoints; ++j) {
      if (Vec3_Dist(aCoord, FPoints[static_cast<size_t>(j)]) < h) return j;
    }
    return -1;
  }
  // Stored points have length 1 (or 0): nothing lies within h of a coordinate beyond 1 + h.
  if (std::fabs(aCoord.x) > 1 + h || std::fabs(aCoord.y) > 1 + h || std::fabs(aCoord.z) > 1 + h) return -1;
  Update_Grid();
  const auto ix = static_cast<int64_t>(std::floor(aCoord.x / h));
  const auto iy = static_cast<int64_t>(std::floor(aCoord.y / h));
  const auto iz = static_cast<int64_t>(std::floor(aCoord.z / h));
  // Two points closer than h differ by less than h on each axis, so their cell numbers differ by
  // at most one and the 27 cells around the coordinate are enough.
  int32_t best = -1;
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      for (int64_t dz = -1; dz <= 1; ++dz) {
        const auto it = FGrid.find(Grid_Key(ix + dx, iy + dy, iz + dz));
        if (it == FGrid.end()) continue;
        for (const int32_t j : it->second) {
          // Cells are visited in spatial order, not index order, so the smallest index is tracked
          // to give the same answer as the plain scan.
          if ((best < 0 || j < best) && Vec3_Dist(aCoord, FPoints[static_cast<size_t>(j)]) < h) best = j;
        }
      }
    }
  }
  return best;
}

int32_t TDelaunaySphere::AddPoint(const T3Vector& aCoord, int32_t /*aPointIndex*/) {
  if (!Delaunay_IsFinite(aCoord) || Vec3_Length(aCoord) <= 1e-30) return -1;
  if (FMinAllowedDistance > 0 && FNumOrgPoints > 0 && Find_CoincidentPoint(aCoord) >= 0) return -1;
  // An earlier GenerateMesh may have left lonely points behind the data. They are cut off first so
  // that the new point lands at index FNumOrgPoints.
  FPoints.resize(static_cast<size_t>(FNumOrgPoints));
  FPoints.push_back(Vec3_SetLength(aCoord, 1.0));
  return FNumOrgPoints++;
}

void TDelaunaySphere::AddPoints(int32_t aNumPoints, const T3Vector* aPoints, const int32_t* /*aOrgPointIndices*/) {
  if (aNumPoints <= 0 || aPoints == nullptr) return;
  FPoints.resize(static_cast<size_t>(FNumOrgPoints));
  // The extra 12 leave room for the base points that Build_StartMesh appends.
  FPoints.reserve(static_cast<size_t>(FNumOrgPoints) + static_cast<size_t>(aNumPoints) + 12);
  for (int32_t k = 0; k < aNumPoints; ++k) FPoints.push_back(Vec3_SetLength(aPoints[k], 1.0));
  FNumOrgPoints += aNumPoints;
}

TTriRec TDelaunaySphere::Get_Tri(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= FNumTriangles) throw EMTSystem(kCheckDelaunayTriIndex);
  const TDelaunaySphereTriRefRec& t = FTriangles[static_cast<size_t>(aIndex)];
  return {FPoints[static_cast<size_t>(t.Index1)], FPoints[static_cast<size_t>(t.Index2)],
          FPoints[static_cast<size_t>(t.Index3)]};
}

// A vector that is already longer keeps its old entries past the mesh, so callers must take the
// count from NumTriangles, not from the vector's size.
void TDelaunaySphere::Get_TriIndices(TTriIndexVector& aTriPointIndices) const {
  if (aTriPointIndices.size() < static_cast<size_t>(FNumTriangles))
    aTriPointIndices.resize(static_cast<size_t>(FNumTriangles));
  for (int32_t k = 0; k < FNumTriangles; ++k) {
    const TDelaunaySphereTriRefRec& t = FTriangles[static_cast<size_t>(k)];
    aTriPointIndices[static_cast<size_t>(k)] = TTriIndexRec{t.Prop, t.Index1, t.Index2, t.Index3};
  }
}

TDelaunaySphereStatus TDelaunaySphere::GenerateMesh() {
  FStatus = dss_Ok;
  FErrorText.clear();
  // Drops the lonely points of an earlier run, since Build_StartMesh expects to append right
  // behind the data points.
  FPoints.resize(static_cast<size_t>(FNumOrgPoints));
  FNumLonelyPoints = 0;
  FNumBasePoints = 0;
  FCoincidentBasePointIndices.clear();
  FNumCoincidentBasePoints = 0;
  ClearMesh();
  try {
    Run_Generation();
  } catch (const EDelaunayFailure& e) {
    FStatus = e.Status();
    FErrorText = e.Message();
  } catch (const std::exception& e) {
    FStatus = dss_Failed;
    FErrorText = e.what();
  }
  FPool.clear();
  FFree.clear();
  FOrder.clear();
  FPos.clear();
  // A run can stop at any step with base points still appended, so the points are cut back to the
  // data alone.
  if (FStatus != dss_Ok) {
    ClearMesh();
    FPoints.resize(static_cast<size_t>(FNumOrgPoints));
    FNumLonelyPoints = 0;
    FNumBasePoints = 0;
  }
  return FStatus;
}

// The order matters: the steps after Flatten_Pool work on FTriangles, and base points can go only
// once all data is inserted, because until then they keep the mesh closed around the sphere.
void TDelaunaySphere::Run_Generation() {
  Build_StartMesh();
  std::vector<uint8_t> inMesh(static_cast<size_t>(FNumOrgPoints), 0);
  Replace_CoincidentBasePoints(inMesh);
  for (int32_t i = 0; i < FNumOrgPoints; ++i) {
    // Points that took the place of a base point are already corners of the mesh and must not be
    // inserted a second time.
    if (inMesh[static_cast<size_t>(i)] == 0) Insert_Point(i);
  }
  Flatten_Pool();
  Remove_BasePoints();
  Orient_Triangles();
  FNumTriangles = static_cast<int32_t>(FTriangles.size());
  // Remove_BasePoints has packed the lonely points right behind the data, so the rest can go: 100
  // data points and 2 lonely ones leave 102 entries.
  FPoints.resize(static_cast<size_t>(FNumOrgPoints + FNumLonelyPoints));
}

// Hands out a freed id before growing the pool. The reset of a reused slot also clears its Cavity
// mark, which would otherwise still equal FStamp. FPool and FPos grow together, and growth
// invalidates references into them.
int32_t TDelaunaySphere::Alloc_Tri() {
  if (!FFree.empty()) {
    const int32_t id = FFree.back();
    FFree.pop_back();
    FPool[static_cast<size_t>(id)] = TPoolTri{};
    return id;
  }
  FPool.emplace_back();
  FPos.push_back(-1);
  return static_cast<int32_t>(FPool.size()) - 1;
}

void TDelaunaySphere::Build_StartMesh() {
  TIcosahedronFaces faces;
  TIcosahedronVertices vertices;
  Build_Icosahedron(faces, vertices);
  const int32_t n = FNumOrgPoints;
  for (const T3Vector& v : vertices) FPoints.push_back(Vec3_SetLength(v, 1.0));
  FNumBasePoints = 12;
  FPool.clear();
  FFree.clear();
  FOrder.clear();
  FPos.clear();
  for (const TTriIndexRec& f : faces) {
    const int32_t id = Alloc_Tri();
    // Face indices count from the first vertex, so n is added: with 100 data points, vertex 3 is
    // point 103.
    Set_PoolRec(id, DelaunaySphere_MakeTri(FPoints, f.Index1 + n, f.Index2 + n, f.Index3 + n, 1));
    FPos[static_cast<size_t>(id)] = static_cast<int32_t>(FOrder.size());
    FOrder.push_back(id);
  }
  // Neighbours: the triangle holding the reversed edge.
  for (size_t a = 0; a < FPool.size(); ++a) {
    // Every edge is compared with every edge of all faces, which is cheap for twenty faces. Later
    // links are maintained locally by Insert_Point.
    for (int32_t e = 0; e < 3; ++e) {
      const int32_t p = FPool[a].V(e);
      const int32_t q = FPool[a].V((e + 1) % 3);
      for (size_t b = 0; b < FPool.size(); ++b) {
        for (int32_t f = 0; f < 3; ++f) {
          if (FPool[b].V(f) == q && FPool[b].V((f + 1) % 3) == p) FPool[a].Nb[e] = static_cast<int32_t>(b);
        }
      }
    }
  }
  FLastTri = 0;
  // New pool triangles carry marks of 0 and Insert_Point raises the stamp before using it, so none
  // looks visited at the start.
  FStamp = 0;
}

void TDelaunaySphere::Replace_CoincidentBasePoints(std::vector<uint8_t>& aInMesh) {
  const int32_t n = FNumOrgPoints;
  // Each base point is taken by its nearest data point within pi/180 (the first of equals); the pairs are listed
  // by data point.
  for (int32_t k = 0; k < 12; ++k) {
    const T3Vector& pk = FPoints[static_cast<size_t>(n + k)];
    int32_t best = -1;
    double bestDist = kDelaunayCoincidentBase;
    for (int32_t j = 0; j < n; ++j) {
      const double d = Vec3_Dist(FPoints[static_cast<size_t>(j)], pk);
      // The strict comparison keeps the lowest index among equal distances, and the aInMesh test
      // stops one data point from taking two base points.
      if (d < bestDist && aInMesh[static_cast<size_t>(j)] == 0) {
        best = j;
        bestDist = d;
      }
    }
    if (best >= 0) {
      aInMesh[static_cast<size_t>(best)] = 1;
      FCoincidentBasePointIndices.push_back(TEdgeIndexRec{best, n + k});
    }
  }
  std::stable_sort(FCoincidentBasePointIndices.begin(), FCoincidentBasePointIndices.end(),
                   [](const TEdgeIndexRec& a, const TEdgeIndexRec& b) { return a.Index1 < b.Index1; });
  FNumCoincidentBasePoints = static_cast<int32_t>(FCoincidentBasePointIndices.size());
  if (FCoincidentBasePointIndices.empty()) return;
  // Only corner numbers change, not which triangles touch, so the neighbour links stay valid. The
  // circles must be computed again because the corner has moved slightly.
  for (const int32_t id : FOrder) {
    TDelaunaySphereTriRefRec& r = FPool[static_cast<size_t>(id)].Rec;
    bool changed = false;
    for (const TEdgeIndexRec& pair : FCoincidentBasePointIndices) {
      for (int32_t* idx : {&r.Index1, &r.Index2, &r.Index3}) {
        if (*idx == pair.Index2) {
          *idx = pair.Index1;
          changed = true;
        }
      }
    }
    if (changed) {
      TDelaunaySphereTriRefRec fresh = DelaunaySphere_MakeTri(FPoints, r.Index1, r.Index2, r.Index3, 1);
      // Keeps the creation mark and its sign from the starting face, even if the moved corner
      // changed the triple product.
      fresh.Prop = r.Prop;
      Set_PoolRec(id, fresh);
    }
  }
}

// Starts at a triangle of the previous insertion, which is quick when successive points lie close
// together. Each step crosses the first edge that has the point on its right; a point exactly on
// an edge counts as inside.
int32_t TDelaunaySphere::Locate(const T3Vector& aP) {
  const auto tri = [this](int32_t id) -> const TPoolTri& { return FPool[static_cast<size_t>(id)]; };
  const auto pt = [this](int32_t i) -> const T3Vector& { return FPoints[static_cast<size_t>(i)]; };
  int32_t t = FLastTri;
  // Bounds the walk in case it circles: 20 triangles allow 56 steps.
  const size_t maxSteps = FOrder.size() * 2 + 16;
  for (size_t step = 0; t >= 0 && step < maxSteps; ++step) {
    const TPoolTri& c = tri(t);
    // -2 means that no edge was crossed, so the point is in this triangle. It must differ from -1,
    // a missing neighbour, which ends the walk.
    int32_t next = -2;
    for (int32_t e = 0; e < 3; ++e) {
      if (Delaunay_Orient(pt(c.V(e)), pt(c.V((e + 1) % 3)), aP) < 0) {
        next = c.Nb[e];
        break;
      }
    }
    if (next == -2) return t;
    t = next;
  }
  // The walk failed (a broken neighbour or a cycle on degenerate triangles): the first triangle in mesh order
  // that holds the point.
  for (const int32_t id : FOrder) {
    const TPoolTri& c = tri(id);
    if (Delaunay_Orient(pt(c.Rec.Index1), pt(c.Rec.Index2), aP) >= 0 &&
        Delaunay_Orient(pt(c.Rec.Index2), pt(c.Rec.Index3), aP) >= 0 &&
        Delaunay_Orient(pt(c.Rec.Index3), pt(c.Rec.Index1), aP) >= 0)
      return id;
  }
  return -1;
}

void TDelaunaySphere::Insert_Point(int32_t aPoint) {
  const T3Vector p = FPoints[static_cast<size_t>(aPoint)];
  int32_t seed = Locate(p);
  if (seed < 0) {
    // Without a containing triangle, one whose circumcircle holds the point can still start the
    // hole. If there is none either, the mesh stays as it is.
    for (const int32_t id : FOrder) {
      if (!Pool_IsOutside(id, p)) {
        seed = id;
        break;
      }
    }
    if (seed < 0) return;
  }
  // The hole: the seed and every triangle whose circumcircle holds the point, connected to it across edges.
  ++FStamp;
  FCavity.clear();
  FStack.clear();
  // Comparing marks with a fresh stamp saves clearing them across the whole pool for each point.
  FPool[static_cast<size_t>(seed)].Visit = FStamp;
  FPool[static_cast<size_t>(seed)].Cavity = FStamp;
  FCavity.push_back(seed);
  FStack.push_back(seed);
  while (!FStack.empty()) {
    const int32_t t = FStack.back();
    FStack.pop_back();
    for (int32_t e = 0; e < 3; ++e) {
      const int32_t nb = FPool[static_cast<size_t>(t)].Nb[e];
      if (nb < 0) continue;
      TPoolTri& other = FPool[static_cast<size_t>(nb)];
      if (other.Visit == FStamp) continue;
      // Set for rejected neighbours too, so each triangle's circle is tested at most once per
      // insertion.
      other.Visit = FStamp;
      if (!Pool_IsOutside(nb, p)) {
        other.Cavity = FStamp;
        FCavity.push_back(nb);
        FStack.push_back(nb);
      }
    }
  }
  // Removal in the order of a scan from the first slot in which each removed slot takes the last triangle and is
  // examined again: the hole's slots in ascending order, with the triangles moved in from the end.
  std::sort(FCavity.begin(), FCavity.end(),
            [this](int32_t a, int32_t b) { return FPos[static_cast<size_t>(a)] < FPos[static_cast<size_t>(b)]; });
  FRemoved.clear();
  size_t n = FOrder.size();
  // Example: order A B C D E with hole A, E. A goes and E moves into slot 0; E goes too and D
  // moves in, leaving D B C. When E's own turn comes, FPos gives slot 0, which now holds D, so
  // nothing happens.
  for (const int32_t id : FCavity) {
    const auto s = static_cast<size_t>(FPos[static_cast<size_t>(id)]);
    while (s < n && FPool[static_cast<size_t>(FOrder[s])].Cavity == FStamp) {
      FRemoved.push_back(FOrder[s]);
      const int32_t last = FOrder[n - 1];
      FOrder[s] = last;
      FPos[static_cast<size_t>(last)] = static_cast<int32_t>(s);
      --n;
    }
  }
  FOrder.resize(n);
  // The hole's rim: the edges of removed triangles whose neighbour stays, in removal order.
  FBoundary.clear();
  // Relies on the removed triangles still being intact in the pool, so it must run before their
  // ids are freed and reused.
  for (const int32_t id : FRemoved) {
    const TPoolTri& r = FPool[static_cast<size_t>(id)];
    for (int32_t e = 0; e < 3; ++e) {
      const int32_t nb = r.Nb[e];
      if (nb >= 0 && FPool[static_cast<size_t>(nb)].Cavity == FStamp) continue;
      FBoundary.push_back(TBoundaryEdge{r.V(e), r.V((e + 1) % 3), nb, -1});
    }
  }
  for (const int32_t id : FRemoved) {
    FPos[static_cast<size_t>(id)] = -1;
    FFree.push_back(id);
  }
  // The fan of new triangles (A, B, point), one per rim edge.
  for (TBoundaryEdge& b : FBoundary) {
    const int32_t id = Alloc_Tri();
    // A to B keeps the direction it had in the removed triangle, so the new one has the same
    // orientation when seen from the point. Its edges are 0: A to B, 1: B to point, 2: point to A.
    Set_PoolTri(id, b.A, b.B, aPoint, 2);
    TPoolTri& t = FPool[static_cast<size_t>(id)];
    t.Nb[0] = b.Outside;
    if (b.Outside >= 0) {
      // The triangle outside runs along the same edge from B to A. Its link still names a removed
      // triangle and must be pointed at the new one, or later walks would follow a stale id.
      TPoolTri& o = FPool[static_cast<size_t>(b.Outside)];
      for (int32_t e = 0; e < 3; ++e) {
        if (o.V(e) == b.B && o.V((e + 1) % 3) == b.A) o.Nb[e] = id;
      }
    }
    b.NewTri = id;
    FPos[static_cast<size_t>(id)] = static_cast<int32_t>(FOrder.size());
    FOrder.push_back(id);
  }
  // Links the fan: rim edges (5, 8) and (8, 3) give triangles (5, 8, p) and (8, 3, p), which share
  // the edge between 8 and p. That is edge 1 of the first and edge 2 of the second.
  for (const TBoundaryEdge& b : FBoundary) {
    for (const TBoundaryEdge& c : FBoundary) {
      if (c.A == b.B) {
        FPool[static_cast<size_t>(b.NewTri)].Nb[1] = c.NewTri;
        FPool[static_cast<size_t>(c.NewTri)].Nb[2] = b.NewTri;
        break;
      }
    }
  }
  if (!FBoundary.empty()) FLastTri = FBoundary.back().NewTri;
  // Checked after each insertion, while triangles at base points still count, so a run can fail
  // although its finished mesh would have been smaller.
  if (static_cast<int64_t>(FOrder.size()) > FMaxTriangles)
    throw EDelaunayFailure(dss_TriangleOverflow, kDelaunayTriangleOverflowText);
}

// Pool_Rec fills in metrics still pending, so the copied records are complete. Neighbour links are
// not carried over, which is why the later steps scan the whole list.
void TDelaunaySphere::Flatten_Pool() {
  FTriangles.clear();
  FTriangles.reserve(FOrder.size() + 64);
  for (const int32_t id : FOrder) FTriangles.push_back(Pool_Rec(id));
}

namespace {
bool Delaunay_HasCorner(const TDelaunaySphereTriRefRec& t, int32_t i) {
  return t.Index1 == i || t.Index2 == i || t.Index3 == i;
}
}  // namespace

// The last triangle fills the gap, and k stays put because that triangle may have the corner too.
// Mesh order therefore changes in the same way as on removal in Insert_Point.
void TDelaunaySphere::Remove_TrianglesWith(int32_t aIndex) {
  size_t count = FTriangles.size();
  size_t k = 0;
  while (k < count) {
    if (Delaunay_HasCorner(FTriangles[k], aIndex)) {
      FTriangles[k] = FTriangles[count - 1];
      --count;
    } else {
      ++k;
    }
  }
  FTriangles.resize(count);
}

// Gives each base point one of three ends: its triangles are dropped when none joins it to data,
// it stays as a lonely point when all data is far away, or its hole is filled. Lonely points are
// renumbered on the way, so the base points must be taken in ascending order.
void TDelaunaySphere::Remove_BasePoints() {
  const int32_t n = FNumOrgPoints;
  const double lonelyAngle = Delaunay_LonelyAngle();
  const double cosLonely = std::cos(lonelyAngle);
  for (int32_t d = n; d < n + 12; ++d) {
    bool hasData = false;
    for (const TDelaunaySphereTriRefRec& t : FTriangles) {
      if (Delaunay_HasCorner(t, d) && (t.Index1 < n || t.Index2 < n || t.Index3 < n)) {
        hasData = true;
        break;
      }
    }
    if (!hasData) {
      // With no data at all this removes every face, and the mesh ends up empty.
      Remove_TrianglesWith(d);
      continue;
    }
    const T3Vector pd = FPoints[static_cast<size_t>(d)];
    // Far from every data point; the arc cosine decides only where the dot product lies within rounding of the
    // limit's cosine.
    bool far = true;
    for (int32_t j = 0; j < n && far; ++j) {
      // This d is a dot product and hides the base point index of the outer loop. The limit's
      // cosine is about 0.9397: 0.90 is far enough, 0.95 is too near and ends the search.
      const double d = Vec3_Dot(pd, FPoints[static_cast<size_t>(j)]);
      if (d < cosLonely - kDelaunayCosBand) continue;
      far = d <= cosLonely + kDelaunayCosBand && ArcCos_Safe(d) >= lonelyAngle;
    }
    if (far) {
      ++FNumLonelyPoints;
      --FNumBasePoints;
      // Packs lonely points without gaps: with n = 100, base points 103 and 107 become 100 and
      // 101. The overwritten slot belongs to a base point already dealt with, so no triangle still
      // needs it.
      const int32_t target = n + FNumLonelyPoints - 1;
      if (target < d) {
        FPoints[static_cast<size_t>(target)] = pd;
        for (TDelaunaySphereTriRefRec& t : FTriangles) {
          for (int32_t* idx : {&t.Index1, &t.Index2, &t.Index3}) {
            if (*idx == d) *idx = target;
          }
        }
      }
      continue;
    }
    Fill_Hole(d, n);
  }
}

void TDelaunaySphere::Fill_Hole(int32_t aBase, int32_t /*aN*/) {
  // The rim of the hole: each triangle's edge opposite the base point, in the triangle's orientation.
  TEdgeIndexVector edges;
  // The edge is read in cyclic order to keep its direction: for base point 12 in triangle (4, 12,
  // 9) it is (9, 4).
  for (const TDelaunaySphereTriRefRec& t : FTriangles) {
    if (t.Index1 == aBase)
      edges.push_back({t.Index2, t.Index3});
    else if (t.Index2 == aBase)
      edges.push_back({t.Index3, t.Index1});
    else if (t.Index3 == aBase)
      edges.push_back({t.Index1, t.Index2});
  }
  Remove_TrianglesWith(aBase);
  if (edges.size() < 2) return;
  // Chained into a polygon: each place takes the first unused edge that starts where the previous one ends; an
  // edge that continues nothing (a rim broken by an earlier hole) follows in collected order.
  TEdgeIndexVector poly;
  poly.reserve(edges.size());
  std::vector<uint8_t> used(edges.size(), 0);
  poly.push_back(edges[0]);
  used[0] = 1;
  while (poly.size() < edges.size()) {
    size_t pick = edges.size();
    for (size_t k = 0; k < edges.size(); ++k) {
      if (used[k] == 0 && edges[k].Index1 == poly.back().Index2) {
        pick = k;
        break;
      }
    }
    // An unused edge must exist here because poly is still shorter than edges, so pick is a valid
    // index.
    if (pick == edges.size()) pick = static_cast<size_t>(std::find(used.begin(), used.end(), 0) - used.begin());
    used[pick] = 1;
    poly.push_back(edges[pick]);
  }
  // Ear clipping: the ear with the smallest circumcircle first.
  while (poly.size() > 2) {
    // Every pass shortens the polygon by one edge, so the loop ends; a rim of 5 edges gives at
    // most 3 triangles.
    const size_t m = poly.size();
    size_t best = 0;
    double bestScore = kDelaunayEarLimit;
    bool found = false;
    for (size_t r = 0; r < m; ++r) {
      const TEdgeIndexRec& e1 = poly[r];
      const TEdgeIndexRec& e2 = poly[(r + 1) % m];
      const TDelaunaySphereTriRefRec cand = DelaunaySphere_MakeTri(FPoints, e1.Index1, e1.Index2, e2.Index2, 3);
      const double triple = Delaunay_Triple(FPoints, e1.Index1, e1.Index2, e2.Index2);
      // Reflex or flat corners have no positive triple product and are ruled out as ears.
      const double score = (triple > kDelaunayEarTriple && cand.Circummetric != 0) ? cand.Circummetric : kDelaunayNoEar;
      if (score < bestScore) {
        bestScore = score;
        best = r;
        found = true;
      }
    }
    // When no corner qualifies, the first one is clipped anyway so that the polygon keeps
    // shrinking; the triple product test below decides whether it yields a triangle.
    if (!found) best = 0;
    const TEdgeIndexRec e1 = poly[best];
    const size_t nextIdx = (best + 1) % m;
    const TEdgeIndexRec e2 = poly[nextIdx];
    if (Delaunay_Triple(FPoints, e1.Index1, e1.Index2, e2.Index2) > 0)
      FTriangles.push_back(DelaunaySphere_MakeTri(FPoints, e1.Index1, e1.Index2, e2.Index2, 3));
    // Edges (a, b) and (b, c) become (a, c). The write must come before the erase: when best is
    // the last place, nextIdx is 0 and erasing it shifts all the others.
    poly[best] = TEdgeIndexRec{e1.Index1, e2.Index2};
    poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(nextIdx));
  }
}

void TDelaunaySphere::Orient_Triangles() {
  for (TDelaunaySphereTriRefRec& t : FTriangles) {
    // Swapping two corners flips the sign of the triple product. Circumcenter, Circummetric and
    // Prop keep their values from creation, and a triple product of 0 is left alone.
    if (Delaunay_Triple(FPoints, t.Index1, t.Index2, t.Index3) < 0) std::swap(t.Index1, t.Index2);
  }
}
