#pragma once

// The bodies of the vector kernels, written once over a lane type and compiled in each instruction-set unit
// (SimdKernels_Sse2.cpp, _Avx2.cpp, _Avx512.cpp) with that unit's lane type.  Only those units include this
// header.  Everything here has internal linkage (an unnamed namespace): the units are compiled for different
// instruction sets, and a function with external linkage compiled for AVX-512 in one of them could otherwise be
// the copy the linker keeps for all callers.
//
// A lane type L provides, for a value V of SimdKernels' kLanes doubles:
//   Load(p), Store(p, v) (unaligned), Set1(x), Add, Sub, Mul, Div, Sqrt (IEEE, correctly rounded),
//   Min(a, b): a < b ? a : b lane by lane,
//   Lookup(shifted, table, tr, ti): the table pairs at the low bits of each lane's bit pattern,
//   InTableRange(v): every |v| below kPhasorTableLimit,
//   LoadHalves(p, q): lanes 0 .. 3 from p[0 .. 3], lanes 4 .. 7 from q[0 .. 3]; StoreHalves(p, q, v) the reverse;
//   SetHalves(a, b): a in lanes 0 .. 3, b in lanes 4 .. 7,
//   Rows(sine, table, out): the AngleRows rows of the lanes' sines into out[0 .. kLanes - 1].
// Every value is computed with the same operations in the same order whatever the lane type, so the paths agree
// bit for bit.
//
// The sines and cosines and the magnitudes (SinCosBody, MagnitudesBody) need more of a lane type, which only the
// wide paths (with fused multiply-adds) provide:
//   Fma(a, b, c) = a b + c and Fms(a, b, c) = a b - c, each rounded once; Abs, Max(a, b): a > b ? a : b; Xor of the
//   bit patterns;
//   SignsOfBit(v, bit): the sign bit alone in lanes whose bit pattern has bit `bit` set, else 0;
//   SelectByBit(v, bit, ifSet, ifClear) lane by lane by the same bit;
//   LookupQuad(v, table, t0, t1, t2, t3): the four doubles at 4 * (low eight bits of each lane's bit pattern);
//   AbsLessMask(a, limit): bit q set where |a| < limit in lane q (not for NaN);
//   UnambiguousMask(hi, lo, fraction): bit q set where hi is finite and no power of two and
//   |lo| <= fraction * ulp(hi).

#include <math.h>

#include "SimdKernels.h"

