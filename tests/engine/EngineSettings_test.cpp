/*
 * Pins the default settings, the box tables and the built-in response curve to written-out values,
 * then checks the grids computed from the settings. The frequency grid is evenly spaced on a
 * logarithmic axis and the angle grid on a linear one; both take their length from a count
 * function. Settings that allow no count must lead to 0 and an empty angle grid.
 */
#include "EngineSettings.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace KolvarLib {
namespace {

using Rows = std::vector<std::vector<double>>;

// Each row needs at least four entries, since the inner loop reads four without checking the
// length.
MatrixXd FromRows(const Rows& rows) {
  MatrixXd m(static_cast<Eigen::Index>(rows.size()), 4);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < 4; ++c) {
      m(static_cast<Eigen::Index>(r), c) = rows[r][static_cast<std::size_t>(c)];
    }
  }
  return m;
}

TEST(EngineSettings, ScalarsHoldTheEngineValues) {
  const EngineSettings s;
  EXPECT_EQ(s.freq_low, 50.0);
  EXPECT_EQ(s.freq_high, 24000.0);
  EXPECT_EQ(s.angle_step, 0.25);
  EXPECT_EQ(s.octave_step, 0.041667);
  EXPECT_EQ(s.sample_rate, 96000.0);
  EXPECT_EQ(s.table_columns, 216);
  EXPECT_EQ(s.box_tables.size(), 10u);
}

TEST(EngineSettings, BoxTablesOfEveryArrayType) {
  // Types 7 and 8 share this table. In a row, the first pair is a range of eight numbers and the
  // second pair is another such range or 0, 0.
  const Rows seven = {{1, 8, 0, 0}, {9, 16, 0, 0}, {17, 24, 1, 8}, {25, 32, 9, 16}, {33, 40, 0, 0}, {41, 48, 0, 0}};
  const struct {
    int arraytype;
    Rows rows;
  } cases[] = {
      {1, {{1, 8, 0, 0}}},
      {2, {{1, 8, 1, 8}}},
      {3, {{1, 8, 0, 0}, {9, 16, 1, 8}}},
      {4, {{1, 8, 1, 8}, {9, 16, 9, 16}}},
      {5, {{1, 8, 0, 0}, {9, 16, 1, 8}, {17, 24, 9, 16}}},
      {6, {{1, 8, 0, 0}, {9, 16, 1, 8}, {17, 24, 9, 16}, {25, 32, 0, 0}}},
      {7, seven},
      {8, seven},
      {9, {{1, 8, 0, 0}, {9, 16, 0, 0}, {17, 24, 1, 8}, {25, 32, 9, 16}, {33, 40, 0, 0}}},
      {10, {{1, 8, 0, 0}, {9, 16, 1, 8}, {17, 24, 0, 0}}},
  };
  const EngineSettings s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arraytype);
    const MatrixXd* table = s.FindBoxTable(c.arraytype);
    ASSERT_NE(table, nullptr);
    const MatrixXd expected = FromRows(c.rows);
    // Sizes are asserted first because Eigen's matrix comparison requires equal dimensions.
    ASSERT_EQ(table->rows(), expected.rows());
    ASSERT_EQ(table->cols(), 4);
    EXPECT_EQ(*table, expected);
  }
  // Types outside 1 to 10 give a null pointer, so a caller must test the result before using it.
  EXPECT_EQ(s.FindBoxTable(0), nullptr);
  EXPECT_EQ(s.FindBoxTable(11), nullptr);
  EXPECT_EQ(s.FindBoxTable(-1), nullptr);
}

TEST(EngineSettings, CopiesCompareEqual) {
  const EngineSettings a;
  EngineSettings b;
  EXPECT_TRUE(a == b);
  // A single changed cell inside one table must make the settings unequal; comparing the scalars
  // alone would miss it.
  b.box_tables[2](1, 3) = 7;
  EXPECT_FALSE(a == b);
}

TEST(BuiltInResponseCurve, HoldsTheThirtyThreePointsWithTinyEntriesKept) {
  const BuiltInResponseCurve curve;
  ASSERT_EQ(curve.levels.size(), 33);
  ASSERT_EQ(curve.frequencies.size(), 33);
  const struct {
    int index;
    double frequencyHz, levelDb;
  } points[] = {{0, 10, -25.0},
                {1, 20, -13.5},
                {3, 31.5, -7.4},
                {12, 250, -3.5527136788e-15},
                {13, 315, 0.0},
                {14, 400, -3.5527136788e-15},
                {15, 500, -3.5527136788e-15},
                {16, 630, 0.0},
                {17, 800, -3.5527136788e-15},
                {18, 1000, -0.1},
                {21, 2000, -1.0},
                {31, 20000, -21.6},
                {32, 30000, -27.778002275}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.index);
    EXPECT_EQ(curve.frequencies(p.index), p.frequencyHz);
    EXPECT_EQ(curve.levels(p.index), p.levelDb);
  }
  EXPECT_LT(curve.levels(12), 0.0);  // not a zero
  for (int i = 1; i < 33; ++i) {
    EXPECT_LT(curve.frequencies(i - 1), curve.frequencies(i));
  }
  EXPECT_TRUE(curve == BuiltInResponseCurve());
}

