/*
 * Computes geometry on small value types: conversions between coordinate systems, vector and
 * matrix arithmetic, triangle queries and a ready-made icosahedron. Results come back by value or
 * through reference parameters, and no state is kept between calls. Trigonometry works in radians,
 * with degrees converted only on entry and exit. The triangle routines build on the Vec3 ones, and
 * a triangle's orientation is carried by its vertex order alone, which Build_Icosahedron settles
 * by the sign of Tri_TripleProduct.
 */
#include "W_Math2.h"

#include <cmath>
#include <utility>

#include "W_Math0.h"

namespace {

constexpr double kRadToDeg = 180 / std::numbers::pi;
constexpr double kDegToRad = std::numbers::pi / 180;

// AngleOut is applied to results and AngleIn to arguments; passing one angle through the same
// helper twice would scale it twice.
double AngleOut(double rad, bool deg) { return deg ? rad * kRadToDeg : rad; }
double AngleIn(double a, bool deg) { return deg ? a * kDegToRad : a; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Coordinates

T3Vector Cart_ToSpherical(const T3Vector& V, bool DegFlag) {
  T3Vector s;
  s.r() = Vec3_Length(V);
  const double rho2 = V.x * V.x + V.y * V.y;
  // The azimuth is undefined on the z axis, so points within 1e-15 of it (the limit is on the
  // square) get fixed angles. The zero vector ends as r = 0, theta = 0, phi = 0.
  if (rho2 <= 1e-30) {
    s.phi() = 0;
    s.theta() = V.z >= 0 ? 0.0 : kPi;
  } else {
    s.phi() = ArcTan2_0To2Pi(V.y, V.x);
    // Theta counts from +z, so the elevation above the xy plane is taken from pi/2: (1, 0, 1) has
    // elevation 45 degrees and theta 90 - 45 = 45.
    s.theta() = kPiHalf - ArcTan_Elevation(V.z, std::sqrt(rho2));
  }
  s.theta() = AngleOut(s.theta(), DegFlag);
  s.phi() = AngleOut(s.phi(), DegFlag);
  return s;
}

T3Vector Spherical_ToCart(const T3Vector& V, bool DegFlag) {
  const double theta = AngleIn(V.theta(), DegFlag), phi = AngleIn(V.phi(), DegFlag);
  const double st = std::sin(theta);
  return {V.r() * st * std::cos(phi), V.r() * st * std::sin(phi), V.r() * std::cos(theta)};
}

T3Vector Cart_ToCylindrical(const T3Vector& V, bool DegFlag) {
  // The angle starts at +y and grows towards +z, which matches the cosine on y and the sine on z
  // in Cylindrical_ToCart.
  return {V.x, std::hypot(V.y, V.z), AngleOut(ArcTan2_0To2Pi(V.z, V.y), DegFlag)};
}

T3Vector Cylindrical_ToCart(const T3Vector& V, bool DegFlag) {
  const double a = AngleIn(V.Angular(), DegFlag);
  return {V.Axial(), V.Radial() * std::cos(a), V.Radial() * std::sin(a)};
}

// The polar axis becomes the cylinder axis here, so going through spherical coordinates differs
// from Cart_ToCylindrical: (0, 0, 1) gives Axial 1, Radial 0 this way, but Axial 0, Radial 1
// directly. Phi is passed on in the caller's unit, hence without conversion.
T3Vector Spherical_ToCylindrical(const T3Vector& V, bool DegFlag) {
  const double theta = AngleIn(V.theta(), DegFlag);
  return {V.r() * std::cos(theta), V.r() * std::sin(theta), V.phi()};
}

T3Vector Cylindrical_ToSpherical(const T3Vector& V, bool DegFlag) {
  const double theta = kPiHalf - ArcTan_Elevation(V.Axial(), V.Radial());
  return {std::hypot(V.Axial(), V.Radial()), AngleOut(theta, DegFlag), V.Angular()};
}

T3Vector Convert_CoordSystem(TCoordSystemTypes From, TCoordSystemTypes To, const T3Vector& V, bool DegFlag) {
  if (From == gcs_Cartesian && To == gcs_Spherical) return Cart_ToSpherical(V, DegFlag);
  if (From == gcs_Spherical && To == gcs_Cartesian) return Spherical_ToCart(V, DegFlag);
  if (From == gcs_Cartesian && To == gcs_Cylindrical) return Cart_ToCylindrical(V, DegFlag);
  if (From == gcs_Cylindrical && To == gcs_Cartesian) return Cylindrical_ToCart(V, DegFlag);
  if (From == gcs_Spherical && To == gcs_Cylindrical) return Spherical_ToCylindrical(V, DegFlag);
  if (From == gcs_Cylindrical && To == gcs_Spherical) return Cylindrical_ToSpherical(V, DegFlag);
  // Reached for equal systems and for any pair not listed above, which therefore pass through
  // silently.
  return V;
}

// Lengths are left alone, and a Cartesian vector comes back unchanged.
T3Vector Coord_DegToRad(const T3Vector& V, TCoordSystemTypes System) {
  T3Vector w = V;
  if (System == gcs_Spherical) {
    w.theta() *= kDegToRad;
    w.phi() *= kDegToRad;
  } else if (System == gcs_Cylindrical) {
    w.Angular() *= kDegToRad;
  }
  return w;
}

T3Vector Vec3_RadToDeg(const T3Vector& V) { return Vec3_Scale(V, kRadToDeg); }

// ---------------------------------------------------------------------------------------------------------------
// 2-D vectors and rotation

T2Vector Vec2_Add(const T2Vector& A, const T2Vector& B) { return {A.x + B.x, A.y + B.y}; }
T2Vector Vec2_Sub(const T2Vector& A, const T2Vector& B) { return {A.x - B.x, A.y - B.y}; }
T2Vector Vec2_Scale(const T2Vector& A, double s) { return {A.x * s, A.y * s}; }
double Vec2_Dot(const T2Vector& A, const T2Vector& B) { return A.x * B.x + A.y * B.y; }
double Vec2_Length(const T2Vector& A) { return std::hypot(A.x, A.y); }
double Vec2_Dist(const T2Vector& A, const T2Vector& B) { return Vec2_Length(Vec2_Sub(A, B)); }
T2Vector Vec2_Mid(const T2Vector& A, const T2Vector& B) { return {(A.x + B.x) * 0.5, (A.y + B.y) * 0.5}; }
T2Vector Vec2_Lerp(const T2Vector& A, const T2Vector& B, double t) {
  return {A.x + (B.x - A.x) * t, A.y + (B.y - A.y) * t};
}

T2Vector Vec2_Normalize(const T2Vector& A) {
  const double l = Vec2_Length(A);
  return l <= 1e-30 ? A : T2Vector{A.x / l, A.y / l};
}

// The direction from A to B turned by +90 degrees, so the normal points to the left of travel: A =
// (0, 0), B = (2, 0) gives (0, 1). Swapping A and B reverses it.
T2Vector Vec2_UnitNormal(const T2Vector& A, const T2Vector& B) {
  const T2Vector d = Vec2_Sub(B, A);
  const double l = Vec2_Length(d);
  if (l <= 1e-100) return {0, 1};
  return {-d.y / l, d.x / l};
}

// A positive angle turns counter-clockwise: at 90 degrees RotMatrix2_Apply sends (1, 0) to (0, 1).
RotMatrix2 RotMatrix2_Make(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c, -s, s, c};
}

T2Vector RotMatrix2_Apply(const RotMatrix2& M, const T2Vector& V) {
  return {M[0] * V.x + M[1] * V.y, M[2] * V.x + M[3] * V.y};
}

// ---------------------------------------------------------------------------------------------------------------
// 3 x 3 matrices

T3Matrix RotMatrix3_X(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {1, 0, 0, 0, c, -s, 0, s, c};
}

// The minus sign sits in the lower left, unlike in the X and Z matrices, because a positive turn
// about y carries z towards x: at 90 degrees (0, 0, 1) becomes (1, 0, 0).
T3Matrix RotMatrix3_Y(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c, 0, s, 0, 1, 0, -s, 0, c};
}