namespace KolvarLib::simd {
namespace {

constexpr double kPhasorTwoPi = 6.283185307179586;
constexpr double kPhasorRoundingShift = 6755399441055744.0;  // 1.5 * 2^52

// e^(-j 2 pi u) for scaled phases v = u * kPhasorTableSize inside the table range: v is rounded to a whole number
// by adding and removing 1.5 * 2^52, whose low bits index the table; the remainder, below half a table step, comes
// from a short Taylor series.  The same operations as UnitPhasor::OfScaled.
template <class L>
inline void TablePhasor(typename L::V v, const double* table, typename L::V& re, typename L::V& im) {
  using V = typename L::V;
  const V shift = L::Set1(kPhasorRoundingShift);
  const V shifted = L::Add(v, shift);
  const V whole = L::Sub(shifted, shift);
  V tr;
  V ti;
  L::Lookup(shifted, table, tr, ti);
  const V delta = L::Mul(L::Sub(v, whole), L::Set1(kPhasorTwoPi / kPhasorTableSize));
  const V d2 = L::Mul(delta, delta);
  const V one = L::Set1(1.0);
  const V c = L::Sub(one, L::Mul(d2, L::Sub(L::Set1(0.5), L::Mul(d2, L::Set1(1.0 / 24.0)))));
  const V s = L::Mul(delta, L::Sub(one, L::Mul(d2, L::Sub(L::Set1(1.0 / 6.0), L::Mul(d2, L::Set1(1.0 / 120.0))))));
  // table * (c - j s)
  re = L::Add(L::Mul(tr, c), L::Mul(ti, s));
  im = L::Sub(L::Mul(ti, c), L::Mul(tr, s));
}

// The phasor of every lane: by the table where every lane's phase is in its range, else lane by lane by the
// scalar form (which takes the table path for the lanes in range, so those lanes agree either way).
template <class L>
inline void LanePhasor(
    typename L::V v, const double* table, ScalarPhasorFn scalar, typename L::V& re, typename L::V& im) {
  if (L::InTableRange(v)) {
    TablePhasor<L>(v, table, re, im);
    return;
  }
  double lanes[kLanes];
  double lanesRe[kLanes];
  double lanesIm[kLanes];
  L::Store(lanes, v);
  for (int q = 0; q < kLanes; ++q) scalar(lanes[q], &lanesRe[q], &lanesIm[q]);
  re = L::Load(lanesRe);
  im = L::Load(lanesIm);
}

template <class L>
void GeometryBody(const GeometryArgs& g) {
  using V = typename L::V;
  const V cx = L::Set1(g.cx);
  const V cy = L::Set1(g.cy);
  const V ca = L::Set1(g.cosA);
  const V sa = L::Set1(g.sinA);
  const V one = L::Set1(1.0);
  const V speed = L::Set1(343.0);
  for (std::size_t j = 0; j < g.count; j += kLanes) {
    const V dx = L::Sub(L::Load(g.x + j), cx);
    const V dy = L::Sub(L::Load(g.y + j), cy);
    const V r = L::Sqrt(L::Add(L::Mul(dx, dx), L::Mul(dy, dy)));
    L::Store(g.r + j, r);
    L::Store(g.axial + j, L::Add(L::Mul(dx, ca), L::Mul(dy, sa)));
    const V sine = L::Div(L::Sub(L::Mul(dy, ca), L::Mul(dx, sa)), r);
    L::Store(g.sine + j, sine);
    L::Rows(sine, *g.rows, g.row + j);
    L::Store(g.delay + j, L::Div(L::Sub(r, one), speed));
    L::Store(g.inverseR + j, L::Div(one, r));
    L::Store(g.nearest + j, L::Min(r, L::Load(g.nearest + j)));
  }
}

// True when every phase fScaled[q] * delay[e] of the call lies in the table range: |delay| times the largest
// frequency bounds them all, rounding being monotonic.
template <class L>
inline bool PhasesInTableRange(const FieldTermArgs& a) {
  double largest = 0.0;
  for (int q = 0; q < kLanes; ++q) largest = a.fScaled[q] > largest ? a.fScaled[q] : largest;
  const typename L::V f = L::Set1(largest);
  std::size_t e = 0;
  for (; e + kLanes <= a.count; e += kLanes) {
    if (!L::InTableRange(L::Mul(L::Load(a.delay + e), f))) return false;
  }
  for (; e < a.count; ++e) {
    const double v = a.delay[e] * largest;
    if (!(v < kPhasorTableLimit && -v < kPhasorTableLimit)) return false;
  }
  return true;
}

template <class L, bool kChecked>
void FieldTermsLoop(const FieldTermArgs& a) {
  using V = typename L::V;
  const V f = L::Load(a.fScaled);
  const V gr = L::Load(a.output);
  const V gi = L::Load(a.output + kLanes);
  // Locals, so that the stores into the accumulators do not make the compiler reload the arguments.
  const std::int32_t* const point = a.point;
  const std::int32_t* const slot = a.slot;
  const double* const delay = a.delay;
  const double* const inverseR = a.inverseR;
  const double* const directivity = a.directivity;
  double* const accumulators = a.acc;
  const double* const table = a.table;
  const ScalarPhasorFn scalar = a.scalarPhasor;
  const std::size_t count = a.count;
  for (std::size_t e = 0; e < count; ++e) {
    V er;
    V ei;
    const V v = L::Mul(f, L::Set1(delay[e]));
    if (kChecked) {
      LanePhasor<L>(v, table, scalar, er, ei);
    } else {
      TablePhasor<L>(v, table, er, ei);
    }
    const V w = L::Set1(inverseR[e]);
    er = L::Mul(er, w);
    ei = L::Mul(ei, w);
    const double* d = directivity + static_cast<std::size_t>(slot[e]) * (2 * kLanes);
    const V dRe = L::Load(d);
    const V dIm = L::Load(d + kLanes);
    // The channel's directivity times its output, then times the path's phasor and distance factor.
    const V xr = L::Sub(L::Mul(dRe, gr), L::Mul(dIm, gi));
    const V xi = L::Add(L::Mul(dRe, gi), L::Mul(dIm, gr));
    const V cr = L::Sub(L::Mul(xr, er), L::Mul(xi, ei));
    const V ci = L::Add(L::Mul(xr, ei), L::Mul(xi, er));
    double* acc = accumulators + static_cast<std::size_t>(point[e]) * (2 * kLanes);
    L::Store(acc, L::Add(L::Load(acc), cr));
    L::Store(acc + kLanes, L::Add(L::Load(acc + kLanes), ci));
  }
}

template <class L>
void FieldTermsBody(const FieldTermArgs& a) {
  if (PhasesInTableRange<L>(a)) {
    FieldTermsLoop<L, false>(a);
  } else {
    FieldTermsLoop<L, true>(a);
  }
}

// FieldTermsBody for lane groups whose lanes 4 .. 7 are unused (at most four frequencies): two paths at a time,
// the first in lanes 0 .. 3 and the second in lanes 4 .. 7, each lane with the operations of FieldTermsBody.  The
// two paths of a step write different points (a channel reaches each point once).
template <class L, bool kChecked>
void FieldTermsPairedLoop(const FieldTermArgs& a) {
  using V = typename L::V;
  const V f = L::LoadHalves(a.fScaled, a.fScaled);
  const V gr = L::LoadHalves(a.output, a.output);
  const V gi = L::LoadHalves(a.output + kLanes, a.output + kLanes);
  const std::int32_t* const point = a.point;
  const std::int32_t* const slot = a.slot;
  const double* const delay = a.delay;
  const double* const inverseR = a.inverseR;
  const double* const directivity = a.directivity;
  double* const accumulators = a.acc;
  const double* const table = a.table;
  const ScalarPhasorFn scalar = a.scalarPhasor;
  const std::size_t pairs = a.count / 2;
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    const std::size_t e = 2 * pair;
    V er;
    V ei;
    const V v = L::Mul(f, L::SetHalves(delay[e], delay[e + 1]));
    if (kChecked) {
      LanePhasor<L>(v, table, scalar, er, ei);
    } else {
      TablePhasor<L>(v, table, er, ei);
    }
    const V w = L::SetHalves(inverseR[e], inverseR[e + 1]);
    er = L::Mul(er, w);
    ei = L::Mul(ei, w);
    const double* d0 = directivity + static_cast<std::size_t>(slot[e]) * (2 * kLanes);
    const double* d1 = directivity + static_cast<std::size_t>(slot[e + 1]) * (2 * kLanes);
    const V dRe = L::LoadHalves(d0, d1);
    const V dIm = L::LoadHalves(d0 + kLanes, d1 + kLanes);
    const V xr = L::Sub(L::Mul(dRe, gr), L::Mul(dIm, gi));
    const V xi = L::Add(L::Mul(dRe, gi), L::Mul(dIm, gr));
    const V cr = L::Sub(L::Mul(xr, er), L::Mul(xi, ei));
    const V ci = L::Add(L::Mul(xr, ei), L::Mul(xi, er));
    double* acc0 = accumulators + static_cast<std::size_t>(point[e]) * (2 * kLanes);
    double* acc1 = accumulators + static_cast<std::size_t>(point[e + 1]) * (2 * kLanes);
    L::StoreHalves(acc0, acc1, L::Add(L::LoadHalves(acc0, acc1), cr));
    L::StoreHalves(acc0 + kLanes, acc1 + kLanes, L::Add(L::LoadHalves(acc0 + kLanes, acc1 + kLanes), ci));
  }
  if (a.count % 2 != 0) {
    FieldTermArgs last = a;
    last.point += a.count - 1;
    last.slot += a.count - 1;
    last.delay += a.count - 1;
    last.inverseR += a.count - 1;
    last.count = 1;
    FieldTermsLoop<L, kChecked>(last);
  }
}

template <class L>
void FieldTermsPairedBody(const FieldTermArgs& a) {
  if (PhasesInTableRange<L>(a)) {
    FieldTermsPairedLoop<L, false>(a);
  } else {
    FieldTermsPairedLoop<L, true>(a);
  }
}

// kGroups lane groups of one block of terms: independent sums, side by side only for the processor's sake.
template <class L, int kGroups, bool kConjugate>
inline void ComplexProductBlock(const ComplexProductArgs& a, std::size_t l0, std::size_t j0, std::size_t j1) {
  using V = typename L::V;
  V accRe[kGroups];
  V accIm[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    accRe[g] = L::Set1(0.0);
    accIm[g] = L::Set1(0.0);
  }
  for (std::size_t t = j0; t < j1; ++t) {
    const std::size_t j = a.termIndex != nullptr ? a.termIndex[t] : t;
    const V xr = L::Set1(a.xRe[j]);
    const V xi = L::Set1(a.xIm[j]);
    const double* re = a.re + j * a.stride + l0;
    const double* im = a.im + j * a.stride + l0;
    for (int g = 0; g < kGroups; ++g) {
      const V mr = L::Load(re + g * kLanes);
      const V mi = L::Load(im + g * kLanes);
      V pr;
      V pi;
      if (kConjugate) {
        pr = L::Add(L::Mul(mr, xr), L::Mul(mi, xi));
        pi = L::Sub(L::Mul(mr, xi), L::Mul(mi, xr));
      } else {
        pr = L::Sub(L::Mul(mr, xr), L::Mul(mi, xi));
        pi = L::Add(L::Mul(mr, xi), L::Mul(mi, xr));
      }
      accRe[g] = L::Add(pr, accRe[g]);
      accIm[g] = L::Add(pi, accIm[g]);
    }
  }
  const V one = L::Set1(1.0);
  const V zero = L::Set1(0.0);
  for (int g = 0; g < kGroups; ++g) {
    double* yRe = a.yRe + l0 + g * kLanes;
    double* yIm = a.yIm + l0 + g * kLanes;
    const V re = L::Sub(L::Mul(accRe[g], one), L::Mul(accIm[g], zero));
    const V im = L::Add(L::Mul(accRe[g], zero), L::Mul(accIm[g], one));
    L::Store(yRe, L::Add(re, L::Load(yRe)));
    L::Store(yIm, L::Add(im, L::Load(yIm)));
  }
}

template <class L, bool kConjugate>
void ComplexProductLoop(const ComplexProductArgs& a) {
  for (std::size_t l = 0; l < a.lanes; ++l) {
    a.yRe[l] = 0.0;
    a.yIm[l] = 0.0;
  }
  for (std::size_t j0 = 0; j0 < a.terms; j0 += a.blockTerms) {
    const std::size_t j1 = j0 + a.blockTerms < a.terms ? j0 + a.blockTerms : a.terms;
    std::size_t l = 0;
    for (; l + 4 * kLanes <= a.lanes; l += 4 * kLanes) ComplexProductBlock<L, 4, kConjugate>(a, l, j0, j1);
    for (; l < a.lanes; l += kLanes) ComplexProductBlock<L, 1, kConjugate>(a, l, j0, j1);
  }
}

template <class L>
void ComplexProductBody(const ComplexProductArgs& a) {
  if (a.conjugate) {
    ComplexProductLoop<L, true>(a);
  } else {
    ComplexProductLoop<L, false>(a);
  }
}

template <class L, int kGroups>
struct GramSums {
  using V = typename L::V;
  V rr[kGroups];
  V ir[kGroups];
  V ri[kGroups];
  V ii[kGroups];

