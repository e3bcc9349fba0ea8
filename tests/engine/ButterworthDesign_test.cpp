/*
 * Checks Butterworth low-pass and high-pass designs, given as second-order sections, in two ways:
 * by the response of the whole cascade and by the coefficients of single sections. For the first,
 * a table of scipy designs is turned into matrices and evaluated by a small direct product, while
 * the designs under test go through H_sos, so a fault in H_sos cannot cancel out. The second pins
 * what a response cannot show, namely the order of the sections and which of them carries the
 * gain. The remaining tests cover unity gain at 0 Hz up to order 16, the empty design and the
 * rejected arguments.
 */
#include "ButterworthDesign.h"

#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "SosResponse.h"
#include "EngineTestConstants.h"

namespace KolvarLib {
namespace {

using Complex = std::complex<double>;
using enginetest::kEps;
using enginetest::kFs;

struct ReferenceDesign {
  int order;
  bool highpass;
  double x;
  std::vector<std::vector<double>> sos;
};

// Generated once with Debian's python3-scipy 1.10.1: scipy.signal.butter(order, x, btype, output='sos').
// scipy places poles, zeros and gain in other sections, so only the cascade responses are compared.  Our odd
// high-pass designs end in the section -1 + z^-1 and are normalised by magnitude only, so they are scipy's
// response negated (gain -1 at half the sample rate).
const ReferenceDesign kScipy[] = {
    {1, false, 0.5, {{0.5, 0.5, 0.0, 1.0, 0.0, 0.0}}},
    {1, false, 0.25, {{0.2928932188134525, 0.2928932188134525, 0.0, 1.0, -0.4142135623730951, 0.0}}},
    {1, false, 1000.0 / 48000.0, {{0.03169889600396931, 0.03169889600396931, 0.0, 1.0, -0.9366022079920614, 0.0}}},
    {1, false, 2000.0 / 48000.0, {{0.061511768503621556, 0.061511768503621556, 0.0, 1.0, -0.8769764629927568, 0.0}}},
    {1, true, 0.5, {{0.5, -0.5, 0.0, 1.0, 0.0, 0.0}}},
    {1, true, 0.25, {{0.7071067811865476, -0.7071067811865476, 0.0, 1.0, -0.4142135623730951, 0.0}}},
    {1, true, 1000.0 / 48000.0, {{0.9683011039960308, -0.9683011039960308, 0.0, 1.0, -0.9366022079920614, 0.0}}},
    {1, true, 2000.0 / 48000.0, {{0.9384882314963784, -0.9384882314963784, 0.0, 1.0, -0.8769764629927568, 0.0}}},
    {2, false, 0.5, {{0.2928932188134525, 0.585786437626905, 0.2928932188134525, 1.0, 0.0, 0.1715728752538099}}},
    {2,
     false,
     0.25,
     {{0.09763107293781749, 0.19526214587563498, 0.09763107293781749, 1.0, -0.9428090415820632, 0.3333333333333332}}},
    {2,
     false,
     1000.0 / 48000.0,
     {{0.0010232176384709006, 0.002046435276941801, 0.0010232176384709006, 1.0, -1.9075016260460762,
       0.9115944965999598}}},
    {2,
     false,
     2000.0 / 48000.0,
     {{0.003916126660547369, 0.007832253321094738, 0.003916126660547369, 1.0, -1.815341082704568, 0.8310055893467575}}},
    {2, true, 0.5, {{0.2928932188134525, -0.585786437626905, 0.2928932188134525, 1.0, 0.0, 0.1715728752538099}}},
    {2,
     true,
     0.25,
     {{0.5690355937288492, -1.1380711874576983, 0.5690355937288492, 1.0, -0.9428090415820632, 0.3333333333333332}}},
    {2,
     true,
     1000.0 / 48000.0,
     {{0.9547740306615091, -1.9095480613230182, 0.9547740306615091, 1.0, -1.9075016260460762, 0.9115944965999598}}},
    {2,
     true,
     2000.0 / 48000.0,
     {{0.9115866680128315, -1.823173336025663, 0.9115866680128315, 1.0, -1.815341082704568, 0.8310055893467575}}},
    {3,
     false,
     0.5,
     {{0.16666666666666666, 0.3333333333333333, 0.16666666666666666, 1.0, 0.0, 0.0},
      {1.0, 1.0, 0.0, 1.0, 5.551115123125783e-17, 0.3333333333333333}}},
    {3,
     false,
     0.25,
     {{0.03168934384971104, 0.06337868769942208, 0.03168934384971104, 1.0, -0.4142135623730951, 0.0},
      {1.0, 1.0, 0.0, 1.0, -1.044815499854966, 0.47759225007251715}}},
    {3,
     false,
     1000.0 / 48000.0,
     {{3.286030152443925e-05, 6.57206030488785e-05, 3.286030152443925e-05, 1.0, -0.9366022079920614, 0.0},
      {1.0, 1.0, 0.0, 1.0, -1.9325213738986537, 0.9366679285951106}}},
    {3,
     false,
     2000.0 / 48000.0,
     {{0.00024700081539115476, 0.0004940016307823095, 0.00024700081539115476, 1.0, -0.8769764629927568, 0.0},
      {1.0, 1.0, 0.0, 1.0, -1.861408444532108, 0.877470464623539}}},
    {3,
     true,
     0.5,
     {{0.16666666666666669, -0.33333333333333337, 0.16666666666666669, 1.0, 0.0, 0.0},
      {1.0, -1.0, 0.0, 1.0, -1.1102230246251568e-16, 0.3333333333333333}}},
    {3,
     true,
     0.25,
     {{0.44590290622280615, -0.44590290622280615, 0.0, 1.0, -0.4142135623730951, 0.0},
      {1.0, -2.0, 1.0, 1.0, -1.044815499854966, 0.47759225007251715}}},
    {3,
     true,
     1000.0 / 48000.0,
     {{0.936635068293586, -0.936635068293586, 0.0, 1.0, -0.9366022079920614, 0.0},
      {1.0, -2.0, 1.0, 1.0, -1.9325213738986537, 0.9366679285951106}}},
    {3,
     true,
     2000.0 / 48000.0,
     {{0.8772234638081481, -0.8772234638081481, 0.0, 1.0, -0.8769764629927568, 0.0},
      {1.0, -2.0, 1.0, 1.0, -1.8614084445321084, 0.8774704646235394}}},
    {4,
     false,
     0.5,
     {{0.09398085143379446, 0.18796170286758893, 0.09398085143379446, 1.0, -1.3877787807814457e-17,
       0.03956612989658004},
      {1.0, 2.0, 1.0, 1.0, 0.0, 0.4464626921716895}}},
    {4,
     false,
     0.25,
     {{0.010209480791203138, 0.020418961582406275, 0.010209480791203138, 1.0, -0.8553979327751704, 0.20971535775655478},
      {1.0, 2.0, 1.0, 1.0, -1.1130298541633479, 0.5740619150839545}}},
    {4,
     false,
     1000.0 / 48000.0,
     {{1.0543593706680553e-06, 2.1087187413361107e-06, 1.0543593706680553e-06, 1.0, -1.8819987984354727,
       0.8860369483166486},
      {1.0, 2.0, 1.0, 1.0, -1.9469872972295479, 0.9511648910353966}}},
    {4,
     false,
     2000.0 / 48000.0,
     {{1.555172178089176e-05, 3.110344356178352e-05, 1.555172178089176e-05, 1.0, -1.7695043485128368,
       0.7847733317825629},
      {1.0, 2.0, 1.0, 1.0, -1.8885559538890464, 0.9048522287685677}}},
    {4,
     true,
     0.5,
     {{0.09398085143379446, -0.18796170286758893, 0.09398085143379446, 1.0, -1.3877787807814457e-17,
       0.03956612989658004},
      {1.0, -2.0, 1.0, 1.0, 0.0, 0.4464626921716895}}},
    {4,
     true,
     0.25,
     {{0.3468218078469383, -0.6936436156938766, 0.3468218078469383, 1.0, -0.8553979327751704, 0.20971535775655478},
      {1.0, -2.0, 1.0, 1.0, -1.1130298541633479, 0.5740619150839545}}},
    {4,
     true,
     1000.0 / 48000.0,
     {{0.918023549478895, -1.83604709895779, 0.918023549478895, 1.0, -1.8819987984354727, 0.8860369483166486},
      {1.0, -2.0, 1.0, 1.0, -1.9469872972295479, 0.9511648910353966}}},
    {4,
     true,
     2000.0 / 48000.0,
     {{0.8426766272418682, -1.6853532544837364, 0.8426766272418682, 1.0, -1.7695043485128368, 0.7847733317825629},
      {1.0, -2.0, 1.0, 1.0, -1.8885559538890464, 0.9048522287685677}}},
};

// Each row must hold at least six values, since the inner loop reads six without a check. An empty
// list gives a 0 x 6 matrix.
Eigen::MatrixXd ToMatrix(const std::vector<std::vector<double>>& rows) {
  Eigen::MatrixXd m(static_cast<Eigen::Index>(rows.size()), 6);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < 6; ++c) m(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)) = rows[r][c];
  return m;
}

