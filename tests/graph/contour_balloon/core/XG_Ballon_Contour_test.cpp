#include "XG_Ballon_Contour.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "W_Math2.h"
#include "W_OpenGL_ArcBall.h"

namespace {

constexpr TColor kContourTestBk = 0xFFFFFF;

// One contour triangle with the given corner values.
struct OneTriangle {
  TBallonContours contours;
  OneTriangle(const TTriRec& T, double v1, double v2, double v3) {
    contours.Add_Triangle(0, 1, {0, 1, 2}, T);
    const double v[3] = {v1, v2, v3};
    for (int k = 0; k < 3; ++k) {
      contours.Points()[k]->FValue = v[k];
      contours.Points()[k]->FIsValid = true;
    }
  }
  const std::vector<TBallonContourObject>& Pieces() const { return contours.Elements()[0]->FContours; }
};

TContourLevelsRec Levels(std::vector<double> L, std::vector<TColor> C) {
  TContourLevelsRec r;
  r.N = static_cast<int32_t>(L.size());
  r.Ls = std::move(L);
  r.Cs = std::move(C);
  r.BkColor = kContourTestBk;
  return r;
}

const TTriRec kFlat{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

int EdgeCount(const std::vector<TBallonContourObject>& pieces) {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](const auto& p) { return p.FEdge >= 0; }));
}

std::map<TColor, double> AreaByColour(const std::vector<TBallonContourObject>& pieces) {
  std::map<TColor, double> area;
  for (const auto& p : pieces) {
    area[p.FWinColor] += Tri_Area(p.FTri);
  }
  return area;
}

TEST(BallonBands, OneTriangleTable) {
  const TContourLevelsRec levels = Levels({1, 2, 3}, {11, 22, 33});
  struct Case {
    const char* what;
    double v1, v2, v3;
    std::vector<TColor> colours;  // the colours of the pieces, in any order, without repeats
    int edges;                    // contour edges left after line sharing
  };
  const Case cases[] = {
      {"between two levels", 1.2, 1.5, 1.8, {11}, 0},
      {"between two levels, middle corner first", 1.5, 1.2, 1.8, {11}, 0},
      {"above the top level", 3.5, 4, 3.1, {33}, 0},
      {"equal corners on the top level", 3, 3, 3, {33}, 0},
      {"at the lowest level", 1, 1, 1, {kContourTestBk}, 0},
      {"below the lowest level", 0.1, 0.5, 0.9, {kContourTestBk}, 0},
      {"equal corners above the lowest", 2, 2, 2, {11}, 0},
      {"equal corners between levels", 2.5, 2.5, 2.5, {22}, 0},
      {"across one level", 0.5, 1.5, 1.7, {kContourTestBk, 11}, 1},
      // Level 2 is marked by the bands on both of its sides.
      {"across two levels", 0.5, 2.5, 1.5, {kContourTestBk, 11, 22}, 3},
  };
  for (const Case& c : cases) {
    OneTriangle t(kFlat, c.v1, c.v2, c.v3);
    t.contours.Factury_Contours(levels);
    std::vector<TColor> got;
    for (const auto& p : t.Pieces()) {
      got.push_back(p.FWinColor);
    }
    std::sort(got.begin(), got.end());
    got.erase(std::unique(got.begin(), got.end()), got.end());
    std::vector<TColor> want = c.colours;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.what;
    EXPECT_EQ(EdgeCount(t.Pieces()), c.edges) << c.what;
    double area = 0;
    for (const auto& p : t.Pieces()) {
      area += Tri_Area(p.FTri);
    }
    EXPECT_NEAR(area, 0.5, 1e-14) << c.what;
  }
  // The outline draws each level line once although the bands on both of its sides mark it.
  OneTriangle two(kFlat, 0.5, 2.5, 1.5);
  two.contours.Factury_Contours(levels);
  EXPECT_EQ(two.contours.DrawArrays().LineVertices.size(), 2u * 2 * 3);
  EXPECT_EQ(two.contours.DrawArrays().FillVertices.size(), two.Pieces().size() * 9);
  EXPECT_EQ(two.contours.DrawArrays().FillColors.size(), two.Pieces().size() * 9);

  OneTriangle none(kFlat, 1, 2, 3);
  none.contours.Factury_Contours(Levels({}, {}));
  EXPECT_TRUE(none.Pieces().empty());
  for (double bad : {NAN, INFINITY, -INFINITY}) {
    OneTriangle t(kFlat, 1.5, bad, 2.5);
    t.contours.Factury_Contours(levels);
    EXPECT_TRUE(t.Pieces().empty()) << bad;
    EXPECT_TRUE(t.contours.DrawArrays().FillVertices.empty()) << bad;
  }
}

