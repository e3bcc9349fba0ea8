/*
 * Evaluates window weights one position at a time. The edge routines put cosine limits in
 * ascending order and turn a too narrow cosine edge into a step, which keeps ProcWin_CosTaper from
 * dividing by a vanishing width.
 */
#include "W_MathFFT.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "W_Utils.h"

namespace {
constexpr double kEdgeTol = 1e-100;  // a cosine edge narrower than this is a step
constexpr int32_t kCheckEdgeBothSides = 224;
}  // namespace

double Window_Value(int32_t Type, double x) {
  const double c1 = std::cos(2.0 * std::numbers::pi * x);
  switch (Type) {
    case 0: return (x >= 0.0 && x <= 1.0) ? 1.0 : 0.0;
    case 1: return (1.0 - c1) * 0.5;
    case 2: return 0.54 - 0.46 * c1;
    case 3: return 0.42 - 0.5 * c1 + 0.08 * std::cos(4.0 * std::numbers::pi * x);
    default: return 1.0;
  }
}

// A and B must differ. With A = 0, B = 4 and x = 1 the result is (cos(3 pi/4) + 1)/2, about 0.146.
double ProcWin_CosTaper(double A, double B, double x) {
  return (std::cos((B - x) * std::numbers::pi / (B - A)) + 1.0) / 2.0;
}

double ProcWin_EdgeValue(TProcWinSideTypes Side, TProcWinTypes Kind, double E1, double E2, double x) {
  if (Kind == pwt_Cos && std::fabs(E2 - E1) < kEdgeTol) Kind = pwt_Heav;
  if (Kind == pwt_Cos && E1 > E2) std::swap(E1, E2);
  if (Side == pwst_Both) throw EMTSystem(kCheckEdgeBothSides);
  if (Kind == pwt_Heav) {
    // At x = E1 itself both directions give 1.
    if (Side == pwst_Up) return x < E1 ? 0.0 : 1.0;
    return x > E1 ? 0.0 : 1.0;
  }
  if (Kind != pwt_Cos) return 1.0;
  if (Side == pwst_Up) {
    if (x <= E1) return 0.0;
    if (x >= E2) return 1.0;
    return ProcWin_CosTaper(E1, E2, x);
  }
  if (x <= E1) return 1.0;
  if (x >= E2) return 0.0;
  return 1.0 - ProcWin_CosTaper(E1, E2, x);
}

double ProcWin_BandValue(TProcWinTypes KindLow, TProcWinTypes KindHigh, double L1, double L2, double H1, double H2,
                         double x) {
  if (L1 > L2) std::swap(L1, L2);
  if (H1 > H2) std::swap(H1, H2);
  if (KindLow == pwt_Cos && L2 - L1 < kEdgeTol) KindLow = pwt_Heav;
  if (KindHigh == pwt_Cos && H2 - H1 < kEdgeTol) KindHigh = pwt_Heav;
  if (x < L1 || x > H2) return 0.0;
  double r = 1.0;
  if (KindLow == pwt_Cos && x < L2) r = ProcWin_CosTaper(L1, L2, x);
  // Assigns rather than multiplies, so where the two edges overlap the upper one decides.
  if (KindHigh == pwt_Cos && x > H1) r = 1.0 - ProcWin_CosTaper(H1, H2, x);
  return r;
}
