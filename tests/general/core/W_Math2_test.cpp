/*
 * Checks the 2D and 3D vector, matrix, triangle and coordinate helpers against results worked out
 * by hand and against identities, such as converting a point and converting it back. Inputs are
 * often chosen so that the answer is exact in binary and can be compared with EXPECT_EQ; where
 * sines, roots or thirds round, a small absolute tolerance is used instead. Functions with output
 * arguments get sentinel values first, so a refused call can be shown to leave them alone. The
 * tests share no state and can run in any order.
 */
#include "W_Math2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

// The tolerance is absolute and applies to each component separately, not to the distance between
// the vectors. EXPECT rather than ASSERT lets one failure report all three components.
void ExpectVecNear(const T3Vector& got, const T3Vector& want, double tol, const char* what = "") {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(Coordinates, SphericalPolesAndRoundTrips) {
  // On the negative z axis the azimuth is undefined, so the result is pinned to phi = 0, with
  // theta exactly pi.
  const T3Vector s = Cart_ToSpherical({0, 0, -2});
  EXPECT_EQ(s.r(), 2);
  EXPECT_EQ(s.theta(), M_PI);
  EXPECT_EQ(s.phi(), 0);
  EXPECT_EQ(Cart_ToSpherical({0, 0, 3}).theta(), 0);
  // Straight down the y axis must give 270, not -90: phi is reported as a non-negative angle.
  const T3Vector d = Cart_ToSpherical({0, -1, 0}, true);
  EXPECT_NEAR(d.theta(), 90, 1e-13);
  EXPECT_NEAR(d.phi(), 270, 1e-13);
  const T3Vector points[] = {{1, 2, 3}, {-1, 0.5, -2}, {0.3, -4, 0.1}, {-2, -2, 5}, {1e-3, 0, -1}};
  for (const T3Vector& p : points) {
    for (bool deg : {false, true}) {
      ExpectVecNear(Spherical_ToCart(Cart_ToSpherical(p, deg), deg), p, 1e-14, "spherical");
      ExpectVecNear(Cylindrical_ToCart(Cart_ToCylindrical(p, deg), deg), p, 1e-14, "cylindrical");
      // The looser 1e-12 leaves room for angles in degrees, where rounding a value near 300
      // already costs several 1e-14.
      const T3Vector viaCyl = Cylindrical_ToSpherical(Spherical_ToCylindrical(Cart_ToSpherical(p, deg), deg), deg);
      ExpectVecNear(viaCyl, Cart_ToSpherical(p, deg), 1e-12, "spherical via cylindrical");
      for (int from = 0; from < 3; ++from) {
        for (int to = 0; to < 3; ++to) {
          const auto f = static_cast<TCoordSystemTypes>(from), t = static_cast<TCoordSystemTypes>(to);
          // The same three numbers are read as coordinates of system f, whatever they mean there.
          const T3Vector there = Convert_CoordSystem(f, t, p, deg);
          if (from == to) {
            EXPECT_EQ(there, p);
          }
          // Only Cartesian input is converted back. Read as spherical, (-1, 0.5, -2) would have a
          // negative radius, so it need not return as the same numbers.
          if (from == gcs_Cartesian) {
            ExpectVecNear(Convert_CoordSystem(t, f, there, deg), p, 1e-13, "convert and back");
          }
        }
      }
    }
  }
}

TEST(Coordinates, CylinderAxesAndThetaAboveNinety) {
  // Cartesian vectors use x as the cylinder axis.
  const T3Vector c = Cart_ToCylindrical({5, 0, -2});
  // The angle runs from y towards z: with y = 0 and z = -2 it is three quarters of a turn, and the
  // radius is sqrt(0 + 4) = 2.
  EXPECT_EQ(c.Axial(), 5);
  EXPECT_EQ(c.Radial(), 2);
  EXPECT_NEAR(c.Angular(), 3 * M_PI / 2, 1e-15);
  // Spherical vectors use the polar axis; theta of 120 degrees comes back unchanged.
  const T3Vector s{2, 120, 33};
  // The axial part is 2*cos(120) = -1. Its sign must survive the trip, or theta would come back as
  // 60.
  const T3Vector back = Cylindrical_ToSpherical(Spherical_ToCylindrical(s, true), true);
  ExpectVecNear(back, s, 1e-12);
  // The system decides which components are angles: the last two for spherical, only the third for
  // cylindrical, none for Cartesian. The cylindrical 90 is a length and stays as it is.
  const T3Vector r = Coord_DegToRad({2, 90, 180}, gcs_Spherical);
  ExpectVecNear(r, {2, M_PI / 2, M_PI}, 1e-15);
  EXPECT_EQ(Coord_DegToRad({2, 90, 180}, gcs_Cylindrical), (T3Vector{2, 90, M_PI}));
  EXPECT_EQ(Coord_DegToRad({2, 90, 180}, gcs_Cartesian), (T3Vector{2, 90, 180}));
  ExpectVecNear(Vec3_RadToDeg({M_PI, M_PI / 2, 0}), {180, 90, 0}, 1e-13);
}

TEST(Vectors2, ArithmeticNormalsAndRotation) {
  EXPECT_EQ(Vec2_Add({1, 2}, {3, 4}), (T2Vector{4, 6}));
  EXPECT_EQ(Vec2_Sub({1, 2}, {3, 4}), (T2Vector{-2, -2}));
  EXPECT_EQ(Vec2_Scale({1, 2}, -2), (T2Vector{-2, -4}));
  EXPECT_EQ(Vec2_Dot({1, 2}, {3, 4}), 11);
  EXPECT_EQ(Vec2_Length({3, 4}), 5);
  EXPECT_EQ(Vec2_Dist({0, 0}, {3, -4}), 5);
  EXPECT_EQ(Vec2_Mid({0, 0}, {3, -4}), (T2Vector{1.5, -2}));
  EXPECT_EQ(Vec2_Lerp({0, 0}, {4, 8}, 0.25), (T2Vector{1, 2}));
  EXPECT_EQ(Vec2_Normalize({0, -5}), (T2Vector{0, -1}));
  // A vector too short to divide by its length reliably is returned unchanged instead of being
  // blown up to unit length.
  EXPECT_EQ(Vec2_Normalize({1e-31, 0}), (T2Vector{1e-31, 0}));
  // The normal lies to the left of the direction from first to second point, (-dy, dx) scaled to
  // 1. For the next case the direction (0, -2) gives (2, 0), hence (1, 0). Coincident points have
  // no direction and fall back to (0, 1).
  EXPECT_EQ(Vec2_UnitNormal({1, 1}, {3, 1}), (T2Vector{0, 1}));
  EXPECT_EQ(Vec2_UnitNormal({1, 1}, {1, -1}), (T2Vector{1, 0}));
  EXPECT_EQ(Vec2_UnitNormal({1, 1}, {1, 1}), (T2Vector{0, 1}));
  const T2Vector r = RotMatrix2_Apply(RotMatrix2_Make(M_PI / 2), {1, 0});
  EXPECT_NEAR(r.x, 0, 1e-16);
  EXPECT_NEAR(r.y, 1, 1e-16);
}

// Closed forms: each elementary rotation turns the next axis towards the one after it (right-handed), and the
// product of rotations is orthonormal with determinant 1.
TEST(Matrices3, RotationsAreRightHandedAndOrthonormal) {
  const double a = 0.7, c = std::cos(a), s = std::sin(a);
  ExpectVecNear(Matrix3_MulVec(RotMatrix3_Z(M_PI / 2), {1, 0, 0}), {0, 1, 0}, 1e-16);
  ExpectVecNear(Matrix3_MulVec(RotMatrix3_X(a), {0, 1, 0}), {0, c, s}, 1e-16);
  ExpectVecNear(Matrix3_MulVec(RotMatrix3_Y(a), {0, 0, 1}), {s, 0, c}, 1e-16);
  ExpectVecNear(Matrix3_MulVec(RotMatrix3_Z(a), {1, 0, 0}), {c, s, 0}, 1e-16);
  const T3Matrix m = Matrix3_Mul3(RotMatrix3_X(0.3), RotMatrix3_Y(-1.1), RotMatrix3_Z(2.4));
  const T3Vector r1{m.a11, m.a12, m.a13}, r2{m.a21, m.a22, m.a23}, r3{m.a31, m.a32, m.a33};
  EXPECT_NEAR(Vec3_Dot(r1, r1), 1, 1e-15);
  EXPECT_NEAR(Vec3_Dot(r1, r2), 0, 1e-15);
  EXPECT_NEAR(Vec3_Dot(r2, r3), 0, 1e-15);
  // This is the determinant. A reflection would also have orthonormal rows but would give -1.
  EXPECT_NEAR(Vec3_Dot(Vec3_Cross(r1, r2), r3), 1, 1e-15);
  // A*(B*C): the product applied to a vector is the rotations applied one after the other, Z first.
  const T3Vector v{1, -2, 0.5};
  const T3Vector stepwise =
      Matrix3_MulVec(RotMatrix3_X(0.3), Matrix3_MulVec(RotMatrix3_Y(-1.1), Matrix3_MulVec(RotMatrix3_Z(2.4), v)));
  ExpectVecNear(Matrix3_MulVec(m, v), stepwise, 1e-15);
  // Floating-point products are not associative, so exact equality holds Matrix3_Mul3 to
  // multiplying the right-hand pair first.
  EXPECT_EQ(m, Matrix3_Mul(RotMatrix3_X(0.3), Matrix3_Mul(RotMatrix3_Y(-1.1), RotMatrix3_Z(2.4))));
}

TEST(Vectors3, Arithmetic) {
  const T3Vector a{1, 2, 3}, b{-2, 0.5, 4};
  EXPECT_EQ(Vec3_Add(a, b), (T3Vector{-1, 2.5, 7}));
  EXPECT_EQ(Vec3_Sub(a, b), (T3Vector{3, 1.5, -1}));
  EXPECT_EQ(Vec3_Scale(a, 2), (T3Vector{2, 4, 6}));
  EXPECT_EQ(Vec3_Div(a, 2), (T3Vector{0.5, 1, 1.5}));
  EXPECT_EQ(Vec3_AddScaled(a, b, 2), (T3Vector{-3, 3, 11}));
  EXPECT_EQ(Vec3_Mid(a, b), (T3Vector{-0.5, 1.25, 3.5}));
  EXPECT_EQ(Vec3_Lerp(a, b, 1), b);
  EXPECT_EQ(Vec3_Dot(a, b), 11);
  EXPECT_EQ(Vec3_Cross({1, 0, 0}, {0, 1, 0}), (T3Vector{0, 0, 1}));
  EXPECT_EQ(Vec3_Dot(Vec3_Cross(a, b), a), 0);
  EXPECT_EQ(Vec3_Length({2, 3, 6}), 7);
  EXPECT_EQ(Vec3_Dist({2, 3, 6}, {0, 0, 0}), 7);
  // The last argument is a squared distance and the limit itself still counts as the same: 0.5
  // apart passes at 0.25.
  EXPECT_TRUE(Vec3_SameWithin({0, 0, 0}, {0.5, 0, 0}, 0.25));  // squared distance 0.25
  EXPECT_FALSE(Vec3_SameWithin({0, 0, 0}, {0.5, 0, 0}, 0.24));
  EXPECT_EQ(Vec3_Normalize({0, 0, -3}), (T3Vector{0, 0, -1}));
  EXPECT_EQ(Vec3_Normalize({0, 1e-31, 0}), (T3Vector{0, 1e-31, 0}));
  ExpectVecNear(Vec3_SetLength({2, 3, 6}, 14), {4, 6, 12}, 1e-14);
}

TEST(Triangles, MeasuresAndNormals) {
  const TTriRec t{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
  // The normal is the raw cross product (2,0,0) x (0,1,0), so its length 2 is twice the area of 1
  // expected below.
  EXPECT_EQ(Tri_Normal(t), (T3Vector{0, 0, 2}));
  EXPECT_EQ(Tri_UnitNormal(t), (T3Vector{0, 0, 1}));
  // Two equal corners span no plane; the answer is the zero vector, not a division by zero.
  EXPECT_EQ(Tri_UnitNormal({{1, 1, 1}, {1, 1, 1}, {2, 2, 2}}), T3Vector{});
  EXPECT_EQ(Tri_Area(t), 1);
  EXPECT_EQ(Tri_TripleProduct({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 1);
  EXPECT_EQ(Tri_TripleProduct({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}), -1);
  ExpectVecNear(Tri_Centroid(t), {2.0 / 3, 1.0 / 3, 0}, 1e-16);
  // Corners are moved along their ray from the origin: the first shrinks from length 3 to 2, the
  // third grows from sqrt(3) to 2.
  const TTriRec s = Tri_ToSphere({{3, 0, 0}, {0, 0.5, 0}, {1, 1, 1}}, 2);
  EXPECT_NEAR(Vec3_Length(s.P1), 2, 1e-15);
  EXPECT_NEAR(Vec3_Length(s.P3), 2, 1e-15);
  T3Vector e1{9, 9, 9}, e2{9, 9, 9};
  // Edges are numbered from 0, so 2 is the closing edge from P3 back to P1 and 3 is refused.
  EXPECT_TRUE(Tri_GetEdge(2, t, e1, e2));
  EXPECT_EQ(e1, t.P3);
  EXPECT_EQ(e2, t.P1);
  e1 = {7, 7, 7};
  EXPECT_FALSE(Tri_GetEdge(3, t, e1, e2));
  EXPECT_EQ(e1, (T3Vector{7, 7, 7}));
}

TEST(Triangles, LongestEdgeAndSplits) {
  struct Case {
    TTriRec t;
    // The two digits name the corners at the ends of the longest edge, so 23 is the edge P2-P3.
    int32_t code;
  };
  // In the second case the edges are AB = 4, BC = sqrt(10) and AC = sqrt(2). The third swaps the
  // last two corners, which turns the code into 13 and reverses the winding.
  const Case cases[] = {
      {{{0, 0, 0}, {3, 0, 0}, {0, 1, 0}}, 23},                     // BC = sqrt(10) longest
      {{{0, 0, 0}, {4, 0, 0}, {1, 1, 0}}, 12},                     // AB longest
      {{{0, 0, 0}, {1, 1, 0}, {4, 0, 0}}, 13},                     // AC longest
      {{{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}}, 12},  // equilateral: ties prefer 12
  };
  for (const Case& c : cases) {
    double len = 0;
    EXPECT_EQ(Tri_LongestEdge(c.t, len), c.code);
    TTriRec a, b;
    // ASSERT, because the checks on a and b mean nothing if the split was refused.
    ASSERT_TRUE(Tri_SplitAtEdge(c.code, c.t, a, b));
    // The halves keep the orientation and share the area.
    EXPECT_NEAR(Tri_Area(a) + Tri_Area(b), Tri_Area(c.t), 1e-15);
    EXPECT_GT(Vec3_Dot(Tri_Normal(a), Tri_Normal(c.t)), 0);
    EXPECT_GT(Vec3_Dot(Tri_Normal(b), Tri_Normal(c.t)), 0);
  }
  TTriRec a{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, b = a;
  const TTriRec untouched = a;
  EXPECT_FALSE(Tri_SplitAtEdge(14, cases[0].t, a, b));
  EXPECT_EQ(a, untouched);
  EXPECT_EQ(b, untouched);
}

TEST(Triangles, BarycentricContainmentAndPlaneIntersection) {
  const TTriRec t{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const T3Vector w = Tri_Barycentric({0.25, 0.25, 0}, t);
  ExpectVecNear(w, {0.5, 0.25, 0.25}, 1e-15);
  // The signed weights here are -1, 1 and 1, which still add up to 1. Without signs they add up to
  // 3, so a sum above 1 marks a point outside.
  const T3Vector outside = Tri_Barycentric({1, 1, 0}, t);
  EXPECT_GT(outside.x + outside.y + outside.z, 1);  // unsigned weights
  EXPECT_EQ(Tri_Barycentric({0, 0, 0}, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), T3Vector{});
  EXPECT_TRUE(Tri_ContainsPoint({0.2, 0.2, 0}, t));
  EXPECT_TRUE(Tri_ContainsPoint({0.5, 0, 0}, t));  // on an edge
  EXPECT_TRUE(Tri_ContainsPoint({0, 0, 0}, t));    // a vertex
  EXPECT_FALSE(Tri_ContainsPoint({0.6, 0.6, 0}, t));
  EXPECT_FALSE(Tri_ContainsPoint({-0.1, 0.5, 0}, t));
  // The dividing line is x + y = 1. The first two points have sums 0.2 and 0.5, both below it; (1,
  // 1) has 2 and lies across.
  EXPECT_TRUE(Points_SameSide({0.1, 0.1, 0}, {0.2, 0.3, 0}, {1, 0, 0}, {0, 1, 0}));
  EXPECT_FALSE(Points_SameSide({0.1, 0.1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}));

  T3Vector x{7, 7, 7};
  const T3Vector n{0, 0, 1};
  // The return value is the normal times the direction, 1 * -2, not the distance travelled along
  // the line (which would be 2.5 steps). Zero therefore means parallel, and x is then left
  // untouched.
  EXPECT_EQ(Intersect_LinePlane({0.3, 0.2, 5}, {0, 0, -2}, t, x, n), -2);
  EXPECT_EQ(x, (T3Vector{0.3, 0.2, 0}));
  x = {7, 7, 7};
  EXPECT_EQ(Intersect_LinePlane({0.3, 0.2, 5}, {1, 1, 0}, t, x, n), 0);  // parallel
  EXPECT_EQ(x, (T3Vector{7, 7, 7}));
}

TEST(Icosahedron, TwentyOutwardEquilateralFacesThirtySharedEdges) {
  TIcosahedronFaces faces;
  TIcosahedronVertices vertices;
  Build_Icosahedron(faces, vertices);
  const double edge = 2 / ((1 + std::sqrt(5.0)) / 2);
  EXPECT_NEAR(edge, 1.2360679774997896, 1e-15);
  // Keyed by the smaller index first, so both faces at an edge count towards one entry although
  // they run along it in opposite directions.
  std::map<std::pair<int, int>, int> edgeUse;
  for (const TTriIndexRec& f : faces) {
    const int idx[3] = {f.Index1, f.Index2, f.Index3};
    const TTriRec t{vertices[static_cast<size_t>(idx[0])], vertices[static_cast<size_t>(idx[1])],
                    vertices[static_cast<size_t>(idx[2])]};
    EXPECT_GT(Tri_TripleProduct(t), 0);
    EXPECT_GT(Vec3_Dot(Tri_Normal(t), Tri_Centroid(t)), 0);  // normal points outward
    EXPECT_NEAR(Vec3_Dist(t.P1, t.P2), edge, 1e-15);
    EXPECT_NEAR(Vec3_Dist(t.P2, t.P3), edge, 1e-15);
    EXPECT_NEAR(Vec3_Dist(t.P3, t.P1), edge, 1e-15);
    for (int k = 0; k < 3; ++k) {
      const int a = idx[k], b = idx[(k + 1) % 3];
      ++edgeUse[{std::min(a, b), std::max(a, b)}];
    }
  }
  // Twenty faces with three edges each make 60 uses; a closed surface uses each edge twice, which
  // leaves 30.
  EXPECT_EQ(edgeUse.size(), 30u);
  for (const auto& [e, count] : edgeUse) EXPECT_EQ(count, 2) << e.first << "-" << e.second;
  // The corners lie on a common sphere of radius about 1.1756, not on the unit sphere.
  for (const T3Vector& v : vertices)
    EXPECT_NEAR(Vec3_Length(v), std::sqrt(1 + 1 / std::pow(1.618033988749895, 2)), 1e-15);
}

}  // namespace
