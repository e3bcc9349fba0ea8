#pragma once

// The vector kernels of the field computation, one table per instruction-set path.
//
// The kernels work on plain arrays of doubles in groups of kLanes, one lane per frequency or per point: every
// path computes each value with the same operations in the same order (separate multiplies and adds, never
// fused), so all paths give the same bits.  The wide paths are
// compiled in translation units of their own for their instruction set; this header is all they share with the
// rest of the library, which is why it holds nothing but plain structs of pointers and counts.
//
// Layout of a lane group of complex values: kLanes doubles of real parts followed by kLanes doubles of imaginary
// parts (2 * kLanes doubles).

#include <cstddef>
#include <cstdint>

#include "SimdPath.h"

namespace KolvarLib::simd {

inline constexpr int kLanes = 8;
// Entries of the unit-phasor table: e^(-j 2 pi i / kPhasorTableSize), stored as pairs (real part, imaginary part)
// of 2 * kPhasorTableSize doubles, so that one lane's entry is one 16-byte load.
inline constexpr int kPhasorTableSize = 1024;
// Scaled phases |v| below this take the table path; whole numbers up to it are exact in a double.
inline constexpr double kPhasorTableLimit = 1125899906842624.0;  // 2^50

// The unit phasor e^(-j 2 pi u) of one scaled phase v = u * kPhasorTableSize, by the table path where |v| is below
// kPhasorTableLimit and by the maths library elsewhere (the kernels call it for a lane group that leaves the table
// path).
using ScalarPhasorFn = void (*)(double v, double* re, double* im);

// Field terms of one channel for one group of kLanes frequencies: for every path e,
//   acc[point[e]] += (D[slot[e]] * G) * (e^(-j 2 pi f t[e]) / r[e])
// lane by lane, with e^(...) the unit phasor of v = fScaled * delay[e].  Paths of one call write distinct points.
struct FieldTermArgs {
  const double* fScaled = nullptr;        // kLanes: frequency (Hz) * kPhasorTableSize; 0 in unused lanes
  const double* output = nullptr;         // one lane group: the channel's output G per frequency
  const double* directivity = nullptr;    // one lane group per slot
  double* acc = nullptr;                  // one lane group per point
  const std::int32_t* point = nullptr;    // per path
  const std::int32_t* slot = nullptr;     // per path
  const double* delay = nullptr;          // per path, s
  const double* inverseR = nullptr;       // per path, 1/m
  std::size_t count = 0;                  // paths
  const double* table = nullptr;          // the unit-phasor table
  ScalarPhasorFn scalarPhasor = nullptr;  // for lane groups outside the table path
};

// The grid row of a sine by its thresholds (GridAngleIndex): with the sine limited to 1 and
// bucket = trunc((sine + 1) * bucketScale) limited to 0 .. buckets - 1, the row is bucketRow[bucket], plus one
// when bucketNext[bucket] <= sine.  A NaN sine and a bucket whose bucketRow is negative are handed to scalarRow,
// which gives the row of any sine.
struct AngleRows {
  const std::int32_t* bucketRow = nullptr;
  const double* bucketNext = nullptr;
  int buckets = 0;
  double bucketScale = 0.0;
  const void* owner = nullptr;
  std::int32_t (*scalarRow)(const void* owner, double sine) = nullptr;
};

// The geometry of one channel at (cx, cy) with main axis (cosA, sinA) towards every point j < count (count a
// multiple of kLanes), with dx = x[j] - cx and dy = y[j] - cy:
//   r[j] = sqrt(dx dx + dy dy), axial[j] = dx cosA + dy sinA, sine[j] = (dy cosA - dx sinA) / r[j],
//   row[j] = the grid row of sine[j] (AngleRows), delay[j] = (r[j] - 1) / 343, inverseR[j] = 1 / r[j], and
//   nearest[j] becomes r[j] where that is smaller.
struct GeometryArgs {
  const double* x = nullptr;
  const double* y = nullptr;
  double cx = 0.0;
  double cy = 0.0;
  double cosA = 0.0;
  double sinA = 0.0;
  double* r = nullptr;
  double* axial = nullptr;
  double* sine = nullptr;
  std::int32_t* row = nullptr;
  const AngleRows* rows = nullptr;
  double* delay = nullptr;     // s
  double* inverseR = nullptr;  // 1/m
  double* nearest = nullptr;
  std::size_t count = 0;
};

// A matrix-vector product y = M x of complex values, M held by lanes: lane l of term j is M(l, j), at
// re[j * stride + l] and im[j * stride + l] (stride a multiple of kLanes, lanes padded with zeros).  Every lane is
// summed on its own over the terms in order, in blocks of blockTerms, with the operations of the linear-algebra
// library's SSE2 matrix-vector product, so the result equals that library's A q and A^H t bit for bit:
//   p = m x (x the term's value; conj(m) x when conjugate) as (mr xr - mi xi, mr xi + mi xr),
//   conj: (mr xr + mi xi, mr xi - mi xr);  acc = p + acc from acc = 0;
//   at the end of every block y = (acc.re * 1 - acc.im * 0, acc.re * 0 + acc.im * 1) + y from y = 0.
struct ComplexProductArgs {
  const double* re = nullptr;
  const double* im = nullptr;
  std::size_t stride = 0;
  std::size_t lanes = 0;  // lanes to compute, a multiple of kLanes, at most stride
  std::size_t terms = 0;
  std::size_t blockTerms = 0;   // at least 1
  const double* xRe = nullptr;  // per term
  const double* xIm = nullptr;  // per term
  bool conjugate = false;
  double* yRe = nullptr;  // per lane
  double* yIm = nullptr;  // per lane
  // When set, the terms summed, ascending, in place of 0 .. terms - 1 (terms is then their number, and blockTerms
  // counts them): a term left out adds nothing where its x is 0 and its m finite (the product is +-0, and a sum
  // that starts at +0 never becomes -0), so a sum in one block over the terms with a nonzero x equals the sum
  // over all of them.
  const std::uint32_t* termIndex = nullptr;
};

// The four real sums of the normal matrix entries (i, j), one lane per row i, for the columns j = column ..
// column + columns - 1, over the terms [begin, end) of one block, as the linear-algebra library's SSE2 rank
// update forms them: lane l (row i = firstLane + l) of column j gets
//   rr = sum ar br, ir = sum ai br, ri = sum ar bi, ii = sum ai bi,  a = M(k, i), b = M(k, j),
// each term added as product + sum from 0.  With split, the first (count & ~7) terms alternate between two sets
// of sums (even and odd offsets from begin), which are then added (even + odd) before the remaining terms follow;
// without split the terms go into one set in order.  M is held by term: M(k, i) at re[k * stride + i].
struct GramSumArgs {
  const double* re = nullptr;
  const double* im = nullptr;
  std::size_t stride = 0;
  std::size_t firstLane = 0;
  std::size_t lanes = 0;  // a multiple of kLanes; firstLane + lanes at most stride
  std::size_t column = 0;
  std::size_t columns = 1;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool split = false;
  // Per column, one after another: rr, ir, ri, ii, lanes values each (4 * lanes values per column).
  double* out = nullptr;
};

// Sines and cosines of count values x, each exactly the maths library's sincos(x) (not merely close to it).  The
// wide paths compute a lane group at once in double-double arithmetic to within about 2^-60 of the value, and keep
// the nearest double where the value lies within kUnambiguousSinCos ulp of it: the maths library's sincos errs by
// less than 0.55 ulp, so it returns that same double.  The other lanes (near a rounding midpoint, at the end of a
// call, very large or very small reduced arguments, non-finite values) and every lane of the baseline path call
// sincos itself.
struct SinCosArgs {
  const double* x = nullptr;
  double* sine = nullptr;
  double* cosine = nullptr;
  std::size_t count = 0;
  const double* table = nullptr;  // SinCosTable()
  std::size_t* kept = nullptr;    // when set, the values not handed to the library are added to it
};
inline constexpr double kUnambiguousSinCos = 0.44;

// Magnitudes |re + j im| of count complex values, each exactly the maths library's hypot(re, im) (which std::abs
// of a complex value returns), in the same way: the wide paths form the square root in double-double arithmetic
// and keep the nearest double within kUnambiguousHypot ulp of the value, as the maths library's hypot errs by
// less than 0.6 ulp; every other lane calls hypot.
struct MagnitudeArgs {
  const double* re = nullptr;
  const double* im = nullptr;
  double* out = nullptr;
  std::size_t count = 0;
  std::size_t* kept = nullptr;  // as in SinCosArgs
};
inline constexpr double kUnambiguousHypot = 0.35;

struct KernelTable {
  void (*geometry)(const GeometryArgs&) = nullptr;
  void (*fieldTerms)(const FieldTermArgs&) = nullptr;
  // fieldTerms for lane groups of at most four used lanes (lanes 4 .. 7 of fScaled and output 0, never read back):
  // two paths per step, with the same results in lanes 0 .. 3.
  void (*fieldTermsNarrow)(const FieldTermArgs&) = nullptr;
  void (*complexProduct)(const ComplexProductArgs&) = nullptr;
  void (*gramSums)(const GramSumArgs&) = nullptr;
  // The number of columns gramSums takes in one pass over the terms (more columns per call cost more lanes below
  // the diagonal than they save in reading).
  int gramColumns = 1;
  void (*sinCos)(const SinCosArgs&) = nullptr;
  void (*magnitudes)(const MagnitudeArgs&) = nullptr;
};

// The kernels of each path; the AVX2 and AVX-512 tables may only be used where the processor supports them.
const KernelTable& KernelsSse2();
const KernelTable& KernelsAvx2();
const KernelTable& KernelsAvx512();

// The kernels of a path, never wider than WidestSimdPath.
const KernelTable& KernelsFor(SimdPath path);

}  // namespace KolvarLib::simd
