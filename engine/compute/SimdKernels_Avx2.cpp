// The kernels for processors with AVX2 and FMA: four doubles per register, two registers per lane group.  This
// unit is compiled with -mavx2 -mfma and is only called after the processor has been found to support both.  The
// fused multiply-adds serve only the exact products of the sines, cosines and magnitudes; everything else keeps
// separate multiplies and adds (-ffp-contract=off).
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the deliberately undefined pass-through operand inside the gather intrinsics for an uninitialised
// variable.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <cstdint>

#include "SimdKernelBodies.h"

namespace KolvarLib::simd {
namespace {

// Supplies the eight-lane vector operations that the kernel body templates are instantiated with,
// and collects the resulting functions in the table that KernelsAvx2 returns. A V is a pair of
// registers, lanes 0 to 3 in lo and 4 to 7 in hi; helpers whose names end in 4 handle one
// register, and their callers run them once for each half. Masks keep the same order, bit q
// standing for lane q. The operations are static and share no state.
struct Avx2Lanes {
  struct V {
    __m256d lo;
    __m256d hi;
  };
  static V Load(const double* p) { return {_mm256_loadu_pd(p), _mm256_loadu_pd(p + 4)}; }
  static void Store(double* p, V a) {
    _mm256_storeu_pd(p, a.lo);
    _mm256_storeu_pd(p + 4, a.hi);
  }
  static V Set1(double x) { return {_mm256_set1_pd(x), _mm256_set1_pd(x)}; }
  static V Add(V a, V b) { return {_mm256_add_pd(a.lo, b.lo), _mm256_add_pd(a.hi, b.hi)}; }
  static V Sub(V a, V b) { return {_mm256_sub_pd(a.lo, b.lo), _mm256_sub_pd(a.hi, b.hi)}; }
  static V Mul(V a, V b) { return {_mm256_mul_pd(a.lo, b.lo), _mm256_mul_pd(a.hi, b.hi)}; }
  static V Div(V a, V b) { return {_mm256_div_pd(a.lo, b.lo), _mm256_div_pd(a.hi, b.hi)}; }
  static V Min(V a, V b) { return {_mm256_min_pd(a.lo, b.lo), _mm256_min_pd(a.hi, b.hi)}; }
  static V Sqrt(V a) { return {_mm256_sqrt_pd(a.lo), _mm256_sqrt_pd(a.hi)}; }
  static V Fma(V a, V b, V c) { return {_mm256_fmadd_pd(a.lo, b.lo, c.lo), _mm256_fmadd_pd(a.hi, b.hi, c.hi)}; }
  static V Fms(V a, V b, V c) { return {_mm256_fmsub_pd(a.lo, b.lo, c.lo), _mm256_fmsub_pd(a.hi, b.hi, c.hi)}; }
  static V Abs(V a) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    return {_mm256_andnot_pd(sign, a.lo), _mm256_andnot_pd(sign, a.hi)};
  }
  static V Max(V a, V b) { return {_mm256_max_pd(a.lo, b.lo), _mm256_max_pd(a.hi, b.hi)}; }
  static V Xor(V a, V b) { return {_mm256_xor_pd(a.lo, b.lo), _mm256_xor_pd(a.hi, b.hi)}; }
  // Shifts the chosen bit up to the sign position and clears the rest, so each lane becomes -0.0
  // or +0.0, ready to flip signs through Xor. With bit 1, a lane whose low bits are 10 keeps the
  // value 2, and the shift by 62 leaves the sign bit alone.
  static __m256d SignsOfBit4(__m256d v, int bit) {
    const __m256i set = _mm256_and_si256(_mm256_castpd_si256(v), _mm256_set1_epi64x(1LL << bit));
    return _mm256_castsi256_pd(_mm256_sll_epi64(set, _mm_cvtsi32_si128(63 - bit)));
  }
  static V SignsOfBit(V v, int bit) { return {SignsOfBit4(v.lo, bit), SignsOfBit4(v.hi, bit)}; }
  static __m256d SelectByBit4(__m256d v, int bit, __m256d ifSet, __m256d ifClear) {
    const __m256i mask = _mm256_set1_epi64x(1LL << bit);
    // Comparing with the mask itself fills a lane with ones where the bit is set; the blend reads
    // just the top bit of each lane and takes its second operand there.
    const __m256i set = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_castpd_si256(v), mask), mask);
    return _mm256_blendv_pd(ifClear, ifSet, _mm256_castsi256_pd(set));
  }
  static V SelectByBit(V v, int bit, V ifSet, V ifClear) {
    return {SelectByBit4(v.lo, bit, ifSet.lo, ifClear.lo), SelectByBit4(v.hi, bit, ifSet.hi, ifClear.hi)};
  }
  // Each lane's four doubles are one 32-byte load; four loads are transposed into the four registers' halves.
  static void LookupQuad4(__m256d v, const double* table, __m256d& t0, __m256d& t1, __m256d& t2, __m256d& t3) {
    // The index is the low eight bits of the double's bit pattern, not its numeric value, so the
    // table must hold 256 entries of four doubles. Index 3 gives byte offset 96, which is doubles
    // 12 to 15.
    const __m256i offsets =
        _mm256_slli_epi64(_mm256_and_si256(_mm256_castpd_si256(v), _mm256_set1_epi64x(255)), 5);  // index * 32
    const __m128i lo = _mm256_castsi256_si128(offsets);
    const __m128i hi = _mm256_extracti128_si256(offsets, 1);
    const char* base = reinterpret_cast<const char*>(table);
    const __m256d e0 = _mm256_loadu_pd(reinterpret_cast<const double*>(base + _mm_cvtsi128_si64(lo)));
    const __m256d e1 = _mm256_loadu_pd(reinterpret_cast<const double*>(base + _mm_extract_epi64(lo, 1)));
    const __m256d e2 = _mm256_loadu_pd(reinterpret_cast<const double*>(base + _mm_cvtsi128_si64(hi)));
    const __m256d e3 = _mm256_loadu_pd(reinterpret_cast<const double*>(base + _mm_extract_epi64(hi, 1)));
    // Unpacking works inside each 128-bit half: even01 holds elements 0 of e0 and e1, then their
    // elements 2, and odd01 holds elements 1, then 3.
    const __m256d even01 = _mm256_unpacklo_pd(e0, e1);
    const __m256d odd01 = _mm256_unpackhi_pd(e0, e1);
    const __m256d even23 = _mm256_unpacklo_pd(e2, e3);
    const __m256d odd23 = _mm256_unpackhi_pd(e2, e3);
    // Selector 0x20 joins the two low halves and 0x31 the two high ones, so t0 ends as element 0
    // of e0, e1, e2, e3 in lane order and t2 as element 2 of each.
    t0 = _mm256_permute2f128_pd(even01, even23, 0x20);
    t1 = _mm256_permute2f128_pd(odd01, odd23, 0x20);
    t2 = _mm256_permute2f128_pd(even01, even23, 0x31);
    t3 = _mm256_permute2f128_pd(odd01, odd23, 0x31);
  }
  static void LookupQuad(V v, const double* table, V& t0, V& t1, V& t2, V& t3) {
    LookupQuad4(v.lo, table, t0.lo, t1.lo, t2.lo, t3.lo);
    LookupQuad4(v.hi, table, t0.hi, t1.hi, t2.hi, t3.hi);
  }
  // The ordered comparison is false for NaN, so a NaN lane leaves its bit clear, as does a
  // magnitude equal to the limit.
  static int AbsLessMask4(__m256d a, double limit) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    return _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, a), _mm256_set1_pd(limit), _CMP_LT_OQ));
  }
  static int AbsLessMask(V a, double limit) { return AbsLessMask4(a.lo, limit) | (AbsLessMask4(a.hi, limit) << 4); }
  // Sets a lane's bit when the magnitude of lo is at most the given fraction of the spacing of
  // doubles at hi, and hi is not infinite, NaN, zero or a power of two. For hi = 3.0 and fraction
  // 0.25, the exponent field alone reads as 2.0, the spacing is 2^-51 and lo may reach 2^-53.
  static int UnambiguousMask4(__m256d hi, __m256d lo, double fraction) {
    const __m256i bits = _mm256_castpd_si256(hi);
    const __m256i exponentMask = _mm256_set1_epi64x(0x7FF0000000000000LL);
    const __m256i exponent = _mm256_and_si256(bits, exponentMask);
    const int infinite = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(exponent, exponentMask)));
    const __m256i mantissa = _mm256_and_si256(bits, _mm256_set1_epi64x(0x000FFFFFFFFFFFFFLL));
    // A zero mantissa field marks a power of two or zero. Just below a power of two the doubles
    // lie half as far apart, so one spacing would not hold on both sides.
    const int power = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(mantissa, _mm256_setzero_si256())));
    const __m256d ulp = _mm256_mul_pd(_mm256_castsi256_pd(exponent), _mm256_set1_pd(0x1p-52));
    const __m256d sign = _mm256_set1_pd(-0.0);
    const int near = _mm256_movemask_pd(
        _mm256_cmp_pd(_mm256_andnot_pd(sign, lo), _mm256_mul_pd(ulp, _mm256_set1_pd(fraction)), _CMP_LE_OQ));
    return near & ~infinite & ~power & 15;
  }
  static int UnambiguousMask(V hi, V lo, double fraction) {
    return UnambiguousMask4(hi.lo, lo.lo, fraction) | (UnambiguousMask4(hi.hi, lo.hi, fraction) << 4);
  }
  // Four lanes' table pairs: the indices move to general registers and each pair is one 16-byte load, which on
  // the processors at hand is about twice as fast as a gather.
  static void Lookup4(__m256d shifted, const double* table, __m256d& tr, __m256d& ti) {
    // Byte offsets of the pairs: index * 16.
    const __m256i offsets =
        _mm256_slli_epi64(_mm256_and_si256(_mm256_castpd_si256(shifted), _mm256_set1_epi64x(kPhasorTableSize - 1)), 4);
    const __m128i lo = _mm256_castsi256_si128(offsets);
    const __m128i hi = _mm256_extracti128_si256(offsets, 1);
    const char* base = reinterpret_cast<const char*>(table);
    const __m128d p0 = _mm_loadu_pd(reinterpret_cast<const double*>(base + _mm_cvtsi128_si64(lo)));
    const __m128d p1 = _mm_loadu_pd(reinterpret_cast<const double*>(base + _mm_extract_epi64(lo, 1)));
    const __m128d p2 = _mm_loadu_pd(reinterpret_cast<const double*>(base + _mm_cvtsi128_si64(hi)));
    const __m128d p3 = _mm_loadu_pd(reinterpret_cast<const double*>(base + _mm_extract_epi64(hi, 1)));
    // a = (p0, p2), b = (p1, p3): unpacking within the 128-bit halves gives lanes 0, 1 | 2, 3 in order.
    const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(p0), p2, 1);
    const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(p1), p3, 1);
    tr = _mm256_unpacklo_pd(a, b);
    ti = _mm256_unpackhi_pd(a, b);
  }
  static void Lookup(V shifted, const double* table, V& tr, V& ti) {
    Lookup4(shifted.lo, table, tr.lo, ti.lo);
    Lookup4(shifted.hi, table, tr.hi, ti.hi);
  }
  // True just when all eight magnitudes are below the limit; a NaN lane compares false and turns
  // the whole group down.
  static bool InTableRange(V a) {
    const __m256d limit = _mm256_set1_pd(kPhasorTableLimit);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const int lo = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, a.lo), limit, _CMP_LT_OQ));
    const int hi = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, a.hi), limit, _CMP_LT_OQ));
    return (lo & hi) == 15;
  }
  static V LoadHalves(const double* p, const double* q) { return {_mm256_loadu_pd(p), _mm256_loadu_pd(q)}; }
  static void StoreHalves(double* p, double* q, V a) {
    _mm256_storeu_pd(p, a.lo);
    _mm256_storeu_pd(q, a.hi);
  }
  static V SetHalves(double a, double b) { return {_mm256_set1_pd(a), _mm256_set1_pd(b)}; }
  // Finds a row per lane from a bucket table: the bucket gives a starting row, raised by one if
  // the bucket's next threshold is at or below the sine. Lanes that are NaN or fall in a bucket
  // marked -1 are redone by scalarRow. With bucketScale 4 and 8 buckets, a sine of 0.3 scales to
  // 5.2 and reads bucket 5.
  static void Rows4(__m256d sine, const AngleRows& table, std::int32_t* out) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d limited = _mm256_min_pd(sine, one);  // a NaN lane becomes 1 here and goes to scalarRow below
    __m256d scaled = _mm256_mul_pd(_mm256_add_pd(limited, one), _mm256_set1_pd(table.bucketScale));
    // The clamp keeps the gathers inside the tables. In the same example a sine of 1 scales to 8
    // and is held to bucket 7, and one below -1 goes negative and is raised to bucket 0.
    scaled = _mm256_min_pd(_mm256_max_pd(scaled, _mm256_setzero_pd()), _mm256_set1_pd(table.buckets - 1));
    const __m128i bucket = _mm256_cvttpd_epi32(scaled);
    const __m128i before = _mm_i32gather_epi32(table.bucketRow, bucket, 4);
    const __m256d next = _mm256_i32gather_pd(table.bucketNext, bucket, 8);
    // Anding the all-ones comparison mask with 1.0 leaves 1.0 or 0.0, which converts to the
    // integer 1 or 0 to add.
    const __m128i step = _mm256_cvtpd_epi32(_mm256_and_pd(_mm256_cmp_pd(next, limited, _CMP_LE_OQ), one));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(before, step));
    const int crowded = _mm_movemask_ps(_mm_castsi128_ps(before));  // sign bits: bucketRow -1
    const int nan = _mm256_movemask_pd(_mm256_cmp_pd(sine, sine, _CMP_UNORD_Q));
    if ((crowded | nan) != 0) {
      double lanes[4];
      _mm256_storeu_pd(lanes, sine);
      for (int q = 0; q < 4; ++q) {
        // Overwrites the vector result already stored for this lane; scalarRow gets the original
        // sine, so it still sees a NaN.
        if (((crowded | nan) >> q) & 1) out[q] = table.scalarRow(table.owner, lanes[q]);
      }
    }
  }
  static void Rows(V sine, const AngleRows& table, std::int32_t* out) {
    Rows4(sine.lo, table, out);
    Rows4(sine.hi, table, out + 4);
  }
};