  GramSums() {
    for (int g = 0; g < kGroups; ++g) rr[g] = ir[g] = ri[g] = ii[g] = L::Set1(0.0);
  }
  void Add(const GramSumArgs& a, std::size_t l0, std::size_t k) {
    const double* rowRe = a.re + k * a.stride;
    const double* rowIm = a.im + k * a.stride;
    const V br = L::Set1(rowRe[a.column]);
    const V bi = L::Set1(rowIm[a.column]);
    for (int g = 0; g < kGroups; ++g) {
      const V ar = L::Load(rowRe + l0 + g * kLanes);
      const V ai = L::Load(rowIm + l0 + g * kLanes);
      rr[g] = L::Add(L::Mul(ar, br), rr[g]);
      ir[g] = L::Add(L::Mul(ai, br), ir[g]);
      ri[g] = L::Add(L::Mul(ar, bi), ri[g]);
      ii[g] = L::Add(L::Mul(ai, bi), ii[g]);
    }
  }
};

template <class L, int kGroups>
inline void GramSumGroups(const GramSumArgs& a, std::size_t l0) {
  GramSums<L, kGroups> even;
  std::size_t k = a.begin;
  if (a.split) {
    GramSums<L, kGroups> odd;
    const std::size_t peeled = a.begin + ((a.end - a.begin) & ~static_cast<std::size_t>(7));
    for (; k < peeled; k += 2) {
      even.Add(a, l0, k);
      odd.Add(a, l0, k + 1);
    }
    for (int g = 0; g < kGroups; ++g) {
      even.rr[g] = L::Add(even.rr[g], odd.rr[g]);
      even.ir[g] = L::Add(even.ir[g], odd.ir[g]);
      even.ri[g] = L::Add(even.ri[g], odd.ri[g]);
      even.ii[g] = L::Add(even.ii[g], odd.ii[g]);
    }
  }
  for (; k < a.end; ++k) even.Add(a, l0, k);
  const std::size_t at = l0 - a.firstLane;
  for (int g = 0; g < kGroups; ++g) {
    L::Store(a.out + at + g * kLanes, even.rr[g]);
    L::Store(a.out + a.lanes + at + g * kLanes, even.ir[g]);
    L::Store(a.out + 2 * a.lanes + at + g * kLanes, even.ri[g]);
    L::Store(a.out + 3 * a.lanes + at + g * kLanes, even.ii[g]);
  }
}

// kColumns columns of one lane group: each row of terms is read once for all of them.  Every sum gets the terms
// of GramSums in the same order.
template <class L, int kColumns>
struct GramTileSums {
  using V = typename L::V;
  V rr[kColumns];
  V ir[kColumns];
  V ri[kColumns];
  V ii[kColumns];

