/*
 * Checks the helpers that search Eigen vectors and matrices for positions, pick elements, rows or
 * columns by position, and join pieces into larger ones. Small builders turn literal lists into
 * Eigen vectors, and index results go back to std::vector so that a failed comparison prints
 * readably. The cases concentrate on NaN, empty input, repeated or invalid indices and mismatched
 * shapes. Results are checked for order as well as content, because positions found by a search
 * follow column-major storage.
 */
#include "MatrixSelect.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace KolvarLib {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The Map only views the parameter's storage. Converting it to the return type copies the numbers
// before that storage is released.
IndexVector Idx(std::vector<std::int32_t> values) {
  return Eigen::Map<IndexVector>(values.data(), static_cast<Eigen::Index>(values.size()));
}

VectorXd Vec(std::vector<double> values) {
  return Eigen::Map<VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
}

std::vector<std::int32_t> ToStd(const IndexVector& v) {
  return std::vector<std::int32_t>(v.data(), v.data() + v.size());
}

TEST(MatrixSelect, FindOperationsOnTheirEdgeCases) {
  // Comparisons with NaN are false except for !=, which is true. Against 1.0 the NaN at position 1
  // is therefore found by NotEqual but by neither Greater nor AtMost. FindNonzero likewise takes
  // NaN, while -0.0 compares equal to zero and is skipped.
  const VectorXd withNaN = Vec({1, kNaN, 2});
  const struct {
    const char* name;
    IndexVector found;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {"NotEqual NaN taken", FindIndicesNotEqual(withNaN, 1.0), {1, 2}},
      {"Greater NaN not taken", FindGreater(withNaN, 1.0), {2}},
      {"AtMost NaN not taken", FindAtMost(withNaN, 1.0), {0}},
      {"Nonzero", FindNonzero(Vec({0.0, -0.0, 3.0, kNaN, 0.0})), {2, 3}},
      {"empty input", FindGreater(VectorXd(), 0.0), {}},
      {"nothing matches", FindAtMost(Vec({5, 6}), 1.0), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToStd(c.found), c.expected) << c.name;
  }
}

