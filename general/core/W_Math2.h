#pragma once

// 3-D coordinates in three systems, 2-D and 3-D vector arithmetic, 2 x 2 and 3 x 3 rotation matrices, triangles in
// space and the icosahedron from which balloon spheres are meshed.  Free functions without state.
//
// Spherical coordinates are (r, theta, phi) with theta from the +z axis (0..pi) and phi around it from +x; the
// cylindrical routines of Cartesian vectors take x as the cylinder axis, those of spherical vectors the polar (z)
// axis.  With DegFlag the angles are in degrees instead of radians.  A matrix multiplies column vectors.

#include <array>
#include <cstdint>

#include "W_Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// Coordinates

// r = length; on the z axis (x^2 + y^2 <= 1e-30) phi = 0 and theta = 0 (z >= 0) or pi.
T3Vector Cart_ToSpherical(const T3Vector& V, bool DegFlag = false);
T3Vector Spherical_ToCart(const T3Vector& V, bool DegFlag = false);
// Axial = x, Radial = Hypot(y, z), Angular = angle of (y, z) in [0, 2 pi).
T3Vector Cart_ToCylindrical(const T3Vector& V, bool DegFlag = false);
T3Vector Cylindrical_ToCart(const T3Vector& V, bool DegFlag = false);
// Axial = r cos(theta), Radial = r sin(theta), Angular = phi.
T3Vector Spherical_ToCylindrical(const T3Vector& V, bool DegFlag = false);
// r = Hypot(Axial, Radial), theta in 0..pi, phi = Angular.
T3Vector Cylindrical_ToSpherical(const T3Vector& V, bool DegFlag = false);
// Dispatches to the six routines above; From = To copies V.
T3Vector Convert_CoordSystem(TCoordSystemTypes From, TCoordSystemTypes To, const T3Vector& V, bool DegFlag);
// The angles of V (theta and phi of spherical, the angle of cylindrical coordinates) from degrees to radians.
T3Vector Coord_DegToRad(const T3Vector& V, TCoordSystemTypes System);
// All three components times 180/pi.
T3Vector Vec3_RadToDeg(const T3Vector& V);

// ---------------------------------------------------------------------------------------------------------------
// 2-D vectors and rotation

T2Vector Vec2_Add(const T2Vector& A, const T2Vector& B);
T2Vector Vec2_Sub(const T2Vector& A, const T2Vector& B);
T2Vector Vec2_Scale(const T2Vector& A, double s);
double Vec2_Dot(const T2Vector& A, const T2Vector& B);
double Vec2_Length(const T2Vector& A);
double Vec2_Dist(const T2Vector& A, const T2Vector& B);
T2Vector Vec2_Mid(const T2Vector& A, const T2Vector& B);
// A + (B - A)*t.
T2Vector Vec2_Lerp(const T2Vector& A, const T2Vector& B, double t);
// A / length; a vector of length <= 1e-30 is copied.
T2Vector Vec2_Normalize(const T2Vector& A);
// (-dy, dx)/length of B - A; (0, 1) when that length is <= 1e-100.
T2Vector Vec2_UnitNormal(const T2Vector& A, const T2Vector& B);
// (cos a, -sin a, sin a, cos a), row by row.
using RotMatrix2 = std::array<double, 4>;
RotMatrix2 RotMatrix2_Make(double angle);
T2Vector RotMatrix2_Apply(const RotMatrix2& M, const T2Vector& V);

// ---------------------------------------------------------------------------------------------------------------
// 3 x 3 matrices (angles in radians)

T3Matrix RotMatrix3_X(double angle);
T3Matrix RotMatrix3_Y(double angle);
T3Matrix RotMatrix3_Z(double angle);
T3Matrix Matrix3_Mul(const T3Matrix& A, const T3Matrix& B);
// A*(B*C), B*C first.
T3Matrix Matrix3_Mul3(const T3Matrix& A, const T3Matrix& B, const T3Matrix& C);
T3Vector Matrix3_MulVec(const T3Matrix& M, const T3Vector& v);

