// The kernels for processors with AVX-512F: one register per lane group.  This unit is compiled with -mavx512f
// and is only called after the processor has been found to support it.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the deliberately undefined pass-through operand inside some AVX-512 intrinsics (sqrt, gather,
// extract) for an uninitialised variable.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <cstdint>

#include "SimdKernelBodies.h"

namespace KolvarLib::simd {
namespace {

struct Avx512Lanes {
  using V = __m512d;
  static V Load(const double* p) { return _mm512_loadu_pd(p); }
  static void Store(double* p, V a) { _mm512_storeu_pd(p, a); }
  static V Set1(double x) { return _mm512_set1_pd(x); }
  static V Add(V a, V b) { return _mm512_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm512_div_pd(a, b); }
  static V Min(V a, V b) { return _mm512_min_pd(a, b); }
  static V Sqrt(V a) { return _mm512_sqrt_pd(a); }
  // The indices go through memory to general registers and each lane's pair is one 16-byte load: on the
  // processors at hand about twice as fast as two gathers, and it leaves the shuffle units to the arithmetic.
  static void Lookup(V shifted, const double* table, V& tr, V& ti) {
    alignas(64) long long offsets[8];  // byte offsets of the pairs: index * 16
    _mm512_store_si512(
        offsets,
        _mm512_slli_epi64(_mm512_and_si512(_mm512_castpd_si512(shifted), _mm512_set1_epi64(kPhasorTableSize - 1)), 4));
    const char* base = reinterpret_cast<const char*>(table);
    const auto pairs = [base, &offsets](int first, int second) {
      return _mm256_insertf128_pd(
          _mm256_castpd128_pd256(_mm_loadu_pd(reinterpret_cast<const double*>(base + offsets[first]))),
          _mm_loadu_pd(reinterpret_cast<const double*>(base + offsets[second])), 1);
    };
    // a = (p0, p2, p4, p6), b = (p1, p3, p5, p7): unpacking within the 128-bit quarters gives lanes 0 .. 7 in order.
    const __m512d a = _mm512_insertf64x4(_mm512_castpd256_pd512(pairs(0, 2)), pairs(4, 6), 1);
    const __m512d b = _mm512_insertf64x4(_mm512_castpd256_pd512(pairs(1, 3)), pairs(5, 7), 1);
    tr = _mm512_unpacklo_pd(a, b);
    ti = _mm512_unpackhi_pd(a, b);
  }
  static bool InTableRange(V a) {
    return _mm512_cmp_pd_mask(_mm512_abs_pd(a), _mm512_set1_pd(kPhasorTableLimit), _CMP_LT_OQ) == 0xFF;
  }
  static V LoadHalves(const double* p, const double* q) {
    return _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(p)), _mm256_loadu_pd(q), 1);
  }
  static void StoreHalves(double* p, double* q, V a) {
    _mm256_storeu_pd(p, _mm512_castpd512_pd256(a));
    _mm256_storeu_pd(q, _mm512_extractf64x4_pd(a, 1));
  }
  static V SetHalves(double a, double b) { return _mm512_insertf64x4(_mm512_set1_pd(a), _mm256_set1_pd(b), 1); }
  static void Rows(V sine, const AngleRows& table, std::int32_t* out) {
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d limited = _mm512_min_pd(sine, one);  // a NaN lane becomes 1 here and goes to scalarRow below
    __m512d scaled = _mm512_mul_pd(_mm512_add_pd(limited, one), _mm512_set1_pd(table.bucketScale));
    scaled = _mm512_min_pd(_mm512_max_pd(scaled, _mm512_setzero_pd()), _mm512_set1_pd(table.buckets - 1));
    const __m256i bucket = _mm512_cvttpd_epi32(scaled);
    const __m256i before = _mm256_i32gather_epi32(table.bucketRow, bucket, 4);
    const __m512d next = _mm512_i32gather_pd(bucket, table.bucketNext, 8);
    const __mmask8 step = _mm512_cmp_pd_mask(next, limited, _CMP_LE_OQ);
    const __m512i raised = _mm512_mask_add_epi32(_mm512_castsi256_si512(before), step, _mm512_castsi256_si512(before),
                                                 _mm512_set1_epi32(1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_castsi512_si256(raised));
    const int crowded = _mm256_movemask_ps(_mm256_castsi256_ps(before));  // sign bits: bucketRow -1
    const int nan = _mm512_cmp_pd_mask(sine, sine, _CMP_UNORD_Q);
    if ((crowded | nan) != 0) {
      double lanes[kLanes];
      _mm512_storeu_pd(lanes, sine);
      for (int q = 0; q < kLanes; ++q) {
        if (((crowded | nan) >> q) & 1) out[q] = table.scalarRow(table.owner, lanes[q]);
      }
    }
  }
};

void GeometryAvx512(const GeometryArgs& a) { GeometryBody<Avx512Lanes>(a); }
void FieldTermsAvx512(const FieldTermArgs& a) { FieldTermsBody<Avx512Lanes>(a); }
void FieldTermsNarrowAvx512(const FieldTermArgs& a) { FieldTermsPairedBody<Avx512Lanes>(a); }
void ComplexProductAvx512(const ComplexProductArgs& a) { ComplexProductBody<Avx512Lanes>(a); }
void GramSumsAvx512(const GramSumArgs& a) { GramSumsBody<Avx512Lanes>(a); }

}  // namespace

const KernelTable& KernelsAvx512() {
  // Three columns of the normal matrix at a time: 24 sums and the row's two lane groups fill the 32 registers.
  static const KernelTable table{GeometryAvx512, FieldTermsAvx512, FieldTermsNarrowAvx512, ComplexProductAvx512,
                                 GramSumsAvx512, 3};
  return table;
}

}  // namespace KolvarLib::simd
