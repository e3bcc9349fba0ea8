#pragma once

// The vector kernels of the field sum and the steering solve, one table per instruction-set path.
//
// The kernels work on plain arrays of doubles in groups of kLanes: every path computes each value with the same
// operations in the same order (separate multiplies and adds, never fused; sums over a long dimension in kLanes
// interleaved partial sums reduced in one fixed order), so all paths give the same bits.  The wide paths are
// compiled in translation units of their own for their instruction set; this header is all they share with the
// rest of the library, which is why it holds nothing but plain structs of pointers and counts.
//
// Layouts:
//   lane group: kLanes doubles of real parts followed by kLanes doubles of imaginary parts (2 * kLanes doubles);
//   column-major complex matrix: a real and an imaginary array, column c starting at c * stride, stride a
//   multiple of kLanes whose padding rows hold zeros.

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

// One column of a delayed transfer matrix: out[r] = D[r] * e^(-j 2 pi f tau[r]) for r < count (count a multiple
// of kLanes), with e^(...) the unit phasor of v = fScaled * tau[r].
struct PhasedColumnArgs {
  double fScaled = 0.0;  // frequency (Hz) * kPhasorTableSize
  const double* directivityRe = nullptr;
  const double* directivityIm = nullptr;
  const double* tau = nullptr;  // s
  double* outRe = nullptr;
  double* outIm = nullptr;
  std::size_t count = 0;
  const double* table = nullptr;          // the unit-phasor table
  ScalarPhasorFn scalarPhasor = nullptr;  // for lane groups outside the table path
};

// A column-major complex matrix of `rows` rows (a multiple of kLanes) and `columns` columns.
struct ComplexColumns {
  const double* re = nullptr;
  const double* im = nullptr;
  std::size_t stride = 0;
  std::size_t rows = 0;
  std::size_t columns = 0;
};

// The lower triangle (row >= column) of A^H A: out(i, j) = sum over r of conj(A(r, i)) A(r, j), written
// column-major with leading dimension a.columns; the strict upper triangle is not written.
struct GramArgs {
  ComplexColumns a;
  double* outRe = nullptr;
  double* outIm = nullptr;
};

// A^H t for a real vector t of a.rows entries: out[i] = sum over r of conj(A(r, i)) t[r].
struct AdjointArgs {
  ComplexColumns a;
  const double* t = nullptr;
  double* outRe = nullptr;
  double* outIm = nullptr;
};

// |A q| row by row: magnitude[r] = |sum over i, in column order, of A(r, i) q[i]|, a.rows entries.
struct ProductMagnitudeArgs {
  ComplexColumns a;
  const double* qRe = nullptr;
  const double* qIm = nullptr;
  double* magnitude = nullptr;
};

struct KernelTable {
  void (*geometry)(const GeometryArgs&) = nullptr;
  void (*fieldTerms)(const FieldTermArgs&) = nullptr;
  // fieldTerms for lane groups of at most four used lanes (lanes 4 .. 7 of fScaled and output 0, never read back):
  // two paths per step, with the same results in lanes 0 .. 3.
  void (*fieldTermsNarrow)(const FieldTermArgs&) = nullptr;
  void (*phasedColumn)(const PhasedColumnArgs&) = nullptr;
  void (*gramLower)(const GramArgs&) = nullptr;
  void (*adjointTimesReal)(const AdjointArgs&) = nullptr;
  void (*productMagnitude)(const ProductMagnitudeArgs&) = nullptr;
};

// The kernels of each path; the AVX2 and AVX-512 tables may only be used where the processor supports them.
const KernelTable& KernelsSse2();
const KernelTable& KernelsAvx2();
const KernelTable& KernelsAvx512();

// The kernels of a path, never wider than WidestSimdPath.
const KernelTable& KernelsFor(SimdPath path);

}  // namespace KolvarLib::simd