TEST(BallonBands, DescendingAndUnsortedLevelsGiveTheSamePieces) {
  const std::vector<double> L = {-3, -1, 0.5, 2, 4};
  const std::vector<TColor> C = {1, 2, 3, 4, 5};
  auto pieces = [&](const std::vector<int>& order) {
    std::vector<double> l;
    std::vector<TColor> c;
    for (int i : order) {
      l.push_back(L[i]);
      c.push_back(C[i]);
    }
    OneTriangle t({{0, 0, 1}, {1, 0.2, 0}, {-0.3, 1, 0.4}}, -4, 5, 1.2);
    t.contours.Factury_Contours(Levels(l, c));
    std::vector<std::tuple<TColor, int32_t, double, double>> out;
    for (const auto& p : t.Pieces()) {
      out.emplace_back(p.FWinColor, p.FEdge, p.FTri.P1.x, p.FTri.P3.y);
    }
    return out;
  };
  const auto ascending = pieces({0, 1, 2, 3, 4});
  EXPECT_GE(ascending.size(), 10u);
  EXPECT_EQ(pieces({4, 3, 2, 1, 0}), ascending);
  EXPECT_EQ(pieces({2, 0, 4, 1, 3}), ascending);
}

TEST(BallonBands, ContourLevelsFromTheRange) {
  TBallonContours contours;
  TGraphRangeRec re;
  re.AxisType = dat_lin;
  re.R = {0, 50};
  re.RR = {0, 50};
  re.Step.Lin = 10;
  TContourLevelsRec levels;
  contours.Factury_ContourLevels(re, levels);
  ASSERT_GE(levels.N, 2);
  EXPECT_EQ(levels.Ls.size(), static_cast<size_t>(levels.N));
  EXPECT_TRUE(std::is_sorted(levels.Ls.begin(), levels.Ls.end()));
  EXPECT_EQ(contours.ContourColor().NumColors(), levels.N);
  for (int32_t k = 0; k < levels.N; ++k) {
    EXPECT_EQ(levels.Cs[k], contours.ContourColor().Colors()[k]) << k;
  }
  EXPECT_EQ(levels.BkColor, 0xFFFFFF);
  EXPECT_FALSE(contours.ContourError());

  // A logarithmic axis keeps N (and the levels) and sets only the background.
  TContourLevelsRec kept = levels;
  kept.BkColor = 0x123456;
  re.AxisType = dat_log;
  contours.Factury_ContourLevels(re, kept);
  EXPECT_EQ(kept.N, levels.N);
  EXPECT_EQ(kept.Ls, levels.Ls);
  EXPECT_EQ(kept.BkColor, 0xFFFFFF);
}

TEST(BallonLineSharing, OnlyEdgesWithBothEndsInCommonGo) {
  // Two pieces of one colour whose edges meet in one end point only: both edges stay.
  std::vector<TBallonContourObject> pieces;
  pieces.emplace_back(T3Vector{0, 0, 0}, T3Vector{1, 0, 0}, T3Vector{0, 1, 0}, 0);  // edge (0,0,0)-(1,0,0)
  pieces.emplace_back(T3Vector{1, 0, 0}, T3Vector{2, 0, 0}, T3Vector{1, 1, 0}, 0);  // edge (1,0,0)-(2,0,0)
  pieces.emplace_back(T3Vector{5, 0, 0}, T3Vector{0, 0, 0}, T3Vector{0, 5, 0}, 1);  // edge (0,0,0)-(0,5,0)
  for (auto& p : pieces) {
    p.Set_GLColor(7);
  }
  Ballon_ShareTriangleLines(pieces);
  EXPECT_EQ(EdgeCount(pieces), 3);

  // The same segment in either orientation goes; in another colour it stays.
  std::vector<TBallonContourObject> shared;
  shared.emplace_back(T3Vector{0, 0, 0}, T3Vector{1, 0, 0}, T3Vector{0, 1, 0}, 0);
  shared.emplace_back(T3Vector{1, 0, 0}, T3Vector{0, 0, 0}, T3Vector{0, -1, 0}, 0);
  shared.emplace_back(T3Vector{0, 0, 0}, T3Vector{1, 0, 0}, T3Vector{0, 2, 0}, 0);
  shared.emplace_back(T3Vector{2, 0, 0}, T3Vector{3, 0, 0}, T3Vector{0, 2, 0}, 0);
  shared.emplace_back(T3Vector{2, 0, 0}, T3Vector{3, 0, 0}, T3Vector{0, 3, 0}, 0);
  shared[0].Set_GLColor(7);
  shared[1].Set_GLColor(7);
  shared[2].Set_GLColor(8);
  shared[3].Set_GLColor(9);
  shared[4].Set_GLColor(9);
  Ballon_ShareTriangleLines(shared);
  EXPECT_EQ(shared[0].FEdge, -1);
  EXPECT_EQ(shared[1].FEdge, -1);
  EXPECT_EQ(shared[2].FEdge, 0);
  EXPECT_EQ(shared[3].FEdge, -1);
  EXPECT_EQ(shared[4].FEdge, -1);
}

