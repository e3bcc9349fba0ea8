#include "W_Math_DelaunaySphere.h"

#include <gtest/gtest.h>

#include "PlainDelaunaySphere.h"
#include "SphereTestSets.h"
#include "W_Math2.h"

using namespace sphere_test;

namespace delaunay_sphere_test {

struct MeshOf {
  TDelaunaySphere ds;
  TTriIndexVector tris;
  TDelaunaySphereStatus status = dss_Ok;
};

// Points through AddPoints (no distance test), then the mesh.
void Mesh_AddPoints(MeshOf& m, const T3VectorVector& pts) {
  m.ds.AddPoints(static_cast<int32_t>(pts.size()), pts.data());
  m.status = m.ds.GenerateMesh();
  m.ds.Get_TriIndices(m.tris);
}

// Points through AddPoint (rejecting those closer than 0.01 to an earlier one), then the mesh.
int32_t Mesh_AddPoint(MeshOf& m, const T3VectorVector& pts) {
  int32_t accepted = 0;
  for (const T3Vector& p : pts) accepted += m.ds.AddPoint(p) >= 0 ? 1 : 0;
  m.status = m.ds.GenerateMesh();
  m.ds.Get_TriIndices(m.tris);
  return accepted;
}

// The data points as the triangulator stored them (the reference triangulation's input).
T3VectorVector StoredData(const TDelaunaySphere& ds, const T3VectorVector& pts) {
  TDelaunaySphere copy;
  copy.AddPoints(static_cast<int32_t>(pts.size()), pts.data());
  (void)ds;
  return T3VectorVector(copy.Points().begin(), copy.Points().begin() + copy.NumOrgPoints());
}

}  // namespace delaunay_sphere_test

using namespace delaunay_sphere_test;

TEST(DelaunaySphere, CountsAndFailuresOfTheBasicCases) {
  {  // No points: every base point goes, nothing remains, no failure.
    MeshOf m;
    Mesh_AddPoints(m, {});
    EXPECT_EQ(m.status, dss_Ok);
    EXPECT_EQ(m.ds.NumTriangles(), 0);
    EXPECT_EQ(m.ds.ErrorText(), "");
  }
  {  // A data point on an icosahedron vertex takes its place: no triangle refers to a base point.
    TIcosahedronFaces f;
    TIcosahedronVertices v;
    Build_Icosahedron(f, v);
    T3VectorVector pts = Cube10();
    pts.push_back(v[4]);
    MeshOf m;
    Mesh_AddPoints(m, pts);
    ASSERT_EQ(m.status, dss_Ok);
    ASSERT_EQ(m.ds.CoincidentBasePoints().size(), 1u);
    EXPECT_EQ(m.ds.CoincidentBasePoints()[0].Index1, 386);
    EXPECT_EQ(m.ds.NumLonelyPoints(), 0);
    for (const auto& t : m.tris) EXPECT_LT(std::max({t.Index1, t.Index2, t.Index3}), 387);
    EXPECT_TRUE(EveryEdgeTwice(m.tris));
  }
  {  // A second point within 0.01 is rejected.
    TDelaunaySphere ds;
    EXPECT_EQ(ds.AddPoint({0, 0, 1}), 0);
    EXPECT_EQ(ds.AddPoint({0.005, 0, 1}), -1);
    EXPECT_EQ(ds.AddPoint({0.02, 0, 1}), 1);
    EXPECT_EQ(ds.Find_CoincidentPoint({0.004, 0, 1}), 0);
    EXPECT_EQ(ds.NumOrgPoints(), 2);
    // Directions without length or with a non-finite part are rejected, not stored.
    EXPECT_EQ(ds.AddPoint({0, 0, 0}), -1);
    EXPECT_EQ(ds.AddPoint({std::nan(""), 0, 1}), -1);
    EXPECT_EQ(ds.NumOrgPoints(), 2);
  }
  {  // The 10-degree cube: a closed mesh of 2V - 4 triangles facing outward.
    MeshOf m;
    Mesh_AddPoints(m, Cube10());
    EXPECT_EQ(m.ds.NumOrgPoints(), 386);
    EXPECT_EQ(m.ds.NumTriangles(), 768);
    EXPECT_TRUE(EveryEdgeTwice(m.tris));
    EXPECT_GT(MinTriple(m.ds.Points(), m.tris), 0);
  }
  {  // The 2-degree scan lines need more than the old limit of 20000 triangles.
    MeshOf m;
    Mesh_AddPoints(m, ScanLines(2, false));
    EXPECT_EQ(m.ds.NumOrgPoints(), 16022);
    ASSERT_EQ(m.status, dss_Ok) << m.ds.ErrorText();
    EXPECT_EQ(m.ds.NumTriangles(), 32040);
    EXPECT_TRUE(EveryEdgeTwice(m.tris));
  }
  {  // A mesh beyond MaxTriangles is a reported failure with no triangles, not a silent empty mesh.
    MeshOf m;
    m.ds.SetMaxTriangles(500);
    Mesh_AddPoints(m, Cube10());
    EXPECT_EQ(m.status, dss_TriangleOverflow);
    EXPECT_EQ(m.ds.ErrorText(), "Over-flow in spherical triangulisation (313)");
    EXPECT_EQ(m.ds.NumTriangles(), 0);
    EXPECT_EQ(m.ds.NumLonelyPoints(), 0);
    // The points stay: with the limit raised the same object meshes.
    m.ds.SetMaxTriangles(kDelaunayDefaultMaxTriangles);
    EXPECT_EQ(m.ds.GenerateMesh(), dss_Ok);
    EXPECT_EQ(m.ds.NumTriangles(), 768);
  }
}

