#include "BuiltInFirTables.h"

#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include <Eigen/LU>

namespace KolvarLib {
namespace {

constexpr int kTaps = 2220;

// The columns in which no bin of the transform lies near a design point.
bool IsEmptyColumn(int c) {
  return (c >= 3 && c <= 17) || (c >= 22 && c <= 32) || (c >= 37 && c <= 42) || (c >= 47 && c <= 49) ||
         (c >= 54 && c <= 56) || c == 61 || c == 66;
}

// Thrice-summed pulses (taps x rows) from the closed form: three running sums of a unit tap at p give
// (n - p + 2 choose 2) at every n >= p.
MatrixXd ClosedFormPulses(const MatrixXi& basis) {
  MatrixXd pulses = MatrixXd::Zero(basis.cols(), basis.rows());
  for (int r = 0; r < basis.rows(); ++r) {
    for (int p = 0; p < basis.cols(); ++p) {
      if (basis(r, p) == 0) continue;
      for (int n = p; n < basis.cols(); ++n) pulses(n, r) += basis(r, p) * 0.5 * (n - p + 2.0) * (n - p + 1.0);
    }
  }
  return pulses;
}

// Row r of the complex design table, by the rule taken literally: Q = (P^T P)^-1 P^T, a direct transform of
// Q's row with one complex exponential per term, and cubic Lagrange interpolation onto the design points.
VectorXcd ReferenceRow(const MatrixXi& basis, const MatrixXd& q, int r) {
  std::vector<double> nodes;
  std::vector<int> columns;
  std::vector<bool> mirrored;
  auto analysis = [](int c) { return 50.0 * std::pow(480.0, (c - 1) / 214.0); };
  for (int c = 3; c >= 1; --c) {
    nodes.push_back(-analysis(c));
    columns.push_back(c);
    mirrored.push_back(true);
  }
  for (int c = 0; c <= 215; ++c) {
    nodes.push_back(c == 0 ? 0.0 : analysis(c));
    columns.push_back(c);
    mirrored.push_back(false);
  }
  const int count = static_cast<int>(nodes.size());
  VectorXcd row = VectorXcd::Zero(216);
  for (int b = 0; b <= 555; ++b) {
    Complex s = 0.0;
    for (int n = 0; n < basis.cols(); ++n) s += q(r, n) * std::polar(1.0, -2.0 * M_PI * b * (n - 1109.0) / kTaps);
    const double f = b * 96000.0 / kTaps;
    int last = 0;
    while (last + 1 < count && nodes[last + 1] <= f) ++last;
    int first = last - 1;
    if (first + 3 >= count) first = count - 4;
    for (int m = first; m < first + 4; ++m) {
      double weight = 1.0;
      for (int j = first; j < first + 4; ++j) {
        if (j != m) weight *= (f - nodes[j]) / (nodes[m] - nodes[j]);
      }
      row(columns[m]) += ((b == 0 ? 1.0 : 2.0) / kTaps) * weight * (mirrored[m] ? std::conj(s) : s);
    }
  }
  return row;
}

struct VariantFacts {
  int variant;
  int rows;
  double maxA;         // largest |table_a| over all columns
  double maxB;         // largest |table_b| over all columns
  double maxBelowTop;  // largest magnitude of either table over columns 0..212
  int flatPeakTap;     // peak of the impulse fitted to a flat target
  double flatSum;      // its sum (the response at 0 Hz)
};

const VariantFacts kVariants[] = {
    {1, 39, 1.594e-5, 1.432e-5, 1.594e-5, 1106, 1.000229},
    {2, 57, 6.480e-3, 6.462e-3, 5.529e-3, 1109, 0.999940},
};

const BuiltInTables& TablesOf(int variant) {
  return variant == 1 ? GetBuiltInTablePair().first : GetBuiltInTablePair().second;
}

TEST(BuiltInFirTables, BasisRowsAreThirdDifferences) {
  struct RowCase {
    int variant;
    int row;
    int columns[4];
  };
  const RowCase cases[] = {
      {2, 0, {1108, 1110, 1112, 1114}},
      {2, 56, {933, 949, 965, 981}},
      {1, 38, {3, 131, 259, 387}},
      {1, 0, {1083, 1099, 1115, 1131}},
  };
  for (const RowCase& c : cases) {
    const MatrixXi basis = GetBuiltInIntTable(c.variant);
    MatrixXi expected = MatrixXi::Zero(1, kTaps);
    const int values[] = {1, -3, 3, -1};
    for (int k = 0; k < 4; ++k) expected(0, c.columns[k]) = values[k];
    EXPECT_EQ(basis.row(c.row), expected) << "variant " << c.variant << " row " << c.row;
  }
  for (const VariantFacts& v : kVariants) {
    const MatrixXi basis = GetBuiltInIntTable(v.variant);
    ASSERT_EQ(basis.rows(), v.rows);
    ASSERT_EQ(basis.cols(), kTaps);
    EXPECT_EQ((basis.array() != 0).count(), 4 * v.rows);
    EXPECT_TRUE((basis.rowwise().sum().array() == 0).all());
    EXPECT_EQ(GetBuiltInTableCount(v.variant), 3);
  }
}

TEST(BuiltInFirTables, OtherVariantsAreEmpty) {
  for (int variant : {0, 3, -1}) {
    EXPECT_EQ(GetBuiltInIntTable(variant).size(), 0);
    EXPECT_EQ(GetBuiltInDoubleTable(variant, false).size(), 0);
    EXPECT_EQ(GetBuiltInDoubleTable(variant, true).size(), 0);
    EXPECT_EQ(BuiltInTables(variant).table_a.size(), 0);
  }
}

TEST(BuiltInFirTables, PairIsBuiltOnceAndHoldsBothVariants) {
  const auto& first = GetBuiltInTablePair();
  const auto& second = GetBuiltInTablePair();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(&first.first, &second.first);
  EXPECT_EQ(&first.second, &second.second);
  for (const VariantFacts& v : kVariants) {
    const BuiltInTables& tables = TablesOf(v.variant);
    EXPECT_EQ(tables.order, 3);
    EXPECT_EQ(tables.basis, GetBuiltInIntTable(v.variant));
    EXPECT_EQ(tables.table_a, GetBuiltInDoubleTable(v.variant, false));
    EXPECT_EQ(tables.table_b, GetBuiltInDoubleTable(v.variant, true));
  }
}

TEST(BuiltInFirTables, ZeroExactlyWhereNoBinIsNear) {
  for (const VariantFacts& v : kVariants) {
    const BuiltInTables& tables = TablesOf(v.variant);
    ASSERT_EQ(tables.table_a.rows(), v.rows);
    ASSERT_EQ(tables.table_a.cols(), 216);
    ASSERT_EQ(tables.table_b.rows(), v.rows);
    ASSERT_EQ(tables.table_b.cols(), 216);
    for (int c = 0; c < 216; ++c) {
      for (const MatrixXd* table : {&tables.table_a, &tables.table_b}) {
        if (IsEmptyColumn(c)) {
          EXPECT_TRUE((table->col(c).array() == 0.0).all()) << "variant " << v.variant << " column " << c;
        } else {
          EXPECT_TRUE((table->col(c).array() != 0.0).all()) << "variant " << v.variant << " column " << c;
        }
      }
    }
  }
}

// The top three columns take the bins above 23.3 kHz by the last four nodes; their values are larger than the
// rest, so the bound is checked both over all columns and over columns 0..212.
TEST(BuiltInFirTables, MagnitudesMatchTheDesign) {
  for (const VariantFacts& v : kVariants) {
    const BuiltInTables& tables = TablesOf(v.variant);
    EXPECT_NEAR(tables.table_a.cwiseAbs().maxCoeff(), v.maxA, 1e-3 * v.maxA) << "variant " << v.variant;
    EXPECT_NEAR(tables.table_b.cwiseAbs().maxCoeff(), v.maxB, 1e-3 * v.maxB) << "variant " << v.variant;
    const double belowTop = std::max(tables.table_a.leftCols(213).cwiseAbs().maxCoeff(),
                                     tables.table_b.leftCols(213).cwiseAbs().maxCoeff());
    EXPECT_NEAR(belowTop, v.maxBelowTop, 1e-3 * v.maxBelowTop) << "variant " << v.variant;
  }
}

// A target of 1 at every design point is a delay to the time origin: the fitted pulses add up to an impulse
// near tap 1109 whose sum is the 0 Hz response.
TEST(BuiltInFirTables, FlatTargetGivesImpulseAtTheOrigin) {
  for (const VariantFacts& v : kVariants) {
    const BuiltInTables& tables = TablesOf(v.variant);
    const VectorXd weights = tables.table_a.rowwise().sum();
    const VectorXd impulse = ClosedFormPulses(tables.basis) * weights;
    Eigen::Index peak = 0;
    impulse.maxCoeff(&peak);
    EXPECT_EQ(peak, v.flatPeakTap) << "variant " << v.variant;
    EXPECT_NEAR(impulse.sum(), v.flatSum, 1e-6) << "variant " << v.variant;
  }
}

TEST(BuiltInFirTables, AgreesWithTheDirectRule) {
  for (const VariantFacts& v : kVariants) {
    const BuiltInTables& tables = TablesOf(v.variant);
    const MatrixXd pulses = ClosedFormPulses(tables.basis);
    const MatrixXd q = (pulses.transpose() * pulses).partialPivLu().solve(pulses.transpose());
    const double scale = std::max(tables.table_a.cwiseAbs().maxCoeff(), tables.table_b.cwiseAbs().maxCoeff());
    for (int r : {0, v.rows / 2, v.rows - 1}) {
      const VectorXcd expected = ReferenceRow(tables.basis, q, r);
      EXPECT_LT((tables.table_a.row(r).transpose() - expected.real()).cwiseAbs().maxCoeff(), 1e-9 * scale)
          << "variant " << v.variant << " row " << r;
      EXPECT_LT((tables.table_b.row(r).transpose() - expected.imag()).cwiseAbs().maxCoeff(), 1e-9 * scale)
          << "variant " << v.variant << " row " << r;
    }
  }
}

}  // namespace
}  // namespace KolvarLib