T3Matrix RotMatrix3_Z(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c, -s, 0, s, c, 0, 0, 0, 1};
}

T3Matrix Matrix3_Mul(const T3Matrix& A, const T3Matrix& B) {
  return {A.a11 * B.a11 + A.a12 * B.a21 + A.a13 * B.a31, A.a11 * B.a12 + A.a12 * B.a22 + A.a13 * B.a32,
          A.a11 * B.a13 + A.a12 * B.a23 + A.a13 * B.a33, A.a21 * B.a11 + A.a22 * B.a21 + A.a23 * B.a31,
          A.a21 * B.a12 + A.a22 * B.a22 + A.a23 * B.a32, A.a21 * B.a13 + A.a22 * B.a23 + A.a23 * B.a33,
          A.a31 * B.a11 + A.a32 * B.a21 + A.a33 * B.a31, A.a31 * B.a12 + A.a32 * B.a22 + A.a33 * B.a32,
          A.a31 * B.a13 + A.a32 * B.a23 + A.a33 * B.a33};
}

// Applied to a column vector, the product lets C act first, then B, then A.
T3Matrix Matrix3_Mul3(const T3Matrix& A, const T3Matrix& B, const T3Matrix& C) {
  return Matrix3_Mul(A, Matrix3_Mul(B, C));
}

