// The balloon model's loops against their plain references, in the same run:
//   GenerateMesh/<set>       TDelaunaySphere on the 10-degree cube (386), the 5-degree cell centres (2496 accepted
//                            of 2592), 10000 random directions and the 2-degree scan lines (16022)
//   PlainMesh/<set>          the plain insertion of tests/support (every triangle tested per point) on the same
//                            points (not on the scan lines: some 20 s); it gives the same triangle list on all four
//                            sets, which GenerateMesh checks once
//   SetupDataPoints          Setup_DataPoints of the 2592-curve cell-centre list (241 complex points, merging off)
//                            plus Update_Values
//   TriOfCoord/Grid, /Scan   16022 Get_TriOfCoord queries without hint (the 2-degree scan-line directions) on the
//                            cell-centre balloon: the bucket grid and the scan of every triangle (same answers)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "PlainDelaunaySphere.h"
#include "W_Math2.h"
#include "W_Math_DelaunaySphere.h"
#include "XG_Ballon_Data.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"

namespace {

T3Vector BenchSph(double thetaDeg, double phiDeg) { return Spherical_ToCart(T3Vector{1.0, thetaDeg, phiDeg}, true); }

T3VectorVector CellCentres() {
  T3VectorVector pts;
  for (int t = 0; t < 36; ++t)
    for (int p = 0; p < 72; ++p) pts.push_back(BenchSph(2.5 + 5 * t, 5 * p));
  return pts;
}

T3VectorVector ScanLines2() {
  T3VectorVector pts{BenchSph(0, 0)};
  for (int t = 2; t < 180; t += 2)
    for (int p = 0; p < 360; p += 2) pts.push_back(BenchSph(t, p));
  pts.push_back(BenchSph(180, 0));
  return pts;
}

T3VectorVector Cube() {
  T3VectorVector pts;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j)
      for (int k = 0; k <= 8; ++k) {
        const double x = -1 + 2.0 * i / 8, y = -1 + 2.0 * j / 8, z = -1 + 2.0 * k / 8;
        if (std::max({std::fabs(x), std::fabs(y), std::fabs(z)}) == 1) pts.push_back(Vec3_Normalize({x, y, z}));
      }
  return pts;
}

T3VectorVector Random10000() {
  std::mt19937_64 rng(10000);
  std::normal_distribution<double> g;
  T3VectorVector pts;
  for (int k = 0; k < 10000; ++k) pts.push_back(Vec3_Normalize({g(rng), g(rng), g(rng)}));
  return pts;
}

// The data points as the triangulator keeps them (AddPoint with its distance test).
T3VectorVector Accepted(const T3VectorVector& pts) {
  TDelaunaySphere ds;
  for (const T3Vector& p : pts) ds.AddPoint(p);
  return T3VectorVector(ds.Points().begin(), ds.Points().begin() + ds.NumOrgPoints());
}

const T3VectorVector& PointSet(int64_t which) {
  static const T3VectorVector sets[] = {Accepted(Cube()), Accepted(CellCentres()), Random10000(), ScanLines2()};
  return sets[which];
}

const char* const kSetNames[] = {"cube386", "cells2496", "random10000", "scan16022"};

void BM_GenerateMesh(benchmark::State& state) {
  const T3VectorVector& pts = PointSet(state.range(0));
  state.SetLabel(kSetNames[state.range(0)]);
  int32_t tris = 0;
  for (auto _ : state) {
    TDelaunaySphere ds;
    ds.AddPoints(static_cast<int32_t>(pts.size()), pts.data());
    if (ds.GenerateMesh() != dss_Ok) std::abort();
    tris = ds.NumTriangles();
    benchmark::DoNotOptimize(tris);
  }
  // The plain insertion gives the same list (checked once, outside the timing; some 20 s for the scan lines).
  {
    TDelaunaySphere ds;
    ds.AddPoints(static_cast<int32_t>(pts.size()), pts.data());
    ds.GenerateMesh();
    TTriIndexVector mine;
    ds.Get_TriIndices(mine);
    const T3VectorVector stored(ds.Points().begin(), ds.Points().begin() + ds.NumOrgPoints());
    if (PlainDelaunay_Generate(stored).Indices() != mine) std::abort();
  }
  state.counters["triangles"] = tris;
}
BENCHMARK(BM_GenerateMesh)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_PlainMesh(benchmark::State& state) {
  const T3VectorVector& pts = PointSet(state.range(0));
  state.SetLabel(kSetNames[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(PlainDelaunay_Generate(pts).Tris.size());
}
BENCHMARK(BM_PlainMesh)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One complex curve per cell-centre direction over 241 frequencies.
struct BalloonList {
  TCurveDataListBallon list;
  BalloonList() {
    const T3VectorVector dirs = CellCentres();
    TCreateSharedCurveRec r;
    Init_CreateSharedCurveRec(r, 241, static_cast<int32_t>(dirs.size()), true, ut_Frequency, ut_SCI);
    list.Create_SharedCurves(r);
    for (int32_t c = 0; c < static_cast<int32_t>(dirs.size()); ++c) {
      TCurveDataGraph& cd = *list.Get_Curve(c);
      cd.Points_Add_Zero();
      const T3Vector d = dirs[static_cast<size_t>(c)];
      for (int32_t i = 0; i < 241; ++i) cd.Point_Mod(i, 20.0 * std::pow(1000.0, i / 240.0), {d.z, 0.1 * d.x});
      cd.ExtParam.CoordType = gcs_Spherical;
      cd.ExtParam.Coord = Cart_ToSpherical(d, true);
      cd.Check_Curve();
    }
  }
};

void BM_SetupDataPoints(benchmark::State& state) {
  static BalloonList bl;
  TBallonData b;
  for (auto _ : state) {
    if (!b.Setup_DataPoints(bl.list, -1.0)) std::abort();
    b.Update_Values(1000.0);
    benchmark::DoNotOptimize(b.NumOrgTriangles());
  }
  state.counters["points"] = b.NumPoints();
  state.counters["triangles"] = b.NumOrgTriangles();
}
BENCHMARK(BM_SetupDataPoints)->Unit(benchmark::kMillisecond);

void BM_TriOfCoord(benchmark::State& state) {
  static BalloonList bl;
  static TBallonData b;
  static const bool ready = [] {
    b.Setup_DataPoints(bl.list, -1.0);
    // Same answers from the grid and the scan.
    for (const T3Vector& d : ScanLines2()) {
      TTriRec t;
      int32_t g = -1, s = -1;
      b.Get_TriOfCoord(d, g, t);
      b.Get_TriOfCoord_Scan(d, s, t);
      if (g != s) std::abort();
    }
    return true;
  }();
  (void)ready;
  static const T3VectorVector queries = ScanLines2();
  const bool grid = state.range(0) == 0;
  state.SetLabel(grid ? "grid" : "scan");
  for (auto _ : state) {
    int64_t sum = 0;
    for (const T3Vector& d : queries) {
      TTriRec t;
      int32_t k = -1;
      if (grid)
        b.Get_TriOfCoord(d, k, t);
      else
        b.Get_TriOfCoord_Scan(d, k, t);
      sum += k;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TriOfCoord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