// One direction 10 degrees from a base vertex: that vertex is removed and its hole filled (a fan of more than three
// edges: an edge list sized to twice the data points plus one would overflow and fail the mesh).  The base points whose
// triangles touch no data point go with their triangles (a sparse balloon keeps a hole there), the others stay
// lonely.
TEST(DelaunaySphere, ASingleDirectionMeshes) {
  TIcosahedronFaces f;
  TIcosahedronVertices v;
  Build_Icosahedron(f, v);
  const T3Vector b = Vec3_Normalize(v[0]);
  const T3Vector e = Vec3_Normalize(Vec3_Cross(b, {1, 0, 0}));
  MeshOf m;
  Mesh_AddPoints(m, {Vec3_Normalize(Vec3_AddScaled(b, e, std::tan(10 * kPi / 180)))});
  ASSERT_EQ(m.status, dss_Ok) << m.ds.ErrorText();
  EXPECT_EQ(m.ds.NumLonelyPoints(), 5);
  EXPECT_EQ(m.ds.NumTriangles(), 5);
  for (const TTriIndexRec& t : m.tris) {
    EXPECT_EQ(std::min({t.Index1, t.Index2, t.Index3}), 0);  // the fan around the data point
    EXPECT_LT(std::max({t.Index1, t.Index2, t.Index3}), 6);
  }
  EXPECT_GT(MinTriple(m.ds.Points(), m.tris), 0);
}

TEST(DelaunaySphere, HemisphereDataKeepLonelyPointsAndClose) {
  T3VectorVector pts;
  for (int t = 0; t <= 90; t += 10)
    for (int p = 0; p < 360; p += 10) {
      pts.push_back(Sph(t, p));
      if (t == 0) break;
    }
  MeshOf m;
  Mesh_AddPoints(m, pts);
  ASSERT_EQ(m.status, dss_Ok);
  const int32_t n = m.ds.NumOrgPoints();
  EXPECT_GT(m.ds.NumLonelyPoints(), 0);
  EXPECT_EQ(m.ds.NumLonelyPoints() + m.ds.NumBasePoints(), 12);
  EXPECT_EQ(m.ds.NumTriangles(), 2 * (n + m.ds.NumLonelyPoints()) - 4);
  EXPECT_TRUE(EveryEdgeTwice(m.tris));
  EXPECT_GT(MinTriple(m.ds.Points(), m.tris), 0);
  // Lonely points lie on the empty side, at least 20 degrees from every data point.
  for (int32_t l = 0; l < m.ds.NumLonelyPoints(); ++l) {
    const T3Vector& q = m.ds.Points()[static_cast<size_t>(n + l)];
    EXPECT_LT(q.z, 0);
    for (int32_t j = 0; j < n; ++j) EXPECT_GE(std::acos(Vec3_Dot(q, m.ds.Points()[static_cast<size_t>(j)])), 0.349);
  }
}

