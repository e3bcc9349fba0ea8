/*
 * Checks the frequency responses of second-order sections, digital through H_sos and
 * CascadeResponse and analog through H_sos_s. Two fixed sections and four frequencies feed most
 * tests, and Section recomputes a digital section straight from its coefficients as the expected
 * value. The shape of the result depends on the number of sections and on showstep, so the tests
 * check rows and columns before they read entries.
 */
#include "SosResponse.h"

#include <complex>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include "EngineTestConstants.h"

namespace KolvarLib {
namespace {

using Complex = std::complex<double>;
using enginetest::kEps;
using enginetest::kFs;

// Each row holds three numerator and then three denominator coefficients. The second section has a
// leading denominator coefficient of 2, so code that takes it for 1 without dividing would fail.
Eigen::MatrixXd TwoSections() {
  Eigen::MatrixXd sos(2, 6);
  sos << 0.5, 0.2, 0.1, 1.0, -0.3, 0.2,  //
      1.0, -1.0, 0.25, 2.0, 0.1, 0.05;
  return sos;
}

Eigen::VectorXd Frequencies() {
  Eigen::VectorXd f(4);
  f << 0.0, 1000.0, 30000.0, 48000.0;
  return f;
}

// Independent evaluation of one digital section in powers of z^-1.
Complex Section(const Eigen::MatrixXd& sos, Eigen::Index k, double frequency) {
  const Complex e1 = std::polar(1.0, -2.0 * M_PI * frequency / kFs);
  const Complex e2 = e1 * e1;
  return (sos(k, 0) + sos(k, 1) * e1 + sos(k, 2) * e2) / (sos(k, 3) + sos(k, 4) * e1 + sos(k, 5) * e2);
}

// The tolerance is relative above a magnitude of 1 and absolute below: an expected 10 allows 640
// kEps, an expected 0.01 still allows 64 kEps.
void ExpectNear(Complex actual, Complex expected) {
  EXPECT_NEAR(std::abs(actual - expected), 0.0, 64 * kEps * std::max(1.0, std::abs(expected)));
}

TEST(H_sos, CascadeAndPerSectionShapes) {
  const Eigen::MatrixXd sos = TwoSections();
  const Eigen::VectorXd f = Frequencies();
  // The two modes lie differently: the cascade is a column with one row per frequency, the single
  // sections are rows with one column per frequency.
  const Eigen::MatrixXcd cascade = H_sos(sos, f, kFs, 0);
  const Eigen::MatrixXcd rows = H_sos(sos, f, kFs, 1);
  ASSERT_EQ(cascade.rows(), 4);
  ASSERT_EQ(cascade.cols(), 1);
  ASSERT_EQ(rows.rows(), 2);
  ASSERT_EQ(rows.cols(), 4);
  for (Eigen::Index j = 0; j < f.size(); ++j) {
    ExpectNear(rows(0, j), Section(sos, 0, f[j]));
    ExpectNear(rows(1, j), Section(sos, 1, f[j]));
    ExpectNear(cascade(j, 0), rows(0, j) * rows(1, j));
  }
  // DC and Nyquist closed forms.
  ExpectNear(rows(0, 0), (0.5 + 0.2 + 0.1) / (1.0 - 0.3 + 0.2));
  // At Nyquist z^-1 is -1, so the middle coefficients change sign: -1.0 counts as +1.0 and 0.1 as
  // -0.1, which gives 2.25 / 1.95.
  ExpectNear(rows(1, 3), (1.0 + 1.0 + 0.25) / (2.0 - 0.1 + 0.05));
}

TEST(H_sos, UnsupportedShowstepThrowsOnlyWithTwoOrMoreSections) {
  const Eigen::VectorXd f = Frequencies();
  try {
    (void)H_sos(TwoSections(), f, kFs, 2);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "H_sos for showstep other than 0 or 1 not implemented.");
  }
  try {
    (void)H_sos_s(TwoSections(), f, -1);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "H_sos_s for showstep other than zero or 1 not implemented.");
  }
  // One section, as a row or as a single column, is a 1 x nf row for every showstep.
  const Eigen::MatrixXd row = TwoSections().topRows(1);
  // A 6 x 1 matrix has to be read as one section, not as six sections of one coefficient.
  const Eigen::MatrixXd column = row.transpose();
  for (int showstep : {0, 1, 2, 7}) {
    for (const Eigen::MatrixXd* sos : {&row, &column}) {
      const Eigen::MatrixXcd h = H_sos(*sos, f, kFs, showstep);
      ASSERT_EQ(h.rows(), 1);
      ASSERT_EQ(h.cols(), 4);
      ExpectNear(h(0, 1), Section(row, 0, f[1]));
      const Eigen::MatrixXcd hs = H_sos_s(*sos, f, showstep);
      ASSERT_EQ(hs.rows(), 1);
      ASSERT_EQ(hs.cols(), 4);
    }
  }
}

