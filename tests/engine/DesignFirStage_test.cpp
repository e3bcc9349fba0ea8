#include "DesignFirStage.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "BuiltInFirTables.h"
#include "EngineSettings.h"
#include "QuantiseFirWeights.h"

namespace KolvarLib {
namespace {

// Responses of `channels` channels, every channel given by target(f), at the frequencies of the design
// points that the way's n frequencies take: points 1..n (woofer) or 216 - n .. 215 (tweeter), where point 0 is
// 0 Hz and point c the c-th analysis frequency.
template <typename Target>
ScaledResponses MakeResponses(int n, int channels, bool tweeter, Target target) {
  const VectorXd grid = AnalysisFrequencies(EngineSettings());
  VectorXd points(grid.size() + 1);
  points << 0.0, grid;
  ScaledResponses r;
  r.scale = 1.0;
  r.responses.freq = points.segment(tweeter ? points.size() - n : 1, n);
  r.responses.response.resize(channels, n);
  for (int k = 0; k < n; ++k) r.responses.response.col(k).setConstant(target(r.responses.freq(k)));
  return r;
}

std::string MessageOf(const ScaledResponses& r, bool dc, bool tweeter) {
  try {
    (void)DesignFirStage(r, dc, tweeter);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no exception";
}

VectorXd ImpulseOf(SteeringFilterWay way, Eigen::Index channel) {
  way.outputgain = 1.0;
  return way.ChannelImpulse(channel);
}

struct WayCase {
  const char* name;
  bool tweeter;
  int n;              // the woofer adds its 0 Hz point in front
  Eigen::Index peak;  // tap of the impulse's peak for a flat target
};
// With all 216 design points at 1 the target is a pure delay to the time origin, tap 1109; the woofer pulses
// are 16 taps apart there, so its peak falls on the pulse centre next to it.
const WayCase kWays[] = {{"woofer", false, 215, 1106}, {"tweeter", true, 216, 1109}};

TEST(DesignFirStage, FlatTargetGivesAnImpulseAtTheOrigin) {
  for (const WayCase& w : kWays) {
    const SteeringFilterWay way = DesignFirStage(
        MakeResponses(w.n, 3, w.tweeter, [](double) { return Complex(1.0, 0.0); }), !w.tweeter, w.tweeter);
    EXPECT_EQ(way.order, 3);
    ASSERT_EQ(way.outputshifts.size(), 3);
    for (Eigen::Index c = 0; c < 3; ++c) {
      const VectorXd impulse = ImpulseOf(way, c);
      Eigen::Index peak = 0;
      impulse.maxCoeff(&peak);
      EXPECT_EQ(peak, w.peak) << w.name;
      EXPECT_NEAR(impulse.sum(), 1.0, 1e-3) << w.name;
    }
  }
}

double Centroid(const VectorXd& impulse) {
  return VectorXd::LinSpaced(impulse.size(), 0.0, impulse.size() - 1.0).dot(impulse) / impulse.sum();
}

// A delay of 10 samples moves the impulse by 10 taps.  The tweeter pulses are 2 taps apart there, so its peak
// moves by exactly 10; the woofer's peak can only sit on its 16-tap pulse grid, so its move shows in the
// centroid (the delay at 0 Hz).
TEST(DesignFirStage, DelayedTargetMovesTheImpulse) {
  constexpr double kDelaySamples = 10.0;
  const auto delayed = [&](double f) { return std::polar(1.0, -2.0 * M_PI * f * kDelaySamples / 96000.0); };
  const auto flat = [](double) { return Complex(1.0, 0.0); };
  for (const WayCase& w : kWays) {
    const VectorXd before = ImpulseOf(DesignFirStage(MakeResponses(w.n, 1, w.tweeter, flat), !w.tweeter, w.tweeter), 0);
    const VectorXd after =
        ImpulseOf(DesignFirStage(MakeResponses(w.n, 1, w.tweeter, delayed), !w.tweeter, w.tweeter), 0);
    EXPECT_NEAR(Centroid(after) - Centroid(before), kDelaySamples, 0.1) << w.name;
    EXPECT_NEAR(after.sum(), 1.0, 1e-3) << w.name;
    if (w.tweeter) {
      Eigen::Index peak = 0;
      after.maxCoeff(&peak);
      EXPECT_EQ(peak, w.peak + 10) << w.name;
    }
  }
}

// A unit target at one frequency picks one table column: the weights are that column of table_a (real target)
// or table_b (imaginary target), plus column 0 for the woofer's 0 Hz point.
TEST(DesignFirStage, FrequenciesMapToColumnsByPosition) {
  struct Case {
    const char* name;
    bool tweeter;
    int n;
    int position;
    Complex value;
    int column;
  };
  const Case cases[] = {
      {"woofer first", false, 100, 0, {1.0, 0.0}, 1},       {"woofer last", false, 100, 99, {1.0, 0.0}, 100},
      {"woofer imaginary", false, 100, 50, {0.0, 1.0}, 51}, {"woofer single", false, 1, 0, {1.0, 0.0}, 1},
      {"tweeter first", true, 100, 0, {1.0, 0.0}, 116},     {"tweeter last", true, 100, 99, {0.0, 1.0}, 215},
      {"tweeter single", true, 1, 0, {1.0, 0.0}, 215},
  };
  const auto& pair = GetBuiltInTablePair();
  for (const Case& c : cases) {
    ScaledResponses r = MakeResponses(c.n, 1, c.tweeter, [](double) { return Complex(); });
    r.responses.response(0, c.position) = c.value;
    const BuiltInTables& tables = c.tweeter ? pair.second : pair.first;
    MatrixXd weights = c.value.real() != 0.0 ? tables.table_a.col(c.column) : tables.table_b.col(c.column);
    // The 0 Hz point carries the magnitude of the lowest frequency.
    if (!c.tweeter && c.position == 0) weights += std::abs(c.value) * tables.table_a.col(0);
    EXPECT_EQ(DesignFirStage(r, !c.tweeter, c.tweeter), QuantiseFirWeights(weights, tables, 3)) << c.name;
  }
}

TEST(DesignFirStage, ZeroHertzPointTakesTheSignOfTheRealPart) {
  ScaledResponses r = MakeResponses(2, 2, false, [](double) { return Complex(0.5, 0.0); });
  r.responses.response(0, 0) = Complex(-0.6, 0.8);
  r.responses.response(1, 0) = Complex(0.0, 0.3);
  MatrixXd re(3, 2);
  MatrixXd im(3, 2);
  re << -1.0, 0.3, -0.6, 0.0, 0.5, 0.5;
  im << 0.0, 0.0, 0.8, 0.3, 0.0, 0.0;
  const BuiltInTables& tables = GetBuiltInTablePair().first;
  const MatrixXd weights = tables.table_a.leftCols(3) * re + tables.table_b.leftCols(3) * im;
  EXPECT_EQ(DesignFirStage(r, true, false), QuantiseFirWeights(weights, tables, 3));
}

TEST(DesignFirStage, ScaleIsNotRead) {
  ScaledResponses r = MakeResponses(40, 2, false, [](double f) { return std::polar(1.0, -f / 1000.0); });
  const SteeringFilterWay first = DesignFirStage(r, true, false);
  r.scale = 1e6;
  EXPECT_EQ(DesignFirStage(r, true, false), first);
}

TEST(DesignFirStage, FrequencyCountsOutsideTheTablesAreRefused) {
  const auto one = [](double) { return Complex(1.0, 0.0); };
  struct Case {
    int n;
    bool dc;
    bool tweeter;
    bool fits;
  };
  const Case cases[] = {
      {0, true, false, false},    {0, false, true, false},  {215, true, false, true}, {216, true, false, false},
      {216, false, false, false}, {216, false, true, true}, {216, true, true, false}, {217, false, true, false},
  };
  for (const Case& c : cases) {
    ScaledResponses r;
    r.responses.freq = VectorXd::LinSpaced(c.n, 50.0, 24000.0);
    r.responses.response = MatrixXcd::Ones(1, c.n);
    EXPECT_EQ(MessageOf(r, c.dc, c.tweeter),
              c.fits ? "no exception" : "Frequency count does not fit the FIR design tables.")
        << c.n << " dc " << c.dc << " tweeter " << c.tweeter;
  }

  ScaledResponses mismatch = MakeResponses(10, 1, false, one);
  mismatch.responses.freq.conservativeResize(9);
  EXPECT_EQ(MessageOf(mismatch, true, false), "Invalid frequency response set.");
  ScaledResponses notFinite = MakeResponses(10, 1, false, one);
  notFinite.responses.response(0, 4) = Complex(std::nan(""), 0.0);
  EXPECT_EQ(MessageOf(notFinite, true, false), "Non-finite filter weights during filter design.");
}

}  // namespace
}  // namespace KolvarLib
