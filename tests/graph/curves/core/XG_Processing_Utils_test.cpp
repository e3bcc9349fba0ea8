/*
 * Checks the conversion of single values into the Bode types against tables of hand-calculated
 * results. Complex, real and amplitude/phase input each have their own table, whose rows run
 * through ExpectPair, and the phase and level helpers are then tested directly at their limits.
 * Types with one component are expected to return 0 in y.
 */
#include "XG_Processing_Utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bode_conversion_test {

// The expected values are rounded to four decimals, an error of at most 0.00005, so this tolerance
// absorbs the rounding but little more.
constexpr double kTol = 1e-4;

struct Case {
  const char* what;
  TBodeTypes bode;
  Complex expected;
};

void ExpectPair(const Complex& got, const Complex& expected) {
  EXPECT_NEAR(got.x, expected.x, kTol);
  EXPECT_NEAR(got.y, expected.y, kTol);
}

// 3 + 4i has magnitude 5, level 20 * log10(5) = 13.9794 and phase atan2(4, 3) = 53.1301 degrees.
TEST(BodeConversion, ComplexValueGivesEveryType) {
  const Complex z{3, 4};
  const Case cases[] = {
      {"real", btReal, {3, 0}},
      {"ampl", btAmpl, {5, 0}},
      {"mag", btMag, {5, 0}},
      {"level", btLevel, {13.9794, 0}},
      {"imag", btImag, {4, 0}},
      {"phase", btPhase, {53.1301, 0}},
      {"complex", btComplex, {3, 4}},
      {"ampl/phase", btAmplPhase, {5, 53.1301}},
      {"mag/phase", btMagPhase, {5, 53.1301}},
      {"level/phase", btLevelPhase, {13.9794, 53.1301}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ExpectPair(Convert_ValueToBodeType(true, false, k.bode, z, 0.0), k.expected);
  }
}

// Imaginary part and phase return the real column, -2, unchanged. In the pair types the phase is
// 0, not 180, so the sign of a negative value is lost there.
TEST(BodeConversion, RealValueUsesTheRealColumn) {
  const Complex v{-2, 99};  // the second component of a real value is not looked at
  const Case cases[] = {
      {"real", btReal, {-2, 0}},           {"ampl", btAmpl, {2, 0}},
      {"level", btLevel, {6.0206, 0}},     {"imag", btImag, {-2, 0}},
      {"phase", btPhase, {-2, 0}},         {"complex", btComplex, {-2, 0}},
      {"ampl/phase", btAmplPhase, {2, 0}}, {"level/phase", btLevelPhase, {6.0206, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ExpectPair(Convert_ValueToBodeType(false, false, k.bode, v, 0.0), k.expected);
  }
}

// 390 degrees folds to 30 in the pair types unless keep is set, but btPhase alone returns 390 even
// without it. Real and imaginary parts are 2 * cos 30 = 1.7321 and 2 * sin 30 = 1.
TEST(BodeConversion, AmplitudePhasePairsFoldOnlyWhenAsked) {
  const Complex mp{2, 390};
  const struct {
    TBodeTypes bode;
    bool keep;
    Complex expected;
  } cases[] = {
      {btReal, false, {1.7321, 0}},      {btImag, false, {1, 0}},       {btPhase, false, {390, 0}},
      {btAmplPhase, false, {2, 30}},     {btAmplPhase, true, {2, 390}}, {btLevelPhase, false, {6.0206, 30}},
      {btComplex, false, {1.7321, 1.0}}, {btMagPhase, true, {2, 390}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.bode << " keep " << k.keep);
    ExpectPair(Convert_AmplPhaseToBodeType(false, k.bode, mp, 0.0, k.keep), k.expected);
  }
  EXPECT_EQ(Convert_AmplPhaseToBodeType(false, btAmplPhase, {1, 190}, 0.0, false).y, -170);
}

TEST(BodeConversion, PhaseLiesInTheHalfOpenTurn) {
  EXPECT_EQ(Phase_OfComplexDeg({-1, 0}), 180);
  // atan2 returns -180 for a negative zero imaginary part, so this case pins the result to +180,
  // the end of the range that is included.
  EXPECT_EQ(Phase_OfComplexDeg({-1, -0.0}), 180);
  EXPECT_EQ(Phase_OfComplexDeg({0, -1}), -90);
  EXPECT_EQ(Phase_OfComplexDeg({0, 1}), 90);
  EXPECT_EQ(Phase_OfComplexDeg({0, 0}), 0);
}

TEST(BodeConversion, LevelsHalveForPowerTypesAndSubtractTheReference) {
  EXPECT_DOUBLE_EQ(Level_OfMagnitude(false, 10, 0), 20);
  EXPECT_DOUBLE_EQ(Level_OfMagnitude(true, 10, 0), 10);
  EXPECT_DOUBLE_EQ(Level_OfMagnitude(false, 10, 6), 14);
  // 20 * log10(1e-21) would be -420, so the level is held at -400. A magnitude of 0 gives the same
  // floor instead of minus infinity.
  EXPECT_EQ(Level_OfMagnitude(false, 1e-21, 0), -400);
  EXPECT_EQ(Convert_ComplexToBodeType(false, btLevel, {0, 0}, 0).x, -400);
}

}  // namespace bode_conversion_test
