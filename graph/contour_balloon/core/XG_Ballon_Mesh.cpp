/*
 * Generates directions on a sphere as angular grids, projected cube grids, random draws or
 * subdivided polyhedra, and appends them to FPoints. Setup and Setup_Testing pick the layout; in
 * the vector V they pass on, x is the radius and y and z are the theta and phi resolutions in
 * degrees, while the points store radians. Grid and random layouts compute each point and mostly
 * send it through the sphere-part filter. Subdivided layouts split flat triangles, project them
 * onto the sphere and then merge equal corners into shared points. No layout clears FPoints, so
 * successive calls add up.
 */
#include "XG_Ballon_Mesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "W_Math2.h"
#include "W_OpenGL_ArcBall.h"

namespace {

// Corners closer than this are one point.
constexpr double kMergeDist = 1e-6;

// Mean of the theta and phi resolutions in degrees; the radius in x stays out. (1, 5, 10) gives
// 7.5.
double MeanRes(const T3Vector& V) { return (V.y + V.z) / 2.0; }

// Uniform in [0, 1) from the top 53 bits, the same on every standard library.
double Uniform01(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1.0p-53; }

// Index of a cubic cell with edge kMergeDist. Two points closer than kMergeDist differ by at most
// one in each index, which is why Collect_ElementPoints needs to look no further than the
// neighbouring cells.
struct CellKey {
  int64_t x, y, z;
  friend bool operator==(const CellKey&, const CellKey&) = default;
};
// Collisions cost time but not correctness, since the map still compares keys. The casts to
// unsigned make negative indices and overflowing products wrap in a defined way.
struct CellHash {
  std::size_t operator()(const CellKey& k) const {
    uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};
// Floor, not truncation, keeps the cells around zero the same size: x = -4e-7 falls in cell -1 and
// x = 4e-7 in cell 0, where truncation would put both in 0.
CellKey CellOf(const T3Vector& p) {
  return {static_cast<int64_t>(std::floor(p.x / kMergeDist)), static_cast<int64_t>(std::floor(p.y / kMergeDist)),
          static_cast<int64_t>(std::floor(p.z / kMergeDist))};
}

}  // namespace

T3Vector TMeshElement::Corner(int32_t aCorner) const {
  switch (aCorner) {
    case 0:
      return FVertices.P1;
    case 1:
      return FVertices.P2;
    default:
      return FVertices.P3;
  }
}

void TBallonMesher::Setup(TBallonMeshTypes aMeshType,
                          TSpherePartSet aSphereParts,
                          double aDistance,
                          double aAngularRes) {
  using enum TBallonMeshTypes;
  const T3Vector V{aDistance, aAngularRes, aAngularRes};
  switch (aMeshType) {
    case bmt_PolarScanLines:
      Points_PolarScanLines(aSphereParts, V, false);
      break;
    case bmt_RegularCube:
      Points_RegularCubeRes(aSphereParts, V);
      break;
    case bmt_Octaeder:
      Mesh_Octahedron(aSphereParts, V);
      break;
    case bmt_Isocahedron:
      // Resolution 0 selects the bare vertices. In Mesh_Icosahedron it would make the edge
      // threshold 0, which no real edge meets, so splitting would run into the subdivision limit.
      if (aAngularRes == 0.0)
        Points_Icosahedron(aSphereParts, false, aDistance);
      else
        Mesh_Icosahedron(aSphereParts, V);
      break;
    default:
      break;
  }
}

void TBallonMesher::Setup_Testing(TBallonTestMeshTypes aMeshType,
                                  int32_t aParam,
                                  TSpherePartSet aSphereParts,
                                  const T3Vector& aAngularRes) {
  using enum TBallonTestMeshTypes;
  const T3Vector& V = aAngularRes;
  switch (aMeshType) {
    case btmt_PolarScanLines:
    case btmt_SphHarmonics:
      Points_PolarScanLines(aSphereParts, V, true);
      break;
    case btmt_PolarEquatorialScanLines:
      Points_PolarScanLines(aSphereParts, V, true);
      Points_EquatorRing(aSphereParts, V);
      break;
    case btmt_RegularCube:
      Points_RegularCubeRes(aSphereParts, V);
      break;
    case btmt_Random_ThetaPhi:
      Points_RandomThetaPhi(aSphereParts, V);
      break;
    case btmt_Random_Cube:
      Points_RandomCube(aSphereParts, V);
      break;
    case btmt_BifuOctaeder:
      Mesh_Octahedron(aSphereParts, V);
      break;
    case btmt_Isocahedron:
      // The one layout that reads aParam: nonzero adds the face centres to the vertices.
      Points_Icosahedron(aSphereParts, aParam != 0, V.x);
      break;
    case btmt_SinglePoint:
      Points_SinglePoint(V.x);
      break;
    case btmt_TestSpecial:
    default:
      break;
  }
}

// Turns resolutions in degrees into counts, rounding down, so the actual step is normally no finer
// than requested. 10 degrees gives NumPhi 36 and NumTheta 19; 7 degrees gives 51 and 26, that is
// steps of about 7.06 and 7.2 degrees.
void TBallonMesher::Get_AngularGridCounts(const T3Vector& V, int32_t& NumTheta, int32_t& NumPhi) {
  // Resolutions that give no finite count (0, negative, NaN) fall back to the smallest grid.
  auto floorDiv = [](double full, double res) -> int64_t {
    const double q = std::floor(full / res);
    if (!std::isfinite(q) || q < 0.0) return 0;
    // Capped while still a double, because converting a value beyond the integer range is
    // undefined.
    return q > 1e6 ? 1000000 : static_cast<int64_t>(q);
  };
  NumPhi = static_cast<int32_t>(std::max<int64_t>(floorDiv(360.0, V.z), 2));
  const int64_t t = floorDiv(180.0, V.y);
  // Rows are intervals plus one, since both poles count. The minimum of 3 is pole, equator, pole,
  // and it keeps NumTheta - 1 from being a zero divisor in Points_PolarScanLines.
  NumTheta = t >= 2 ? static_cast<int32_t>(t + 1) : 3;
}

void TBallonMesher::Add_Point(const T3Vector& aCart, const T3Vector& aSph) {
  FPoints.push_back(std::make_unique<TMeshPoint>(aCart, aSph));
}

void TBallonMesher::Add_PointCartesian(const T3Vector& aCart) { Add_Point(aCart, Cart_ToSpherical(aCart)); }

// The filter looks at aSph alone, so both arguments must describe the same point. Callers that use
// Add_Point directly bypass the part selection.
void TBallonMesher::Add_Filtered(TSpherePartSet aParts, const T3Vector& aCart, const T3Vector& aSph) {
  if (Is_InSphereParts(aParts, aSph)) Add_Point(aCart, aSph);
}

// Theta runs over both ends, but phi stops one step short of 2 pi, so the seam is not doubled. At
// 10 degrees on the full sphere this gives 19 * 36 = 684 points with pole rows, and 17 * 36 + 2 =
// 614 without.
void TBallonMesher::Points_PolarScanLines(TSpherePartSet aParts, const T3Vector& V, bool aWithPoleRows) {
  int32_t numTheta = 0, numPhi = 0;
  Get_AngularGridCounts(V, numTheta, numPhi);
  const double R = V.x;
  const double dPhi = 2.0 * kPi / numPhi;
  const double dTheta = kPi / (numTheta - 1);
  auto row = [&](int32_t i) {
    for (int32_t j = 0; j < numPhi; ++j) {
      const T3Vector sph{R, i * dTheta, j * dPhi};
      Add_Filtered(aParts, Spherical_ToCart(sph), sph);
    }
  };
  // With pole rows, each pole is stored numPhi times, once per phi, which keeps the layout a
  // complete theta by phi grid when no part is filtered out.
  if (aWithPoleRows) {
    for (int32_t i = 0; i < numTheta; ++i) row(i);
    return;
  }
  // Each pole is added once and without the filter, so both appear whatever aParts selects.
  Add_Point(T3Vector{0.0, 0.0, R}, T3Vector{R, 0.0, 0.0});
  for (int32_t i = 1; i <= numTheta - 2; ++i) row(i);
  Add_Point(T3Vector{0.0, 0.0, -R}, T3Vector{R, kPi, 0.0});
}

void TBallonMesher::Points_EquatorRing(TSpherePartSet aParts, const T3Vector& V) {
  // The ring follows the polar resolution.
  int32_t numTheta = 0, n = 0;
  // V.y is passed as the phi resolution too, so n becomes the number of steps round a full circle:
  // 5 degrees gives 72 points.
  Get_AngularGridCounts(T3Vector{V.x, V.y, V.y}, numTheta, n);
  for (int32_t j = 0; j < n; ++j) {
    const T3Vector sph{V.x, kPi / 2.0, j * 2.0 * kPi / n};
    Add_Filtered(aParts, Spherical_ToCart(sph), sph);
  }
}

// Lays an n by n grid on each cube face and projects it onto the sphere, with every edge and
// corner point produced once. The full sphere gets 4n(n-1) + 2(n-2)^2 points: 8 for n = 2 and 26
// for n = 3.
void TBallonMesher::Points_RegularCube(TSpherePartSet aParts, int32_t n, double R) {
  // Keeps the divisor n - 1 in the step at 1 or more.
  if (n < 2) n = 2;
  const double step = 2.0 / (n - 1);
  auto u = [&](int32_t k) { return k * step - 1.0; };
  auto add = [&](const T3Vector& c) {
    const T3Vector p = Vec3_SetLength(c, R);
    Add_Filtered(aParts, p, Cart_ToSpherical(p));
  };
  // Each side face leaves out its last column, a = n - 1, because the next face starts there: face
  // 0 stops before (1, 1, W), which is face 1 at a = 0. The signs of U make the four faces run
  // round the cube in that order.
  for (int32_t face = 0; face < 4; ++face)
    for (int32_t a = 0; a <= n - 2; ++a)
      for (int32_t b = 0; b <= n - 1; ++b) {
        const double U = u(a), W = u(b);
        switch (face) {
          case 0:
            add({1.0, U, W});
            break;
          case 1:
            add({-U, 1.0, W});
            break;
          case 2:
            add({-1.0, -U, W});
            break;
          default:
            add({U, -1.0, W});
            break;
        }
      }
  // Top and bottom take interior points only, as the side faces already cover their rims. For n =
  // 2 these loops add nothing.
  for (const double zf : {1.0, -1.0})
    for (int32_t a = 1; a <= n - 2; ++a)
      for (int32_t b = 1; b <= n - 2; ++b) add({u(a), u(b), zf});
}

// Four resolution arcs over the circumference; the radius cancels apart from rounding, leaving q =
// res / 90. At 20 degrees 1 / q is 4.5, so n = 5.
int32_t TBallonMesher::Get_RegularCubeEdgeCount(const T3Vector& V) {
  const double R = V.x;
  // Evaluated as written (not simplified to 90 / res): the rounding decides n at some radii.
  const double q = 4.0 * (MeanRes(V) * kPi / 180.0 * R) / (2.0 * kPi * R);
  const double inv = std::ceil(1.0 / q);
  // A zero resolution makes inv infinite and a zero radius makes it NaN; both end at 2, as do
  // negative resolutions and those above 90 degrees.
  if (!std::isfinite(inv) || inv < 2.0) return 2;
  // A resolution so fine that the cube would not fit in memory is held at 2000 points per edge.
  return inv > 2000.0 ? 2000 : static_cast<int32_t>(inv);
}

void TBallonMesher::Points_RegularCubeRes(TSpherePartSet aParts, const T3Vector& V) {
  Points_RegularCube(aParts, Get_RegularCubeEdgeCount(V), V.x);
}

// Each random layout calls this anew, so with a seed set, two runs with the same arguments yield
// the same points rather than continuing one sequence.
std::mt19937_64 TBallonMesher::Make_Generator() const {
  if (FSeed) return std::mt19937_64(*FSeed);
  return std::mt19937_64(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

// Draws as many points as the angular grid has nodes, before filtering. Theta itself is uniform,
// so the points crowd towards the poles.
void TBallonMesher::Points_RandomThetaPhi(TSpherePartSet aParts, const T3Vector& V) {
  int32_t numTheta = 0, numPhi = 0;
  Get_AngularGridCounts(V, numTheta, numPhi);
  std::mt19937_64 g = Make_Generator();
  // Widened before multiplying: the capped counts reach 1000001 * 1000000, beyond 32 bits.
  const int64_t draws = static_cast<int64_t>(numTheta) * numPhi;
  for (int64_t k = 0; k < draws; ++k) {
    const double u1 = Uniform01(g);
    const double u2 = Uniform01(g);
    const T3Vector sph{V.x, kPi * u1, 2.0 * kPi * u2};
    Add_Filtered(aParts, Spherical_ToCart(sph), sph);
  }
}

void TBallonMesher::Points_RandomCube(TSpherePartSet aParts, const T3Vector& V) {
  int32_t numTheta = 0, numPhi = 0;
  Get_AngularGridCounts(V, numTheta, numPhi);
  std::mt19937_64 g = Make_Generator();
  // One draw gives the size and a second the sign, so each point uses six draws. Changing their
  // number or order changes the layout that a set seed reproduces.
  auto component = [&] {
    const double u = Uniform01(g);
    const double s = Uniform01(g) - 0.5;
    return (s > 0.0 ? 1.0 : (s < 0.0 ? -1.0 : 0.0)) * u;
  };
  const int64_t draws = static_cast<int64_t>(numTheta) * numPhi;
  for (int64_t k = 0; k < draws; ++k) {
    const double x = component();
    const double y = component();
    const double z = component();
    const T3Vector c{x, y, z};
    // A zero vector has no direction to project. The draw is dropped and not repeated, so the
    // result can hold fewer points than draws.
    if (Vec3_Length(c) == 0.0) continue;
    // Directions only: the points lie on the unit sphere whatever R is.
    const T3Vector p = Vec3_SetLength(c, 1.0);
    Add_Filtered(aParts, p, Cart_ToSpherical(p));
  }
}

void TBallonMesher::Points_Icosahedron(TSpherePartSet aParts, bool aWithCentres, double R) {
  TIcosahedronFaces faces{};
  TIcosahedronVertices vertices{};
  Build_Icosahedron(faces, vertices);
  for (const T3Vector& v : vertices) {
    const T3Vector p = Vec3_SetLength(v, R);
    Add_Filtered(aParts, p, Cart_ToSpherical(p));
  }
  if (!aWithCentres) return;
  // The centroid of three unit vertices lies inside the sphere, so it is pushed out to R. On the
  // full sphere the 20 centres bring the 12 vertices to 32 points.
  for (const TTriIndexRec& f : faces) {
    const TTriRec t{Vec3_Normalize(vertices[static_cast<std::size_t>(f.Index1)]),
                    Vec3_Normalize(vertices[static_cast<std::size_t>(f.Index2)]),
                    Vec3_Normalize(vertices[static_cast<std::size_t>(f.Index3)])};
    const T3Vector p = Vec3_SetLength(Tri_Centroid(t), R);
    Add_Filtered(aParts, p, Cart_ToSpherical(p));
  }
}

// Theta and phi are both 20 degrees, clear of the poles and the axes; no part filter applies.
void TBallonMesher::Points_SinglePoint(double R) {
  const T3Vector sph{R, 20.0 * kPi / 180.0, 20.0 * kPi / 180.0};
  Add_Point(Spherical_ToCart(sph), sph);
}

// Splits at the longest edge until that edge is no longer than d. Every triangle taken from the
// stack counts as a call, the split ones included, so ending with 4 elements costs 7 calls.
void TBallonMesher::Subdivide_Triangle(const TTriRec& aTri,
                                       std::vector<std::unique_ptr<TMeshElement>>& aList,
                                       double d) {
  // Depth-first on an explicit stack (first half first), so deep splits cannot exhaust the call stack.
  std::vector<TTriRec> stack{aTri};
  while (!stack.empty()) {
    const TTriRec t = stack.back();
    stack.pop_back();
    // The count runs across all base triangles of a run. The mesh layouts create points after
    // subdivision is complete, so this exception leaves FPoints untouched.
    if (++FNumBiFu > kBallonMesherMaxSubdivisions) throw Exception(kBallonMesherOverflowText);
    double len = 0.0;
    const int32_t code = Tri_LongestEdge(t, len);
    TTriRec t1, t2;
    // A NaN length never exceeds d, so a damaged triangle ends as an element instead of splitting forever.
    if (len > d && Tri_SplitAtEdge(code, t, t1, t2)) {
      stack.push_back(t2);
      stack.push_back(t1);
    } else {
      aList.push_back(std::make_unique<TMeshElement>(t));
    }
  }
}

void TBallonMesher::Subdivide_All(const std::vector<TTriRec>& aBase,
                                  double R,
                                  double d,
                                  std::vector<std::unique_ptr<TMeshElement>>& aList) {
  // Reset here and not per triangle, so the limit covers the whole run.
  FNumBiFu = 0;
  for (const TTriRec& t : aBase) Subdivide_Triangle(t, aList, d);
  // Projection comes last, so d was tested on the flat faces. Moving corners outward can stretch
  // an edge beyond d.
  for (auto& e : aList) e->FVertices = Tri_ToSphere(e->FVertices, R);
}

void TBallonMesher::Build_OctahedronElements(TSpherePartSet aParts,
                                             const T3Vector& V,
                                             std::vector<std::unique_ptr<TMeshElement>>& aList) {
  const double R = V.x;
  // The threshold is 1.6 times the arc of the mean resolution: 10 degrees at R = 1 gives about
  // 0.279. It grows with R just as the octants do, so the radius does not change the density.
  const double d = MeanRes(V) * kPi / 180.0 * 1.6 * R;
  const T3Vector px{R, 0, 0}, py{0, R, 0}, mx{-R, 0, 0}, my{0, -R, 0}, pz{0, 0, R}, mz{0, 0, -R};
  // The position in this array is the numeric value of the TSpherePartTypes member tested below,
  // so the two orders must stay in step. The four upper octants come first, then the four lower,
  // each group running round the z axis.
  const std::array<TTriRec, 8> octants{TTriRec{px, py, pz}, TTriRec{py, mx, pz}, TTriRec{mx, my, pz},
                                       TTriRec{my, px, pz}, TTriRec{px, py, mz}, TTriRec{py, mx, mz},
                                       TTriRec{mx, my, mz}, TTriRec{my, px, mz}};
  std::vector<TTriRec> base;
  for (int32_t i = 0; i < 8; ++i)
    if (aParts.IsEmpty() || aParts.Contains(static_cast<TSpherePartTypes>(i)))
      base.push_back(octants[static_cast<std::size_t>(i)]);
  Subdivide_All(base, R, d, aList);
}

// Parts are chosen as whole octants before splitting and not filtered afterwards, so points on the
// border of a selected octant stay. Unsplit, the full sphere's 8 triangles with 24 corners merge
// into 6 points.
void TBallonMesher::Mesh_Octahedron(TSpherePartSet aParts, const T3Vector& V) {
  std::vector<std::unique_ptr<TMeshElement>> list;
  Build_OctahedronElements(aParts, V, list);
  Collect_ElementPoints(list);
}

// Covers the whole sphere whatever parts are passed, unlike Points_Icosahedron, which filters its
// points.
void TBallonMesher::Mesh_Icosahedron(TSpherePartSet /*aParts*/, const T3Vector& V) {
  const double R = V.x;
  const double d = MeanRes(V) * kPi / 180.0 * 1.6 * R;
  TIcosahedronFaces faces{};
  TIcosahedronVertices vertices{};
  Build_Icosahedron(faces, vertices);
  // The faces are scaled to R before subdividing, as the octahedron's are, so the density of the layout does not
  // depend on R (at the built size of about 1.18 the threshold d would decide the count together with R).
  std::vector<TTriRec> base;
  for (const TTriIndexRec& f : faces)
    base.push_back(TTriRec{Vec3_SetLength(vertices[static_cast<std::size_t>(f.Index1)], R),
                           Vec3_SetLength(vertices[static_cast<std::size_t>(f.Index2)], R),
                           Vec3_SetLength(vertices[static_cast<std::size_t>(f.Index3)], R)});
  std::vector<std::unique_ptr<TMeshElement>> list;
  Subdivide_All(base, R, d, list);
  Collect_ElementPoints(list);
}

void TBallonMesher::Collect_ElementPoints(std::vector<std::unique_ptr<TMeshElement>>& aList) {
  struct FreeCorner {
    std::size_t element;
    int32_t corner;
  };
  std::unordered_map<CellKey, std::vector<FreeCorner>, CellHash> cells;
  cells.reserve(aList.size() * 2);
  // All corners are entered up front and never removed; the checks during the search skip those
  // already served.
  for (std::size_t e = 0; e < aList.size(); ++e)
    for (int32_t c = 0; c < 3; ++c) cells[CellOf(aList[e]->Corner(c))].push_back({e, c});

  std::vector<std::size_t> takers;
  for (std::size_t e = 0; e < aList.size(); ++e) {
    for (int32_t c = 0; c < 3; ++c) {
      TMeshElement& el = *aList[e];
      if (el.FPoints[static_cast<std::size_t>(c)] != nullptr) continue;
      const T3Vector p = el.Corner(c);
      Add_PointCartesian(p);
      // The raw pointer stays valid while FPoints grows, because reallocation moves the unique_ptr
      // and not the point it owns.
      TMeshPoint* point = FPoints.back().get();
      el.FPoints[static_cast<std::size_t>(c)] = point;
      // Every earlier element has all its corners assigned, so only later ones can take the point; each takes it
      // at its first free corner (in corner order) within the merge distance.
      const CellKey k = CellOf(p);
      std::vector<FreeCorner> hits;
      // Near points may sit in different cells: x = 0.9e-6 is in cell 0 and 1.1e-6 in cell 1,
      // though only 2e-7 apart. Hence the search over the cell and its 26 neighbours.
      for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy)
          for (int64_t dz = -1; dz <= 1; ++dz) {
            const auto it = cells.find(CellKey{k.x + dx, k.y + dy, k.z + dz});
            if (it == cells.end()) continue;
            for (const FreeCorner& fc : it->second) {
              // This also excludes the element's own other corners, so one triangle never gets the
              // same point at two corners.
              if (fc.element <= e) continue;
              TMeshElement& other = *aList[fc.element];
              if (other.FPoints[static_cast<std::size_t>(fc.corner)] != nullptr) continue;
              // Distance is measured to p, not to other hits, so a chain of close corners cannot
              // drift into one point.
              if (Vec3_Dist(other.Corner(fc.corner), p) < kMergeDist) hits.push_back(fc);
            }
          }
      // Hits arrive in cell order. Sorting by element, then corner, puts each element's first free
      // corner ahead of its others, which the loop below relies on to take one corner per element.
      std::sort(hits.begin(), hits.end(), [](const FreeCorner& a, const FreeCorner& b) {
        return a.element != b.element ? a.element < b.element : a.corner < b.corner;
      });
      // No element has this index, so the first hit is always accepted.
      std::size_t last = SIZE_MAX;
      for (const FreeCorner& fc : hits) {
        if (fc.element == last) continue;
        aList[fc.element]->FPoints[static_cast<std::size_t>(fc.corner)] = point;
        last = fc.element;
      }
    }
  }
}
