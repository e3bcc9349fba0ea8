#pragma once

// The plain collection of shared triangle corners, the reference of TBallonMesher::Collect_ElementPoints: every
// corner without a point gets a new one, then every other triangle in order gives it to its first free corner
// closer than 1e-6.  Quadratic in the number of triangles.

#include <array>
#include <vector>

#include "W_Math2.h"
#include "W_Utils.h"

namespace testsupport {

inline std::vector<T3Vector> PlainCollectCorners(const std::vector<TTriRec>& tris) {
  std::vector<std::array<int, 3>> owner(tris.size(), {-1, -1, -1});
  std::vector<T3Vector> pts;
  auto corner = [&](std::size_t e, int c) { return c == 0 ? tris[e].P1 : (c == 1 ? tris[e].P2 : tris[e].P3); };
  for (std::size_t e = 0; e < tris.size(); ++e)
    for (int c = 0; c < 3; ++c) {
      if (owner[e][c] >= 0) continue;
      const T3Vector p = corner(e, c);
      pts.push_back(p);
      owner[e][c] = static_cast<int>(pts.size()) - 1;
      for (std::size_t o = 0; o < tris.size(); ++o) {
        if (o == e) continue;
        for (int k = 0; k < 3; ++k)
          if (owner[o][k] < 0 && Vec3_Dist(corner(o, k), p) < 1e-6) {
            owner[o][k] = owner[e][c];
            break;
          }
      }
    }
  return pts;
}

}  // namespace testsupport
