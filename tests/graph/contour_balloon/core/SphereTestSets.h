#pragma once

// Point sets and mesh checks shared by the sphere triangulation and balloon data tests.

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "W_Math0.h"
#include "W_Math2.h"
#include "W_Math_DelaunaySphere.h"
#include "W_Utils.h"

namespace sphere_test {

inline std::string DataPath(const std::string& aName) {
  return std::string(VANTU_SOURCE_DIR) + "/tests/graph/contour_balloon/core/data/" + aName;
}

inline std::vector<std::vector<std::string>> ReadCsv(const std::string& aName) {
  std::ifstream f(DataPath(aName));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(f, line)) {
    std::vector<std::string> row;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) row.push_back(cell);
    rows.push_back(row);
  }
  return rows;
}

inline T3VectorVector ReadPoints(const std::string& aSet) {
  T3VectorVector pts;
  for (const auto& r : ReadCsv("sphere_points_" + aSet + ".csv"))
    pts.push_back(T3Vector{std::stod(r.at(0)), std::stod(r.at(1)), std::stod(r.at(2))});
  return pts;
}

using Tri3 = std::array<int32_t, 3>;

// The triangle turned so that its smallest index comes first (orientation kept).
inline Tri3 Canonical(int32_t a, int32_t b, int32_t c) {
  if (b < a && b < c) return {b, c, a};
  if (c < a && c < b) return {c, a, b};
  return {a, b, c};
}

inline std::vector<Tri3> ReadHull(const std::string& aSet) {
  std::vector<Tri3> tris;
  for (const auto& r : ReadCsv("sphere_hull_" + aSet + ".csv"))
    tris.push_back(Canonical(std::stoi(r.at(0)), std::stoi(r.at(1)), std::stoi(r.at(2))));
  std::sort(tris.begin(), tris.end());
  return tris;
}

inline std::vector<Tri3> CanonicalSet(const TTriIndexVector& aTris) {
  std::vector<Tri3> v;
  for (const auto& t : aTris) v.push_back(Canonical(t.Index1, t.Index2, t.Index3));
  std::sort(v.begin(), v.end());
  return v;
}

inline T3Vector Sph(double thetaDeg, double phiDeg) { return Spherical_ToCart(T3Vector{1.0, thetaDeg, phiDeg}, true); }

// The 386 directions of a 9 x 9 grid on each face of the cube (the style test's 10-degree cube).
inline T3VectorVector Cube10() {
  T3VectorVector pts;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j)
      for (int k = 0; k <= 8; ++k) {
        const double x = -1 + 2.0 * i / 8, y = -1 + 2.0 * j / 8, z = -1 + 2.0 * k / 8;
        if (std::max({std::fabs(x), std::fabs(y), std::fabs(z)}) == 1) pts.push_back(Vec3_Normalize({x, y, z}));
      }
  return pts;
}

// Scan lines every aStep degrees in theta and phi; the poles carry a full row of phi values when aFullPoleRows,
// else one point each.
inline T3VectorVector ScanLines(int aStep, bool aFullPoleRows) {
  T3VectorVector pts;
  for (int t = 0; t <= 180; t += aStep) {
    const bool pole = t == 0 || t == 180;
    for (int p = 0; p < 360; p += aStep) {
      pts.push_back(Sph(t, p));
      if (pole && !aFullPoleRows) break;
    }
  }
  return pts;
}

// The 5-degree cell centres: theta 2.5 .. 177.5, phi 0 .. 355 (2592 directions).
inline T3VectorVector CellCentres5() {
  T3VectorVector pts;
  for (int t = 0; t < 36; ++t)
    for (int p = 0; p < 72; ++p) pts.push_back(Sph(2.5 + 5 * t, 5 * p));
  return pts;
}

inline T3VectorVector RandomUnit(int n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> g;
  T3VectorVector pts;
  for (int k = 0; k < n; ++k) pts.push_back(Vec3_Normalize({g(rng), g(rng), g(rng)}));
  return pts;
}

// Every directed edge occurs once and its reverse once.
inline bool EveryEdgeTwice(const TTriIndexVector& aTris) {
  std::map<std::pair<int32_t, int32_t>, int> count;
  for (const auto& t : aTris) {
    ++count[{t.Index1, t.Index2}];
    ++count[{t.Index2, t.Index3}];
    ++count[{t.Index3, t.Index1}];
  }
  for (const auto& [e, c] : count) {
    if (c != 1) return false;
    const auto it = count.find({e.second, e.first});
    if (it == count.end() || it->second != 1) return false;
  }
  return true;
}

inline TTriRec Corners(const T3VectorVector& P, const TTriIndexRec& t) {
  return {P[static_cast<size_t>(t.Index1)], P[static_cast<size_t>(t.Index2)], P[static_cast<size_t>(t.Index3)]};
}

inline double PlanarArea(const T3VectorVector& P, const TTriIndexVector& aTris) {
  double a = 0;
  for (const auto& t : aTris) a += Tri_Area(Corners(P, t));
  return a;
}

inline double MinTriple(const T3VectorVector& P, const TTriIndexVector& aTris) {
  double m = 1e300;
  for (const auto& t : aTris) m = std::min(m, Tri_TripleProduct(Corners(P, t)));
  return m;
}

// The largest amount by which a point lies inside a triangle's circumcircle (cosine of the angle to the centre
// minus the cosine of the radius); <= 0 when every circumcircle is empty.
inline double WorstCircumcircleIntrusion(const T3VectorVector& P, const TTriIndexVector& aTris) {
  double worst = -1;
  for (const auto& t : aTris) {
    const TTriRec c = Corners(P, t);
    const T3Vector n = Tri_UnitNormal(c);
    const double r = Vec3_Dot(n, c.P1);
    for (size_t k = 0; k < P.size(); ++k) {
      const auto i = static_cast<int32_t>(k);
      if (i == t.Index1 || i == t.Index2 || i == t.Index3) continue;
      worst = std::max(worst, Vec3_Dot(n, P[k]) - r);
    }
  }
  return worst;
}

}  // namespace sphere_test
