// Value access on the drawing path: a million random abscissae on a 100,000-point complex curve with every scaling
// on (amplification, level and value scaling, delay, distance and angle of the phase scaling, conjugation,
// abscissa stretch and shift):
//   GetValue         Get_Value(x): search, two scaled neighbours, interpolation
//   GetValueBode     Get_Value_BodeType(btLevelPhase, x): the same in level and phase
//   GetAmpl          Get_Ampl(x)
//   Reference        a plain std::upper_bound over the same abscissa and a lerp of the stored values, unscaled
// Each reports the allocations made while it ran per query (operator new is counted in this program): value
// access allocates nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "XG_CurveDataBase.h"

namespace {

std::atomic<int64_t> gAllocations{0};

constexpr int32_t kPoints = 100000;
constexpr std::size_t kQueries = 1000000;

struct Fixture {
  TCurveDataBase curve{kPoints, true};
  std::vector<double> xs;
  std::vector<Complex> zs;
  std::vector<double> queries;

  Fixture() {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double x = 20.0;
    for (int32_t i = 0; i < kPoints; ++i) {
      x += 0.1 + unit(rng);
      const Complex z{unit(rng) - 0.5, unit(rng) - 0.5};
      curve.Point_Add(x, z);
      xs.push_back(x);
      zs.push_back(z);
    }
    (void)curve.Check_Curve();
    TCurveScaleRec& s = curve.Scaling;
    s.Props = {dom_Freq, dbl_Sound_Pressure, 2.0};
    s.Amplification = 1.5;
    s.Phase = {false, true, 1e-4, 0.5, 15.0};
    s.ScaleValue = {false, 2.0, 3.0, 0.0};
    s.ScaleXAxis = {false, 1.5, 10.0};
    Check_CurveScaleRec(s);
    const TMinMaxRec r = curve.Get_xRangeOrdered();
    std::uniform_real_distribution<double> inRange(r.min, r.max);
    queries.resize(kQueries);
    for (double& q : queries) q = inRange(rng);
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

template <class Query>
void RunQueries(benchmark::State& state, Query query) {
  Fixture& f = TheFixture();
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = gAllocations.load();
    double sum = 0;
    for (const double x : f.queries) sum += query(f, x);
    allocations += gAllocations.load() - before;
    benchmark::DoNotOptimize(sum);
  }
  const double queries = static_cast<double>(state.iterations()) * static_cast<double>(kQueries);
  state.SetItemsProcessed(static_cast<int64_t>(queries));
  state.counters["allocs_per_query"] = static_cast<double>(allocations) / queries;
}

void GetValue(benchmark::State& state) {
  RunQueries(state, [](const Fixture& f, double x) { return f.curve.Get_Value(x, false, false).x; });
}

void GetValueBode(benchmark::State& state) {
  RunQueries(state,
             [](const Fixture& f, double x) { return f.curve.Get_Value_BodeType(btLevelPhase, x, false, false).y; });
}

void GetAmpl(benchmark::State& state) {
  RunQueries(state, [](const Fixture& f, double x) { return f.curve.Get_Ampl(x, false); });
}

void Reference(benchmark::State& state) {
  RunQueries(state, [](const Fixture& f, double x) {
    // The curve's stored abscissa, unscaled back from the query like the curve does.
    const double u = (x - 10.0) / 1.5;
    const auto it = std::upper_bound(f.xs.begin(), f.xs.end(), u);
    const std::size_t i = it == f.xs.begin() ? 0 : static_cast<std::size_t>(it - f.xs.begin()) - 1;
    if (i + 1 >= f.xs.size()) return f.zs.back().x;
    const double t = (u - f.xs[i]) / (f.xs[i + 1] - f.xs[i]);
    return f.zs[i].x + t * (f.zs[i + 1].x - f.zs[i].x);
  });
}

BENCHMARK(GetValue)->Unit(benchmark::kMillisecond);
BENCHMARK(GetValueBode)->Unit(benchmark::kMillisecond);
BENCHMARK(GetAmpl)->Unit(benchmark::kMillisecond);
BENCHMARK(Reference)->Unit(benchmark::kMillisecond);

}  // namespace

// Every allocation of the program is counted, by a plain load and store: the benchmarks run on one thread, and a
// locked increment would fence every allocation of the list benchmarks of this program.  (GCC takes malloc'ed
// blocks freed in a replaced operator delete for a mismatch; this pair is the replacement itself.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  gAllocations.store(gAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