  GramTileSums() {
    for (int c = 0; c < kColumns; ++c) rr[c] = ir[c] = ri[c] = ii[c] = L::Set1(0.0);
  }
  void Add(const GramSumArgs& a, std::size_t l0, std::size_t column, std::size_t k) {
    const double* rowRe = a.re + k * a.stride;
    const double* rowIm = a.im + k * a.stride;
    const V ar = L::Load(rowRe + l0);
    const V ai = L::Load(rowIm + l0);
    for (int c = 0; c < kColumns; ++c) {
      const V br = L::Set1(rowRe[column + static_cast<std::size_t>(c)]);
      const V bi = L::Set1(rowIm[column + static_cast<std::size_t>(c)]);
      rr[c] = L::Add(L::Mul(ar, br), rr[c]);
      ir[c] = L::Add(L::Mul(ai, br), ir[c]);
      ri[c] = L::Add(L::Mul(ar, bi), ri[c]);
      ii[c] = L::Add(L::Mul(ai, bi), ii[c]);
    }
  }
};

template <class L, int kColumns>
inline void GramTile(const GramSumArgs& a, std::size_t l0, std::size_t column) {
  GramTileSums<L, kColumns> even;
  std::size_t k = a.begin;
  if (a.split) {
    GramTileSums<L, kColumns> odd;
    const std::size_t peeled = a.begin + ((a.end - a.begin) & ~static_cast<std::size_t>(7));
    for (; k < peeled; k += 2) {
      even.Add(a, l0, column, k);
      odd.Add(a, l0, column, k + 1);
    }
    for (int c = 0; c < kColumns; ++c) {
      even.rr[c] = L::Add(even.rr[c], odd.rr[c]);
      even.ir[c] = L::Add(even.ir[c], odd.ir[c]);
      even.ri[c] = L::Add(even.ri[c], odd.ri[c]);
      even.ii[c] = L::Add(even.ii[c], odd.ii[c]);
    }
  }
  for (; k < a.end; ++k) even.Add(a, l0, column, k);
  const std::size_t at = l0 - a.firstLane;
  for (int c = 0; c < kColumns; ++c) {
    double* out = a.out + (column - a.column + static_cast<std::size_t>(c)) * 4 * a.lanes + at;
    L::Store(out, even.rr[c]);
    L::Store(out + a.lanes, even.ir[c]);
    L::Store(out + 2 * a.lanes, even.ri[c]);
    L::Store(out + 3 * a.lanes, even.ii[c]);
  }
}

template <class L>
void GramSumsBody(const GramSumArgs& a) {
  const std::size_t last = a.firstLane + a.lanes;
  if (a.columns == 1) {
    std::size_t l = a.firstLane;
    for (; l + 2 * kLanes <= last; l += 2 * kLanes) GramSumGroups<L, 2>(a, l);
    for (; l < last; l += kLanes) GramSumGroups<L, 1>(a, l);
    return;
  }
  for (std::size_t l = a.firstLane; l < last; l += kLanes) {
    std::size_t column = a.column;
    const std::size_t end = a.column + a.columns;
    for (; column + 3 <= end; column += 3) GramTile<L, 3>(a, l, column);
    if (end - column == 2) GramTile<L, 2>(a, l, column);
    if (end - column == 1) GramTile<L, 1>(a, l, column);
  }
}

// The maths library's sincos and hypot for value i.
inline void LibrarySinCos(const SinCosArgs& a, std::size_t i) { ::sincos(a.x[i], &a.sine[i], &a.cosine[i]); }
inline void LibraryMagnitude(const MagnitudeArgs& a, std::size_t i) { a.out[i] = ::hypot(a.re[i], a.im[i]); }

// Values per chunk of KeptOrLibrary.
inline constexpr std::size_t kChunk = 32 * kLanes;

// Runs group(g) for the lane groups g = 0, kLanes, ... of count values, which writes its lanes and returns the
// lanes it keeps (a bit per lane), and library(i) for every other value; adds the values kept to *kept unless
// it is null.  A chunk's lane groups run without a branch, collecting the indices of the lanes not kept, and the
// library follows for those (a branch per lane group would be mispredicted most of the time and stall the
// processor at every group).
template <class Group, class Library>
inline void KeptOrLibrary(std::size_t count, std::size_t* kept, const Group& group, const Library& library) {
  std::size_t i = 0;
  std::size_t called = 0;
  std::uint32_t rejected[kChunk];
  while (i + kLanes <= count) {
    const std::size_t end = i + kChunk < count ? i + kChunk : count - count % kLanes;
    std::size_t left = 0;
    for (std::size_t g = i; g < end; g += kLanes) {
      const int kept = group(g);
      for (int q = 0; q < kLanes; ++q) {
        rejected[left] = static_cast<std::uint32_t>(g - i) + static_cast<std::uint32_t>(q);
        left += static_cast<std::size_t>(((kept >> q) & 1) ^ 1);
      }
    }
    for (std::size_t r = 0; r < left; ++r) library(i + rejected[r]);
    called += left;
    i = end;
  }
  called += count - i;
  for (; i < count; ++i) library(i);
  if (kept != nullptr) *kept += count - called;
}

// s + e = a + b exactly.
template <class L>
inline void TwoSum(typename L::V a, typename L::V b, typename L::V& s, typename L::V& e) {
  s = L::Add(a, b);
  const typename L::V v = L::Sub(s, a);
  e = L::Add(L::Sub(a, L::Sub(s, v)), L::Sub(b, v));
}

// p + e = a b exactly.
template <class L>
inline void TwoProduct(typename L::V a, typename L::V b, typename L::V& p, typename L::V& e) {
  p = L::Mul(a, b);
  e = L::Fms(a, b, p);
}

// u cos b + v sin b = u + v bh + [uLo + vLo bh] + [u (cos b - 1) + v (sin b - bh)] as hi + lo, the first two
// terms summed exactly: sin(a + b) with (u, v) = (sin a, cos a), cos(a + b) with (cos a, -sin a).
template <class L>
inline void AngleSum(typename L::V u,
                     typename L::V uLo,
                     typename L::V v,
                     typename L::V vLo,
                     typename L::V bh,
                     typename L::V cosB1,
                     typename L::V bTail,
                     typename L::V& hi,
                     typename L::V& lo) {
  using V = typename L::V;
  V p;
  V pe;
  V s;
  V se;
  TwoProduct<L>(v, bh, p, pe);
  TwoSum<L>(u, p, s, se);
  const V rest =
      L::Add(L::Add(L::Add(se, pe), L::Add(uLo, L::Mul(vLo, bh))), L::Add(L::Mul(u, cosB1), L::Mul(v, bTail)));
  hi = L::Add(s, rest);
  lo = L::Sub(rest, L::Sub(hi, s));
}

// The sine and cosine of one lane group, each as hi + lo within about 2^-60 of the value (relative), and the
// lanes whose hi may be returned as they are (a bit per lane).
//
// x is reduced by n pi/2, n the nearest whole number to x 2/pi, with pi/2 in three parts and every product
// exact: r = rh + rl (|r| <= pi/4) with a relative error below 2^-100 for |x| < 2^18 and |r| >= 2^-30, which
// the other lanes fail.  r = a + b with a = j/128 from the table (sin a, cos a in double-double) and |b| <= 1/256,
// whose sine and cosine come from short series (the b^3 / 6 and b^2 / 2 terms stay below 2^-9 of the result, so
// their rounding adds at most 2^-61 of it):
//   sin r = sin a + cos a b + [sin a (cos b - 1) + cos a (sin b - b)],
//   cos r = cos a - sin a b + [cos a (cos b - 1) - sin a (sin b - b)],
// the first two terms of each summed exactly.  The quadrant n mod 4 then swaps and negates them.
template <class L>
inline int SinCosGroup(typename L::V x, const double* table, typename L::V& sinHi, typename L::V& cosHi) {
  using V = typename L::V;
  const V shift = L::Set1(6755399441055744.0);  // 1.5 * 2^52: adding it rounds to a whole number
  const V nShifted = L::Add(L::Mul(x, L::Set1(0.6366197723675814)), shift);
  const V n = L::Sub(nShifted, shift);
  const V p1 = L::Set1(1.5707963267948966);
  const V p2 = L::Set1(6.123233995736766e-17);
  const V p3 = L::Set1(-1.4973849048591698e-33);
  V p1h;
  V p1l;
  V p2h;
  V p2l;
  TwoProduct<L>(n, p1, p1h, p1l);
  TwoProduct<L>(n, p2, p2h, p2l);
  const V t1 = L::Sub(x, p1h);  // exact: x and n pi/2 lie within a factor of two of each other, or n = 0
  V s1;
  V e1;
  V s2;
  V e2;
  TwoSum<L>(t1, L::Xor(p1l, L::Set1(-0.0)), s1, e1);
  TwoSum<L>(s1, L::Xor(p2h, L::Set1(-0.0)), s2, e2);
  const V tail = L::Sub(L::Sub(L::Add(e1, e2), p2l), L::Mul(n, p3));
  const V rh = L::Add(s2, tail);
  const V rl = L::Sub(tail, L::Sub(rh, s2));

  // r = a + b, a = j / 128.
  const V jShifted = L::Add(L::Mul(rh, L::Set1(128.0)), shift);
  const V aj = L::Mul(L::Sub(jShifted, shift), L::Set1(1.0 / 128.0));
  const V bh = L::Sub(rh, aj);  // exact
  V sa;
  V saLo;
  V ca;
  V caLo;
  L::LookupQuad(jShifted, table, sa, saLo, ca, caLo);
  const V b2 = L::Mul(bh, bh);
  // sin b - b = b^3 (-1/6 + b^2/120 - b^4/5040 + b^6/362880) and cos b - 1 = b^2 (-1/2 + b^2/24 - ...), the latter
  // with the first-order term of rl in b^2.
  const V sinPoly =
      L::Add(L::Set1(-1.0 / 6.0),
             L::Mul(b2, L::Add(L::Set1(1.0 / 120.0),
                               L::Mul(b2, L::Add(L::Set1(-1.0 / 5040.0), L::Mul(b2, L::Set1(1.0 / 362880.0)))))));
  const V sinB3 = L::Mul(L::Mul(bh, b2), sinPoly);
  const V cosPoly = L::Add(
      L::Set1(-0.5), L::Mul(b2, L::Add(L::Set1(1.0 / 24.0),
                                       L::Mul(b2, L::Add(L::Set1(-1.0 / 720.0),
                                                         L::Mul(b2, L::Add(L::Set1(1.0 / 40320.0),
                                                                           L::Mul(b2, L::Set1(-1.0 / 3628800.0)))))))));
  const V cosB1 = L::Sub(L::Mul(b2, cosPoly), L::Mul(bh, rl));
  const V bTail = L::Add(rl, sinB3);  // sin b - bh

  const V minusSa = L::Xor(sa, L::Set1(-0.0));
  V sinR;
  V sinRLo;
  V cosR;
  V cosRLo;
  AngleSum<L>(sa, saLo, ca, caLo, bh, cosB1, bTail, sinR, sinRLo);
  AngleSum<L>(ca, caLo, minusSa, L::Xor(saLo, L::Set1(-0.0)), bh, cosB1, bTail, cosR, cosRLo);

  // Quadrant n mod 4 (the low bits of nShifted): odd swaps sine and cosine; the sine is negated for n mod 4 in
  // {2, 3}, the cosine for {1, 2}.
  const V sinSign = L::SignsOfBit(nShifted, 1);
  const V cosSign = L::SignsOfBit(L::Add(nShifted, L::Set1(1.0)), 1);
  sinHi = L::Xor(L::SelectByBit(nShifted, 0, cosR, sinR), sinSign);
  cosHi = L::Xor(L::SelectByBit(nShifted, 0, sinR, cosR), cosSign);
  const V sinLo = L::SelectByBit(nShifted, 0, cosRLo, sinRLo);
  const V cosLo = L::SelectByBit(nShifted, 0, sinRLo, cosRLo);
  const int inRange = L::AbsLessMask(x, 262144.0) & ~L::AbsLessMask(rh, 9.313225746154785e-10);  // 2^18, 2^-30
  return inRange & L::UnambiguousMask(sinHi, sinLo, kUnambiguousSinCos) &
         L::UnambiguousMask(cosHi, cosLo, kUnambiguousSinCos);
}

template <class L>
void SinCosBody(const SinCosArgs& a) {
  KeptOrLibrary(
      a.count, a.kept,
      [&a](std::size_t g) {
        typename L::V sine;
        typename L::V cosine;
        const int kept = SinCosGroup<L>(L::Load(a.x + g), a.table, sine, cosine);
        L::Store(a.sine + g, sine);
        L::Store(a.cosine + g, cosine);
        return kept;
      },
      [&a](std::size_t i) { LibrarySinCos(a, i); });
}

// sqrt(re^2 + im^2) as hi = the rounded square root h of the rounded sum S of the exact squares, and the
// correction (S - h^2 + E) / (2 h) with E what S left of the squares: within about 2^-100 of the value.  Lanes with
// a part beyond 2^450, both parts below 2^-450 (the squares would leave the range of exact residuals) or a
// non-finite part are not kept.
template <class L>
inline int MagnitudeGroup(typename L::V re, typename L::V im, typename L::V& out) {
  using V = typename L::V;
  V p1;
  V e1;
  V p2;
  V e2;
  TwoProduct<L>(re, re, p1, e1);
  TwoProduct<L>(im, im, p2, e2);
  V sum;
  V se;
  TwoSum<L>(p1, p2, sum, se);
  const V h = L::Sqrt(sum);
  // sum - h^2 is exact (a double) for the rounded square root h.
  const V residual = L::Sub(L::Add(se, L::Add(e1, e2)), L::Fms(h, h, sum));
  const V correction = L::Div(residual, L::Add(h, h));
  out = h;
  const V larger = L::Max(L::Abs(re), L::Abs(im));
  const int inRange = L::AbsLessMask(re, 0x1p450) & L::AbsLessMask(im, 0x1p450) & ~L::AbsLessMask(larger, 0x1p-450);
  return inRange & L::UnambiguousMask(h, correction, kUnambiguousHypot);
}

template <class L>
void MagnitudesBody(const MagnitudeArgs& a) {
  KeptOrLibrary(
      a.count, a.kept,
      [&a](std::size_t g) {
        typename L::V magnitude;
        const int kept = MagnitudeGroup<L>(L::Load(a.re + g), L::Load(a.im + g), magnitude);
        L::Store(a.out + g, magnitude);
        return kept;
      },
      [&a](std::size_t i) { LibraryMagnitude(a, i); });
}

}  // namespace
}  // namespace KolvarLib::simd