T3Vector Matrix3_MulVec(const T3Matrix& M, const T3Vector& v) {
  return {M.a11 * v.x + M.a12 * v.y + M.a13 * v.z, M.a21 * v.x + M.a22 * v.y + M.a23 * v.z,
          M.a31 * v.x + M.a32 * v.y + M.a33 * v.z};
}

// ---------------------------------------------------------------------------------------------------------------
// 3-D vectors

T3Vector Vec3_Add(const T3Vector& A, const T3Vector& B) { return {A.x + B.x, A.y + B.y, A.z + B.z}; }
T3Vector Vec3_Sub(const T3Vector& A, const T3Vector& B) { return {A.x - B.x, A.y - B.y, A.z - B.z}; }
T3Vector Vec3_Scale(const T3Vector& A, double s) { return {A.x * s, A.y * s, A.z * s}; }
T3Vector Vec3_Div(const T3Vector& A, double s) { return {A.x / s, A.y / s, A.z / s}; }
T3Vector Vec3_AddScaled(const T3Vector& A, const T3Vector& D, double t) {
  return {A.x + t * D.x, A.y + t * D.y, A.z + t * D.z};
}
T3Vector Vec3_Mid(const T3Vector& A, const T3Vector& B) {
  return {(A.x + B.x) * 0.5, (A.y + B.y) * 0.5, (A.z + B.z) * 0.5};
}
// t is not clamped, so values outside 0..1 extrapolate beyond A or B.
T3Vector Vec3_Lerp(const T3Vector& A, const T3Vector& B, double t) {
  return {A.x + (B.x - A.x) * t, A.y + (B.y - A.y) * t, A.z + (B.z - A.z) * t};
}
double Vec3_Dot(const T3Vector& A, const T3Vector& B) { return A.x * B.x + A.y * B.y + A.z * B.z; }
T3Vector Vec3_Cross(const T3Vector& A, const T3Vector& B) {
  return {A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x};
}
double Vec3_Length(const T3Vector& A) { return std::sqrt(Vec3_Dot(A, A)); }
double Vec3_Dist(const T3Vector& A, const T3Vector& B) { return Vec3_Length(Vec3_Sub(A, B)); }

// No square root is taken, so a distance of 1e-3 needs Tol = 1e-6.
bool Vec3_SameWithin(const T3Vector& A, const T3Vector& B, double Tol) {
  const T3Vector d = Vec3_Sub(A, B);
  return Vec3_Dot(d, d) <= Tol;
}

T3Vector Vec3_Normalize(const T3Vector& A) {
  const double l = Vec3_Length(A);
  return l <= 1e-30 ? A : Vec3_Div(A, l);
}

// A vector too short for Vec3_Normalize is only multiplied by L and does not reach that length;
// zero stays zero. A negative L reverses the direction.
T3Vector Vec3_SetLength(const T3Vector& A, double L) { return Vec3_Scale(Vec3_Normalize(A), L); }

