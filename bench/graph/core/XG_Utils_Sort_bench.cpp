// Sorting a shared abscissa of N values with C curves following it, for N = 10^5 and 10^6 and C = 1, 10, 100, over
// sorted, reversed, random and adversarial abscissae:
//   Shared      Sort_SharedAbscRealCurves (index permutation by introsort, then one gather per curve array)
//   SwapAll     the quicksort with the middle element as pivot that applies every swap to every curve array
// The adversarial order is the one that drives the middle-pivot quicksort to its worst case: every partition's
// pivot is the largest value left, so it does N^2/4 comparisons.  At N = 10^6 that case would take minutes and is
// not run for SwapAll (it runs at 10^5, once).  Only the abscissa is restored between iterations (outside the
// timing); the curve arrays are moved by every sort whatever they hold.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "XG_Utils_Sort.h"

namespace {

enum Order { kSorted, kReversed, kRandom, kAdversarial };
const char* const kOrderNames[] = {"sorted", "reversed", "random", "adversarial"};

// The input on which the middle-pivot Hoare partition below always picks the largest remaining value: built
// backwards by placing the current maximum at the middle slot and swapping it to the end, as the partition does.
std::vector<double> MiddlePivotKiller(std::size_t n) {
  std::vector<std::size_t> slot(n);
  std::iota(slot.begin(), slot.end(), 0);
  std::vector<double> keys(n, 0.0);
  for (std::size_t hi = n - 1; hi > 0; --hi) {
    const std::size_t mid = hi / 2;
    keys[slot[mid]] = static_cast<double>(hi);
    std::swap(slot[mid], slot[hi]);
  }
  keys[slot[0]] = 0;
  return keys;
}

std::vector<double> Abscissae(Order order, std::size_t n) {
  std::vector<double> x(n);
  std::iota(x.begin(), x.end(), 0.0);
  switch (order) {
    case kSorted:
      break;
    case kReversed:
      std::reverse(x.begin(), x.end());
      break;
    case kRandom: {
      std::mt19937_64 rng(7);
      std::shuffle(x.begin(), x.end(), rng);
      break;
    }
    case kAdversarial:
      x = MiddlePivotKiller(n);
      break;
  }
  return x;
}

// The reference: quicksort with the middle element as pivot, every swap applied to all curves.  It recurses into
// the smaller part and loops over the larger one, so its depth stays logarithmic even when its time does not.
void SwapAllQuickSort(double* x, std::vector<double*>& curves, std::ptrdiff_t lo, std::ptrdiff_t hi) {
  while (lo < hi) {
    const double pivot = x[lo + (hi - lo) / 2];
    std::ptrdiff_t i = lo, j = hi;
    while (i <= j) {
      while (x[i] < pivot) ++i;
      while (x[j] > pivot) --j;
      if (i <= j) {
        std::swap(x[i], x[j]);
        for (double* c : curves) std::swap(c[i], c[j]);
        ++i;
        --j;
      }
    }
    if (j - lo < hi - i) {
      SwapAllQuickSort(x, curves, lo, j);
      lo = i;
    } else {
      SwapAllQuickSort(x, curves, i, hi);
      hi = j;
    }
  }
}

struct SortData {
  SortData(Order order, std::size_t n, std::size_t c) : pristine(Abscissae(order, n)), curves(c) {
    Realloc_CurvePointsRec(shared, static_cast<int32_t>(n));
    for (std::size_t k = 0; k < c; ++k) {
      curves[k].resize(n);
      std::iota(curves[k].begin(), curves[k].end(), static_cast<double>(k));
      pointers.push_back(curves[k].data());
    }
  }
  void Restore() { std::copy(pristine.begin(), pristine.end(), shared.R()); }
  std::vector<double> pristine;
  TCurvePointsRec shared;
  std::vector<std::vector<double>> curves;
  std::vector<double*> pointers;
};

void Label(benchmark::State& state) {
  state.SetLabel(std::string(kOrderNames[state.range(0)]) + " N=" + std::to_string(state.range(1)) +
                 " C=" + std::to_string(state.range(2)));
}

void BM_Shared(benchmark::State& state) {
  SortData d(static_cast<Order>(state.range(0)), static_cast<std::size_t>(state.range(1)),
             static_cast<std::size_t>(state.range(2)));
  const int32_t n = static_cast<int32_t>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    d.Restore();
    state.ResumeTiming();
    Sort_SharedAbscRealCurves(d.shared, n, d.pointers);
    benchmark::ClobberMemory();
  }
  Label(state);
}

void BM_SwapAll(benchmark::State& state) {
  SortData d(static_cast<Order>(state.range(0)), static_cast<std::size_t>(state.range(1)),
             static_cast<std::size_t>(state.range(2)));
  for (auto _ : state) {
    state.PauseTiming();
    d.Restore();
    state.ResumeTiming();
    SwapAllQuickSort(d.shared.R(), d.pointers, 0, state.range(1) - 1);
    benchmark::ClobberMemory();
  }
  Label(state);
}

void SortArgs(benchmark::internal::Benchmark* b, bool reference) {
  for (int order = kSorted; order <= kAdversarial; ++order) {
    for (int64_t n : {100000, 1000000}) {
      for (int64_t c : {1, 10, 100}) {
        if (reference && order == kAdversarial && n > 100000) continue;  // quadratic: minutes per run
        b->Args({order, n, c});
      }
    }
  }
}

BENCHMARK(BM_Shared)
    ->Apply([](benchmark::internal::Benchmark* b) { SortArgs(b, false); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwapAll)
    ->Apply([](benchmark::internal::Benchmark* b) { SortArgs(b, true); })
    ->Unit(benchmark::kMillisecond);

}  // namespace
