/*
 * Checks how a two-way crossover splits the frequency axis between woofer and tweeter. A
 * raised-cosine share over log frequency is divided by the magnitude of a Linkwitz-Riley filter to
 * give each way's weight, and frequencies with zero weight are then dropped together with their
 * response matrices. The early tests pin down the share and the filters separately, the middle
 * ones rebuild the weight from those parts, and the last runs the chain on models read from
 * archives. Expected counts depend on the 215-point grid and a crossover at 2000 Hz.
 */
#include "CrossoverDesign.h"

#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ButterworthDesign.h"
#include "DriverData.h"
#include "ModelArchive.h"
#include "ModelParameters.h"
#include "ModelTestSupport.h"
#include "SosResponse.h"
#include "EngineTestConstants.h"

namespace KolvarLib {
namespace {

using enginetest::kFs;

// The engine's 215 analysis frequencies, 50 Hz to 24 kHz.
Eigen::VectorXd AnalysisGrid() {
  Eigen::VectorXd f(215);
  // Logarithmic spacing with 214 steps between 215 points, so i = 0 gives 50 Hz and i = 214 gives
  // 24 kHz. The expected counts in the trim tests hold for this spacing.
  for (int i = 0; i < 215; ++i) f[i] = 50.0 * std::pow(24000.0 / 50.0, i / 214.0);
  return f;
}

TEST(BandWeight, RaisedCosineOverLogFrequency) {
  // Edges of a one-octave transition centred on 1000 Hz: 1000 / sqrt(2) and 1000 * sqrt(2). At 800
  // Hz the position is log2(800 / 707.1) = 0.178 of the way through, so the low share is (1 +
  // cos(0.178 * pi)) / 2 = 0.9238.
  const double lo = 707.1067811865476;
  const double hi = 1414.213562373095;
  struct Case {
    double f;
    double low;
    double high;
    // Zero demands exact equality: at the edges and beyond them the share must be exactly 0 or 1,
    // because trimming relies on exact zeros.
    double tol;
  };
  const Case cases[] = {
      {100.0, 1.0, 0.0, 0.0},    {lo, 1.0, 0.0, 0.0}, {800.0, 0.923779036899556, 0.076220963100444, 1e-14},
      {1000.0, 0.5, 0.5, 4e-16}, {hi, 0.0, 1.0, 0.0}, {5000.0, 0.0, 1.0, 0.0},
  };
  Eigen::VectorXd f(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) f[static_cast<Eigen::Index>(i)] = cases[i].f;
  const Eigen::VectorXd low = BandWeight(f, 1000.0, 1.0, false);
  const Eigen::VectorXd high = BandWeight(f, 1000.0, 1.0, true);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto k = static_cast<Eigen::Index>(i);
    EXPECT_NEAR(low[k], cases[i].low, cases[i].tol) << "f = " << cases[i].f;
    EXPECT_NEAR(high[k], cases[i].high, cases[i].tol) << "f = " << cases[i].f;
  }
}

TEST(BandWeight, NoTransitionGivesTheStep) {
  Eigen::VectorXd f(3);
  f << 999.0, 1000.0, 1001.0;
  for (double bw : {0.0, -1.0}) {
    const Eigen::VectorXd low = BandWeight(f, 1000.0, bw, false);
    const Eigen::VectorXd high = BandWeight(f, 1000.0, bw, true);
    // At the cutoff itself both shares are 1, so neither way loses that frequency; here the two
    // shares add up to 2 instead of 1.
    EXPECT_EQ(low, Eigen::Vector3d(1.0, 1.0, 0.0));
    EXPECT_EQ(high, Eigen::Vector3d(0.0, 1.0, 1.0));
  }
}

TEST(CrossoverDesign, LinkwitzRileyPairsSumToAnAllPass) {
  const double fx = 2000.0;
  Eigen::VectorXd f = Eigen::VectorXd::LinSpaced(400, 10.0, 0.99 * kFs / 2.0);
  // Puts the crossover frequency in row 0, where the half-amplitude checks read it; the rest of
  // the grid stays below Nyquist.
  f[0] = fx;
  for (int half : {2, 4}) {
    const Eigen::MatrixXd lp = ButterLowpassSos(half, 2.0 * fx / kFs);
    const Eigen::MatrixXd hp = ButterHighpassSos(half, 2.0 * fx / kFs);
    Eigen::MatrixXd lr_lp(2 * lp.rows(), 6), lr_hp(2 * hp.rows(), 6);
    // Stacking the same Butterworth sections twice squares the response. Each filter is at 1 /
    // sqrt(2) at fx, so the cascade is at 0.5, and half = 2 or 4 yields LR4 or LR8.
    lr_lp << lp, lp;
    lr_hp << hp, hp;
    const Eigen::MatrixXcd a = H_sos(lr_lp, f, kFs, 0);
    const Eigen::MatrixXcd b = H_sos(lr_hp, f, kFs, 0);
    EXPECT_NEAR(std::abs(a(0, 0)), 0.5, 1e-12) << "LR" << 2 * half;
    EXPECT_NEAR(std::abs(b(0, 0)), 0.5, 1e-12) << "LR" << 2 * half;
    for (Eigen::Index j = 0; j < f.size(); ++j) {
      // The sum is taken on complex values, so this also fails if the two ways are out of phase,
      // not just if their magnitudes are off.
      EXPECT_NEAR(std::abs(a(j, 0) + b(j, 0)), 1.0, 1e-9) << "LR" << 2 * half << " at " << f[j];
    }
  }
}

TEST(CrossoverDesign, BandWeightIsShareOverCrossoverMagnitude) {
  Eigen::VectorXd f(5);
  f << 200.0, 1500.0, 2000.0, 2300.0, 9000.0;
  const Eigen::VectorXd woofer = CrossoverBandWeight(CrossoverWay::Woofer, f, 2000.0, kFs, 0.5, 4);
  const Eigen::VectorXd tweeter = CrossoverBandWeight(CrossoverWay::Tweeter, f, 2000.0, kFs, 0.5, 4);
  const Eigen::MatrixXd lp = ButterLowpassSos(2, 2.0 * 2000.0 / kFs);
  const Eigen::MatrixXd hp = ButterHighpassSos(2, 2.0 * 2000.0 / kFs);
  const Eigen::MatrixXcd hlp = H_sos(lp, f, kFs, 0);  // one section: a 1 x nf row
  const Eigen::MatrixXcd hhp = H_sos(hp, f, kFs, 0);
  const Eigen::VectorXd low = BandWeight(f, 2000.0, 0.5, false);
  const Eigen::VectorXd high = BandWeight(f, 2000.0, 0.5, true);
  for (Eigen::Index j = 0; j < f.size(); ++j) {
    // std::norm is the squared magnitude, so a second-order Butterworth gives the LR4 magnitude
    // here. At fx the share 0.5 is divided by 0.5, which gives 1. The tolerance grows with the
    // weight because the division can push it above 1.
    EXPECT_NEAR(woofer[j], low[j] / std::norm(hlp(0, j)), 1e-12 * std::max(1.0, woofer[j])) << f[j];
    EXPECT_NEAR(tweeter[j], high[j] / std::norm(hhp(0, j)), 1e-12 * std::max(1.0, tweeter[j])) << f[j];
  }
  // About 1 at fx and in the pass band, 0 where the share is 0.
  EXPECT_NEAR(woofer[2], 1.0, 1e-12);
  EXPECT_NEAR(tweeter[2], 1.0, 1e-12);
  EXPECT_NEAR(woofer[0], 1.0, 1e-3);
  EXPECT_EQ(woofer[4], 0.0);
  EXPECT_EQ(tweeter[0], 0.0);
  // Order 5 is order 4, order 9 is order 8.
  EXPECT_EQ(CrossoverBandWeight(CrossoverWay::Woofer, f, 2000.0, kFs, 0.5, 5), woofer);
  EXPECT_EQ(CrossoverBandWeight(CrossoverWay::Tweeter, f, 2000.0, kFs, 0.5, 9),
            CrossoverBandWeight(CrossoverWay::Tweeter, f, 2000.0, kFs, 0.5, 8));
}

TEST(CrossoverDesign, UnsupportedOrdersAreRejected) {
  const Eigen::VectorXd f = AnalysisGrid();
  // Both lists fit one rule: the order with its lowest bit cleared must be a multiple of 4 from 4
  // to 32. So 33 passes as 32, while 7 becomes 6 and 36 is too high.
  for (int order : {-4, 0, 1, 2, 3, 6, 7, 10, 34, 36}) {
    for (CrossoverWay way : {CrossoverWay::Woofer, CrossoverWay::Tweeter}) {
      try {
        (void)CrossoverBandWeight(way, f, 2000.0, kFs, 0.5, order);
        ADD_FAILURE() << "order " << order << " accepted";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), way == CrossoverWay::Woofer ? "unsupported iir xover order in woofer"
                                                           : "unsupported iir xover order in tweeter");
      }
    }
  }
  for (int order : {4, 5, 8, 9, 32, 33}) {
    EXPECT_NO_THROW((void)CrossoverBandWeight(CrossoverWay::Woofer, f, 2000.0, kFs, 0.5, order)) << order;
  }
}