// The area of the part of T where the linear interpolant of the corner values lies in [lo, hi), by clipping the
// triangle at both values (Sutherland-Hodgman on the value), as an independent reference of the band split.
double BandArea(const TTriRec& T, const double v[3], double lo, double hi) {
  struct V {
    Eigen::Vector3d p;
    double f;
  };
  std::vector<V> poly = {
      {{T.P1.x, T.P1.y, T.P1.z}, v[0]}, {{T.P2.x, T.P2.y, T.P2.z}, v[1]}, {{T.P3.x, T.P3.y, T.P3.z}, v[2]}};
  auto clip = [](const std::vector<V>& in, double level, bool keepAbove) {
    std::vector<V> out;
    for (size_t i = 0; i < in.size(); ++i) {
      const V& a = in[i];
      const V& b = in[(i + 1) % in.size()];
      const bool ina = keepAbove ? a.f >= level : a.f <= level;
      const bool inb = keepAbove ? b.f >= level : b.f <= level;
      if (ina) {
        out.push_back(a);
      }
      if (ina != inb) {
        const double t = (level - a.f) / (b.f - a.f);
        out.push_back({a.p + (b.p - a.p) * t, level});
      }
    }
    return out;
  };
  if (std::isfinite(lo)) {
    poly = clip(poly, lo, true);
  }
  if (std::isfinite(hi) && !poly.empty()) {
    poly = clip(poly, hi, false);
  }
  Eigen::Vector3d sum = Eigen::Vector3d::Zero();
  for (size_t i = 0; i < poly.size(); ++i) {
    sum += poly[i].p.cross(poly[(i + 1) % poly.size()].p);
  }
  return 0.5 * sum.norm();
}

TEST(BallonBands, PieceAreasEqualTheClippedBandAreasAndCoverTheTriangle) {
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> coord(-1, 1), value(-10, 10);
  std::uniform_int_distribution<int> count(1, 12);
  for (int trial = 0; trial < 10000; ++trial) {
    const TTriRec T{{coord(rng), coord(rng), coord(rng)},
                    {coord(rng), coord(rng), coord(rng)},
                    {coord(rng), coord(rng), coord(rng)}};
    const double v[3] = {value(rng), value(rng), value(rng)};
    const int n = count(rng);
    std::vector<double> L(n);
    for (double& l : L) {
      l = value(rng);
    }
    std::sort(L.begin(), L.end());
    L.erase(std::unique(L.begin(), L.end()), L.end());
    std::vector<TColor> C(L.size());
    for (size_t k = 0; k < C.size(); ++k) {
      C[k] = static_cast<TColor>(k + 1);
    }
    OneTriangle t(T, v[0], v[1], v[2]);
    t.contours.Factury_Contours(Levels(L, C));
    const std::map<TColor, double> got = AreaByColour(t.Pieces());
    const double total = Tri_Area(T);
    const double tol = 1e-12 * std::max(total, 1e-3);
    double sum = 0;
    for (const auto& [colour, area] : got) {
      sum += area;
    }
    ASSERT_NEAR(sum, total, tol) << trial;
    for (size_t k = 0; k <= L.size(); ++k) {
      // k = 0 is the background below L[0]; k >= 1 the band of level k - 1.
      const double lo = k == 0 ? -INFINITY : L[k - 1];
      const double hi = k == L.size() ? INFINITY : L[k];
      const TColor colour = k == 0 ? kContourTestBk : C[k - 1];
      const auto it = got.find(colour);
      const double area = it == got.end() ? 0.0 : it->second;
      ASSERT_NEAR(area, BandArea(T, v, lo, hi), tol) << trial << " band " << k;
    }
  }
}