TEST(DelaunaySphere, SeveralPointsNearOneBaseVertexAllJoinTheMesh) {
  TIcosahedronFaces f;
  TIcosahedronVertices v;
  Build_Icosahedron(f, v);
  const T3Vector b = Vec3_Normalize(v[0]);
  // Three points within 1 degree of base vertex 0, 0.5 degree apart, plus a coarse cover of the sphere.
  const T3Vector e1 = Vec3_Normalize(Vec3_Cross(b, {1, 0, 0}));
  const T3Vector e2 = Vec3_Cross(b, e1);
  const double s = 0.5 * kPi / 180;
  T3VectorVector pts{Vec3_AddScaled(b, e1, s), Vec3_AddScaled(b, e2, s), Vec3_AddScaled(b, e1, -s)};
  for (const T3Vector& p : RandomUnit(200, 7)) {
    if (std::acos(Vec3_Dot(p, b)) > 5 * kPi / 180) pts.push_back(p);
  }
  MeshOf m;
  Mesh_AddPoints(m, pts);
  ASSERT_EQ(m.status, dss_Ok);
  EXPECT_EQ(m.ds.CoincidentBasePoints().size(), 1u);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::any_of(m.tris.begin(), m.tris.end(), [i](const TTriIndexRec& t) {
      return t.Index1 == i || t.Index2 == i || t.Index3 == i;
    })) << i;
  }
  EXPECT_TRUE(EveryEdgeTwice(m.tris));
  EXPECT_EQ(m.ds.NumTriangles(), 2 * (m.ds.NumOrgPoints() + m.ds.NumLonelyPoints()) - 4);
}

// Random sets are in general position: the mesh is the hull's triangle set exactly.
TEST(DelaunaySphere, RandomSetsGiveTheHullsTriangles) {
  for (const char* set : {"random100", "random1000", "random5000"}) {
    SCOPED_TRACE(set);
    const T3VectorVector pts = ReadPoints(set);
    MeshOf m;
    Mesh_AddPoints(m, pts);
    ASSERT_EQ(m.status, dss_Ok);
    EXPECT_EQ(m.ds.NumLonelyPoints(),
              static_cast<int32_t>(ReadCsv(std::string("sphere_lonely_") + set + ".csv").size()));
    EXPECT_EQ(CanonicalSet(m.tris), ReadHull(set));
  }
}

// Grids are full of co-circular quads, whose diagonal either way is Delaunay: counts, closure, area and empty
// circumcircles are compared instead.
TEST(DelaunaySphere, GridsMatchTheHullUpToDiagonalFlips) {
  for (const char* set : {"cube10", "scan5", "cells5"}) {
    SCOPED_TRACE(set);
    const T3VectorVector pts = ReadPoints(set);
    MeshOf m;
    Mesh_AddPoints(m, pts);
    ASSERT_EQ(m.status, dss_Ok);
    const auto v = static_cast<int32_t>(pts.size());
    EXPECT_EQ(m.ds.NumLonelyPoints(), 0);
    EXPECT_EQ(m.ds.NumTriangles(), 2 * v - 4);
    EXPECT_TRUE(EveryEdgeTwice(m.tris));
    EXPECT_GT(MinTriple(m.ds.Points(), m.tris), 0);
    TTriIndexVector hull;
    for (const auto& t : ReadHull(set)) hull.push_back({0, t[0], t[1], t[2]});
    EXPECT_NEAR(PlanarArea(m.ds.Points(), m.tris), PlanarArea(pts, hull), 1e-12);
    EXPECT_LT(WorstCircumcircleIntrusion(m.ds.Points(), m.tris), 1e-12);
  }
}

TEST(DelaunaySphere, CellCentreBalloonMeshesClosedWhereAScanOfAllTrianglesFails) {
  MeshOf m;
  EXPECT_EQ(Mesh_AddPoint(m, CellCentres5()), 2496);
  ASSERT_EQ(m.status, dss_Ok);
  EXPECT_EQ(m.ds.NumTriangles(), 4988);
  EXPECT_TRUE(EveryEdgeTwice(m.tris));
  EXPECT_GT(MinTriple(m.ds.Points(), m.tris), 0);
  const T3VectorVector data(m.ds.Points().begin(), m.ds.Points().begin() + m.ds.NumOrgPoints());
  // The same hole rule written plainly gives the same list; removing every conflict triangle wherever it lies
  // (a co-circular tie decided the other way far from the point) leaves inverted or overlapping triangles.
  EXPECT_EQ(PlainDelaunay_Generate(data, true).Indices(), m.tris);
  // (Its broken mesh grows without bound; a limit of 6000 triangles keeps the run short.)
  const PlainDelaunayResult scanAll = PlainDelaunay_Generate(data, false, 6000);
  const TTriIndexVector all = scanAll.Indices();
  const bool inverted = std::any_of(all.begin(), all.end(), [](const TTriIndexRec& t) { return t.Prop < 0; });
  EXPECT_TRUE(!scanAll.Ok || inverted || !EveryEdgeTwice(all) || all.size() != 4988u);
}

