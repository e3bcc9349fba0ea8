#include "GridAngleIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace KolvarLib {

namespace {

// The doubles of [-1, 1] in order as integers: -0.0 and +0.0 share the key 0.
std::int64_t OrderKey(double x) {
  const auto bits = std::bit_cast<std::int64_t>(x);
  return bits >= 0 ? bits : -(bits & std::numeric_limits<std::int64_t>::max());
}

double FromOrderKey(std::int64_t key) {
  if (key >= 0) return std::bit_cast<double>(key);
  return std::bit_cast<double>((-key) | std::numeric_limits<std::int64_t>::min());
}

}  // namespace

Eigen::Index GridAngleIndex::DirectRow(double sine, double stepDeg, Eigen::Index rows) {
  // Rounding can push the ratio a few ulps past +-1 (a point on the column's axis line), where asin has no value.
  double theta = std::asin(std::clamp(sine, -1.0, 1.0)) * (180.0 / 3.141592653589793);
  // Two infinities (a point beyond the range of doubles) give no ratio; such a point has no direction.
  if (std::isnan(theta)) theta = 0.0;
  const auto g = static_cast<Eigen::Index>((theta + 90.0) / stepDeg + 0.5);
  return std::clamp<Eigen::Index>(g, 0, rows - 1);
}

GridAngleIndex::GridAngleIndex(double stepDeg, Eigen::Index rows)
    : step_(stepDeg), rows_(rows), nanRow_(DirectRow(std::nan(""), stepDeg, rows)) {
  thresholds_.assign(static_cast<std::size_t>(rows) + 1, -std::numeric_limits<double>::infinity());
  thresholds_.back() = std::numeric_limits<double>::infinity();
  const std::int64_t lowest = OrderKey(-1.0);
  const std::int64_t highest = OrderKey(1.0);
  const Eigen::Index top = DirectRow(1.0, stepDeg, rows);
  for (Eigen::Index row = 1; row < rows; ++row) {
    if (row > top) {
      thresholds_[static_cast<std::size_t>(row)] = std::numeric_limits<double>::infinity();
      continue;
    }
    // The smallest key whose row reaches `row`: the row of `lo` stays below it, that of `hi` reaches it.
    std::int64_t lo = lowest;
    std::int64_t hi = highest;
    if (DirectRow(FromOrderKey(lo), stepDeg, rows) >= row) {
      hi = lo;
    } else {
      while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (DirectRow(FromOrderKey(mid), stepDeg, rows) >= row) {
          hi = mid;
        } else {
          lo = mid;
        }
      }
    }
    thresholds_[static_cast<std::size_t>(row)] = FromOrderKey(hi);
  }
  // A bucket's count of thresholds in earlier buckets: each of them lies below every sine of the bucket, the bucket
  // mapping being non-decreasing, and a threshold in a later bucket lies above every one of them.
  bucketRow_.assign(kBuckets, 0);
  bucketNext_.assign(kBuckets, std::numeric_limits<double>::infinity());
  bucketFirst_.assign(kBuckets, 0);
  const auto bucketOfThreshold = [&](Eigen::Index row) {
    const double t = thresholds_[static_cast<std::size_t>(row)];
    return row < rows && t <= 1.0 ? BucketOf(t) : static_cast<std::size_t>(kBuckets);
  };
  Eigen::Index counted = 0;
  for (std::size_t b = 0; b < bucketRow_.size(); ++b) {
    while (bucketOfThreshold(counted + 1) < b) ++counted;
    const bool single = bucketOfThreshold(counted + 2) > b;
    bucketFirst_[b] = static_cast<std::int32_t>(counted);
    bucketRow_[b] = single ? static_cast<std::int32_t>(counted) : -1;
    if (single && counted + 1 < rows) bucketNext_[b] = thresholds_[static_cast<std::size_t>(counted + 1)];
  }
  table_.bucketRow = bucketRow_.data();
  table_.bucketNext = bucketNext_.data();
  table_.buckets = kBuckets;
  table_.bucketScale = kBucketScale;
  table_.owner = this;
  table_.scalarRow = [](const void* owner, double sine) {
    return static_cast<std::int32_t>(static_cast<const GridAngleIndex*>(owner)->Row(sine));
  };
}

Eigen::Index GridAngleIndex::CountThresholds(std::size_t bucket, double sine) const {
  Eigen::Index row = bucketFirst_[bucket];
  while (thresholds_[static_cast<std::size_t>(row + 1)] <= sine) ++row;  // the last entry is +infinity
  return row;
}

const GridAngleIndex& GridAngleIndex::For(double stepDeg, Eigen::Index rows) {
  static std::mutex mutex;
  static std::vector<std::unique_ptr<GridAngleIndex>> tables;
  const std::lock_guard<std::mutex> lock(mutex);
  for (const auto& table : tables) {
    if (table->step_ == stepDeg && table->rows_ == rows) return *table;
  }
  tables.push_back(std::make_unique<GridAngleIndex>(stepDeg, rows));
  return *tables.back();
}

}  // namespace KolvarLib