// ---------------------------------------------------------------------------------------------------------------
// 3-D vectors

T3Vector Vec3_Add(const T3Vector& A, const T3Vector& B);
T3Vector Vec3_Sub(const T3Vector& A, const T3Vector& B);
T3Vector Vec3_Scale(const T3Vector& A, double s);
// A / s, no zero test.
T3Vector Vec3_Div(const T3Vector& A, double s);
// A + t*D.
T3Vector Vec3_AddScaled(const T3Vector& A, const T3Vector& D, double t);
T3Vector Vec3_Mid(const T3Vector& A, const T3Vector& B);
T3Vector Vec3_Lerp(const T3Vector& A, const T3Vector& B, double t);
double Vec3_Dot(const T3Vector& A, const T3Vector& B);
// A x B, right-handed.
T3Vector Vec3_Cross(const T3Vector& A, const T3Vector& B);
double Vec3_Length(const T3Vector& A);
double Vec3_Dist(const T3Vector& A, const T3Vector& B);
// True when the squared distance is <= Tol (the tolerance is compared with the square).
bool Vec3_SameWithin(const T3Vector& A, const T3Vector& B, double Tol);
// A / length; a vector of length <= 1e-30 is copied.
T3Vector Vec3_Normalize(const T3Vector& A);
// Vec3_Normalize, then scaled to L.
T3Vector Vec3_SetLength(const T3Vector& A, double L);

// ---------------------------------------------------------------------------------------------------------------
// Triangles (vertices P1, P2, P3 = A, B, C)

// (B - A) x (C - A), not normalised.
T3Vector Tri_Normal(const TTriRec& T);
// Tri_Normal divided by its length, the zero vector for a degenerate triangle.
T3Vector Tri_UnitNormal(const TTriRec& T);
double Tri_Area(const TTriRec& T);
// (A x B) . C.
double Tri_TripleProduct(const TTriRec& T);
T3Vector Tri_Centroid(const TTriRec& T);
// Each vertex normalised and scaled to R.
TTriRec Tri_ToSphere(const TTriRec& T, double R);
// Edge 0 = (A, B), 1 = (B, C), 2 = (C, A); false, writing nothing, for other numbers.
bool Tri_GetEdge(int32_t Edge, const TTriRec& T, T3Vector& E1, T3Vector& E2);
// The code of the longest edge, 12 (AB), 13 (AC) or 23 (BC), ties preferring 12, then 13; Len its length.
int32_t Tri_LongestEdge(const TTriRec& T, double& Len);
// Splits T at the midpoint M of the edge named by Code (12, 13, 23) into two halves of T's orientation; false,
// writing nothing, for other codes.
bool Tri_SplitAtEdge(int32_t Code, const TTriRec& T, TTriRec& T1, TTriRec& T2);
// Unsigned barycentric weights (|b x c|, |c x a|, |a x b|)/(2 area) of P; they sum to 1 only inside T; zero for a
// degenerate triangle.
T3Vector Tri_Barycentric(const T3Vector& P, const TTriRec& T);
// True when P and Q lie on one side of the line through E1 and E2 (or on it).
bool Points_SameSide(const T3Vector& P, const T3Vector& Q, const T3Vector& E1, const T3Vector& E2);
bool Tri_ContainsPoint(const T3Vector& P, const TTriRec& T);
// The line P + t*D meets the plane through T.P1 with normal N at X; the result is D.N, or 0 (X not written) for a
// line parallel to the plane (abs(D.N) <= 1e-12).
double Intersect_LinePlane(const T3Vector& P, const T3Vector& D, const TTriRec& T, T3Vector& X, const T3Vector& N);

using TIcosahedronFaces = std::array<TTriIndexRec, 20>;
using TIcosahedronVertices = std::array<T3Vector, 12>;
// The 12 vertices (0, +-1/phi, +-1) and their cyclic permutations (not unit length) and the 20 faces, each turned
// counter-clockwise seen from outside.  Prop of the faces is not written.
void Build_Icosahedron(TIcosahedronFaces& Faces, TIcosahedronVertices& Vertices);