TEST(CrossoverDesign, TrimKeepsTheFrequenciesEachWayServes) {
  struct Case {
    double bwx;
    int order;
    Eigen::Index woofer;
    Eigen::Index tweeter;
  };
  // With fx 2000 Hz: the woofer keeps f < 2000 * 2^(bwx/2), the tweeter f > 2000 * 2^(-bwx/2).
  const Case cases[] = {{0.5, 4, 134, 93}, {0.5, 8, 134, 93}, {1.0, 8, 140, 99}};
  for (const Case& c : cases) {
    for (CrossoverWay way : {CrossoverWay::Woofer, CrossoverWay::Tweeter}) {
      Eigen::VectorXd f = AnalysisGrid();
      std::vector<Eigen::MatrixXcd> h;
      // Each matrix is filled with its own frequency, so a matrix left behind or shifted by the
      // trim shows up in the comparison below.
      for (Eigen::Index i = 0; i < f.size(); ++i) h.push_back(Eigen::MatrixXcd::Constant(2, 3, f[i]));
      Eigen::VectorXd weight = CrossoverBandWeight(way, f, 2000.0, kFs, c.bwx, c.order);
      TrimToWeightedFrequencies(f, weight, h);
      const bool woofer = way == CrossoverWay::Woofer;
      ASSERT_EQ(f.size(), woofer ? c.woofer : c.tweeter) << c.bwx;
      ASSERT_EQ(weight.size(), f.size());
      ASSERT_EQ(static_cast<Eigen::Index>(h.size()), f.size());
      const double edge = 2000.0 * std::pow(2.0, (woofer ? 0.5 : -0.5) * c.bwx);
      for (Eigen::Index i = 0; i < f.size(); ++i) {
        EXPECT_TRUE(woofer ? f[i] < edge : f[i] > edge) << f[i];
        EXPECT_NE(weight[i], 0.0);
        EXPECT_EQ(h[static_cast<size_t>(i)](1, 2), std::complex<double>(f[i], 0.0));  // H follows f
      }
    }
  }
}