// Direct product of the sections in powers of z^-1, independent of H_sos.
Complex CascadeAt(const Eigen::MatrixXd& sos, double frequency) {
  // e1 is z^-1 on the unit circle: 1 at 0 Hz, -i at a quarter of the sample rate and -1 at half of
  // it. Its square serves as z^-2.
  const Complex e1 = std::polar(1.0, -2.0 * M_PI * frequency / kFs);
  const Complex e2 = e1 * e1;
  // Starting from 1 makes a cascade without sections pass the signal unchanged.
  Complex h(1.0, 0.0);
  // For the order 1 low-pass at x = 0.5 and a quarter of the sample rate, this gives (0.5 - 0.5i)
  // / 1, of magnitude 0.7071: the 3 dB point falls on the cutoff, as it must for a Butterworth
  // filter.
  for (Eigen::Index k = 0; k < sos.rows(); ++k)
    h *= (sos(k, 0) + sos(k, 1) * e1 + sos(k, 2) * e2) / (sos(k, 3) + sos(k, 4) * e1 + sos(k, 5) * e2);
  return h;
}

TEST(ButterworthDesign, ResponsesAgreeWithScipy) {
  // 200 frequencies from DC to just below half the sample rate.
  const Eigen::VectorXd f = Eigen::VectorXd::LinSpaced(200, 0.0, 0.995 * kFs / 2.0);
  for (const ReferenceDesign& ref : kScipy) {
    const Eigen::MatrixXd ours =
        ref.highpass ? ButterHighpassSos(ref.order, ref.x) : ButterLowpassSos(ref.order, ref.x);
    const Eigen::MatrixXd theirs = ToMatrix(ref.sos);
    // Two poles share a section and an odd order adds one more for the single pole: orders 3 and 4
    // both need two rows. A wrong shape ends the test before the coefficients are read.
    ASSERT_EQ(ours.rows(), (ref.order + 1) / 2);
    ASSERT_EQ(ours.cols(), 6);
    const Eigen::MatrixXcd h = H_sos(ours, f, kFs, 0);
    // The frequencies may run along either dimension of the result, so the longer form is picked
    // here and the matching index is used in the loop.
    const Eigen::Index nf = h.rows() == 1 ? h.cols() : h.rows();
    ASSERT_EQ(nf, f.size());
    for (Eigen::Index j = 0; j < f.size(); ++j) {
      const Complex mine = h.rows() == 1 ? h(0, j) : h(j, 0);
      // Only odd high-pass orders are negated; without this factor their difference from scipy
      // would be twice the response instead of near zero.
      const double sign = ref.highpass && ref.order % 2 == 1 ? -1.0 : 1.0;
      const Complex expected = sign * CascadeAt(theirs, f[j]);
      // The absolute 1e-15 is needed where the response vanishes: a high-pass has expected = 0 at
      // f = 0, which would leave a purely relative tolerance of zero. Comparing the complex
      // difference checks phase as well as magnitude.
      EXPECT_NEAR(std::abs(mine - expected), 0.0, 1e-9 * std::abs(expected) + 1e-15)
          << "order " << ref.order << (ref.highpass ? " high" : " low") << "-pass, x " << ref.x << ", f " << f[j];
    }
    // Exact equality, because a0 is meant to be set to 1 and not merely to come out close to it.
    for (Eigen::Index k = 0; k < ours.rows(); ++k) EXPECT_EQ(ours(k, 3), 1.0);
  }
}

