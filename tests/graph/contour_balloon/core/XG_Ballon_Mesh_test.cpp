// The balloon mesher: point counts and positions of every layout, the subdivision overflow, appending runs, the
// seeded random layouts, the shared-corner collection against the plain all-pairs version, closed meshes of the
// layouts, and sample CSVs of every layout (build/test/screenshots/mesher_*.csv).

#include "XG_Ballon_Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <string>

#include "PlainMeshCollect.h"
#include "ReferenceTable.h"
#include "W_Math2.h"
#include "W_Math_DelaunaySphere.h"

namespace {

using enum TBallonMeshTypes;
using enum TBallonTestMeshTypes;

constexpr double kPiT = std::numbers::pi;

// The index is used unchecked, so the tests settle the count before they ask for a point.
T3Vector CartOf(const TBallonMesher& m, int32_t i) { return m.Points()[static_cast<std::size_t>(i)]->CartesianCoord(); }
// The result packs radius, polar angle from +z and azimuth from +x into x, y and z, with both
// angles in radians.
T3Vector SphOf(const TBallonMesher& m, int32_t i) {
  return m.Points()[static_cast<std::size_t>(i)]->SphericalCoordRadiant();
}

// Compares each component on its own and lets the test go on after a mismatch. A tolerance of 0
// demands exact equality.
void ExpectNear3(const T3Vector& a, const T3Vector& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(BallonMesher, SetupCountsOfEveryLayout) {
  struct Case {
    const char* name;
    TBallonMeshTypes type;
    TSpherePartSet parts;
    double R, res;
    int32_t count;
  };
  // An empty part set filters nothing: the octahedron at 90 degrees gives 6 points with {} and 3
  // with spt_Oct1. A cube with n points along each edge has 6(n-1)^2 + 2 points, so 386 means n =
  // 9, 488 means n = 10, and 8 means n = 2, the bare corners. The scan lines at 10 degrees have 17
  // rows of 36 between the two poles.
  const Case cases[] = {
      {"cube 10 deg", bmt_RegularCube, {}, 1.0, 10.0, 386},
      // 1/q evaluates to 9.000000000000002 at R = 100, so n = 10.
      {"cube R=100", bmt_RegularCube, {}, 100.0, 10.0, 488},
      {"cube 90 deg", bmt_RegularCube, {}, 1.0, 90.0, 8},
      {"cube 120 deg", bmt_RegularCube, {}, 1.0, 120.0, 8},
      {"cube 5 deg", bmt_RegularCube, {}, 1.0, 5.0, 1736},
      {"scan lines 90", bmt_PolarScanLines, {}, 2.0, 90.0, 6},
      {"scan lines 10", bmt_PolarScanLines, {}, 1.0, 10.0, 17 * 36 + 2},
      {"icosahedron corners", bmt_Isocahedron, {}, 3.0, 0.0, 12},
      {"octahedron oct1 90", bmt_Octaeder, {spt_Oct1}, 1.0, 90.0, 3},
      {"octahedron 90", bmt_Octaeder, {}, 1.0, 90.0, 6},
      {"octahedron 10", bmt_Octaeder, {}, 1.0, 10.0, 386},
      {"icosahedron 10 R=0.5", bmt_Isocahedron, {}, 0.5, 10.0, 242},
      {"icosahedron 10 R=1", bmt_Isocahedron, {}, 1.0, 10.0, 242},
      {"icosahedron 10 R=10", bmt_Isocahedron, {}, 10.0, 10.0, 242},
      {"icosahedron 20 R=0.5", bmt_Isocahedron, {}, 0.5, 20.0, 62},
      {"icosahedron 20 R=10", bmt_Isocahedron, {}, 10.0, 20.0, 62},
      {"unknown type", static_cast<TBallonMeshTypes>(17), {}, 1.0, 10.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh mesher for every case, because a second Setup on the same object appends to the
    // points already there.
    TBallonMesher m;
    m.Setup(c.type, c.parts, c.R, c.res);
    EXPECT_EQ(m.Count(), c.count);
    for (const auto& p : m.Points()) {
      // The tolerance grows with the radius, so the check stays a relative one from R = 0.5 up to
      // R = 100.
      EXPECT_NEAR(Vec3_Length(p->CartesianCoord()), c.R, 1e-12 * c.R);
      EXPECT_NEAR(p->SphericalCoordRadiant().x, c.R, 1e-12 * c.R);
      // Both stored forms of a point must describe the same position, so converting the spherical
      // one has to give the Cartesian one.
      ExpectNear3(Spherical_ToCart(p->SphericalCoordRadiant()), p->CartesianCoord(), 1e-12 * c.R);
    }
  }
}

TEST(BallonMesher, CornersAndPolesAtCoarseResolution) {
  {
    TBallonMesher m;
    m.Setup(bmt_RegularCube, {}, 1.0, 90.0);
    // A cube corner pushed onto the unit sphere has three components of equal size, and 3a^2 = 1
    // gives a = 1/sqrt(3).
    const double a = 1.0 / std::sqrt(3.0);
    // The set drops repeated sign patterns, so eight entries prove that all eight corners occur.
    std::set<std::tuple<int, int, int>> signs;
    for (const auto& p : m.Points()) {
      const T3Vector c = p->CartesianCoord();
      for (const double v : {c.x, c.y, c.z}) EXPECT_NEAR(std::abs(v), a, 1e-15);
      signs.insert({c.x > 0, c.y > 0, c.z > 0});
    }
    EXPECT_EQ(signs.size(), 8u);
  }
  {
    const double R = 2.0;
    TBallonMesher m;
    m.Setup(bmt_PolarScanLines, {}, R, 90.0);
    ASSERT_EQ(m.Count(), 6);
    // The poles must be exact, hence the tolerance of 0. The ring points get 1e-15 because the
    // cosine of a rounded pi/2 is not exactly zero.
    ExpectNear3(CartOf(m, 0), {0, 0, R}, 0);
    ExpectNear3(SphOf(m, 0), {R, 0, 0}, 0);
    // The order matters here: north pole first, then the ring by rising azimuth starting at +x,
    // then the south pole.
    const T3Vector ring[] = {{R, 0, 0}, {0, R, 0}, {-R, 0, 0}, {0, -R, 0}};
    for (int i = 0; i < 4; ++i) {
      ExpectNear3(CartOf(m, i + 1), ring[i], 1e-15);
      ExpectNear3(SphOf(m, i + 1), {R, kPiT / 2, i * kPiT / 2}, 1e-15);
    }
    ExpectNear3(CartOf(m, 5), {0, 0, -R}, 0);
    ExpectNear3(SphOf(m, 5), {R, kPiT, 0}, 0);
  }
  {
    TBallonMesher m;
    // With one octant selected, only the three axis corners that bound it remain, in the order +x,
    // +y, +z.
    m.Setup(bmt_Octaeder, {spt_Oct1}, 1.0, 90.0);
    ASSERT_EQ(m.Count(), 3);
    ExpectNear3(CartOf(m, 0), {1, 0, 0}, 0);
    ExpectNear3(CartOf(m, 1), {0, 1, 0}, 0);
    ExpectNear3(CartOf(m, 2), {0, 0, 1}, 0);
  }
}

TEST(BallonMesher, TestLayouts) {
  struct Case {
    const char* name;
    TBallonTestMeshTypes type;
    int32_t param;
    T3Vector V;
    int32_t count;
  };
  // V holds the radius, the theta step and the phi step in degrees. For {1, 30, 45} the rows have
  // 360/45 = 8 points and there are 180/30 + 1 = 7 of them; the 12 points added for the equator
  // match 360/30, the theta step. For the icosahedron, param 1 adds the 20 face centres to the 12
  // corners, which gives 32.
  const Case cases[] = {
      // NumTheta = 7, NumPhi = 12 at 30 degrees; the pole rows hold NumPhi points each.
      {"scan lines", btmt_PolarScanLines, 0, {1, 30, 30}, 7 * 12},
      {"harmonics", btmt_SphHarmonics, 0, {1, 30, 30}, 7 * 12},
      {"scan lines + equator", btmt_PolarEquatorialScanLines, 0, {1, 30, 45}, 7 * 8 + 12},
      {"cube", btmt_RegularCube, 0, {1, 30, 30}, 4 * 3 * 2 + 2},
      {"octahedron", btmt_BifuOctaeder, 0, {1, 10, 10}, 386},
      {"icosahedron corners", btmt_Isocahedron, 0, {4, 0, 0}, 12},
      {"icosahedron centres", btmt_Isocahedron, 1, {4, 0, 0}, 32},
      {"single point", btmt_SinglePoint, 0, {3, 10, 10}, 1},
      {"special", btmt_TestSpecial, 0, {1, 10, 10}, 0},
      {"random theta phi", btmt_Random_ThetaPhi, 0, {1, 30, 30}, 7 * 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBallonMesher m;
    // Only the random layout depends on the seed; setting it for every case keeps the loop uniform
    // and the run repeatable.
    m.Set_RandomSeed(1);
    m.Setup_Testing(c.type, c.param, {}, c.V);
    EXPECT_EQ(m.Count(), c.count);
    for (const auto& p : m.Points()) EXPECT_NEAR(Vec3_Length(p->CartesianCoord()), c.V.x, 1e-12 * c.V.x);
  }
  TBallonMesher single;
  single.Setup_Testing(btmt_SinglePoint, 0, {spt_Oct8}, {3, 10, 10});  // unfiltered
  ASSERT_EQ(single.Count(), 1);
  // Both angles are 20 degrees, a direction with x, y and z all positive. A filter for spt_Oct8
  // would have removed it, so the point's presence shows that the set is ignored.
  ExpectNear3(SphOf(single, 0), {3, 20 * kPiT / 180, 20 * kPiT / 180}, 0);
}

TEST(BallonMesher, OctantFilterKeepsOnlySelectedDirections) {
  TBallonMesher m;
  m.Setup(bmt_RegularCube, {spt_Oct1, spt_Oct7}, 1.0, 10.0);
  ASSERT_GT(m.Count(), 0);
  // 386 is the full cube at this resolution, so a smaller count shows that the filter really
  // dropped points.
  EXPECT_LT(m.Count(), 386);
  for (const auto& p : m.Points()) {
    const T3Vector c = p->CartesianCoord();
    // Points with z = 0 count as the lower half, so the upper octant needs z > 0 while the lower
    // one accepts z <= 0. The x and y limits include zero on both sides.
    const bool oct1 = c.z > 0 && c.x >= 0 && c.y >= 0;
    const bool oct7 = c.z <= 0 && c.x <= 0 && c.y <= 0;
    EXPECT_TRUE(oct1 || oct7) << c.x << " " << c.y << " " << c.z;
  }
  // The single-pole scan lines keep both poles whatever the set; the equator (theta = 90 degrees) belongs to the
  // lower half, so only its point at phi = 90 degrees lies in the sixth octant.
  TBallonMesher s;
  s.Setup(bmt_PolarScanLines, {spt_Oct6}, 1.0, 90.0);
  ASSERT_EQ(s.Count(), 3);  // north pole, the point at phi = 90 degrees, south pole
  ExpectNear3(CartOf(s, 0), {0, 0, 1}, 0);
  ExpectNear3(CartOf(s, 2), {0, 0, -1}, 0);
}

TEST(BallonMesher, UnusableResolutionsGiveTheSmallestGridOrTheOverflow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN gets its own case because every ordered comparison with it is false, so a plain test for
  // res <= 0 would let it through.
  for (const double res : {0.0, -10.0, nan}) {
    SCOPED_TRACE(res);
    int32_t numTheta = 0, numPhi = 0;
    TBallonMesher::Get_AngularGridCounts({1, res, res}, numTheta, numPhi);
    // The smallest grid has three theta rows, the two poles and the equator, and two phi columns.
    EXPECT_EQ(numTheta, 3);
    EXPECT_EQ(numPhi, 2);
    TBallonMesher m;
    m.Setup(bmt_PolarScanLines, {}, 1.0, res);
    EXPECT_EQ(m.Count(), 4);  // the poles and a ring of two
    m.Setup(bmt_RegularCube, {}, 1.0, res);
    // The second Setup appends: the 4 scan line points stay and the 8 cube corners follow.
    EXPECT_EQ(m.Count(), 4 + 8);
  }
  // A threshold of 0 never stops splitting: the overflow ends the run.
  TBallonMesher o;
  // Here a resolution of 0 ends in an exception, unlike the grid layouts above. The aborted run
  // leaves no points behind.
  EXPECT_THROW(o.Setup(bmt_Octaeder, {}, 1.0, 0.0), Exception);
  EXPECT_EQ(o.Count(), 0);
}

TEST(BallonMesher, OverflowKeepsEarlierPointsAndRunsAppend) {
  TBallonMesher m;
  m.Setup(bmt_RegularCube, {}, 1.0, 10.0);
  ASSERT_EQ(m.Count(), 386);
  try {
    // One degree needs more subdivisions than the mesher allows, while the 10-degree run further
    // down stays within the limit.
    m.Setup(bmt_Octaeder, {}, 1.0, 1.0);
    // FAIL records the failure and returns from the test, so a missing exception cannot pass
    // unnoticed.
    FAIL() << "no overflow";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Overflow in ballon Mesh-plot auto-mesher.");
  }
  // The aborted run must add nothing and remove nothing, so the cube's 386 points are still there.
  EXPECT_EQ(m.Count(), 386);
  // The counter keeps its value after the overflow, which lets a caller see that the limit was
  // passed.
  EXPECT_GT(m.NumBiFu(), kBallonMesherMaxSubdivisions);
  // This run succeeds although the counter was left above the limit, so an overflow must not carry
  // over into the next Setup.
  m.Setup(bmt_Octaeder, {}, 1.0, 10.0);
  EXPECT_EQ(m.Count(), 386 + 386);
  ExpectNear3(CartOf(m, 0), Vec3_SetLength({1, -1, -1}, 1.0), 1e-15);  // the first run's first point stays first
}

TEST(BallonMesher, RandomLayoutsRepeatWithOneSeed) {
  for (const TBallonTestMeshTypes t : {btmt_Random_ThetaPhi, btmt_Random_Cube}) {
    SCOPED_TRACE(static_cast<int>(t));
    TBallonMesher a, b, c;
    a.Set_RandomSeed(42);
    b.Set_RandomSeed(42);
    c.Set_RandomSeed(43);
    const T3Vector V{5.0, 20.0, 20.0};
    a.Setup_Testing(t, 0, {}, V);
    b.Setup_Testing(t, 0, {}, V);
    c.Setup_Testing(t, 0, {}, V);
    ASSERT_EQ(a.Count(), b.Count());
    ASSERT_GT(a.Count(), 0);
    // A different seed may change the number of points or only their positions; either one counts
    // as a difference.
    bool differs = a.Count() != c.Count();
    for (int32_t i = 0; i < a.Count(); ++i) {
      // Exact equality, not a tolerance: the same seed must reproduce every coordinate bit for
      // bit.
      EXPECT_EQ(CartOf(a, i), CartOf(b, i));
      // The count of c may be smaller than that of a, so the index is checked before c is read.
      if (i < c.Count() && !(CartOf(a, i) == CartOf(c, i))) differs = true;
      const double r = Vec3_Length(CartOf(a, i));
      // The random cube layout puts its points on the unit sphere and ignores the radius of 5 in
      // V; the theta-phi layout uses it.
      EXPECT_NEAR(r, t == btmt_Random_Cube ? 1.0 : 5.0, 1e-12 * 5);
    }
    EXPECT_TRUE(differs);
  }
  // Without a seed the clock seeds each run.
  TBallonMesher u;
  u.Setup_Testing(btmt_Random_Cube, 0, {}, {1, 30, 30});
  EXPECT_GT(u.Count(), 0);
}

TEST(BallonMesher, CollectedPointsEqualThePlainAllPairsOrder) {
  // Tiny triangles near the merge distance, corners in mixed order, duplicates and near misses.
  const double h = 0.4e-6;
  // The distances sit on both sides of the merge limit: (h, h, 0) is about 0.57e-6 from the
  // origin, while (1.5e-6, 0, 0) is 1.5e-6 away. The last triangle repeats a corner within itself.
  std::vector<TTriRec> tris = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},     {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}},      {{0, 1, 0}, {h, h, 0}, {1, 1, 0}},
      {{1 + h, 0, 0}, {1, 0, h}, {2, 0, 0}}, {{2, 0, 0}, {0, 0, 0}, {1.5e-6, 0, 0}}, {{0, 0, 0}, {0, 0, 0}, {3, 3, 3}},
  };
  std::vector<std::unique_ptr<TMeshElement>> list;
  for (const TTriRec& t : tris) list.push_back(std::make_unique<TMeshElement>(t));
  TBallonMesher m;
  // Besides filling the point list, this links each element's three corners to their shared
  // points, which the loop over Point(c) checks below.
  m.Collect_ElementPoints(list);
  const std::vector<T3Vector> plain = testsupport::PlainCollectCorners(tris);
  ASSERT_EQ(m.Count(), static_cast<int32_t>(plain.size()));
  // Order and exact coordinates both count. When near corners merge, the result depends on which
  // one is kept, so the fast version must choose the same one as the plain version.
  for (int32_t i = 0; i < m.Count(); ++i) EXPECT_EQ(CartOf(m, i), plain[static_cast<std::size_t>(i)]);
  for (const auto& e : list)
    for (int c = 0; c < 3; ++c) ASSERT_NE(e->Point(c), nullptr);

  // A real layout: the elements of the 5-degree octahedron, whose corners meet in up to six elements.
  TBallonMesher oct;
  std::vector<std::unique_ptr<TMeshElement>> elements;
  oct.Build_OctahedronElements({}, {1.0, 5.0, 5.0}, elements);
  std::vector<TTriRec> octTris;
  // The vertices are gathered in element order, because the plain version's result depends on the
  // order in which it meets the corners.
  for (const auto& e : elements) octTris.push_back(e->Vertices());
  oct.Collect_ElementPoints(elements);
  const std::vector<T3Vector> octPlain = testsupport::PlainCollectCorners(octTris);
  ASSERT_EQ(oct.Count(), static_cast<int32_t>(octPlain.size()));
  // ASSERT stops at the first mismatch, since one shifted point would make all later ones differ
  // as well.
  for (int32_t i = 0; i < oct.Count(); ++i) ASSERT_EQ(CartOf(oct, i), octPlain[static_cast<std::size_t>(i)]) << i;
  // In a closed mesh each edge belongs to two triangles, so E = 3T/2, and V - E + T = 2 gives V =
  // T/2 + 2. The plain octahedron has T = 8 and V = 6.
  EXPECT_EQ(oct.Count(), static_cast<int32_t>(octTris.size()) / 2 + 2);  // a closed mesh: V = T / 2 + 2
}

TEST(BallonMesher, SetupLayoutsMeshClosed) {
  struct Case {
    TBallonMeshTypes type;
    double res;
  };
  // The icosahedron at resolution 0 stays at its 12 corners and so should give 20 triangles.
  for (const Case c : {Case{bmt_PolarScanLines, 10}, Case{bmt_RegularCube, 10}, Case{bmt_Octaeder, 10},
                       Case{bmt_Isocahedron, 10}, Case{bmt_Isocahedron, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TBallonMesher m;
    m.Setup(c.type, {}, 1.0, c.res);
    TDelaunaySphere d;
    for (const auto& p : m.Points()) d.AddPoints(1, &p->CartesianCoord());
    ASSERT_EQ(d.GenerateMesh(), dss_Ok) << d.ErrorText();
    // A closed triangulation of a sphere with V points has 2V - 4 triangles; 386 points give 768.
    // A smaller number would mean a hole or a point left out.
    EXPECT_EQ(d.NumTriangles(), 2 * m.Count() - 4);
    TTriIndexVector tri;
    d.Get_TriIndices(tri);
    std::map<std::pair<int, int>, int> edges;
    for (int32_t t = 0; t < d.NumTriangles(); ++t) {
      const TTriIndexRec& r = tri[static_cast<std::size_t>(t)];
      // The indices are checked before they are used as edge keys, so a bad one is reported
      // directly and not as a wrong edge count.
      for (const int i : {r.Index1, r.Index2, r.Index3}) ASSERT_TRUE(i >= 0 && i < m.Count());
      const int v[3] = {r.Index1, r.Index2, r.Index3};
      // The key puts the smaller index first, so both triangles at an edge reach the same entry
      // whatever their winding. (k + 1) % 3 closes the triangle from its third corner to its
      // first.
      for (int k = 0; k < 3; ++k) ++edges[{std::min(v[k], v[(k + 1) % 3]), std::max(v[k], v[(k + 1) % 3])}];
    }
    // A count of 1 would mean an open border and a count above 2 overlapping triangles.
    for (const auto& [e, n] : edges) EXPECT_EQ(n, 2);
  }
}

// The closed-form layouts of data/make_mesher_fixtures.py, point by point in the mesher's order.
TEST(BallonMesher, ClosedFormLayoutsEqualTheFixtures) {
  struct Case {
    const char* file;
    std::function<void(TBallonMesher&)> run;
  };
  const Case cases[] = {
      {"setup_PolarScanLines", [](TBallonMesher& m) { m.Setup(bmt_PolarScanLines, {}, 1.0, 10.0); }},
      {"setup_RegularCube", [](TBallonMesher& m) { m.Setup(bmt_RegularCube, {}, 1.0, 10.0); }},
      {"testing_PolarScanLines",
       [](TBallonMesher& m) {
         m.Setup_Testing(btmt_PolarScanLines, 0, {}, {1, 30, 30});
       }},
      {"testing_PolarEquatorialScanLines",
       [](TBallonMesher& m) {
         m.Setup_Testing(btmt_PolarEquatorialScanLines, 0, {}, {1, 30, 30});
       }},
      {"testing_RegularCube",
       [](TBallonMesher& m) {
         m.Setup_Testing(btmt_RegularCube, 0, {}, {1, 30, 30});
       }},
      {"testing_SinglePoint",
       [](TBallonMesher& m) {
         m.Setup_Testing(btmt_SinglePoint, 0, {}, {1, 30, 30});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto rows = testsupport::ReadReferenceTable(
        std::string("tests/graph/contour_balloon/core/data/mesher_") + c.file + ".csv", ',');
    // Without at least the header row, rows.size() - 1 below would wrap around to a huge unsigned
    // number.
    ASSERT_GE(rows.size(), 1u);
    TBallonMesher m;
    c.run(m);
    ASSERT_EQ(static_cast<std::size_t>(m.Count()), rows.size() - 1);  // the first row names the columns
    for (int32_t i = 0; i < m.Count(); ++i) {
      const auto& r = rows[static_cast<std::size_t>(i) + 1];
      // The columns are x, y, z, radius, theta and phi, with the angles in radians.
      ASSERT_EQ(r.size(), 6u);
      const T3Vector cart = CartOf(m, i), sph = SphOf(m, i);
      ExpectNear3(
          cart,
          {testsupport::ReferenceNumber(r[0]), testsupport::ReferenceNumber(r[1]), testsupport::ReferenceNumber(r[2])},
          1e-12);
      EXPECT_NEAR(sph.x, testsupport::ReferenceNumber(r[3]), 1e-12);
      EXPECT_NEAR(sph.y, testsupport::ReferenceNumber(r[4]), 1e-12);
      // The azimuth is compared on the circle (either convention of its range); it is undefined at the poles.
      if (std::abs(std::sin(sph.y)) > 1e-9) {
        // std::remainder brings the difference into -pi to pi, so 270 degrees and -90 degrees,
        // which differ by a full turn, compare as equal.
        const double dphi = std::remainder(sph.z - testsupport::ReferenceNumber(r[5]), 2 * kPiT);
        EXPECT_NEAR(dphi, 0.0, 1e-12) << i;
      }
    }
  }
}

// A failed ASSERT in here leaves only this helper; the calling test goes on with its next layout.
// An existing file of the same name is overwritten.
void WriteCsv(const TBallonMesher& m, const std::string& name) {
  std::filesystem::create_directories("screenshots");
  const std::string path = "screenshots/mesher_" + name + ".csv";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "x,y,z,r,theta,phi\n");
  for (const auto& p : m.Points()) {
    const T3Vector c = p->CartesianCoord(), s = p->SphericalCoordRadiant();
    // 17 significant digits are enough to read back exactly the same double.
    std::fprintf(f, "%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n", c.x, c.y, c.z, s.x, s.y, s.z);
  }
  std::fclose(f);
}

TEST(BallonMesher, SampleLayoutsAsCsv) {
  const std::pair<TBallonMeshTypes, const char*> setups[] = {{bmt_PolarScanLines, "PolarScanLines"},
                                                             {bmt_RegularCube, "RegularCube"},
                                                             {bmt_Octaeder, "Octaeder"},
                                                             {bmt_Isocahedron, "Isocahedron"}};
  for (const auto& [t, name] : setups) {
    TBallonMesher m;
    m.Setup(t, {}, 1.0, 10.0);
    // The prefix keeps these files apart from the test layouts below, which share names such as
    // PolarScanLines.
    WriteCsv(m, std::string("setup_") + name);
  }
  const std::pair<TBallonTestMeshTypes, const char*> tests[] = {
      {btmt_PolarScanLines, "PolarScanLines"},   {btmt_PolarEquatorialScanLines, "PolarEquatorialScanLines"},
      {btmt_RegularCube, "RegularCube"},         {btmt_SphHarmonics, "SphHarmonics"},
      {btmt_Random_ThetaPhi, "Random_ThetaPhi"}, {btmt_Random_Cube, "Random_Cube"},
      {btmt_BifuOctaeder, "BifuOctaeder"},       {btmt_Isocahedron, "Isocahedron"},
      {btmt_SinglePoint, "SinglePoint"},         {btmt_TestSpecial, "TestSpecial"}};
  for (const auto& [t, name] : tests) {
    TBallonMesher m;
    // A fixed seed makes the random layouts' files the same on every run.
    m.Set_RandomSeed(1);
    m.Setup_Testing(t, 1, {}, {1.0, 30.0, 30.0});
    WriteCsv(m, std::string("testing_") + name);
  }
}

}  // namespace