TEST(CrossoverDesign, TrimKeepsNaNWeightsAndRejectsMismatchedSizes) {
  Eigen::VectorXd f(4);
  f << 1.0, 2.0, 3.0, 4.0;
  Eigen::VectorXd weight(4);
  // Negative zero compares equal to zero and is dropped; NaN compares unequal to zero and stays,
  // so a bad weight is not silently removed.
  weight << 0.0, std::nan(""), -0.0, 0.5;
  std::vector<Eigen::MatrixXcd> h(4, Eigen::MatrixXcd::Zero(1, 1));
  std::vector<Eigen::MatrixXcd> shortH(3);
  // This must run before the successful trim, which shrinks f and weight in place. The size check
  // afterwards shows that the failed call left f at its full length.
  EXPECT_THROW(TrimToWeightedFrequencies(f, weight, shortH), std::runtime_error);
  EXPECT_EQ(f.size(), 4);
  TrimToWeightedFrequencies(f, weight, h);
  ASSERT_EQ(f.size(), 2);
  EXPECT_EQ(f, Eigen::Vector2d(2.0, 4.0));
  EXPECT_TRUE(std::isnan(weight[0]));
  EXPECT_EQ(h.size(), 2u);
}

TEST(CrossoverDesign, GeneratedTwoWayModelsKeepTheServedFrequencies) {
  struct Case {
    const char* name;
    size_t woofer;
    size_t tweeter;
  };
  // fx 2000 Hz; bwx 0.5 (Vantu16, LR4; Vantu24, LR8) and 1.0 (Vantu32LS).
  for (const Case& c : {Case{"Vantu16", 134, 93}, Case{"Vantu24", 134, 93}, Case{"Vantu32LS", 140, 99}}) {
    const std::string json = ReadModelJson((modeltest::ProgramFolder() / (std::string(c.name) + ".bin")).string(),
                                           std::string(c.name) + ".json");
    const ModelParameters model(json.c_str());
    ASSERT_TRUE(model.twoway);
    ASSERT_EQ(model.fx, 2000.0);
    // DesignFilters trims the way it is called on, so it works on copies and the loaded model
    // remains available for comparison.
    WfData wf(*model.wf);
    TwData tw(*model.tw);
    wf.DesignFilters(model.fx, kFs, model.bwx, model.iir_xover_order);
    tw.DesignFilters(model.fx, kFs, model.bwx, model.iir_xover_order);
    EXPECT_EQ(static_cast<size_t>(wf.f.size()), c.woofer) << c.name;
    EXPECT_EQ(static_cast<size_t>(tw.f.size()), c.tweeter) << c.name;
    EXPECT_EQ(wf.H.size(), static_cast<size_t>(wf.f.size()));
    EXPECT_EQ(tw.band_weight.size(), tw.f.size());
    const double hi = model.fx * std::pow(2.0, model.bwx / 2.0);
    const double lo = model.fx * std::pow(2.0, -model.bwx / 2.0);
    EXPECT_LT(wf.f.maxCoeff(), hi);
    EXPECT_GT(tw.f.minCoeff(), lo);
    // H keeps the matrices of the kept frequencies, in their order.
    const Eigen::Index last = wf.f.size() - 1;
    // The woofer loses frequencies from the top of the grid, so its kept indices match those of
    // the loaded model. The same index would not line up for the tweeter, which loses them from
    // the bottom.
    EXPECT_EQ(wf.H.back(), model.wf->H[static_cast<size_t>(last)]);
    EXPECT_EQ(model.wf->f.size(), 215);  // the loaded model is not changed
  }
}

}  // namespace
}  // namespace KolvarLib
