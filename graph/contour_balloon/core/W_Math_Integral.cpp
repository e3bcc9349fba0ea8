/*
 * Builds triangle quadrature rules from one-dimensional Gauss-Legendre rules. Calc_GaussLegendre
 * finds nodes and weights on [-1, 1]; the TIntGauss_Tri constructor pairs an outer with an inner
 * rule and squeezes the square onto the triangle. It fills FEtas and FWeights in step, and the
 * getters use one index for both, so the two lists must keep the same length and order.
 */
#include "W_Math_Integral.h"

#include <algorithm>
#include <cmath>

namespace {
// Check number of a sample index outside the rule.
constexpr int32_t kCheckIntGaussIndex = 4121;
// Doubles near 0.5 lie about 1e-16 apart, so for such nodes this limit means a step of exactly
// zero; the step cap ends a run that keeps flipping between neighbouring values.
constexpr double kGaussLegendreStep = 3e-30;
constexpr int32_t kGaussLegendreMaxSteps = 1001;
}  // namespace

void Calc_GaussLegendre(int32_t n, TZahlVector& aNodes, TZahlVector& aWeights) {
  aNodes.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
  aWeights.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
  if (n < 1) return;
  for (int32_t i = 1; i <= (n + 1) / 2; ++i) {
    double z = std::cos(kPi * (i - 0.25) / (n + 0.5));
    double pp = 0.0;
    for (int32_t step = 0; step < kGaussLegendreMaxSteps; ++step) {
      double p1 = 1.0;
      double p2 = 0.0;
      for (int32_t k = 1; k <= n; ++k) {
        const double p3 = p2;
        p2 = p1;
        p1 = ((2.0 * k - 1.0) * z * p2 - (k - 1.0) * p3) / k;
      }
      // p1 is now the Legendre polynomial of degree n at z and p2 that of degree n - 1; together
      // they give the derivative.
      pp = n * (z * p1 - p2) / (z * z - 1.0);
      const double z1 = z;
      z = z1 - p1 / pp;
      if (std::fabs(z - z1) <= kGaussLegendreStep) break;
    }
    // pp belongs to the last z before the final step; recompute it at the converged node.
    double p1 = 1.0;
    double p2 = 0.0;
    for (int32_t k = 1; k <= n; ++k) {
      const double p3 = p2;
      p2 = p1;
      p1 = ((2.0 * k - 1.0) * z * p2 - (k - 1.0) * p3) / k;
    }
    pp = n * (z * p1 - p2) / (z * z - 1.0);
    const double w = 2.0 / ((1.0 - z * z) * pp * pp);
    // The first guesses lie nearest 1, so putting -z at the front yields ascending nodes. For n =
    // 3 and i = 2 both writes hit slot 1.
    aNodes[static_cast<size_t>(i - 1)] = -z;
    aNodes[static_cast<size_t>(n - i)] = z;
    aWeights[static_cast<size_t>(i - 1)] = w;
    aWeights[static_cast<size_t>(n - i)] = w;
  }
  // The middle node of an odd rule is exactly 0.
  if (n % 2 == 1) aNodes[static_cast<size_t>(n / 2)] = 0.0;
}

double TIntGauss_Base::Get_Weight(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= NumPoints()) throw EMTSystem(kCheckIntGaussIndex);
  return FWeights[static_cast<size_t>(aIndex)];
}

TIntGauss_Tri::TIntGauss_Tri(int32_t aOrder, TIntGauss_Tri_Types aType) {
  TZahlVector xo;
  TZahlVector wo;
  if (aType == igtt_Square && aOrder >= 1) {
    Calc_GaussLegendre(aOrder, xo, wo);
    for (int32_t i = 0; i < aOrder; ++i) {
      for (int32_t j = 0; j < aOrder; ++j) {
        const double xi = xo[static_cast<size_t>(i)];
        const double xj = xo[static_cast<size_t>(j)];
        FEtas.push_back(T2Vector{(1 + xi) / 2, (1 - xi) * (1 + xj) / 4});
        // The factor (1 - xi) / 4 accounts for the narrowing triangle. Order 1 has node 0 and
        // weight 2, giving the point (0.5, 0.25) and the weight 1/4 * 2 * 2 = 1.
        FWeights.push_back((1 - xi) / 4 * wo[static_cast<size_t>(i)] * wo[static_cast<size_t>(j)]);
      }
    }
  } else if (aType == igtt_Tri && aOrder >= 2) {
    Calc_GaussLegendre(aOrder - 1, xo, wo);
    TZahlVector xi;
    TZahlVector wi;
    for (int32_t i = 1; i <= aOrder - 1; ++i) {
      // The inner rule loses a point as x grows towards 1, where the triangle is narrower. Order 2
      // gives two points of weight 1/4 * 2 * 1 = 0.5.
      Calc_GaussLegendre(aOrder + 1 - i, xi, wi);
      const double x = xo[static_cast<size_t>(i - 1)];
      for (int32_t j = 1; j <= aOrder + 1 - i; ++j) {
        FEtas.push_back(T2Vector{(1 + x) / 2, (1 - x) * (1 + xi[static_cast<size_t>(j - 1)]) / 4});
        FWeights.push_back((1 - x) / 4 * wo[static_cast<size_t>(i - 1)] * wi[static_cast<size_t>(j - 1)]);
      }
    }
  }
}

T3Vector TIntGauss_Tri::Get_BaryCentric(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= NumPoints()) throw EMTSystem(kCheckIntGaussIndex);
  const T2Vector& e = FEtas[static_cast<size_t>(aIndex)];
  return T3Vector{e.x, e.y, 1 - e.x - e.y};
}

// The index check is the one in Get_BaryCentric.
T3Vector TIntGauss_Tri::Calc_TriPoint(int32_t aIndex, const TTriRec& aTri) const {
  const T3Vector b = Get_BaryCentric(aIndex);
  return T3Vector{b.x * aTri.P1.x + b.y * aTri.P2.x + b.z * aTri.P3.x,
                  b.x * aTri.P1.y + b.y * aTri.P2.y + b.z * aTri.P3.y,
                  b.x * aTri.P1.z + b.y * aTri.P2.z + b.z * aTri.P3.z};
}
