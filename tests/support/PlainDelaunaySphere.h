#pragma once

// A plain sphere triangulation for the tests and benchmarks: the same construction as TDelaunaySphere (icosahedron
// start, nearest data point per base vertex, insertion, base-point removal with ear clipping, orientation) written
// the straightforward way: every insertion tests every triangle of the mesh against the point, finds the hole by
// repeated passes over the conflict triangles and removes it by a scan from the first slot in which a removed slot
// takes the last triangle and is examined again; rim edges come from cancelling opposite edge pairs.  It is the
// reference for triangle lists (same indices, same order, same marks) and for the speed of the real one.
//
// With ConnectedHole False the hole is every triangle whose circumcircle holds the point, wherever it lies (the
// rule that lets a rounding tie far from the point open a second hole).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "W_Math0.h"
#include "W_Math2.h"
#include "W_Math_DelaunaySphere.h"
#include "W_Utils.h"

struct PlainDelaunayResult {
  bool Ok = true;
  T3VectorVector Points;  // data points, then the lonely points
  int32_t NumLonely = 0;
  std::vector<TDelaunaySphereTriRefRec> Tris;

  TTriIndexVector Indices() const {
    TTriIndexVector v;
    for (const auto& t : Tris) v.push_back(TTriIndexRec{t.Prop, t.Index1, t.Index2, t.Index3});
    return v;
  }
};

namespace plain_delaunay {

inline double Orient(const T3Vector& a, const T3Vector& b, const T3Vector& p) { return Vec3_Dot(Vec3_Cross(a, b), p); }

inline bool Has(const TDelaunaySphereTriRefRec& t, int32_t i) {
  return t.Index1 == i || t.Index2 == i || t.Index3 == i;
}

inline int32_t Corner(const TDelaunaySphereTriRefRec& t, int32_t e) {
  return e == 0 ? t.Index1 : (e == 1 ? t.Index2 : t.Index3);
}

// True when a and b hold one edge in opposite directions.
inline bool Adjacent(const TDelaunaySphereTriRefRec& a, const TDelaunaySphereTriRefRec& b) {
  for (int32_t e = 0; e < 3; ++e) {
    for (int32_t f = 0; f < 3; ++f) {
      if (Corner(a, e) == Corner(b, (f + 1) % 3) && Corner(a, (e + 1) % 3) == Corner(b, f)) return true;
    }
  }
  return false;
}

inline void RemoveWith(std::vector<TDelaunaySphereTriRefRec>& tris, int32_t d) {
  size_t k = 0;
  while (k < tris.size()) {
    if (Has(tris[k], d)) {
      tris[k] = tris.back();
      tris.pop_back();
    } else {
      ++k;
    }
  }
}

}  // namespace plain_delaunay