TEST(MatrixSelect, FindIndicesIfScansColumnByColumn) {
  MatrixXd m(2, 2);
  m << 1, 3, 2, 4;  // storage order 1, 2, 3, 4
  std::vector<double> seen;
  // The callback records what it is given, which proves one call per element in storage order,
  // while the comma initializer above fills row by row. Positions are linear: values 3 and 4, the
  // second column, are found at 2 and 3.
  const IndexVector all = FindIndicesIf(m, [&](double v) {
    seen.push_back(v);
    return true;
  });
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(ToStd(all), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(ToStd(FindIndicesIf(m, [](double v) { return v > 2.5; })), (std::vector<std::int32_t>{2, 3}));
}

TEST(MatrixSelect, FindRowsNormAboveLeavesOutZeroAndNaNRows) {
  MatrixXd m(4, 2);
  // The rows are (1, -1), (0, 0), (NaN, 1) and (0, -0.5). A NaN norm is not above any limit, so
  // row 2 drops out. With limit 1.0 row 0 still qualifies, which a largest-entry norm of exactly 1
  // would not allow.
  m << 1, -1, 0, 0, kNaN, 1, 0, -0.5;
  EXPECT_EQ(ToStd(FindRowsNormAbove(m, 0.0)), (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(ToStd(FindRowsNormAbove(m, 1.0)), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(FindRowsNormAbove(MatrixXd(3, 0), 0.0).size(), 0);
}

TEST(MatrixSelect, SelectionsKeepIndexOrderAndTheOtherDimension) {
  // Indices may repeat and need not be sorted: 2, 0, 2 picks 7, 5, 7.
  EXPECT_EQ(SelectElements(Vec({5, 6, 7}), Idx({2, 0, 2})), Vec({7, 5, 7}));
  VectorXi ints(3);
  ints << 5, 6, 7;
  const VectorXi pickedInts = SelectIntElements(ints, Idx({1, 1}));
  EXPECT_EQ(std::vector<int>(pickedInts.data(), pickedInts.data() + 2), (std::vector<int>{6, 6}));

  MatrixXd a(3, 2);
  a << 1, 2, 3, 4, 5, 6;
  const MatrixXd rows = SelectMatrixRows(a, Idx({2, 0}));
  ASSERT_EQ(rows.rows(), 2);
  EXPECT_EQ(rows(0, 0), 5);
  EXPECT_EQ(rows(1, 1), 2);

  MatrixXcd c(2, 3);
  c << Complex(1, 1), Complex(2, 0), Complex(3, -1), Complex(4, 0), Complex(5, 2), Complex(6, 0);
  // Column 2 is taken twice and then column 1, so cols(1, 2) comes from c(1, 1), which is 5+2i.
  const MatrixXcd cols = SelectComplexColumns(c, Idx({2, 2, 1}));
  ASSERT_EQ(cols.cols(), 3);
  EXPECT_EQ(cols(0, 0), Complex(3, -1));
  EXPECT_EQ(cols(1, 2), Complex(5, 2));
  EXPECT_EQ(SelectMatrixRowsComplex(c, Idx({1}))(0, 1), Complex(5, 2));
  MatrixXi im(2, 2);
  im << 1, 2, 3, 4;
  EXPECT_EQ(SelectIntColumns(im, Idx({1}))(1, 0), 4);

  // An empty selection shrinks only the dimension being selected: rows of the 3x2 matrix give 0x2,
  // and columns of the 2x3 matrix give 2x0.
  const IndexVector none;
  EXPECT_EQ(SelectMatrixRows(a, none).rows(), 0);
  EXPECT_EQ(SelectMatrixRows(a, none).cols(), 2);
  EXPECT_EQ(SelectComplexColumns(c, none).rows(), 2);
  EXPECT_EQ(SelectComplexColumns(c, none).cols(), 0);
  EXPECT_EQ(SelectElements(Vec({1}), none).size(), 0);
}

TEST(MatrixSelect, IndicesOutsideTheSourceAreRefused) {
  MatrixXd a(2, 2);
  a.setZero();
  // For two elements the valid indices are 0 and 1, so 2 is the first one refused.
  EXPECT_THROW(SelectElements(Vec({1, 2}), Idx({2})), std::out_of_range);
  EXPECT_THROW(SelectElements(Vec({1, 2}), Idx({-1})), std::out_of_range);
  // One valid index ahead of the bad one does not rescue the call.
  EXPECT_THROW(SelectMatrixRows(a, Idx({0, 2})), std::out_of_range);
  EXPECT_THROW(SelectComplexColumns(MatrixXcd(2, 2), Idx({5})), std::out_of_range);
}

TEST(MatrixSelect, StackingCopiesInOrder) {
  EXPECT_EQ(StackRows({}).rows(), 0);
  EXPECT_EQ(StackRows({}).cols(), 0);
  EXPECT_EQ(VConcatComplexMatrixList({}).size(), 0);
  EXPECT_EQ(HConcatComplexMatrixList({}).size(), 0);

  MatrixXd a(1, 2), b(2, 2);
  a << 1, 2;
  b << 3, 4, 5, 6;
  EXPECT_EQ(StackRows({a}), a);
  MatrixXd ab(3, 2);
  ab << 1, 2, 3, 4, 5, 6;
  EXPECT_EQ(StackRows({a, b}), ab);

  // The empty vector in the middle adds nothing and causes no error.
  EXPECT_EQ(VConcatVectors({Vec({1, 2}), VectorXd(), Vec({3})}), Vec({1, 2, 3}));
  VectorXi i1(2), i2(1);
  i1 << 1, 2;
  i2 << 3;
  const VectorXi joined = VConcatIntPair(i1, i2);
  EXPECT_EQ(std::vector<int>(joined.data(), joined.data() + joined.size()), (std::vector<int>{1, 2, 3}));
  MatrixXi m1(1, 1), m2(1, 1);
  m1 << 7;
  m2 << 8;
  EXPECT_EQ(VConcatIntMatrixList({m1, m2})(1, 0), 8);

  // The two vectors become the two rows of a 2x3 matrix instead of one vector of six.
  MatrixXd expected(2, 3);
  expected << 1, 2, 3, 4, 5, 6;
  EXPECT_EQ(VConcatAsRows(Vec({1, 2, 3}), Vec({4, 5, 6})), expected);

  MatrixXcd c1(2, 1), c2(2, 2);
  c1 << Complex(1, 0), Complex(2, 0);
  c2 << Complex(3, 0), Complex(4, 0), Complex(5, 0), Complex(6, 0);
  // Joining [1; 2] with [3 4; 5 6] gives [1 3 4; 2 5 6], so the piece from c2 starts at column 1.
  const MatrixXcd side = HConcatComplexPair(c1, c2);
  ASSERT_EQ(side.cols(), 3);
  EXPECT_EQ(side(1, 0), Complex(2, 0));
  EXPECT_EQ(side(0, 2), Complex(4, 0));
  // The lower half is c1 times i, so its last entry is 2i at row 3.
  const MatrixXcd below = VConcatComplexPair2(c1, c1 * Complex(0, 1));
  ASSERT_EQ(below.rows(), 4);
  EXPECT_EQ(below(3, 0), Complex(0, 2));
}

TEST(MatrixSelect, StackingRefusesShapesThatDoNotFit) {
  // Stacking downwards needs equal column counts and joining sideways needs equal row counts. The
  // matrices are left unfilled because only their shapes matter here.
  EXPECT_THROW(StackRows({MatrixXd(1, 2), MatrixXd(1, 3)}), std::invalid_argument);
  EXPECT_THROW(HConcatComplexPair(MatrixXcd(2, 1), MatrixXcd(3, 1)), std::invalid_argument);
  EXPECT_THROW(VConcatComplexPair2(MatrixXcd(2, 1), MatrixXcd(2, 2)), std::invalid_argument);
  EXPECT_THROW(VConcatAsRows(Vec({1, 2}), Vec({1})), std::invalid_argument);
}

}  // namespace
}  // namespace KolvarLib
