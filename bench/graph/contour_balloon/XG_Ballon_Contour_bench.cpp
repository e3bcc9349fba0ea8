// The band split of the balloon view against a plain clipping loop over the same triangles and levels.
//
// BM_FacturyContours: TBallonContours::Factury_Contours (band filling, line sharing, vertex arrays) of a 5-degree
// dipole balloon (5040 triangles) at 20 and 100 levels over its -40 .. 0 dB range.
// BM_ClippingReference: for every triangle and every band, the part of the triangle in the band by clipping it at
// the band's two level values (Sutherland-Hodgman on the interpolated value, fixed arrays, no allocation) and
// its area: the work a straightforward band split has to do.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "BallonDipoleFixtures.h"
#include "W_Math2.h"

namespace {

TContourLevelsRec BenchLevels(int n) {
  TContourLevelsRec r;
  r.N = n;
  for (int k = 0; k < n; ++k) {
    r.Ls.push_back(-40.0 + 40.0 * (k + 0.5) / n);
    r.Cs.push_back(static_cast<TColor>(0x010203 * (k + 1)));
  }
  r.BkColor = 0xFFFFFF;
  return r;
}

void BM_FacturyContours(benchmark::State& state) {
  TBallonContours c;
  Fill_DipoleBalloon(c, 5.0);
  const TContourLevelsRec levels = BenchLevels(static_cast<int>(state.range(0)));
  size_t pieces = 0;
  for (auto _ : state) {
    c.Factury_Contours(levels);
    pieces = c.DrawArrays().FillVertices.size() / 9;
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["triangles"] = static_cast<double>(c.Elements().size());
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_FacturyContours)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

struct ClipVertex {
  T3Vector p;
  double f;
};
using ClipPoly = std::array<ClipVertex, 8>;

int ClipAt(const ClipPoly& in, int n, double level, bool keepAbove, ClipPoly& out) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipVertex& a = in[i];
    const ClipVertex& b = in[(i + 1) % n];
    const bool ina = keepAbove ? a.f >= level : a.f <= level;
    const bool inb = keepAbove ? b.f >= level : b.f <= level;
    if (ina) {
      out[m++] = a;
    }
    if (ina != inb) {
      const double t = (level - a.f) / (b.f - a.f);
      out[m++] = {Vec3_Lerp(a.p, b.p, t), level};
    }
  }
  return m;
}

double PolyArea(const ClipPoly& poly, int n) {
  T3Vector sum;
  for (int i = 0; i < n; ++i) {
    sum = Vec3_Add(sum, Vec3_Cross(poly[i].p, poly[(i + 1) % n].p));
  }
  return 0.5 * Vec3_Length(sum);
}

void BM_ClippingReference(benchmark::State& state) {
  TBallonContours c;
  Fill_DipoleBalloon(c, 5.0);
  const TContourLevelsRec levels = BenchLevels(static_cast<int>(state.range(0)));
  const int n = levels.N;
  for (auto _ : state) {
    double total = 0;
    for (const auto& tri : c.Elements()) {
      for (int k = 0; k <= n; ++k) {
        ClipPoly poly{}, lo{};
        int m = 3;
        for (int v = 0; v < 3; ++v) {
          poly[v] = {tri->FPoints[v]->FCoord, tri->FPoints[v]->FValue};
        }
        if (k > 0) {
          m = ClipAt(poly, m, levels.Ls[k - 1], true, lo);
          poly = lo;
        }
        if (k < n && m > 0) {
          m = ClipAt(poly, m, levels.Ls[k], false, lo);
          poly = lo;
        }
        if (m >= 3) {
          total += PolyArea(poly, m);
        }
      }
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ClippingReference)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
