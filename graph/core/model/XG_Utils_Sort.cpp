#include "XG_Utils_Sort.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace xg_sort {

// The ascending order of keys[0..n): perm[i] is the index of the i-th smallest key, NaN keys last.  The keys are
// written back in that order.  False (nothing changed, perm empty) when the keys are already in order.
bool SortKeys(double* keys, std::size_t n, std::vector<uint32_t>& perm) {
  bool ordered = true;
  for (std::size_t i = 1; i < n && ordered; ++i) ordered = keys[i - 1] <= keys[i];
  if (ordered) return false;  // a NaN anywhere fails one of the comparisons

  std::vector<std::pair<double, uint32_t>> items(n);
  for (std::size_t i = 0; i < n; ++i) items[i] = {keys[i], static_cast<uint32_t>(i)};
  // std::sort needs a strict weak order, which NaN breaks: sort only the numbers and keep the NaNs behind them.
  const auto numbers_end =
      std::partition(items.begin(), items.end(), [](const auto& a) { return !std::isnan(a.first); });
  std::sort(items.begin(), numbers_end, [](const auto& a, const auto& b) { return a.first < b.first; });
  perm.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = items[i].first;
    perm[i] = items[i].second;
  }
  return true;
}

// data[0..n) := data[perm[0..n)], through buffer.
template <class T>
void Gather(T* data, const std::vector<uint32_t>& perm, std::vector<T>& buffer) {
  const std::size_t n = perm.size();
  buffer.resize(n);
  for (std::size_t i = 0; i < n; ++i) buffer[i] = data[perm[i]];
  std::copy(buffer.begin(), buffer.end(), data);
}

template <class T>
void SortShared(TCurvePointsRec& shared, int32_t n, const std::vector<T*>& curves) {
  if (n < 2 || n > shared.N || shared.IsVector || n > shared.BlockCount()) return;
  std::vector<uint32_t> perm;
  if (!SortKeys(shared.R(), static_cast<std::size_t>(n), perm)) return;
  std::vector<T> buffer;
  for (T* values : curves) {
    if (values != nullptr) Gather(values, perm, buffer);
  }
}

}  // namespace xg_sort

void Sort_CurvePointsByAbsc(int32_t n, std::span<double> aAbsc, TCurvePointsRec& aValues) {
  if (n < 2 || static_cast<std::size_t>(n) > aAbsc.size() || n > aValues.BlockCount()) return;
  std::vector<uint32_t> perm;
  if (!xg_sort::SortKeys(aAbsc.data(), static_cast<std::size_t>(n), perm)) return;
  if (aValues.IsVector) {
    std::vector<TCurveComplex> buffer;
    xg_sort::Gather(aValues.C(), perm, buffer);
  } else {
    std::vector<double> buffer;
    xg_sort::Gather(aValues.R(), perm, buffer);
  }
}

void Sort_SharedAbscRealCurves(TCurvePointsRec& aShared, int32_t n, const TCurveRealArrVector& aCurves) {
  xg_sort::SortShared(aShared, n, aCurves);
}

void Sort_SharedAbscComplexCurves(TCurvePointsRec& aShared, int32_t n, const TCurveComplexArrVector& aCurves) {
  xg_sort::SortShared(aShared, n, aCurves);
}
