#pragma once

#include <cstdint>
#include <vector>

#include "EngineTypes.h"
#include "SimdKernels.h"

namespace KolvarLib {

// The grid row of the direction of a point seen from a channel, from the sine of its angle to the channel's main
// axis: the field model's
//   trunc((asin(clamp(sine, -1, 1)) * 180 / pi + 90) / step + 0.5), clamped to 0 .. rows - 1,
// with a NaN sine (a point beyond the range of doubles) taken as the main axis.  Evaluating asin for every channel
// and point cost as much as the field sum of a small call, so the row is found from the sines at which it changes
// instead: each threshold is the smallest double whose direct row reaches that row, found once by bisection over
// the doubles with the direct formula itself.  The direct formula is non-decreasing in the sine (asin and every
// later operation round monotonically), so counting the thresholds at or below a sine gives its direct row exactly.
// Immutable after construction; shared by every thread.
class GridAngleIndex {
 public:
  // The table of a grid step (degrees, > 0) and row count (>= 1), made on first use and kept for the library's
  // life.
  static const GridAngleIndex& For(double stepDeg, Eigen::Index rows);

  GridAngleIndex(double stepDeg, Eigen::Index rows);
  GridAngleIndex(const GridAngleIndex&) = delete;
  GridAngleIndex& operator=(const GridAngleIndex&) = delete;

  // The row of the direction with this sine: DirectRow(sine, step, rows), without asin.
  Eigen::Index Row(double sine) const {
    if (sine != sine) return nanRow_;
    // Above 1 the row is that of 1 (the direct formula clamps).
    if (sine > 1.0) sine = 1.0;
    // Most buckets hold at most one threshold: the row is that before the bucket, or one more at or beyond the
    // bucket's threshold.  The others (near +-90 degrees, where the rows crowd in sine) count the thresholds.
    const std::size_t bucket = BucketOf(sine);
    const std::int32_t before = bucketRow_[bucket];
    if (before < 0) return CountThresholds(bucket, sine);
    return before + (bucketNext_[bucket] <= sine ? 1 : 0);
  }

  // The tables as the vector kernels read them (Row is their scalarRow).
  const simd::AngleRows& Table() const { return table_; }

  // The row by the formula, with asin.
  static Eigen::Index DirectRow(double sine, double stepDeg, Eigen::Index rows);

  // The smallest sine whose row is at least row (1 <= row < rows); +infinity when no sine reaches it.
  double Threshold(Eigen::Index row) const { return thresholds_[static_cast<std::size_t>(row)]; }

 private:
  static constexpr int kBuckets = 4096;
  static constexpr double kBucketScale = kBuckets / 2.0;

  // The bucket of a sine (not NaN), non-decreasing in the sine.
  static std::size_t BucketOf(double sine) {
    const double bucket = (sine + 1.0) * kBucketScale;
    return static_cast<std::size_t>(bucket < 0.0 ? 0.0 : (bucket > kBuckets - 1 ? kBuckets - 1 : bucket));
  }

  // The number of thresholds at or below a sine of the bucket.
  Eigen::Index CountThresholds(std::size_t bucket, double sine) const;

  double step_ = 0.0;
  Eigen::Index rows_ = 0;
  Eigen::Index nanRow_ = 0;
  std::vector<double> thresholds_;  // index row: the smallest sine of that row (entry 0 unused, entry rows +infinity)
  // Per bucket of sines: the count of thresholds in earlier buckets, or -1 when the bucket holds more than one.
  std::vector<std::int32_t> bucketRow_;
  std::vector<double> bucketNext_;         // per bucket: the threshold after the earlier ones (+infinity if none)
  std::vector<std::int32_t> bucketFirst_;  // per bucket: the count of thresholds in earlier buckets
  simd::AngleRows table_;
};

}  // namespace KolvarLib