TEST(DelaunaySphere, TriangleListEqualsThePlainInsertion) {
  struct Case {
    const char* name;
    T3VectorVector pts;
    bool alsoScanAll;  // the scan of all triangles gives the same list here
  };
  const Case cases[] = {
      {"cube10", Cube10(), true},
      {"random1000", ReadPoints("random1000"), true},
      {"random100 half", ReadPoints("random100"), true},
      {"scan10", ScanLines(10, false), true},
      {"scan5", ScanLines(5, false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshOf m;
    Mesh_AddPoints(m, c.pts);
    ASSERT_EQ(m.status, dss_Ok);
    const T3VectorVector data = StoredData(m.ds, c.pts);
    const PlainDelaunayResult ref = PlainDelaunay_Generate(data, true);
    EXPECT_EQ(ref.Indices(), m.tris);
    EXPECT_EQ(ref.NumLonely, m.ds.NumLonelyPoints());
    EXPECT_EQ(ref.Points, m.ds.Points());
    if (c.alsoScanAll) EXPECT_EQ(PlainDelaunay_Generate(data, false).Indices(), m.tris);
  }
}

TEST(DelaunaySphere, DistanceTestFindsTheFirstCloseEarlierPoint) {
  // The grid of the distance test against the plain scan, for cell sizes on and off the grid path.
  T3VectorVector pts = RandomUnit(400, 11);
  const T3VectorVector near = RandomUnit(400, 12);
  for (size_t k = 0; k < near.size(); ++k) pts.push_back(Vec3_Normalize(Vec3_AddScaled(pts[k], near[k], 0.006)));
  for (const double dist : {0.0, 1e-7, 0.01, 0.05, 0.7}) {
    SCOPED_TRACE(dist);
    TDelaunaySphere ds;
    ds.SetMinAllowedDistance(dist);
    T3VectorVector stored;
    for (const T3Vector& p : pts) {
      int32_t expected = -1;
      for (size_t j = 0; j < stored.size() && dist > 0 && expected < 0; ++j) {
        if (Vec3_Dist(p, stored[j]) < dist) expected = static_cast<int32_t>(j);
      }
      ASSERT_EQ(ds.Find_CoincidentPoint(p), expected);
      const int32_t idx = ds.AddPoint(p);
      ASSERT_EQ(idx, expected < 0 ? static_cast<int32_t>(stored.size()) : -1);
      if (idx >= 0) stored.push_back(ds.Points()[static_cast<size_t>(idx)]);
    }
  }
}

TEST(DelaunaySphere, TrianglesAndIndicesAgree) {
  MeshOf m;
  Mesh_AddPoints(m, Cube10());
  for (int32_t k = 0; k < m.ds.NumTriangles(); ++k) {
    EXPECT_EQ(m.ds.Get_Tri(k), Corners(m.ds.Points(), m.tris[static_cast<size_t>(k)]));
    EXPECT_EQ(std::abs(m.tris[static_cast<size_t>(k)].Prop) >= 1 && std::abs(m.tris[static_cast<size_t>(k)].Prop) <= 3,
              true);
  }
  EXPECT_THROW(m.ds.Get_Tri(m.ds.NumTriangles()), EMTSystem);
  EXPECT_THROW(m.ds.Get_Tri(-1), EMTSystem);
  m.ds.ClearMesh();
  EXPECT_EQ(m.ds.NumTriangles(), 0);
  EXPECT_EQ(m.ds.NumOrgPoints(), 386);
  m.ds.Reset();
  EXPECT_EQ(m.ds.NumOrgPoints(), 0);
}

// Degenerate sets through AddPoints (no distance test): the mesh may be poor, but it is built without a crash and
// refers to no point outside the data and lonely points.
TEST(DelaunaySphere, DegenerateSetsStayWithinTheirPoints) {
  T3VectorVector equator;
  for (int p = 0; p < 360; p += 3) equator.push_back(Sph(90, p));
  T3VectorVector duplicates = Cube10();
  duplicates.insert(duplicates.end(), duplicates.begin(), duplicates.begin() + 50);
  const T3VectorVector same(40, T3Vector{0.3, -0.2, 0.9});
  const T3VectorVector antipodal{{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
  const T3VectorVector zero{{0, 0, 0}, {0, 0, 1}};
  for (const T3VectorVector* set :
       std::initializer_list<const T3VectorVector*>{&equator, &duplicates, &same, &antipodal, &zero}) {
    MeshOf m;
    Mesh_AddPoints(m, *set);
    const int32_t limit = m.ds.NumOrgPoints() + m.ds.NumLonelyPoints();
    EXPECT_EQ(static_cast<int32_t>(m.ds.Points().size()), limit);
    for (const TTriIndexRec& t : m.tris) {
      for (const int32_t i : {t.Index1, t.Index2, t.Index3}) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, limit);
      }
    }
  }
}
