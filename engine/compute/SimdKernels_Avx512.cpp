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
  static V Fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
  static V Fms(V a, V b, V c) { return _mm512_fmsub_pd(a, b, c); }
  static V Abs(V a) { return _mm512_abs_pd(a); }
  static V Max(V a, V b) { return _mm512_max_pd(a, b); }
  static V Xor(V a, V b) {
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
  }
  static V SignsOfBit(V v, int bit) {
    const __m512i set = _mm512_and_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(1LL << bit));
    return _mm512_castsi512_pd(_mm512_sll_epi64(set, _mm_cvtsi32_si128(63 - bit)));
  }
  static V SelectByBit(V v, int bit, V ifSet, V ifClear) {
    return _mm512_mask_blend_pd(_mm512_test_epi64_mask(_mm512_castpd_si512(v), _mm512_set1_epi64(1LL << bit)), ifClear,
                                ifSet);
  }
  // Each lane's four doubles are one 32-byte load; the eight loads are transposed into four registers.
  static void LookupQuad(V v, const double* table, V& t0, V& t1, V& t2, V& t3) {
    alignas(64) long long offsets[8];  // byte offsets of the entries: index * 32
    _mm512_store_si512(offsets, _mm512_slli_epi64(_mm512_and_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(255)), 5));
    const char* base = reinterpret_cast<const char*>(table);
    const auto entry = [base, &offsets](int q) {
      return _mm256_loadu_pd(reinterpret_cast<const double*>(base + offsets[q]));
    };
    // a_q = (entry q | entry q + 4); unpacking pairs them, and the two-source permutes put lanes 0 .. 7 in order.
    const __m512d a0 = _mm512_insertf64x4(_mm512_castpd256_pd512(entry(0)), entry(4), 1);
    const __m512d a1 = _mm512_insertf64x4(_mm512_castpd256_pd512(entry(1)), entry(5), 1);
    const __m512d a2 = _mm512_insertf64x4(_mm512_castpd256_pd512(entry(2)), entry(6), 1);
    const __m512d a3 = _mm512_insertf64x4(_mm512_castpd256_pd512(entry(3)), entry(7), 1);
    const __m512d even01 = _mm512_unpacklo_pd(a0, a1);
    const __m512d odd01 = _mm512_unpackhi_pd(a0, a1);
    const __m512d even23 = _mm512_unpacklo_pd(a2, a3);
    const __m512d odd23 = _mm512_unpackhi_pd(a2, a3);
    const __m512i first = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
    const __m512i second = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
    t0 = _mm512_permutex2var_pd(even01, first, even23);
    t1 = _mm512_permutex2var_pd(odd01, first, odd23);
    t2 = _mm512_permutex2var_pd(even01, second, even23);
    t3 = _mm512_permutex2var_pd(odd01, second, odd23);
  }
  static int AbsLessMask(V a, double limit) {
    return _mm512_cmp_pd_mask(_mm512_abs_pd(a), _mm512_set1_pd(limit), _CMP_LT_OQ);
  }
  static int UnambiguousMask(V hi, V lo, double fraction) {
    const __m512i bits = _mm512_castpd_si512(hi);
    const __m512i exponent = _mm512_and_si512(bits, _mm512_set1_epi64(0x7FF0000000000000LL));
    const __mmask8 finite = _mm512_cmp_epi64_mask(exponent, _mm512_set1_epi64(0x7FF0000000000000LL), _MM_CMPINT_NE);
    const __mmask8 notPower = _mm512_test_epi64_mask(bits, _mm512_set1_epi64(0x000FFFFFFFFFFFFFLL));
    const __m512d ulp = _mm512_mul_pd(_mm512_castsi512_pd(exponent), _mm512_set1_pd(0x1p-52));
    const __mmask8 near =
        _mm512_cmp_pd_mask(_mm512_abs_pd(lo), _mm512_mul_pd(ulp, _mm512_set1_pd(fraction)), _CMP_LE_OQ);
    return finite & notPower & near;
  }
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
void SinCosAvx512(const SinCosArgs& a) { SinCosBody<Avx512Lanes>(a); }
void MagnitudesAvx512(const MagnitudeArgs& a) { MagnitudesBody<Avx512Lanes>(a); }

}  // namespace

const KernelTable& KernelsAvx512() {
  // Three columns of the normal matrix at a time: 24 sums and the row's two lane groups fill the 32 registers.
  static const KernelTable table{GeometryAvx512,       FieldTermsAvx512, FieldTermsNarrowAvx512,
                                 ComplexProductAvx512, GramSumsAvx512,   3,
                                 SinCosAvx512,         MagnitudesAvx512};
  return table;
}

}  // namespace KolvarLib::simd