// aData: unit data points (as TDelaunaySphere stores them).
inline PlainDelaunayResult PlainDelaunay_Generate(const T3VectorVector& aData,
                                                  bool aConnectedHole = true,
                                                  int32_t aMaxTriangles = kDelaunayDefaultMaxTriangles) {
  using namespace plain_delaunay;
  PlainDelaunayResult res;
  T3VectorVector& P = res.Points;
  P = aData;
  const auto n = static_cast<int32_t>(aData.size());
  TIcosahedronFaces faces;
  TIcosahedronVertices vertices;
  Build_Icosahedron(faces, vertices);
  for (const T3Vector& v : vertices) P.push_back(Vec3_SetLength(v, 1.0));
  std::vector<TDelaunaySphereTriRefRec>& tris = res.Tris;
  for (const TTriIndexRec& f : faces)
    tris.push_back(DelaunaySphere_MakeTri(P, f.Index1 + n, f.Index2 + n, f.Index3 + n, 1));
  // Each base point is taken by its nearest data point within pi/180.
  std::vector<uint8_t> inMesh(static_cast<size_t>(n), 0);
  std::vector<TEdgeIndexRec> pairs;
  for (int32_t k = 0; k < 12; ++k) {
    int32_t best = -1;
    double bestDist = 0.017453292519943295;
    for (int32_t j = 0; j < n; ++j) {
      const double d = Vec3_Dist(P[static_cast<size_t>(j)], P[static_cast<size_t>(n + k)]);
      if (d < bestDist && inMesh[static_cast<size_t>(j)] == 0) {
        best = j;
        bestDist = d;
      }
    }
    if (best >= 0) {
      inMesh[static_cast<size_t>(best)] = 1;
      pairs.push_back({best, n + k});
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.Index1 < b.Index1; });
  for (auto& t : tris) {
    bool changed = false;
    for (const auto& pr : pairs) {
      for (int32_t* idx : {&t.Index1, &t.Index2, &t.Index3}) {
        if (*idx == pr.Index2) {
          *idx = pr.Index1;
          changed = true;
        }
      }
    }
    if (changed) {
      const int32_t prop = t.Prop;
      t = DelaunaySphere_MakeTri(P, t.Index1, t.Index2, t.Index3, 1);
      t.Prop = prop;
    }
  }
  // Insertion.
  for (int32_t i = 0; i < n; ++i) {
    if (inMesh[static_cast<size_t>(i)] != 0) continue;
    const T3Vector p = P[static_cast<size_t>(i)];
    std::vector<uint8_t> conflict(tris.size()), member(tris.size(), 0);
    for (size_t k = 0; k < tris.size(); ++k) conflict[k] = DelaunaySphere_IsOutside(tris[k], p) ? 0 : 1;
    int64_t seed = -1;
    for (size_t k = 0; k < tris.size() && seed < 0; ++k) {
      const auto& t = tris[k];
      if (Orient(P[static_cast<size_t>(t.Index1)], P[static_cast<size_t>(t.Index2)], p) >= 0 &&
          Orient(P[static_cast<size_t>(t.Index2)], P[static_cast<size_t>(t.Index3)], p) >= 0 &&
          Orient(P[static_cast<size_t>(t.Index3)], P[static_cast<size_t>(t.Index1)], p) >= 0)
        seed = static_cast<int64_t>(k);
    }
    for (size_t k = 0; k < tris.size() && seed < 0; ++k) {
      if (conflict[k] != 0) seed = static_cast<int64_t>(k);
    }
    if (seed < 0) continue;
    if (aConnectedHole) {
      // Grown pass by pass: a conflict triangle joins when it shares an edge with a member.
      std::vector<size_t> conflicts;
      for (size_t k = 0; k < tris.size(); ++k) {
        if (conflict[k] != 0) conflicts.push_back(k);
      }
      std::vector<size_t> members{static_cast<size_t>(seed)};
      member[static_cast<size_t>(seed)] = 1;
      for (bool grown = true; grown;) {
        grown = false;
        for (const size_t k : conflicts) {
          if (member[k] != 0) continue;
          for (const size_t m : members) {
            if (Adjacent(tris[k], tris[m])) {
              member[k] = 1;
              members.push_back(k);
              grown = true;
              break;
            }
          }
        }
      }
    } else {
      member = conflict;
    }
    std::vector<TEdgeIndexRec> edges;
    size_t count = tris.size();
    size_t k = 0;
    while (k < count) {
      if (member[k] != 0) {
        const auto& t = tris[k];
        edges.push_back({t.Index1, t.Index2});
        edges.push_back({t.Index2, t.Index3});
        edges.push_back({t.Index3, t.Index1});
        tris[k] = tris[count - 1];
        member[k] = member[count - 1];
        --count;
      } else {
        ++k;
      }
    }
    tris.resize(count);
    std::vector<uint8_t> cancelled(edges.size(), 0);
    for (size_t l = 0; l < edges.size(); ++l) {
      for (size_t m = l + 1; m < edges.size() && cancelled[l] == 0; ++m) {
        if (cancelled[m] == 0 && edges[l].Index1 == edges[m].Index2 && edges[l].Index2 == edges[m].Index1) {
          cancelled[l] = 1;
          cancelled[m] = 1;
        }
      }
    }
    for (size_t l = 0; l < edges.size(); ++l) {
      if (cancelled[l] == 0) tris.push_back(DelaunaySphere_MakeTri(P, edges[l].Index1, edges[l].Index2, i, 2));
    }
    if (static_cast<int64_t>(tris.size()) > aMaxTriangles) {
      res.Ok = false;
      tris.clear();
      P = aData;
      return res;
    }
  }
  // Base points: removed, lonely or removed with their hole filled.
  const double lonely = static_cast<double>(static_cast<float>(20.0 * kPi / 180.0));
  for (int32_t d = n; d < n + 12; ++d) {
    bool hasData = false;
    for (const auto& t : tris) hasData = hasData || (Has(t, d) && (t.Index1 < n || t.Index2 < n || t.Index3 < n));
    if (!hasData) {
      RemoveWith(tris, d);
      continue;
    }
    bool far = true;
    for (int32_t j = 0; j < n; ++j)
      far = far && ArcCos_Safe(Vec3_Dot(P[static_cast<size_t>(d)], P[static_cast<size_t>(j)])) >= lonely;
    if (far) {
      ++res.NumLonely;
      const int32_t target = n + res.NumLonely - 1;
      if (target < d) {
        P[static_cast<size_t>(target)] = P[static_cast<size_t>(d)];
        for (auto& t : tris) {
          for (int32_t* idx : {&t.Index1, &t.Index2, &t.Index3}) {
            if (*idx == d) *idx = target;
          }
        }
      }
      continue;
    }
    std::vector<TEdgeIndexRec> edges;
    for (const auto& t : tris) {
      if (t.Index1 == d)
        edges.push_back({t.Index2, t.Index3});
      else if (t.Index2 == d)
        edges.push_back({t.Index3, t.Index1});
      else if (t.Index3 == d)
        edges.push_back({t.Index1, t.Index2});
    }
    RemoveWith(tris, d);
    if (edges.size() < 2) continue;
    std::vector<TEdgeIndexRec> poly{edges[0]};
    std::vector<uint8_t> used(edges.size(), 0);
    used[0] = 1;
    while (poly.size() < edges.size()) {
      size_t pick = edges.size();
      for (size_t e = 0; e < edges.size() && pick == edges.size(); ++e) {
        if (used[e] == 0 && edges[e].Index1 == poly.back().Index2) pick = e;
      }
      for (size_t e = 0; e < edges.size() && pick == edges.size(); ++e) {
        if (used[e] == 0) pick = e;
      }
      used[pick] = 1;
      poly.push_back(edges[pick]);
    }
    while (poly.size() > 2) {
      const size_t m = poly.size();
      size_t best = 0;
      double bestScore = 1000.0;
      for (size_t r = 0; r < m; ++r) {
        const auto c = DelaunaySphere_MakeTri(P, poly[r].Index1, poly[r].Index2, poly[(r + 1) % m].Index2, 3);
        const double triple = Tri_TripleProduct(TTriRec{
            P[static_cast<size_t>(c.Index1)], P[static_cast<size_t>(c.Index2)], P[static_cast<size_t>(c.Index3)]});
        const double score = (triple > 1e-12 && c.Circummetric != 0) ? c.Circummetric : 1e100;
        if (score < bestScore) {
          bestScore = score;
          best = r;
        }
      }
      const size_t next = (best + 1) % m;
      const auto c = DelaunaySphere_MakeTri(P, poly[best].Index1, poly[best].Index2, poly[next].Index2, 3);
      if (c.Prop > 0) tris.push_back(c);
      poly[best] = {poly[best].Index1, poly[next].Index2};
      poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(next));
    }
  }
  for (auto& t : tris) {
    const double triple = Tri_TripleProduct(
        TTriRec{P[static_cast<size_t>(t.Index1)], P[static_cast<size_t>(t.Index2)], P[static_cast<size_t>(t.Index3)]});
    if (triple < 0) std::swap(t.Index1, t.Index2);
  }
  P.resize(static_cast<size_t>(n + res.NumLonely));
  return res;
}