TEST(CountFrequencies, DefaultSettingsGive215) {
  const EngineSettings s;
  // log2(24000 / 50) is about 8.907 octaves; divided by 0.041667 this is 213.76 steps, rounded to
  // 214, and one more for the starting frequency gives 215.
  EXPECT_EQ(CountFrequencies(s.freq_low, s.freq_high, s.octave_step), 215);
  // Exact 24th of an octave over one octave: 24 steps, 25 frequencies.
  EXPECT_EQ(CountFrequencies(1000.0, 2000.0, 1.0 / 24.0), 25);
  // The quotient is rounded half up before 1 is added: 2.5 steps give 4 frequencies, 2.4 give 3.
  EXPECT_EQ(CountFrequencies(1.0, std::pow(2.0, 2.5), 1.0), 4);
  EXPECT_EQ(CountFrequencies(1.0, std::pow(2.0, 2.4), 1.0), 3);
  // Settings without a usable count give 0, never an undefined conversion.
  EXPECT_EQ(CountFrequencies(50.0, 0.0, 0.041667), 0);
  // A NaN limit gives a NaN quotient and a step of 0 an infinite one; converting either to an
  // integer is undefined in C++.
  EXPECT_EQ(CountFrequencies(50.0, std::nan(""), 0.041667), 0);
  EXPECT_EQ(CountFrequencies(50.0, 24000.0, 0.0), 0);
  EngineSettings noStep;
  noStep.angle_step = 0.0;
  EXPECT_EQ(AngleCount(noStep), 0);
  EXPECT_EQ(AngleGrid(noStep).size(), 0);
}

TEST(AnalysisFrequencies, GridValuesAreExactAtTheEnds) {
  const VectorXd f = AnalysisFrequencies(EngineSettings());
  ASSERT_EQ(f.size(), 215);
  EXPECT_EQ(f(0), 50.0);
  // The last value is exact because the 214 steps share the 8.907 octaves evenly, at about 0.04162
  // octave each rather than the nominal 0.041667.
  EXPECT_EQ(f(214), 24000.0);
  const double tol = 1e-15;
  EXPECT_NEAR(f(1) / 51.46348222817373, 1.0, tol);
  // Index 107 is the middle of 0 to 214, so it holds the geometric mean of the ends, about 1095.4
  // Hz.
  EXPECT_NEAR(f(107) / (50.0 * std::sqrt(480.0)), 1.0, tol);
  EXPECT_NEAR(f(213) / 23317.504918916256, 1.0, tol);
  // Neighbours stand in the ratio of the 214th root of 480.
  EXPECT_NEAR(f(101) / f(100), 1.0292696445634746, 4e-16 * 4);
}

TEST(AnalysisFrequencies, DegenerateCounts) {
  EngineSettings one;
  // Equal limits give 0 steps and so one frequency. With no interval to divide, the grid must
  // still return the limit itself.
  one.freq_high = one.freq_low;
  const VectorXd f = AnalysisFrequencies(one);
  ASSERT_EQ(f.size(), 1);
  EXPECT_EQ(f(0), 50.0);
}

TEST(AngleGrid, DefaultGridHas721AnglesWithExactCentre) {
  const EngineSettings s;
  EXPECT_EQ(AngleCount(s), 721);
  const VectorXd grid = AngleGrid(s);
  ASSERT_EQ(grid.size(), 721);
  EXPECT_EQ(grid(0), -std::numbers::pi / 2);
  // 180 / 0.25 = 720 steps put straight ahead at index 360. It must be exactly 0, with no rounding
  // residue.
  EXPECT_EQ(grid(360), 0.0);
  EXPECT_EQ(grid(720), std::numbers::pi / 2);
  // (400 - 360) * 0.25 = 10 degrees, here in radians.
  EXPECT_NEAR(grid(400), 10.0 * std::numbers::pi / 180.0, 1e-15);
}

}  // namespace
}  // namespace KolvarLib
