#pragma once

// Gauss quadrature rules on triangles: TIntGauss_Base holds the weights of a rule, TIntGauss_Tri adds the sample
// positions as barycentric coordinates (eta1, eta2, eta3 = 1 - eta1 - eta2).  The rules are collapsed (conical)
// products of Gauss-Legendre rules built at run time for any order; the weights of every rule add up to 1 (they
// are fractions of the triangle's area), so the integral of f over a triangle T is Area(T) * sum_k w_k f(P_k).

#include <cstdint>

#include "W_Utils.h"

// The n-point Gauss-Legendre rule on [-1, 1], nodes ascending (Newton on the three-term recurrence from
// cos(pi (i - 0.25) / (n + 0.5)), until a step is at most 3e-30 or after 1001 steps).  n < 1 gives empty vectors.
void Calc_GaussLegendre(int32_t n, TZahlVector& aNodes, TZahlVector& aWeights);

enum TIntGauss_Tri_Types : int32_t {
  igtt_Square,  // the full product rule: n * n points
  igtt_Tri,     // the reduced product rule: n (n + 1) / 2 - 1 points, inner rules of n down to 2 points
};

class TIntGauss_Base : public TObject {
 public:
  TIntGauss_Base() = default;
  int32_t NumPoints() const { return static_cast<int32_t>(FWeights.size()); }
  // The weight of point aIndex (0 <= aIndex < NumPoints, else EMTSystem).
  double Get_Weight(int32_t aIndex) const;
  const TZahlVector& Weights() const { return FWeights; }

 protected:
  TZahlVector FWeights;
};

class TIntGauss_Tri : public TIntGauss_Base {
 public:
  // The rule of aType and aOrder.  igtt_Square needs an order of at least 1 and igtt_Tri of at least 2; smaller
  // orders and other type values give an empty rule (NumPoints 0).
  TIntGauss_Tri(int32_t aOrder, TIntGauss_Tri_Types aType);
  // (eta1, eta2, 1 - eta1 - eta2) of point aIndex.
  T3Vector Get_BaryCentric(int32_t aIndex) const;
  // eta1 P1 + eta2 P2 + eta3 P3 of point aIndex.
  T3Vector Calc_TriPoint(int32_t aIndex, const TTriRec& aTri) const;
  const T2VectorVector& Etas() const { return FEtas; }

 private:
  T2VectorVector FEtas;
};