// An octahedron around the origin: eight triangles, corners on the axes.
void AddOctahedron(TBallonContours& c) {
  const T3Vector px{1, 0, 0}, nx{-1, 0, 0}, py{0, 1, 0}, ny{0, -1, 0}, pz{0, 0, 1}, nz{0, 0, -1};
  const TTriRec faces[8] = {{px, py, pz}, {py, nx, pz}, {nx, ny, pz}, {ny, px, pz},
                            {py, px, nz}, {nx, py, nz}, {ny, nx, nz}, {px, ny, nz}};
  for (int i = 0; i < 8; ++i) {
    c.Add_Triangle(i, 1, {3 * i, 3 * i + 1, 3 * i + 2}, faces[i]);
  }
}

TEST(BallonPick, FrontTriangleAndNearestPointInTheSquareViewport) {
  TBallonContours c;
  AddOctahedron(c);
  TBallonPickFrame frame;
  frame.Viewport = {100, 0, 200, 200};  // a 400 x 200 window: the square is centred
  frame.Extent = 2.0;
  frame.ModelView = GL_MatrixFromEulerDeg({0, 0, 0});
  // The viewer looks along -z: the front faces are those with +z corners.  Just right of and above the centre
  // lies the face (px, py, pz).
  EXPECT_EQ(c.Pick_Triangle(frame, {205, 95}), 200000 + 0);
  EXPECT_EQ(c.Pick_Triangle(frame, {194, 95}), 200000 + 1);
  EXPECT_EQ(c.Pick_Triangle(frame, {194, 104}), 200000 + 2);
  // Outside the balloon's silhouette.
  EXPECT_EQ(c.Pick_Triangle(frame, {110, 10}), -1);
  // Turned by 180 degrees about y the back faces come to the front.
  frame.ModelView = GL_MatrixFromEulerDeg({0, 180, 0});
  EXPECT_EQ(c.Pick_Triangle(frame, {194, 95}), 200000 + 4);

  // Points: the corner px sits at x = 200 + 50 = 250 (E = 2, 100 pixels per unit) on the centre row.
  frame.ModelView = GL_MatrixFromEulerDeg({0, 0, 0});
  const int32_t pxName = c.Pick_Point(frame, {249, 99});
  EXPECT_GE(pxName, 100000);
  EXPECT_EQ(c.Points()[pxName - 100000]->FCoord, (T3Vector{1, 0, 0}));
  EXPECT_EQ(c.Pick_Point(frame, {251, 100}), pxName);  // 2.1 pixels away
  EXPECT_EQ(c.Pick_Point(frame, {253, 100}), -1);      // 3.5 pixels away
  EXPECT_EQ(c.Pick_Point(frame, {175, 75}), -1);
}

TEST(BallonMesh, TrianglesOnTheSphereInOrder) {
  TBallonContours c;
  AddOctahedron(c);
  std::vector<TTriRec> mesh;
  c.Get_Mesh_Triangles(mesh, 30.0);
  ASSERT_EQ(mesh.size(), 8u);
  EXPECT_EQ(mesh[0].P1, (T3Vector{30, 0, 0}));
  EXPECT_EQ(mesh[6].P3, (T3Vector{0, 0, -30}));
  EXPECT_TRUE(c.IsValid());
  c.Reset();
  EXPECT_FALSE(c.IsValid());
  EXPECT_TRUE(c.Points().empty());
}

}  // namespace

namespace {

TEST(BallonContoursFromData, TheBaseMeshGivesOneContourTrianglePerMeshTriangle) {
  TBallonData data;
  data.Setup_BaseMesh();
  TBallonContours c;
  c.Create_BallonPoints(data);
  ASSERT_EQ(c.Elements().size(), 20u);
  ASSERT_EQ(c.Points().size(), 60u);
  for (int32_t i = 0; i < 20; ++i) {
    const TBallonContourTriangle& tri = *c.Elements()[i];
    EXPECT_EQ(tri.FIndex, i);
    EXPECT_EQ(tri.FProp, 1);
    EXPECT_EQ(tri.PickName(), 200000 + i);
    const TTriIndexRec& f = data.Triangles()[i];
    const int32_t indices[3] = {f.Index1, f.Index2, f.Index3};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(tri.FPoints[k]->FIndex, indices[k]);
      EXPECT_EQ(tri.FPoints[k]->FCoord, data.Get_PointCoord(indices[k]));
      EXPECT_FALSE(tri.FPoints[k]->FIsValid);
    }
  }
  c.Assign_Values(btReal, data);
  for (const auto& p : c.Points()) {
    EXPECT_TRUE(p->FIsValid);
    EXPECT_EQ(p->FValue, data.Get_Value_BodeType(btReal, p->FIndex).x);
  }
  // A uniform balloon between two levels: every triangle one piece of the lower level's colour.
  c.Factury_Contours(Levels({-1, 1}, {5, 6}));
  for (const auto& tri : c.Elements()) {
    std::map<TColor, double> area = AreaByColour(tri->FContours);
    ASSERT_EQ(area.size(), 1u);
    EXPECT_EQ(area.begin()->first, 5);
    EXPECT_NEAR(area.begin()->second, Tri_Area(tri->Corners()), 1e-14);
  }
}

}  // namespace