void GeometryAvx2(const GeometryArgs& a) { GeometryBody<Avx2Lanes>(a); }
void FieldTermsAvx2(const FieldTermArgs& a) { FieldTermsBody<Avx2Lanes>(a); }
void FieldTermsNarrowAvx2(const FieldTermArgs& a) { FieldTermsPairedBody<Avx2Lanes>(a); }
void ComplexProductAvx2(const ComplexProductArgs& a) { ComplexProductBody<Avx2Lanes>(a); }
void GramSumsAvx2(const GramSumArgs& a) { GramSumsBody<Avx2Lanes>(a); }
void SinCosAvx2(const SinCosArgs& a) { SinCosBody<Avx2Lanes>(a); }
void MagnitudesAvx2(const MagnitudeArgs& a) { MagnitudesBody<Avx2Lanes>(a); }

}  // namespace

const KernelTable& KernelsAvx2() {
  // The entries are positional and must follow the member order of KernelTable; swapping the two
  // field-term kernels would still compile, since they share a signature. The 1 is the number of
  // normal-matrix columns taken at a time.
  static const KernelTable table{GeometryAvx2,       FieldTermsAvx2, FieldTermsNarrowAvx2,
                                 ComplexProductAvx2, GramSumsAvx2,   1,
                                 SinCosAvx2,         MagnitudesAvx2};
  return table;
}

}  // namespace KolvarLib::simd
