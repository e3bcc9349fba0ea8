// The point collection of the subdivided octahedron against the plain all-pairs comparison.
//
// BM_CollectElementPoints: TBallonMesher::Collect_ElementPoints (hash of 1e-6 cells) on the elements of
// Setup (bmt_Octaeder, [], 1, 2): 12 288 elements, 6146 points.
// BM_CollectElementPoints_Plain: the same corners collected by comparing every new point with the corners of all
// elements (tests/support/PlainMeshCollect.h); the two give the same points in the same order (mesher test).

#include <benchmark/benchmark.h>

#include "PlainMeshCollect.h"
#include "XG_Ballon_Mesh.h"

namespace {

const T3Vector kRes2{1.0, 2.0, 2.0};

void BM_CollectElementPoints(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TBallonMesher m;
    std::vector<std::unique_ptr<TMeshElement>> list;
    m.Build_OctahedronElements({}, kRes2, list);
    state.ResumeTiming();
    m.Collect_ElementPoints(list);
    benchmark::DoNotOptimize(m.Count());
  }
}
BENCHMARK(BM_CollectElementPoints)->Unit(benchmark::kMillisecond);

void BM_CollectElementPoints_Plain(benchmark::State& state) {
  TBallonMesher m;
  std::vector<std::unique_ptr<TMeshElement>> list;
  m.Build_OctahedronElements({}, kRes2, list);
  std::vector<TTriRec> tris;
  for (const auto& e : list) tris.push_back(e->Vertices());
  for (auto _ : state) benchmark::DoNotOptimize(testsupport::PlainCollectCorners(tris).size());
}
BENCHMARK(BM_CollectElementPoints_Plain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