TEST(ButterworthDesign, ClosedFormsAndGainPlacement) {
  // Order 2 at x = 0.5: b = (1, 2, 1) / (2 + sqrt 2), a2 = 3 - 2 sqrt 2, a1 zero to rounding.
  const Eigen::MatrixXd lp2 = ButterLowpassSos(2, 0.5);
  const Eigen::MatrixXd hp2 = ButterHighpassSos(2, 0.5);
  // b0 is about 0.2929, the value in the scipy table for order 2 at x = 0.5.
  const double b0 = 1.0 / (2.0 + std::sqrt(2.0));
  ASSERT_EQ(lp2.rows(), 1);
  EXPECT_NEAR(lp2(0, 0), b0, 4 * kEps);
  EXPECT_NEAR(lp2(0, 1), 2 * b0, 8 * kEps);
  EXPECT_NEAR(lp2(0, 2), b0, 4 * kEps);
  // An absolute bound is used because the exact value is zero, so no relative one would do.
  EXPECT_NEAR(lp2(0, 4), 0.0, 1e-15);
  EXPECT_NEAR(lp2(0, 5), 3.0 - 2.0 * std::sqrt(2.0), 4 * kEps);
  // The high-pass differs from the low-pass only in its numerator, where b1 changes sign; the
  // poles are shared, so a2 must agree with the low-pass value.
  EXPECT_NEAR(hp2(0, 1), -2 * b0, 8 * kEps);
  EXPECT_NEAR(hp2(0, 5), lp2(0, 5), 4 * kEps);

  // Order 1 at x = 0.5: (0.5, 0.5, 0, 1, 0, 0) and (-0.5, 0.5, 0, 1, 0, 0): b0 = -z, b1 = 1.
  const Eigen::MatrixXd lp1 = ButterLowpassSos(1, 0.5);
  const Eigen::MatrixXd hp1 = ButterHighpassSos(1, 0.5);
  const double expectLp1[6] = {0.5, 0.5, 0.0, 1.0, 0.0, 0.0};
  const double expectHp1[6] = {-0.5, 0.5, 0.0, 1.0, 0.0, 0.0};
  for (int c = 0; c < 6; ++c) {
    EXPECT_NEAR(lp1(0, c), expectLp1[c], 4 * kEps) << c;
    EXPECT_NEAR(hp1(0, c), expectHp1[c], 4 * kEps) << c;
  }

  // High-pass order 3 at 0.25: the pair first, then -1 + z^-1; gain -1 at Nyquist, 0 at DC.
  const Eigen::MatrixXd hp3 = ButterHighpassSos(3, 0.25);
  ASSERT_EQ(hp3.rows(), 2);
  // These values are rounded to four decimals, hence the tolerance of 1e-4. The gain 0.4459 sits
  // in the pair's numerator (0.4459, -0.8918, 0.4459), whereas scipy puts it in the first-order
  // section.
  const double row0[6] = {0.4459, -0.8918, 0.4459, 1.0, -1.0448, 0.4776};
  const double row1[6] = {-1.0, 1.0, 0.0, 1.0, -0.4142, 0.0};
  for (int c = 0; c < 6; ++c) {
    EXPECT_NEAR(hp3(0, c), row0[c], 1e-4) << c;
    EXPECT_NEAR(hp3(1, c), row1[c], 1e-4) << c;
  }
  // The first-order numerator has to be exact, which the loose comparison above would not show.
  EXPECT_EQ(hp3(1, 0), -1.0);
  EXPECT_EQ(hp3(1, 1), 1.0);
  Eigen::VectorXd ends(2);
  // Row 0 of the responses below belongs to 0 Hz and row 1 to half the sample rate.
  ends << 0.0, kFs / 2.0;
  const Eigen::MatrixXcd h3 = H_sos(hp3, ends, kFs, 0);
  EXPECT_NEAR(std::abs(h3(0, 0)), 0.0, 1e-15);
  // At z^-1 = -1 the pair gives 4 * 0.4459 / (1 + 1.0448 + 0.4776), about 0.7071, and the last
  // section gives -2 / 1.4142, about -1.4142; the product is -1.
  EXPECT_NEAR(std::abs(h3(1, 0) - Complex(-1.0, 0.0)), 0.0, 16 * kEps);

  // Low-pass order 4 at 1000 Hz: the second numerator is exactly (1, 2, 1), DC gain 1.
  const Eigen::MatrixXd lp4 = ButterLowpassSos(4, 1000.0 / 48000.0);
  ASSERT_EQ(lp4.rows(), 2);
  EXPECT_EQ(lp4(1, 0), 1.0);
  EXPECT_EQ(lp4(1, 1), 2.0);
  EXPECT_EQ(lp4(1, 2), 1.0);
  // The first section carries the gain of the whole cascade, which is why its b0 is so small while
  // the second numerator stays at whole numbers.
  EXPECT_NEAR(lp4(0, 0), 1.05e-6, 0.01e-6);
  // a1 near -1.95 in row 0 and a2 near 0.886 in row 1 fix the order of the pole pairs: the pair
  // closer to the unit circle comes first, the reverse of scipy's order for the same design.
  EXPECT_NEAR(lp4(0, 4), -1.95, 0.01);
  EXPECT_NEAR(lp4(1, 5), 0.886, 0.001);
  const Eigen::MatrixXcd h4 = H_sos(lp4, ends, kFs, 0);
  EXPECT_NEAR(std::abs(h4(0, 0) - Complex(1.0, 0.0)), 0.0, 16 * kEps);
}