// ---------------------------------------------------------------------------------------------------------------
// Triangles

T3Vector Tri_Normal(const TTriRec& T) { return Vec3_Cross(Vec3_Sub(T.P2, T.P1), Vec3_Sub(T.P3, T.P1)); }

T3Vector Tri_UnitNormal(const TTriRec& T) {
  const T3Vector n = Tri_Normal(T);
  const double l = Vec3_Length(n);
  // The test is against zero, not the 1e-30 of Vec3_Normalize, so tiny triangles still get a unit
  // normal: perpendicular edges of 1e-16 give a cross product of length 1e-32.
  return l > 0 ? Vec3_Div(n, l) : T3Vector{};
}

double Tri_Area(const TTriRec& T) { return 0.5 * Vec3_Length(Vec3_Cross(Vec3_Sub(T.P1, T.P2), Vec3_Sub(T.P3, T.P2))); }

// Six times the signed volume of the tetrahedron formed with the origin; exchanging two vertices
// flips the sign.
double Tri_TripleProduct(const TTriRec& T) { return Vec3_Dot(Vec3_Cross(T.P1, T.P2), T.P3); }

T3Vector Tri_Centroid(const TTriRec& T) { return Vec3_Div(Vec3_Add(Vec3_Add(T.P1, T.P2), T.P3), 3); }

// Projects from the origin and keeps the vertex order.
TTriRec Tri_ToSphere(const TTriRec& T, double R) {
  return {Vec3_SetLength(T.P1, R), Vec3_SetLength(T.P2, R), Vec3_SetLength(T.P3, R)};
}

// The edges follow the vertex cycle, so each starts where the previous one ends. These numbers are
// not the codes 12, 13 and 23 used by Tri_LongestEdge and Tri_SplitAtEdge.
bool Tri_GetEdge(int32_t Edge, const TTriRec& T, T3Vector& E1, T3Vector& E2) {
  switch (Edge) {
    case 0:
      E1 = T.P1;
      E2 = T.P2;
      return true;
    case 1:
      E1 = T.P2;
      E2 = T.P3;
      return true;
    case 2:
      E1 = T.P3;
      E2 = T.P1;
      return true;
    default:
      return false;
  }
}

int32_t Tri_LongestEdge(const TTriRec& T, double& Len) {
  const double a = Vec3_Dist(T.P1, T.P2), b = Vec3_Dist(T.P1, T.P3), d = Vec3_Dist(T.P2, T.P3);
  // m is a copy of one of the three lengths, which is why the exact comparisons below are
  // reliable.
  const double m = std::max({a, b, d});
  Len = m;
  if (a == m) return 12;
  if (b != m) return 23;
  return 13;
}

// Each half replaces one end of the split edge by m in the same slot, which preserves the
// orientation. T1 must not be the same object as T, because T2 is still read from T after T1 is
// written.
bool Tri_SplitAtEdge(int32_t Code, const TTriRec& T, TTriRec& T1, TTriRec& T2) {
  switch (Code) {
    case 12: {
      const T3Vector m = Vec3_Mid(T.P1, T.P2);
      T1 = {T.P1, m, T.P3};
      T2 = {m, T.P2, T.P3};
      return true;
    }
    case 13: {
      const T3Vector m = Vec3_Mid(T.P1, T.P3);
      T1 = {T.P1, T.P2, m};
      T2 = {m, T.P2, T.P3};
      return true;
    }
    case 23: {
      const T3Vector m = Vec3_Mid(T.P2, T.P3);
      T1 = {T.P1, T.P2, m};
      T2 = {T.P1, m, T.P3};
      return true;
    }
    default:
      return false;
  }
}

