/*
 * Checks the window functions against their cosine formulas and the edge and band windows against
 * hand-picked points on, between and beyond their limits. A band is a rising edge combined with a
 * falling one, so the single edges are tested first.
 */
#include "W_MathFFT.h"

#include <gtest/gtest.h>

#include <cmath>

#include "W_Utils.h"

namespace {

TEST(W_MathFFT, WindowsAreTheStandardForms) {
  // numpy.hanning/hamming/blackman(M)[n] = w(n/(M-1)).
  constexpr int kM = 17;
  const double pi = std::acos(-1.0);
  for (int n = 0; n < kM; ++n) {
    const double x = double(n) / (kM - 1);
    EXPECT_NEAR(Window_Value(1, x), 0.5 - 0.5 * std::cos(2 * pi * n / (kM - 1)), 1e-15);
    EXPECT_NEAR(Window_Value(2, x), 0.54 - 0.46 * std::cos(2 * pi * n / (kM - 1)), 1e-15);
    EXPECT_NEAR(Window_Value(3, x), 0.42 - 0.5 * std::cos(2 * pi * n / (kM - 1)) + 0.08 * std::cos(4 * pi * n / (kM - 1)),
                1e-15);
  }
  EXPECT_EQ(Window_Value(0, 1.0), 1.0);
  // Just past the end the window drops to 0, while x = 1 itself still belongs to it.
  EXPECT_EQ(Window_Value(0, 1.0000001), 0.0);
  EXPECT_EQ(Window_Value(0, -1e-9), 0.0);
  EXPECT_NEAR(Window_Value(2, 0), 0.08, 1e-15);
  // An unknown window number acts as the rectangular window.
  EXPECT_EQ(Window_Value(7, 0.3), 1.0);
  EXPECT_NEAR(Window_Value(3, 0.5), 1.0, 1e-15);
}

TEST(W_MathFFT, EdgeAndBandWindows) {
  struct Case {
    TProcWinSideTypes side;
    TProcWinTypes kind;
    // The two limits may come in either order: 20, 10 gives the same ramp as 10, 20, with 0.5 at
    // 15.
    double e1, e2, x, value;
  };
  const Case cases[] = {
      {pwst_Up, pwt_Cos, 10, 10, 10, 1.0},    {pwst_Up, pwt_Cos, 10, 10, 9.9, 0.0},
      {pwst_Down, pwt_Cos, 20, 10, 15, 0.5},  {pwst_Up, pwt_Cos, 10, 20, 15, 0.5},
      {pwst_Up, pwt_Cos, 10, 20, 10, 0.0},    {pwst_Up, pwt_Cos, 10, 20, 20, 1.0},
      {pwst_Down, pwt_Cos, 10, 20, 10, 1.0},  {pwst_Down, pwt_Cos, 10, 20, 25, 0.0},
      {pwst_Up, pwt_Heav, 10, 99, 10, 1.0},   {pwst_Up, pwt_Heav, 10, 99, 9, 0.0},
      {pwst_Down, pwt_Heav, 10, 0, 10, 1.0},  {pwst_Down, pwt_Heav, 10, 0, 10.5, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ProcWin_EdgeValue(c.side, c.kind, c.e1, c.e2, c.x), c.value, 1e-15) << c.side << c.kind << c.x;
  try {
    ProcWin_EdgeValue(pwst_Both, pwt_Cos, 1, 2, 1.5);
    FAIL();
  } catch (const EMTSystem& e) {
    // The reported number is part of what is tested, so the throw must keep passing 224 even if
    // its code moves.
    EXPECT_EQ(e.LineNumber(), 224);
  }
  EXPECT_EQ(ProcWin_BandValue(pwt_Cos, pwt_Cos, 1, 2, 8, 9, 0.5), 0.0);
  EXPECT_EQ(ProcWin_BandValue(pwt_Cos, pwt_Cos, 1, 2, 8, 9, 9.5), 0.0);
  EXPECT_EQ(ProcWin_BandValue(pwt_Cos, pwt_Cos, 1, 2, 8, 9, 5), 1.0);
  EXPECT_NEAR(ProcWin_BandValue(pwt_Cos, pwt_Cos, 2, 1, 9, 8, 1.5), 0.5, 1e-15);
  EXPECT_NEAR(ProcWin_BandValue(pwt_Cos, pwt_Cos, 1, 2, 8, 9, 8.5), 0.5, 1e-15);
  // The step sits at the first limit of the pair, so 1.5 is already inside.
  EXPECT_EQ(ProcWin_BandValue(pwt_Heav, pwt_Heav, 1, 2, 8, 9, 1.5), 1.0);
  // Equal limits leave no ramp: the cosine edge becomes a step that includes the limit.
  EXPECT_EQ(ProcWin_BandValue(pwt_Cos, pwt_Cos, 1, 1, 8, 9, 1.0), 1.0);
}

}  // namespace