TEST(H_sos, EmptyInputsGiveEmptyShapes) {
  const Eigen::VectorXd f = Frequencies();
  const Eigen::MatrixXd none(0, 6);
  for (int showstep : {0, 1, 2}) {
    // Without sections even showstep 2 does not throw, and showstep 0 gives 0 x 4 rather than the
    // 4 x 1 of a real cascade.
    const Eigen::MatrixXcd h = H_sos(none, f, kFs, showstep);
    EXPECT_EQ(h.rows(), 0);
    EXPECT_EQ(h.cols(), 4);
    const Eigen::MatrixXcd hs = H_sos_s(none, f, showstep);
    EXPECT_EQ(hs.rows(), 0);
    EXPECT_EQ(hs.cols(), 4);
  }
  const Eigen::VectorXd noFrequencies(0);
  const Eigen::MatrixXcd cascade = H_sos(TwoSections(), noFrequencies, kFs, 0);
  EXPECT_EQ(cascade.rows(), 0);
  EXPECT_EQ(cascade.cols(), 1);
  const Eigen::MatrixXcd rows = H_sos(TwoSections(), noFrequencies, kFs, 1);
  EXPECT_EQ(rows.rows(), 2);
  EXPECT_EQ(rows.cols(), 0);
  // Two columns cannot hold the six coefficients of a section.
  EXPECT_THROW((void)H_sos(Eigen::MatrixXd::Ones(2, 2), f, kFs, 0), std::runtime_error);
}

TEST(H_sos, MiddleColumnsAreIgnored) {
  Eigen::MatrixXd wide(1, 8);
  // Only the first three and the last three columns count. The 99 and -99 between them would
  // change the result if they were read, and the remaining six values are the first section of
  // TwoSections.
  wide << 0.5, 0.2, 0.1, 99.0, -99.0, 1.0, -0.3, 0.2;
  const Eigen::MatrixXcd h = H_sos(wide, Frequencies(), kFs, 0);
  ExpectNear(h(0, 2), Section(TwoSections(), 0, 30000.0));
}

TEST(H_sos_s, EvaluatesAnalogSections) {
  const Eigen::MatrixXd sos = TwoSections();
  const Eigen::VectorXd f = Frequencies();
  const Eigen::MatrixXcd rows = H_sos_s(sos, f, 1);
  const Eigen::MatrixXcd cascade = H_sos_s(sos, f, 0);
  for (Eigen::Index k = 0; k < 2; ++k) {
    // At s = 0 only the constant terms remain: 0.1 / 0.2 = 0.5 for the first section and 0.25 /
    // 0.05 = 5 for the second.
    ExpectNear(rows(k, 0), sos(k, 2) / sos(k, 5));  // s = 0
    for (Eigen::Index j = 0; j < f.size(); ++j) {
      const Complex s(0.0, 2.0 * M_PI * f[j]);
      ExpectNear(rows(k, j),
                 (sos(k, 0) * s * s + sos(k, 1) * s + sos(k, 2)) / (sos(k, 3) * s * s + sos(k, 4) * s + sos(k, 5)));
    }
  }
  for (Eigen::Index j = 0; j < f.size(); ++j) ExpectNear(cascade(j, 0), rows(0, j) * rows(1, j));
}

// One value per frequency for every section count: none is the identity, one section its own response, two the
// product of theirs.
TEST(CascadeResponse, OneValuePerFrequencyForAnySectionCount) {
  Eigen::VectorXd f(3);
  f << 100.0, 1000.0, 10000.0;
  Eigen::MatrixXd a(1, 6), b(1, 6);
  a << 0.5, 0.2, 0.1, 1.0, -0.3, 0.1;
  b << 1.0, -0.4, 0.2, 1.0, 0.1, 0.05;
  Eigen::MatrixXd both(2, 6);
  both << a, b;
  const Eigen::VectorXcd none = CascadeResponse(Eigen::MatrixXd(0, 6), f, 48000.0);
  const Eigen::VectorXcd one = CascadeResponse(a, f, 48000.0);
  const Eigen::VectorXcd two = CascadeResponse(both, f, 48000.0);
  const Eigen::VectorXcd second = CascadeResponse(b, f, 48000.0);
  ASSERT_EQ(none.size(), 3);
  ASSERT_EQ(one.size(), 3);
  ASSERT_EQ(two.size(), 3);
  for (Eigen::Index k = 0; k < 3; ++k) {
    // An empty product is 1, with no rounding involved, so exact equality holds.
    EXPECT_EQ(none[k], std::complex<double>(1.0, 0.0));
    // For one section H_sos returns a 1 x nf row even with showstep 0, hence the index (0, k) and
    // not (k, 0).
    EXPECT_EQ(one[k], H_sos(a, f, 48000.0, 0)(0, k));
    EXPECT_LT(std::abs(two[k] - one[k] * second[k]), 1e-14 * std::abs(two[k]));
  }
}

}  // namespace
}  // namespace KolvarLib
