#include "QuantiseFirWeights.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineExceptions.h"

namespace KolvarLib {
namespace {

const std::string kRescaleLine = "KolvarFIR weight quantization pushed filter out of safe range. Re-scaling!";

// Collects the re-scaling lines while it lives and puts the previous sink back afterwards.
class SinkRecorder {
 public:
  SinkRecorder() : previous_(SetFirMessageSink([this](std::string_view line) { lines_.emplace_back(line); })) {}
  ~SinkRecorder() { SetFirMessageSink(previous_); }
  SinkRecorder(const SinkRecorder&) = delete;
  SinkRecorder& operator=(const SinkRecorder&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  FirMessageSink previous_;
};

// A basis of single unit taps: row r puts its weight on tap positions[r]; count 0 then makes the integer taps
// the rounded weights themselves.
BuiltInTables UnitBasis(int taps, const std::vector<int>& positions) {
  BuiltInTables tables;
  tables.basis = MatrixXi::Zero(static_cast<Eigen::Index>(positions.size()), taps);
  for (size_t r = 0; r < positions.size(); ++r) tables.basis(static_cast<Eigen::Index>(r), positions[r]) = 1;
  return tables;
}

std::string MessageOf(const MatrixXd& weights, const BuiltInTables& tables, int count) {
  try {
    (void)QuantiseFirWeights(weights, tables, count);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no exception";
}

TEST(QuantiseFirWeights, HeadroomAtTheEdges) {
  const double two32 = std::ldexp(1.0, 32);
  struct Case {
    double norm;
    int headroom;
  };
  const Case cases[] = {
      {0.0, 32},  {0.1, 34},      {0.5, 32},       {1.0, 32},  {2.0, 31},
      {3.0, 30},  {1000, 22},     {1024, 22},      {1025, 21}, {std::ldexp(1, 31), 1},
      {two32, 0}, {two32 + 2, 0}, {two32 + 3, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(QuantisationHeadroom(c.norm), c.headroom) << "norm " << c.norm;
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1.0}) {
    EXPECT_THROW((void)QuantisationHeadroom(bad), std::runtime_error) << bad;
  }
}

// The first exponent is the headroom of the channel's level norm, clamped at 32; a zero channel gets 32.
TEST(QuantiseFirWeights, FirstShiftFollowsTheHeadroom) {
  const BuiltInTables tables = UnitBasis(8, {0, 2, 4, 6});
  struct Case {
    double norm;
    int shift;
  };
  const Case cases[] = {{0.0, 32}, {1e-300, 32}, {0.1, 32}, {1.0, 32}, {1024, 22}, {1025, 21}, {3000, 20}};
  // Each channel spreads its norm evenly over the four taps.
  MatrixXd weights(4, std::size(cases));
  for (size_t c = 0; c < std::size(cases); ++c)
    weights.col(static_cast<Eigen::Index>(c)).setConstant(cases[c].norm / 4);
  const SteeringFilterWay way = QuantiseFirWeights(weights, tables, 0);
  ASSERT_EQ(way.outputshifts.size(), static_cast<Eigen::Index>(std::size(cases)));
  for (size_t c = 0; c < std::size(cases); ++c)
    EXPECT_EQ(way.outputshifts(static_cast<Eigen::Index>(c)), cases[c].shift);
  EXPECT_EQ(way.order, 0);
}

TEST(QuantiseFirWeights, RoundsHalfUp) {
  const BuiltInTables tables = UnitBasis(4, {0, 1, 2, 3});
  const double unit = std::ldexp(1.0, -32);  // one integer step at the shift of 32 that 0.25 gives
  MatrixXd weights(4, 1);
  weights << 0.25, -2.5 * unit, 2.5 * unit, 0.49999999999999994 * unit;
  const SteeringFilterWay way = QuantiseFirWeights(weights, tables, 0);
  ASSERT_EQ(way.outputshifts(0), 32);
  MatrixXi expected(4, 1);
  expected << (1 << 30), -2, 3, 1;
  EXPECT_EQ(way.coefficients, expected);
}

// Rounding pushes the first channel to 2^32 + 4, beyond the bound: one pass halves only that channel.
TEST(QuantiseFirWeights, RescalingLowersOnlyTheChannelsOutOfRange) {
  std::vector<int> positions(9);
  for (int r = 0; r < 9; ++r) positions[r] = r;
  const BuiltInTables tables = UnitBasis(9, positions);
  const double unit = std::ldexp(1.0, -32);
  MatrixXd weights = MatrixXd::Zero(9, 2);
  weights(0, 0) = 1.0 - 4 * unit;                  // 2^32 - 4 after scaling
  weights.col(0).tail(8).setConstant(0.5 * unit);  // eight halves that each round up
  weights(0, 1) = 0.25;                            // an ordinary channel
  SinkRecorder recorder;
  const SteeringFilterWay way = QuantiseFirWeights(weights, tables, 0);
  ASSERT_EQ(recorder.Lines(), std::vector<std::string>{kRescaleLine});
  VectorXi shifts(2);
  shifts << 31, 32;
  EXPECT_EQ(way.outputshifts, shifts);
  VectorXi delaypick(1);
  delaypick << 0;
  EXPECT_EQ(way.delaypick, delaypick);  // the halves vanish at the lower scale
  EXPECT_EQ(way.coefficients(0, 0), 2147483646);
  EXPECT_EQ(way.coefficients(0, 1), 1 << 30);
}

TEST(QuantiseFirWeights, DefaultSinkWritesOneLineToStandardOutput) {
  std::vector<int> positions(9);
  for (int r = 0; r < 9; ++r) positions[r] = r;
  const BuiltInTables tables = UnitBasis(9, positions);
  const double unit = std::ldexp(1.0, -32);
  MatrixXd weights(9, 1);
  weights(0, 0) = 1.0 - 4 * unit;
  weights.col(0).tail(8).setConstant(0.5 * unit);
  testing::internal::CaptureStdout();
  (void)QuantiseFirWeights(weights, tables, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kRescaleLine + "\n");
}

// Pairs of opposite weights cancel in the unrounded taps (norm 0, shift 32), but at shift 32 - j pair j sits
// exactly on a half and rounds to +1 - 0: a unit tap whose five running sums exceed 2^32 at every scale.
TEST(QuantiseFirWeights, RescalingIsBounded) {
  const int pairs = 70;
  const BuiltInTables tables = UnitBasis(2220, std::vector<int>(2 * pairs, 0));
  MatrixXd weights(2 * pairs, 1);
  // Largest pair first, so that every partial sum of the taps is exact.
  for (int j = 0; j < pairs; ++j) {
    const int row = 2 * (pairs - 1 - j);
    weights(row, 0) = std::ldexp(1.0, j - 33);
    weights(row + 1, 0) = -std::ldexp(1.0, j - 33);
  }
  SinkRecorder recorder;
  EXPECT_EQ(MessageOf(weights, tables, 5), "FIR weight quantization did not converge.");
  EXPECT_EQ(recorder.Lines().size(), 64u);
}

TEST(QuantiseFirWeights, ClipCheckBoundsTheUnscaledPulses) {
  const BuiltInTables tables = UnitBasis(2, {0, 1});
  struct Case {
    double high;
    double low;
    bool clips;
  };
  const Case cases[] = {
      {960.0, -961.0, false},
      {std::nextafter(960.0, 1e9), -961.0, true},
      {960.0, std::nextafter(-961.0, -1e9), true},
  };
  for (const Case& c : cases) {
    MatrixXd weights(2, 1);
    weights << c.high, c.low;
    EXPECT_EQ(MessageOf(weights, tables, 0),
              c.clips ? "Unexpected Coefficient Clipping in KolvarFIR design process!" : "no exception")
        << c.high << " " << c.low;
  }
}

TEST(QuantiseFirWeights, BadWeightsFailWithTheirTexts) {
  const BuiltInTables tables = UnitBasis(3, {0, 0, 2});
  struct Case {
    const char* name;
    double w0;
    double w1;
    double w2;
    int rows;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"NaN weight", std::nan(""), 0.0, 0.1, 3, "Non-finite filter weights during filter design."},
      {"infinite weight", inf, 0.0, 0.1, 3, "Non-finite filter weights during filter design."},
      {"norm overflows", 1.7e308, 1.7e308, 0.0, 3, "Non-finite filter weights during filter design."},
      // Cancelling in the unrounded taps (norm 0, shift 32), the scaled weights overflow.
      {"scaled weights overflow", 1e300, -1e300, 0.0, 3, "Fractional coefficient(s) during filter design"},
      {"tap of 2^31", 0.0, 0.0, 0.5, 3, "Coefficient out of 32-bit range in filter design."},
      {"wrong row count", 0.0, 0.0, 0.1, 2, "FIR weights do not match the design table."},
  };
  for (const Case& c : cases) {
    MatrixXd weights(3, 1);
    weights << c.w0, c.w1, c.w2;
    EXPECT_EQ(MessageOf(weights.topRows(c.rows), tables, 0), c.text) << c.name;
  }
  MatrixXd lowest(3, 1);
  lowest << 0.0, 0.0, -0.5;
  EXPECT_EQ(QuantiseFirWeights(lowest, tables, 0).coefficients(0, 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_THROW((void)QuantiseFirWeights(lowest, tables, -1), std::runtime_error);
}

// Weights on the woofer tables: the integer filter, run through its running sums and shifted back, is the
// unrounded pulse sum to within the rounding of the weights; zero rows and zero channels drop out.
TEST(QuantiseFirWeights, IntegerFilterReproducesTheWeights) {
  const BuiltInTables& tables = GetBuiltInTablePair().first;
  const Eigen::Index rows = tables.basis.rows();
  MatrixXd weights = MatrixXd::Zero(rows, 3);
  for (Eigen::Index r = 0; r < rows; ++r) {
    weights(r, 0) = 1e-3 * std::sin(0.7 * r + 0.3);
    if (r % 3 == 0) weights(r, 2) = -2e-5 * (r + 1);
  }
  SinkRecorder recorder;
  SteeringFilterWay way = QuantiseFirWeights(weights, tables, tables.order);
  way.outputgain = 1.0;
  EXPECT_EQ(way.order, 3);
  ASSERT_EQ(way.outputshifts.size(), 3);
  EXPECT_EQ(way.outputshifts(1), 32);
  EXPECT_TRUE((way.coefficients.col(1).array() == 0).all());

  MatrixXd pulses = tables.basis.transpose().cast<double>();
  for (int k = 0; k < 3; ++k) {
    for (Eigen::Index n = 1; n < pulses.rows(); ++n) pulses.row(n) += pulses.row(n - 1);
  }
  MatrixXd taps = tables.basis.transpose().cast<double>() * weights;
  for (Eigen::Index n = 0; n < taps.rows(); ++n) {
    const bool nonZero = taps.row(n).cwiseAbs().sum() > 0.0;
    const bool kept = (way.delaypick.array() == n).any();
    EXPECT_EQ(kept, nonZero) << "tap " << n;
  }
  for (Eigen::Index c : {0, 2}) {
    const VectorXd impulse = way.ChannelImpulse(c);
    const VectorXd expected = pulses * weights.col(c);
    // Each weight is off by at most half a step of 2^-shift.
    const double bound = 0.5 * std::ldexp(1.0, -way.outputshifts(c)) * pulses.cwiseAbs().rowwise().sum().maxCoeff();
    EXPECT_LT((impulse - expected.head(impulse.size())).cwiseAbs().maxCoeff(), bound) << "channel " << c;
    EXPECT_EQ(expected.tail(expected.size() - impulse.size()).cwiseAbs().maxCoeff(), 0.0);
  }
}

// Weights that round to zero everywhere give a silent but valid way: one zero tap.
TEST(QuantiseFirWeights, AllZeroTapsKeepOneZeroTap) {
  const BuiltInTables& tables = GetBuiltInTablePair().first;
  SteeringFilterWay way = QuantiseFirWeights(MatrixXd::Zero(tables.basis.rows(), 2), tables, tables.order);
  way.outputgain = 1.0;
  EXPECT_TRUE(way.IsConsistent());
  VectorXi shifts(2);
  shifts << 32, 32;
  EXPECT_EQ(way.outputshifts, shifts);
  EXPECT_EQ(way.coefficients, MatrixXi::Zero(1, 2));
  EXPECT_EQ(way.ChannelImpulse(1), VectorXd::Zero(1));
}

TEST(QuantiseFirWeights, NoChannelsGiveAnEmptyWay) {
  const SteeringFilterWay way = QuantiseFirWeights(MatrixXd(39, 0), GetBuiltInTablePair().first, 3);
  EXPECT_EQ(way.order, 3);
  EXPECT_EQ(way.delaypick.size(), 0);
  EXPECT_EQ(way.outputshifts.size(), 0);
}

}  // namespace
}  // namespace KolvarLib