namespace {

// The shape the 3-D view may cull by: closed, convex, every triangle covered by its pieces.
TEST(BallonDrawShape, OnlyAClosedConvexFilledBalloonMayBeCulled) {
  TBallonData data;
  data.Setup_BaseMesh();
  auto build = [&](auto&& change) {
    auto c = std::make_unique<TBallonContours>();
    c->Create_BallonPoints(data);
    c->Assign_Values(btReal, data);
    change(*c);
    c->Factury_Contours(Levels({-1, 1}, {5, 6}));
    return c;
  };
  const auto whole = build([](TBallonContours&) {});
  const TBallonDrawArrays& a = whole->DrawArrays();
  ASSERT_TRUE(a.ConvexClosed);
  ASSERT_EQ(a.Triangles.size(), 20u);
  // The icosahedron's planes lie at 0.79465 of its corners' radius from its centre.
  const double R = Vec3_Length(data.Get_PointCoord(0));
  EXPECT_NEAR(a.InRadius, 0.7946544722917661 * R, 1e-9 * R);
  EXPECT_NEAR(Vec3_Length(a.Centre), 0.0, 1e-12 * R);
  uint32_t next = 0;
  for (size_t t = 0; t < 20; ++t) {
    const TBallonDrawTriangle& d = a.Triangles[t];
    const TTriRec c = whole->Elements()[t]->Corners();
    const T3Vector mid = Vec3_Scale(Vec3_Add(Vec3_Add(c.P1, c.P2), c.P3), 1.0 / 3.0);
    const T3Vector nrm{d.Normal[0], d.Normal[1], d.Normal[2]};
    EXPECT_NEAR(Vec3_Dot(nrm, Vec3_Normalize(mid)), 1.0, 1e-6) << t;  // outward
    // Around a corner of the icosahedron five faces meet: every normal within the spread of the others.
    EXPECT_LT(d.HiddenBelow, -1e-3);
    EXPECT_GT(d.HiddenBelow, -2.0);
    EXPECT_EQ(d.FillFirst, next);
    next += d.FillCount;
  }
  EXPECT_EQ(next * 3, a.FillVertices.size());

  // A corner pushed in above its five neighbours keeps the surface convex.
  EXPECT_TRUE(build([](TBallonContours& c) {
                for (auto& p : c.Points()) {
                  if (p->FIndex == 0) {
                    p->FCoord = Vec3_Scale(p->FCoord, 0.5);
                  }
                }
              })
                  ->DrawArrays()
                  .ConvexClosed);
  // A triangle without values, a missing triangle, a dent (a corner pushed below its neighbours), no pieces:
  // drawn whole as before.
  EXPECT_FALSE(build([](TBallonContours& c) { c.Points()[0]->FIsValid = false; })->DrawArrays().ConvexClosed);
  EXPECT_FALSE(build([](TBallonContours& c) { c.Elements().pop_back(); })->DrawArrays().ConvexClosed);
  EXPECT_FALSE(build([](TBallonContours& c) {
                 for (auto& p : c.Points()) {
                   if (p->FIndex == 0) {
                     p->FCoord = Vec3_Scale(p->FCoord, 0.3);  // below its five neighbours (0.447)
                   }
                 }
               })
                   ->DrawArrays()
                   .ConvexClosed);
  auto none = std::make_unique<TBallonContours>();
  none->Create_BallonPoints(data);
  none->Assign_Values(btReal, data);
  none->Factury_Contours(Levels({}, {}));
  EXPECT_FALSE(none->DrawArrays().ConvexClosed);
}

}  // namespace