T3Vector Tri_Barycentric(const T3Vector& P, const TTriRec& T) {
  const double l = 2 * Tri_Area(T);
  if (l == 0) return {};
  const T3Vector a = Vec3_Sub(T.P1, P), b = Vec3_Sub(T.P2, P), c = Vec3_Sub(T.P3, P);
  // Each weight is the area opposite its vertex. Lengths drop the sign: for (0,0,0), (1,0,0),
  // (0,1,0) and P = (1,1,0) the weights are 1, 1, 1 with sum 3, not -1, 1, 1.
  return {Vec3_Length(Vec3_Cross(b, c)) / l, Vec3_Length(Vec3_Cross(c, a)) / l, Vec3_Length(Vec3_Cross(a, b)) / l};
}

bool Points_SameSide(const T3Vector& P, const T3Vector& Q, const T3Vector& E1, const T3Vector& E2) {
  const T3Vector e = Vec3_Sub(E2, E1), a = Vec3_Sub(P, E1), b = Vec3_Sub(Q, E1);
  if (Vec3_Length(a) < 1e-100 || Vec3_Length(b) < 1e-100) return true;
  const T3Vector ea = Vec3_Cross(e, a), eb = Vec3_Cross(e, b);
  if (Vec3_Length(ea) < 1e-100 || Vec3_Length(eb) < 1e-100) return true;  // a point on the edge line
  // Both cross products point the same way when P and Q share a side. The small negative limit
  // admits rounding near the line; it is absolute, so its effect depends on the size of the
  // coordinates.
  return Vec3_Dot(ea, eb) > -1e-6;
}

// P must lie on the inner side of all three edges. Height above the plane drops out of the dot
// products, so a point off the plane is judged by its perpendicular projection.
bool Tri_ContainsPoint(const T3Vector& P, const TTriRec& T) {
  return Points_SameSide(P, T.P1, T.P2, T.P3) && Points_SameSide(P, T.P2, T.P1, T.P3) &&
         Points_SameSide(P, T.P3, T.P1, T.P2);
}

double Intersect_LinePlane(const T3Vector& P, const T3Vector& D, const TTriRec& T, T3Vector& X, const T3Vector& N) {
  const double a = Vec3_Dot(D, N);
  if (std::fabs(a) <= 1e-12) return 0;
  // Scaling N cancels in t but not in the returned a or the parallel test. With P = (0,0,5), D =
  // (0,0,-1), N = (0,0,1) and T.P1 at the origin, a = -1, t = 5 and X is the origin; a negative
  // result means D runs against N.
  const double t = -Vec3_Dot(Vec3_Sub(P, T.P1), N) / a;
  X = Vec3_AddScaled(P, D, t);
  return a;
}

void Build_Icosahedron(TIcosahedronFaces& Faces, TIcosahedronVertices& Vertices) {
  const double a = 1 / kGoldenRatio;
  Vertices = {{{0, a, 1},
               {0, -a, 1},
               {0, a, -1},
               {0, -a, -1},
               {a, 1, 0},
               {-a, 1, 0},
               {a, -1, 0},
               {-a, -1, 0},
               {1, 0, a},
               {1, 0, -a},
               {-1, 0, a},
               {-1, 0, -a}}};
  static constexpr int32_t kFaces[20][3] = {{0, 1, 8},   {0, 1, 10},  {2, 3, 9},  {2, 3, 11}, {4, 5, 0},
                                            {4, 5, 2},   {6, 7, 1},   {6, 7, 3},  {8, 9, 4},  {8, 9, 6},
                                            {10, 11, 7}, {10, 11, 5}, {0, 8, 4},  {0, 5, 10}, {1, 10, 7},
                                            {1, 6, 8},   {2, 4, 9},   {2, 11, 5}, {3, 7, 11}, {3, 9, 6}};
  for (size_t f = 0; f < Faces.size(); ++f) {
    TTriIndexRec& face = Faces[f];
    face.Index1 = kFaces[f][0];
    face.Index2 = kFaces[f][1];
    face.Index3 = kFaces[f][2];
    const TTriRec tri{Vertices[static_cast<size_t>(face.Index1)], Vertices[static_cast<size_t>(face.Index2)],
                      Vertices[static_cast<size_t>(face.Index3)]};
    // Counter-clockwise seen from outside: the triple product of the vertices is positive.
    if (Tri_TripleProduct(tri) < 0) std::swap(face.Index1, face.Index2);
  }
}
