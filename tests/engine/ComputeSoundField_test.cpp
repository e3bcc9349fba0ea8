#include "ComputeSoundField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "DesignSteeringFilters.h"
#include "Interpolation.h"
#include "KolvarLibrary.h"
#include "ModelCache.h"
#include "ModelTestSupport.h"
#include "ScopedSimdPath.h"
#include "SimdPath.h"
#include "SosResponse.h"

namespace KolvarLib {
namespace {

using modeltest::TempFolder;

// A way whose channel j is a single tap of weight weights[j] at sample delay[j] (no running sums, gain 1), so
// its response is weights[j] e^(-j w delay[j]) exactly.
SteeringFilterWay TapWay(const VectorXi& weights, int delay) {
  SteeringFilterWay way;
  way.order = 0;
  way.outputgain = 1.0;
  way.delaypick = VectorXi::Constant(1, delay);
  way.coefficients = weights.transpose();
  way.outputshifts = VectorXi::Zero(weights.size());
  return way;
}

// A set that fits the model: every channel a unit tap (or the given woofer weights), the model's fixed
// crossover sections, peakscale 1.
SteeringFilterSet TapSet(const ModelParameters& model, VectorXi wooferWeights = VectorXi()) {
  SteeringFilterSet set;
  set.arraytype = model.arraytype;
  set.twoway = model.twoway;
  set.peakscale = 1.0;
  set.fswf = 96000.0;
  set.sos_xover_wf = FixedCrossoverSections(model.arraytype, false);
  if (wooferWeights.size() == 0) wooferWeights = VectorXi::Ones(model.wf->driverpos.size());
  set.wf = TapWay(wooferWeights, 0);
  if (model.twoway) {
    set.fstw = 96000.0;
    set.sos_xover_tw = FixedCrossoverSections(model.arraytype, true);
    VectorXi weights(model.tw->driverpos.size());
    for (Eigen::Index j = 0; j < weights.size(); ++j) weights[j] = static_cast<int>(j % 3) - 1;  // -1, 0, 1, ...
    set.tw = TapWay(weights, 7);
  }
  return set;
}

// The field formula written out plainly, term by term with std::polar, as an independent reference.  The geometry
// of a channel and a point is computed in the field model's order of operations, so that a point on a channel's
// axial plane (axial distance 0 up to rounding) takes part or not exactly as it does there.
MatrixXcd ReferenceWayField(const DriverData& d,
                            bool woofer,
                            double height,
                            double alpha,
                            const SteeringFilterSet& set,
                            const VectorXd& x,
                            const VectorXd& y,
                            Eigen::Index first,
                            Eigen::Index last) {
  const SteeringFilterWay& way = woofer ? set.wf : set.tw;
  const MatrixXd& sos = woofer ? set.sos_xover_wf : set.sos_xover_tw;
  const Eigen::Index m = last - first + 1;
  const VectorXd fq = d.f.segment(first, m);
  const MatrixXcd S = way.ChannelResponses(fq, 96000.0);
  const MatrixXcd h = H_sos(sos, fq, 96000.0, 0);
  MatrixXcd H = MatrixXcd::Zero(m, x.size());
  const double a = alpha * (std::numbers::pi / 180.0);
  const double ca = std::cos(a);
  const double sa = std::sin(a);
  for (Eigen::Index j = 0; j < x.size(); ++j) {
    for (Eigen::Index i = 0; i < d.driverpos.size(); ++i) {
      const double s = d.driverpos[i] + d.yshift;
      const double dx = x[j] - (-s * sa);
      const double dy = y[j] - (height + s * ca);
      const double r = std::sqrt(dx * dx + dy * dy);
      if (dx * ca + dy * sa < 0.0 || r == 0.0) continue;
      // On the column's axis line the ratio is 1 but may round past it: the direction is then +-90 degrees.
      const double ratio = std::clamp((dy * ca - dx * sa) / r, -1.0, 1.0);
      const double theta = std::asin(ratio) * 180.0 / std::numbers::pi;
      const auto g = static_cast<Eigen::Index>((theta + 90.0) / 0.25 + 0.5);
      const double t = (r - 1.0) / 343.0 + d.driver_delay(g, i);
      for (Eigen::Index k = 0; k < m; ++k) {
        Complex G = S(k, i) * (h.rows() == 1 ? h(0, k) : h(k, 0));
        if (woofer) {
          const auto& wf = static_cast<const WfData&>(d);
          G *= H_sos_s(wf.rolloff_sosa.row(i / 8), fq.segment(k, 1), 0)(0, 0);
        }
        H(k, j) += d.ChannelDirectivity(static_cast<std::size_t>(first + k), g, i) *
                   std::polar(1.0, -2.0 * std::numbers::pi * fq[k] * t) * G / r;
      }
    }
  }
  return H;
}

// Woofer weights of both signs, one channel silent.
VectorXi MixedWooferWeights() {
  VectorXi weights(8);
  weights << 3, -1, 2, 0, 5, 1, -4, 2;
  return weights;
}

double MaxRelativeDifference(const MatrixXcd& a, const MatrixXcd& b) {
  return (a - b).cwiseAbs().maxCoeff() / b.cwiseAbs().maxCoeff();
}

class SoundFieldTest : public ::testing::Test {
 protected:
  const ModelParameters& Load(const std::string& name) {
    folder_.AddShipped(name);
    return LoadSpeakerModel(name);
  }
  SoundFieldResult Field(const ModelParameters& model,
                         const SteeringFilterSet& set,
                         const VectorXd& x,
                         const VectorXd& y,
                         Eigen::Index first,
                         Eigen::Index last,
                         double height = 1.0,
                         double alpha = 0.0) {
    return ComputeSoundField(model, set, height, alpha, x, y, first, last, curve_, settings_);
  }
  std::string Failure(const ModelParameters& model, const SteeringFilterSet& set, const VectorXd& x,
                      Eigen::Index first, Eigen::Index last) {
    try {
      (void)Field(model, set, x, x, first, last);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  TempFolder folder_;
  BuiltInResponseCurve curve_;
  EngineSettings settings_;
};

TEST_F(SoundFieldTest, AgreesWithThePlainFormulaForBothWaysAndAnyTilt) {
  const ModelParameters& model = Load("Vantu16");
  const SteeringFilterSet set = TapSet(model, MixedWooferWeights());
  VectorXd x(7), y(7);
  x << 2.0, 5.0, 12.0, 30.0, 0.3, 8.0, 80.0;
  y << 0.0, 1.7, -3.0, 9.0, 1.5, 14.0, 1.0;
  for (const double alpha : {0.0, -12.5, 30.0}) {
    SCOPED_TRACE(alpha);
    const IndexVector indices = VectorXi::LinSpaced(215, 0, 214);
    const WayField w = ComputeWayField(*model.wf, 1.2, alpha, set, x, y, indices, curve_, settings_);
    const WayField t = ComputeWayField(*model.tw, 1.2, alpha, set, x, y, indices, curve_, settings_);
    EXPECT_LT(MaxRelativeDifference(w.H, ReferenceWayField(*model.wf, true, 1.2, alpha, set, x, y, 0, 214)), 1e-9);
    EXPECT_LT(MaxRelativeDifference(t.H, ReferenceWayField(*model.tw, false, 1.2, alpha, set, x, y, 0, 214)), 1e-9);
    // The point at x = 0.3 near the column is too close; the others are not.
    EXPECT_TRUE(w.tooClose[4]);
    EXPECT_FALSE(w.tooClose[3]);
  }
}

// Points on the axis line of a tilted column, above its top, lie at +90 degrees from every channel.  Rounding puts
// the asin argument of many of them a few ulps above 1; their levels must still be those at +90 degrees.
TEST_F(SoundFieldTest, PointsOnTheAxisLineAboveATiltedColumnLieAtNinetyDegrees) {
  const ModelParameters& model = Load("Vantu16");
  const SteeringFilterSet set = TapSet(model, MixedWooferWeights());
  const IndexVector indices = VectorXi::LinSpaced(215, 0, 214);
  const double height = 1.2;
  int beyondOne = 0;
  for (int tilt = -40; tilt <= 40; tilt += 10) {
    SCOPED_TRACE(tilt);
    // The column's axis as the field model places its channels.
    const double a = tilt * (3.141592653589793 / 180.0);
    VectorXd x(5), y(5);
    const double along[] = {2.0, 3.3, 5.0, 8.1, 13.7};
    for (Eigen::Index j = 0; j < 5; ++j) {
      x[j] = -along[j] * std::sin(a);
      y[j] = height + along[j] * std::cos(a);
    }
    for (const DriverData* d :
         {static_cast<const DriverData*>(model.wf.get()), static_cast<const DriverData*>(model.tw.get())}) {
      for (Eigen::Index i = 0; i < d->driverpos.size(); ++i) {
        const double s = d->driverpos[i] + d->yshift;
        for (Eigen::Index j = 0; j < 5; ++j) {
          const double dx = x[j] + s * std::sin(a);
          const double dy = y[j] - (height + s * std::cos(a));
          if ((dy * std::cos(a) - dx * std::sin(a)) / std::sqrt(dx * dx + dy * dy) > 1.0) ++beyondOne;
        }
      }
      const WayField w = ComputeWayField(*d, height, tilt, set, x, y, indices, curve_, settings_);
      const bool woofer = d == model.wf.get();
      ASSERT_TRUE(w.H.allFinite());
      EXPECT_LT(MaxRelativeDifference(w.H, ReferenceWayField(*d, woofer, height, tilt, set, x, y, 0, 214)), 1e-9);
    }
  }
  EXPECT_GT(beyondOne, 0);  // the fixture reaches the rounding it is about
}

// A grid large enough to be shared out among the worker threads gives every point the very values that point
// gets when it is computed alone (one task, no threads), including the short last block of frequencies.
TEST_F(SoundFieldTest, ThreadedGridEqualsEachPointComputedAlone) {
  const ModelParameters& model = Load("Vantu16");
  const SteeringFilterSet set = TapSet(model, MixedWooferWeights());
  VectorXd x(400), y(400);
  for (Eigen::Index j = 0; j < 400; ++j) {
    x[j] = 0.5 + 0.1 * static_cast<double>(j);
    y[j] = -3.0 + 0.037 * static_cast<double>(j % 97);
  }
  const SoundFieldResult grid = Field(model, set, x, y, 0, 214);
  for (const Eigen::Index j : {0, 1, 133, 398, 399}) {
    const SoundFieldResult alone = Field(model, set, x.segment(j, 1), y.segment(j, 1), 210, 214);
    for (Eigen::Index k = 0; k < 5; ++k) EXPECT_EQ(alone.field(k, 0), grid.field(210 + k, j)) << j << " " << k;
  }
}

// A call of one lane group of frequencies forms and sums its paths chunk by chunk; it gives the values of the same
// frequencies in a call of several lane groups, on few points and on enough to be shared out among the threads,
// with eight and with four frequencies.
TEST_F(SoundFieldTest, OneLaneGroupEqualsTheSameFrequenciesOfAWiderCall) {
  const ModelParameters& model = Load("Vantu16");
  const SteeringFilterSet set = TapSet(model, MixedWooferWeights());
  for (const Eigen::Index n : {50, 9000}) {
    VectorXd x(n), y(n);
    for (Eigen::Index j = 0; j < n; ++j) {
      x[j] = 0.3 + 0.011 * static_cast<double>(j);
      y[j] = -3.0 + 0.07 * static_cast<double>(j % 211);
    }
    const SoundFieldResult wide = Field(model, set, x, y, 199, 214);
    for (const Eigen::Index first : {207, 211}) {
      const SoundFieldResult group = Field(model, set, x, y, first, 214);
      ASSERT_EQ(group.field.rows(), 215 - first);
      for (Eigen::Index j = 0; j < n; ++j) {
        for (Eigen::Index k = 0; k < group.field.rows(); ++k) {
          ASSERT_EQ(group.field(k, j), wide.field(first - 199 + k, j)) << n << " " << first << " " << k << " " << j;
        }
      }
    }
  }
}

// Every instruction-set path that this processor runs gives the field of the baseline path bit for bit: wide and
// narrow calls (eight and four frequencies per lane group), and a point so far away that its phases leave the
// phasor table.
TEST_F(SoundFieldTest, EveryInstructionSetPathGivesTheBaselineFieldBitForBit) {
  const ModelParameters& model = Load("Vantu16");
  const SteeringFilterSet set = TapSet(model, MixedWooferWeights());
  VectorXd x(61), y(61);
  for (Eigen::Index j = 0; j < 60; ++j) {
    x[j] = 0.7 + 0.9 * static_cast<double>(j);
    y[j] = -4.0 + 0.53 * static_cast<double>(j % 23);
  }
  x[60] = 3.0e10;
  y[60] = 1.0e9;
  struct Case {
    Eigen::Index first;
    Eigen::Index last;
  };
  const Case cases[] = {{0, 214}, {100, 103}, {7, 7}};
  std::vector<MatrixXd> baseline;
  for (const SimdPath path : {SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
    if (path > WidestSimdPath()) break;
    SCOPED_TRACE(SimdPathName(path));
    const enginetest::ScopedSimdPath forced(path);
    ASSERT_EQ(ActiveSimdPath(), path);
    for (std::size_t c = 0; c < std::size(cases); ++c) {
      const MatrixXd field = Field(model, set, x, y, cases[c].first, cases[c].last).field;
      if (path == SimdPath::Sse2) {
        baseline.push_back(field);
        continue;
      }
      ASSERT_EQ(field.rows(), baseline[c].rows());
      for (Eigen::Index j = 0; j < field.cols(); ++j) {
        for (Eigen::Index k = 0; k < field.rows(); ++k)
          ASSERT_EQ(field(k, j), baseline[c](k, j)) << c << " " << k << " " << j;
      }
    }
  }
}

TEST_F(SoundFieldTest, OneChannelFallsWithDistanceAndKeepsItsPhase) {
  const ModelParameters& model = Load("Vantu8");
  VectorXi weights = VectorXi::Zero(8);
  weights[0] = 1;
  const SteeringFilterSet set = TapSet(model, weights);
  const double height = 1.0;
  const double channelY = height + model.wf->driverpos[0] + model.wf->yshift;
  VectorXd x(3), y(3);
  x << 1.0, 4.0, 25.0;
  y << channelY, channelY, channelY;  // on channel 0's axis
  const IndexVector indices = VectorXi::LinSpaced(215, 0, 214);
  const WayField w = ComputeWayField(*model.wf, height, 0.0, set, x, y, indices, curve_, settings_);
  const MatrixXcd rolloff = H_sos_s(model.wf->rolloff_sosa.row(0), model.wf->f, 0);
  for (Eigen::Index j = 0; j < 3; ++j) {
    for (Eigen::Index k = 0; k < 215; k += 17) {
      const double r = x[j];
      const double t = (r - 1.0) / 343.0 + model.wf->driver_delay(360, 0);
      const Complex expected = model.wf->ChannelDirectivity(static_cast<std::size_t>(k), 360, 0) * rolloff(0, k) *
                               std::polar(1.0 / r, -2.0 * std::numbers::pi * model.wf->f[k] * t);
      EXPECT_LT(std::abs(w.H(k, j) - expected), 1e-11 * std::abs(expected)) << j << " " << k;
    }
  }
}

TEST_F(SoundFieldTest, FarOnTheAxisDoublingTheDistanceLowersTheLevelBySixDecibels) {
  const ModelParameters& model = Load("Vantu8");
  const SteeringFilterSet set = TapSet(model);
  const double axisY = 1.0 + model.wf->yshift;
  VectorXd x(2), y(2);
  x << 300.0, 600.0;
  y << axisY, axisY;
  const SoundFieldResult result = Field(model, set, x, y, 0, 214);
  for (Eigen::Index k = 0; k < 215; ++k) {
    const double drop = 10.0 * std::log10(result.field(k, 0) / result.field(k, 1));
    EXPECT_NEAR(drop, 20.0 * std::log10(2.0), 0.1) << model.wf->f[k];
  }
}

TEST_F(SoundFieldTest, PointsBehindEveryChannelGetNoField) {
  const ModelParameters& model = Load("Vantu16");
  const SteeringFilterSet set = TapSet(model);
  VectorXd x(3), y(3);
  x << -2.0, -10.0, 5.0;
  y << 1.0, 4.0, 1.0;
  const SoundFieldResult result = Field(model, set, x, y, 0, 214);
  EXPECT_EQ(result.field.col(0).cwiseAbs().maxCoeff(), 0.0);
  EXPECT_EQ(result.field.col(1).cwiseAbs().maxCoeff(), 0.0);
  EXPECT_GT(result.field.col(2).minCoeff(), 0.0);
}

TEST_F(SoundFieldTest, PeakScaleScalesTheFieldAndTheHeadroom) {
  const ModelParameters& model = Load("Vantu16");
  SteeringFilterSet set = TapSet(model);
  VectorXd x(2), y(2);
  x << 3.0, 10.0;
  y << 1.0, 2.0;
  const SoundFieldResult one = Field(model, set, x, y, 20, 120);
  set.peakscale = 2.0;
  const SoundFieldResult two = Field(model, set, x, y, 20, 120);
  EXPECT_TRUE(std::isfinite(one.headroom));
  EXPECT_NEAR(one.headroom - two.headroom, 20.0 * std::log10(2.0), 1e-12);
  EXPECT_LT((two.field - 4.0 * one.field).cwiseAbs().maxCoeff(), 1e-14 * two.field.maxCoeff());
}

TEST_F(SoundFieldTest, NearFieldIsLimitedToTheLoudestFarPoint) {
  const ModelParameters& model = Load("Vantu8");
  const SteeringFilterSet set = TapSet(model);
  const double channelY = 1.0 + model.wf->driverpos[2] + model.wf->yshift;
  VectorXd x(3), y(3);
  x << 0.0, 0.01, 2.0;  // at channel 2 (r = 0), right in front of it, and 2 m away
  y << channelY, channelY, channelY;
  const SoundFieldResult result = Field(model, set, x, y, 100, 110);
  ASSERT_TRUE(result.field.allFinite());
  const double vmax = result.field.col(2).maxCoeff();
  EXPECT_LE(result.field.col(0).maxCoeff(), vmax);
  EXPECT_EQ(result.field.col(1).maxCoeff(), vmax);

  // With every point too close there is no far value to bound them by: the values stay as computed (not 0, which
  // would be silence next to the column), the same as those points' own field in a call without the far point.
  const SoundFieldResult close = Field(model, set, x.head(2), y.head(2), 100, 110);
  ASSERT_TRUE(close.field.allFinite());
  EXPECT_GT(close.field.minCoeff(), 0.0);
  EXPECT_GT(close.field.col(1).maxCoeff(), vmax);
  const SoundFieldResult inFront = Field(model, set, x.segment(1, 1), y.segment(1, 1), 100, 110);
  EXPECT_EQ(inFront.field.col(0), close.field.col(1));
}

TEST_F(SoundFieldTest, OneFrequencyGivesOneRow) {
  const ModelParameters& model = Load("Vantu8");
  const SteeringFilterSet set = TapSet(model);
  VectorXd x(2), y(2);
  x << 3.0, 6.0;
  y << 1.0, 1.0;
  const SoundFieldResult one = Field(model, set, x, y, 2, 2);
  const SoundFieldResult all = Field(model, set, x, y, 0, 214);
  ASSERT_EQ(one.field.rows(), 1);
  EXPECT_NEAR(one.field(0, 1), all.field(2, 1), 1e-15 * all.field(2, 1));
}

TEST_F(SoundFieldTest, ChannelResponsesComeFromTheCacheUntilCleared) {
  const ModelParameters& model = Load("Vantu16");
  const SteeringFilterSet set = TapSet(model);
  VectorXd x(2), y(2);
  x << 3.0, 6.0;
  y << 1.0, 1.0;
  ChannelResponseCache cache;
  const SoundFieldResult plain = ComputeSoundField(model, set, 1.0, 0.0, x, y, 10, 30, curve_, settings_);
  const SoundFieldResult cached = ComputeSoundField(model, set, 1.0, 0.0, x, y, 10, 30, curve_, settings_, &cache);
  EXPECT_EQ(cache.ComputeCount(), 2U);  // woofer and tweeter
  (void)ComputeSoundField(model, set, 1.0, 0.0, x, y, 0, 214, curve_, settings_, &cache);
  EXPECT_EQ(cache.ComputeCount(), 2U);
  EXPECT_LT((plain.field - cached.field).cwiseAbs().maxCoeff(), 1e-12 * plain.field.maxCoeff());
  cache.Clear();
  (void)ComputeSoundField(model, set, 1.0, 0.0, x, y, 0, 0, curve_, settings_, &cache);
  EXPECT_EQ(cache.ComputeCount(), 4U);
}

TEST_F(SoundFieldTest, RefusesRangesSetsAndPointsThatDoNotFit) {
  const ModelParameters& model = Load("Vantu16");
  const SteeringFilterSet set = TapSet(model);
  const VectorXd x = VectorXd::Constant(2, 3.0);
  const std::string range = "Frequency index range out of bounds.";
  EXPECT_EQ(Failure(model, set, x, -1, 4), range);
  EXPECT_EQ(Failure(model, set, x, 5, 4), range);
  EXPECT_EQ(Failure(model, set, x, 0, 215), range);
  EXPECT_EQ(Failure(model, set, x, 214, 214), "");

  const std::string mismatch = "Steering filter set does not match presently loaded Vantu model";
  SteeringFilterSet other = set;
  other.arraytype = 3;
  EXPECT_EQ(Failure(model, other, x, 0, 4), mismatch);
  other = set;
  other.tw = SteeringFilterWay();
  EXPECT_EQ(Failure(model, other, x, 0, 4), mismatch);
  EXPECT_EQ(Failure(model, SteeringFilterSet(), x, 0, 4), mismatch);

  VectorXd bad = x;
  bad[1] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Failure(model, set, bad, 0, 4), "Observation points must be finite.");

  SteeringFilterSet silent = set;
  silent.wf.coefficients.setZero();
  silent.tw.coefficients.setZero();
  EXPECT_EQ(Failure(model, silent, x, 0, 4), "Headroom is not defined: no channel carries a signal.");
}

}  // namespace
}  // namespace KolvarLib
