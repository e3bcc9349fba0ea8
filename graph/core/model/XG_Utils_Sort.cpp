#include "XG_Utils_Sort.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace xg_sort {

// What the order of the keys asks of the arrays that follow them.
enum class Reorder { None, Reverse, Gather };

// The ascending order of keys[0..n), NaN keys last; the keys are left in that order.  Keys already ascending need
// nothing, keys that only descend (imported from the top down) a reversal; otherwise perm[i] is the original index
// of the i-th key.
Reorder SortKeys(double* keys, std::size_t n, std::vector<uint32_t>& perm) {
  bool ascending = true, descending = true;
  for (std::size_t i = 1; i < n && (ascending || descending); ++i) {
    ascending = ascending && keys[i - 1] <= keys[i];  // a NaN anywhere fails both comparisons
    descending = descending && keys[i - 1] >= keys[i];
  }
  if (ascending) return Reorder::None;
  if (descending) {
    std::reverse(keys, keys + n);
    return Reorder::Reverse;
  }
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
  return Reorder::Gather;
}

// data[0..n) moved into the order the keys took.
template <class T>
void Apply(Reorder how, T* data, std::size_t n, const std::vector<uint32_t>& perm, std::vector<T>& buffer) {
  if (how == Reorder::Reverse) {
    std::reverse(data, data + n);
  } else if (how == Reorder::Gather) {
    buffer.resize(n);
    for (std::size_t i = 0; i < n; ++i) buffer[i] = data[perm[i]];
    std::copy(buffer.begin(), buffer.end(), data);
  }
}

template <class T>
void SortShared(TCurvePointsRec& shared, int32_t n, const std::vector<T*>& curves) {
  if (n < 2 || n > shared.N || shared.IsVector || n > shared.BlockCount()) return;
  const auto count = static_cast<std::size_t>(n);
  std::vector<uint32_t> perm;
  const Reorder how = SortKeys(shared.R(), count, perm);
  if (how == Reorder::None) return;
  std::vector<T> buffer;
  for (T* values : curves) {
    if (values != nullptr) Apply(how, values, count, perm, buffer);
  }
}

}  // namespace xg_sort

void Sort_CurvePointsByAbsc(int32_t n, std::span<double> aAbsc, TCurvePointsRec& aValues) {
  if (n < 2 || static_cast<std::size_t>(n) > aAbsc.size() || n > aValues.BlockCount()) return;
  const auto count = static_cast<std::size_t>(n);
  std::vector<uint32_t> perm;
  const xg_sort::Reorder how = xg_sort::SortKeys(aAbsc.data(), count, perm);
  if (aValues.IsVector) {
    std::vector<TCurveComplex> buffer;
    xg_sort::Apply(how, aValues.C(), count, perm, buffer);
  } else {
    std::vector<double> buffer;
    xg_sort::Apply(how, aValues.R(), count, perm, buffer);
  }
}

void Sort_SharedAbscRealCurves(TCurvePointsRec& aShared, int32_t n, const TCurveRealArrVector& aCurves) {
  xg_sort::SortShared(aShared, n, aCurves);
}

void Sort_SharedAbscComplexCurves(TCurvePointsRec& aShared, int32_t n, const TCurveComplexArrVector& aCurves) {
  xg_sort::SortShared(aShared, n, aCurves);
}