TEST(ButterworthDesign, LowpassDcGainIsOneForEveryOrder) {
  const Eigen::VectorXd dc = Eigen::VectorXd::Zero(1);
  // Order 16 is the highest accepted one, as 17 is rejected in the next test. High orders at x =
  // 0.01 have poles crowded near z = 1, where rounding weighs most at 0 Hz, so the bound is wider
  // than the few kEps used above.
  for (int order = 1; order <= 16; ++order) {
    for (double x : {0.01, 2000.0 / 48000.0, 0.5, 0.9}) {
      const Eigen::MatrixXd sos = ButterLowpassSos(order, x);
      const Eigen::MatrixXcd h = H_sos(sos, dc, kFs, 0);
      EXPECT_NEAR(std::abs(h(0, 0) - Complex(1.0, 0.0)), 0.0, 1e-12) << order << " " << x;
    }
  }
}

TEST(ButterworthDesign, OrderZeroIsEmptyAndOutOfRangeIsRejected) {
  // Order 0 is valid and yields no sections, but the matrix keeps its six columns so that its
  // shape still fits code expecting sections.
  const Eigen::MatrixXd none = ButterLowpassSos(0, 0.3);
  EXPECT_EQ(none.rows(), 0);
  EXPECT_EQ(none.cols(), 6);
  EXPECT_EQ(ButterHighpassSos(0, 0.3).rows(), 0);
  struct Bad {
    int order;
    double x;
  };
  // Each case breaks one argument and keeps the other valid. Both ends of the cutoff range, 0 and
  // 1, are themselves excluded. NaN needs its own case because every ordered comparison with it is
  // false, so a test written as x <= 0 || x >= 1 would let it through.
  const Bad bad[] = {{17, 0.3}, {-1, 0.3}, {4, 0.0}, {4, 1.0}, {4, -0.2}, {4, std::nan("")}};
  for (const Bad& b : bad) {
    for (bool high : {false, true}) {
      // The exception is caught by hand so that its text can be compared; both filter types must
      // report the same message.
      try {
        (void)(high ? ButterHighpassSos(b.order, b.x) : ButterLowpassSos(b.order, b.x));
        // Reached only when the call returns normally. It records the failure without leaving the
        // loop, so the remaining cases still run.
        ADD_FAILURE() << "no exception for order " << b.order << ", x " << b.x;
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Butterworth design: order or cutoff out of range.");
      }
    }
  }
}

}  // namespace
}  // namespace KolvarLib
