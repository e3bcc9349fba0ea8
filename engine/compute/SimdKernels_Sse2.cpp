// The kernels for the baseline processor: SSE2, two doubles per register, four registers per lane group.
#include <emmintrin.h>

#include <cstdint>

#include "SimdKernelBodies.h"

namespace KolvarLib::simd {
namespace {

// Supplies eight-lane vector operations as four two-double registers, with lanes 2i and 2i + 1 in
// v[i], and builds the kernel table for SSE2 from them. Five kernels instantiate the shared body
// templates with this struct; the sine-cosine and magnitude kernels loop over single values
// instead. The struct has no Fma or Fms, so a body that uses them cannot be instantiated with it.
struct Sse2Lanes {
  struct V {
    __m128d v[4];
  };
  static V Load(const double* p) {
    return {{_mm_loadu_pd(p), _mm_loadu_pd(p + 2), _mm_loadu_pd(p + 4), _mm_loadu_pd(p + 6)}};
  }
  static void Store(double* p, V a) {
    for (int i = 0; i < 4; ++i) _mm_storeu_pd(p + 2 * i, a.v[i]);
  }
  static V Set1(double x) {
    const __m128d s = _mm_set1_pd(x);
    return {{s, s, s, s}};
  }
  static V Add(V a, V b) {
    return {{_mm_add_pd(a.v[0], b.v[0]), _mm_add_pd(a.v[1], b.v[1]), _mm_add_pd(a.v[2], b.v[2]),
             _mm_add_pd(a.v[3], b.v[3])}};
  }
  static V Sub(V a, V b) {
    return {{_mm_sub_pd(a.v[0], b.v[0]), _mm_sub_pd(a.v[1], b.v[1]), _mm_sub_pd(a.v[2], b.v[2]),
             _mm_sub_pd(a.v[3], b.v[3])}};
  }
  static V Mul(V a, V b) {
    return {{_mm_mul_pd(a.v[0], b.v[0]), _mm_mul_pd(a.v[1], b.v[1]), _mm_mul_pd(a.v[2], b.v[2]),
             _mm_mul_pd(a.v[3], b.v[3])}};
  }
  static V Div(V a, V b) {
    return {{_mm_div_pd(a.v[0], b.v[0]), _mm_div_pd(a.v[1], b.v[1]), _mm_div_pd(a.v[2], b.v[2]),
             _mm_div_pd(a.v[3], b.v[3])}};
  }
  static V Min(V a, V b) {
    return {{_mm_min_pd(a.v[0], b.v[0]), _mm_min_pd(a.v[1], b.v[1]), _mm_min_pd(a.v[2], b.v[2]),
             _mm_min_pd(a.v[3], b.v[3])}};
  }
  static V Sqrt(V a) { return {{_mm_sqrt_pd(a.v[0]), _mm_sqrt_pd(a.v[1]), _mm_sqrt_pd(a.v[2]), _mm_sqrt_pd(a.v[3])}}; }
  static void Lookup(V shifted, const double* table, V& tr, V& ti) {
    for (int i = 0; i < 4; ++i) {
      // The index sits in the low bits of the double's bit pattern, and the mask keeps it below
      // kPhasorTableSize, which must be a power of two for this to work. Low bits of 5 read
      // table[10] and table[11].
      const __m128i bits = _mm_and_si128(_mm_castpd_si128(shifted.v[i]), _mm_set1_epi64x(kPhasorTableSize - 1));
      const auto i0 = static_cast<std::size_t>(_mm_cvtsi128_si64(bits));
      // Copies the upper 64 bits down first, because the move to a general register reads just the
      // lower half.
      const auto i1 = static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bits, bits)));
      const __m128d p0 = _mm_loadu_pd(table + 2 * i0);
      const __m128d p1 = _mm_loadu_pd(table + 2 * i1);
      tr.v[i] = _mm_unpacklo_pd(p0, p1);
      ti.v[i] = _mm_unpackhi_pd(p0, p1);
    }
  }
  static bool InTableRange(V a) {
    const __m128d limit = _mm_set1_pd(kPhasorTableLimit);
    const __m128d sign = _mm_set1_pd(-0.0);
    // Both bits start set, and a lane that fails in one of the four registers clears its bit for
    // good. NaN compares false, so it fails too.
    int all = 3;
    for (int i = 0; i < 4; ++i) all &= _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, a.v[i]), limit));
    return all == 3;
  }
  static V LoadHalves(const double* p, const double* q) {
    return {{_mm_loadu_pd(p), _mm_loadu_pd(p + 2), _mm_loadu_pd(q), _mm_loadu_pd(q + 2)}};
  }
  static void StoreHalves(double* p, double* q, V a) {
    _mm_storeu_pd(p, a.v[0]);
    _mm_storeu_pd(p + 2, a.v[1]);
    _mm_storeu_pd(q, a.v[2]);
    _mm_storeu_pd(q + 2, a.v[3]);
  }
  static V SetHalves(double a, double b) {
    const __m128d x = _mm_set1_pd(a);
    const __m128d y = _mm_set1_pd(b);
    return {{x, x, y, y}};
  }
  // SSE2 has no gather, so scalarRow is asked for each lane and the bucket table is not read here;
  // NaN lanes go the same way.
  static void Rows(V sine, const AngleRows& table, std::int32_t* out) {
    double lanes[kLanes];
    Store(lanes, sine);
    for (int q = 0; q < kLanes; ++q) out[q] = table.scalarRow(table.owner, lanes[q]);
  }
};

void GeometrySse2(const GeometryArgs& a) { GeometryBody<Sse2Lanes>(a); }
void FieldTermsSse2(const FieldTermArgs& a) { FieldTermsBody<Sse2Lanes>(a); }
void FieldTermsNarrowSse2(const FieldTermArgs& a) { FieldTermsPairedBody<Sse2Lanes>(a); }
void ComplexProductSse2(const ComplexProductArgs& a) { ComplexProductBody<Sse2Lanes>(a); }
void GramSumsSse2(const GramSumArgs& a) { GramSumsBody<Sse2Lanes>(a); }
// The baseline processor has no fused multiply-add: the maths library serves every value.
void SinCosSse2(const SinCosArgs& a) {
  // Values are handled one at a time, so the count need not be a multiple of the lane count, and
  // zero does nothing.
  for (std::size_t i = 0; i < a.count; ++i) LibrarySinCos(a, i);
}
void MagnitudesSse2(const MagnitudeArgs& a) {
  for (std::size_t i = 0; i < a.count; ++i) LibraryMagnitude(a, i);
}

}  // namespace

const KernelTable& KernelsSse2() {
  // Built once, on the first call, and filled by position in the member order of KernelTable.
  static const KernelTable table{GeometrySse2,       FieldTermsSse2, FieldTermsNarrowSse2,
                                 ComplexProductSse2, GramSumsSse2,   1,
                                 SinCosSse2,         MagnitudesSse2};
  return table;
}

}  // namespace KolvarLib::simd
