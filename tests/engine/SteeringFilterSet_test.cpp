/*
 * Checks a steering filter way against impulse responses worked out by hand and a direct delay
 * sum, then the shapes, rejections and copies around it. A way places integer taps at delays,
 * integrates them as often as its order says, and scales each channel by its shift and the common
 * gain. MakeWay builds the fixtures, and the tests read them back through impulses or complex
 * responses with one row per frequency and one column per channel.
 */
#include "SteeringFilterSet.h"

#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include "EngineTestConstants.h"

namespace KolvarLib {
namespace {

using enginetest::kFs;

// The weights come as one list per channel, while the coefficients hold taps in rows and channels
// in columns, so the loops transpose them. Each inner list needs at least as many entries as
// delays, because the loop indexes it without a check.
SteeringFilterWay MakeWay(std::int32_t order,
                          double gain,
                          std::vector<std::int32_t> delays,
                          std::vector<std::vector<std::int32_t>> weightsPerChannel,
                          std::vector<std::int32_t> shifts) {
  SteeringFilterWay way;
  way.order = order;
  way.outputgain = gain;
  way.delaypick = Eigen::Map<const VectorXi>(delays.data(), static_cast<Eigen::Index>(delays.size()));
  way.coefficients.resize(static_cast<Eigen::Index>(delays.size()),
                          static_cast<Eigen::Index>(weightsPerChannel.size()));
  for (size_t j = 0; j < weightsPerChannel.size(); ++j)
    for (size_t i = 0; i < delays.size(); ++i)
      way.coefficients(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = weightsPerChannel[j][i];
  way.outputshifts = Eigen::Map<const VectorXi>(shifts.data(), static_cast<Eigen::Index>(shifts.size()));
  return way;
}

TEST(SteeringFilterWay, ImpulseExamples) {
  struct Case {
    SteeringFilterWay way;
    std::vector<double> impulse;
  };
  // With order 0 the third case only scales: 3 * 2.0 / 2^1 = 3. In the last one, three running
  // sums turn {1, 0} into {1, 1}, {1, 2} and {1, 3}.
  const std::vector<Case> cases = {
      {MakeWay(1, 1.0, {0, 2}, {{1, -1}}, {0}), {1.0, 1.0, 0.0}},  // the running sum ends at the last tap
      {MakeWay(1, 1.0, {3}, {{5}}, {2}), {0.0, 0.0, 0.0, 1.25}},
      {MakeWay(0, 2.0, {1, 3}, {{3, -2}}, {1}), {0.0, 3.0, 0.0, -2.0}},  // order 0 leaves the taps as placed
      {MakeWay(3, 1.0, {0, 1}, {{1, 0}}, {0}), {1.0, 3.0}},
  };
  // Exact comparison works because small integers, powers of two and the gains used here have
  // exact doubles.
  for (const Case& c : cases) {
    const VectorXd h = c.way.ChannelImpulse(0);
    ASSERT_EQ(h.size(), static_cast<Eigen::Index>(c.impulse.size()));
    for (size_t n = 0; n < c.impulse.size(); ++n) EXPECT_EQ(h[static_cast<Eigen::Index>(n)], c.impulse[n]) << n;
  }
}

TEST(SteeringFilterWay, ResponsesEqualDirectEvaluation) {
  const SteeringFilterWay way =
      MakeWay(3, 0.75, {0, 3, 7, 20}, {{1, -3, 3, -1}, {2, 0, -5, 4}, {0, 0, 0, 0}}, {5, 6, 0});
  VectorXd freqs(6);
  freqs << 0.0, 50.0, 1000.0, 2345.6, 20000.0, 48000.0;
  const MatrixXcd responses = way.ChannelResponses(freqs, kFs);
  ASSERT_EQ(responses.rows(), 6);
  ASSERT_EQ(responses.cols(), 3);
  for (Eigen::Index j = 0; j < 3; ++j) {
    // Placed taps, three running sums, shift and gain, then the delay sum, written out independently.
    std::vector<double> h(21, 0.0);
    // The highest delay is 20, hence 21 entries; positions without a tap stay zero until the sums
    // fill them.
    for (Eigen::Index i = 0; i < 4; ++i) h[static_cast<size_t>(way.delaypick[i])] = way.coefficients(i, j);
    for (int pass = 0; pass < 3; ++pass)
      for (size_t n = 1; n < h.size(); ++n) h[n] += h[n - 1];
    // The sum of magnitudes bounds the response at any frequency, so the tolerance below grows
    // with the size of the terms that may cancel. The all-zero third channel falls back to the
    // floor of 1.
    double peak = 0.0;
    for (double& v : h) {
      v = v / std::pow(2.0, way.outputshifts[j]) * 0.75;
      peak += std::abs(v);
    }
    for (Eigen::Index k = 0; k < freqs.size(); ++k) {
      std::complex<double> expected(0.0, 0.0);
      const double w = 2.0 * M_PI * freqs[k] / kFs;
      for (size_t n = 0; n < h.size(); ++n) expected += h[n] * std::polar(1.0, -w * static_cast<double>(n));
      EXPECT_NEAR(std::abs(responses(k, j) - expected), 0.0, 1e-13 * std::max(1.0, peak)) << j << " " << freqs[k];
    }
    // The single-channel call must match its column exactly, not just within the tolerance.
    const VectorXcd single = way.ChannelResponse(j, freqs, kFs);
    EXPECT_EQ(single, responses.col(j));
  }
}

TEST(SteeringFilterWay, EmptyShapes) {
  const SteeringFilterWay way = MakeWay(1, 1.0, {0, 2}, {{1, -1}, {2, 2}}, {0, 1});
  EXPECT_EQ(way.ChannelResponses(VectorXd(0), kFs).rows(), 0);
  EXPECT_EQ(way.ChannelResponses(VectorXd(0), kFs).cols(), 2);
  // A default way without channels is valid and gives a 4 x 0 matrix, unlike two channels without
  // taps, which the next test expects to be refused.
  const SteeringFilterWay empty;
  EXPECT_EQ(empty.ChannelCount(), 0);
  const MatrixXcd none = empty.ChannelResponses(VectorXd::Ones(4), kFs);
  EXPECT_EQ(none.rows(), 4);
  EXPECT_EQ(none.cols(), 0);
}

TEST(SteeringFilterWay, BrokenWaysAreRejected) {
  // Each copy starts out valid and gets one defect, so a rejection can be traced to that defect.
  std::vector<SteeringFilterWay> broken(4, MakeWay(1, 1.0, {0, 2}, {{1, -1}, {2, 2}}, {0, 1}));
  broken[0].outputshifts.resize(1);  // fewer shifts than channels
  broken[1].delaypick << 2, 0;       // not ascending
  broken[2].delaypick.resize(1);     // taps without positions
  broken[3].delaypick.resize(0);     // channels without taps
  broken[3].coefficients.resize(0, 2);
  for (const SteeringFilterWay& way : broken) {
    EXPECT_FALSE(way.IsConsistent());
    try {
      (void)way.ChannelResponses(VectorXd::Ones(2), kFs);
      // Reached only when the call returns normally, which would mean the broken way was
      // evaluated.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Invalid steering filter set.");
    }
  }
  EXPECT_THROW((void)broken[0].ChannelResponse(5, VectorXd::Ones(2), kFs), std::runtime_error);
}

TEST(SteeringFilterSet, NewSetIsEmptyAndCopiesAreDeep) {
  const SteeringFilterSet fresh;
  EXPECT_FALSE(fresh.twoway);
  EXPECT_EQ(fresh.fswf, 0.0);
  EXPECT_EQ(fresh.arraytype, 0);
  EXPECT_EQ(fresh.wf.ChannelCount(), 0);
  EXPECT_EQ(fresh.sos_xover_wf.size(), 0);

  SteeringFilterSet source;
  source.wf = MakeWay(3, 1.0, {0, 3}, {{1, 2}, {3, 4}}, {5, 6});
  source.sos_xover_wf = MatrixXd::Ones(2, 6);
  source.arraytype = 2;
  SteeringFilterSet copy = source;
  EXPECT_EQ(copy, source);
  // Changes one integer matrix and one floating-point matrix, so storage shared by the copy would
  // show up in the source.
  copy.wf.coefficients(0, 0) = 99;
  copy.sos_xover_wf(1, 1) = -1.0;
  EXPECT_EQ(source.wf.coefficients(0, 0), 1);
  EXPECT_EQ(source.sos_xover_wf(1, 1), 1.0);
  EXPECT_FALSE(copy == source);
  SteeringFilterSet assigned;
  assigned = source;
  EXPECT_EQ(assigned, source);
}

}  // namespace
}  // namespace KolvarLib
