#include "SimdKernels.h"

#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "SimdPath.h"
#include "SinCosTable.h"

namespace KolvarLib {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

// The error of a double against a long double reference (about 2^-11 of a double's ulp), in ulps of the reference.
double UlpError(double value, long double reference) {
  int exponent = 0;
  std::frexp(static_cast<double>(reference), &exponent);  // reference = m 2^exponent, 0.5 <= |m| < 1
  return static_cast<double>(std::fabs(static_cast<long double>(value) - reference) / std::ldexp(1.0L, exponent - 53));
}

// Phases as the designs have them (up to some thousand radians), far ones, values next to multiples of pi/2, a
// count that leaves a lane group unfilled, and the values no lane computes.
std::vector<double> SinCosInputs() {
  std::mt19937_64 rng(2026);
  std::vector<double> x;
  for (const double range : {3.0, 800.0, 262144.0, 1.0e9}) {
    std::uniform_real_distribution<double> uniform(-range, range);
    for (int i = 0; i < 60000; ++i) x.push_back(uniform(rng));
  }
  for (int k = -40; k <= 40; ++k) {
    const double multiple = k * (std::numbers::pi / 2.0);
    x.push_back(multiple);
    x.push_back(std::nextafter(multiple, kInfinity));
    x.push_back(std::nextafter(multiple, -kInfinity));
    x.push_back(multiple + 1e-9);
    x.push_back(multiple + 1.0 / 256.0);
    x.push_back(multiple + std::numbers::pi / 4.0);
  }
  for (const double special :
       {0.0, -0.0, 1e-300, 5e-324, -1e-20, 262144.0, -262144.0, 1e300, kInfinity, -kInfinity, kQuietNaN}) {
    x.push_back(special);
  }
  x.push_back(0.5);  // the count is now no multiple of the lane group
  return x;
}

TEST(SimdKernels, SinCosTableHoldsTheSinesAndCosinesInDoubleDouble) {
  const double* table = SinCosTable();
  for (int e = 0; e < 256; ++e) {
    const int j = e < 128 ? e : e - 256;
    const long double x = static_cast<long double>(j) / 128.0L;
    const long double sine = std::sin(x);
    const long double cosine = std::cos(x);
    const double* entry = table + 4 * e;
    // long double's own rounding is 2^-64 of the value.
    EXPECT_LE(std::fabs(static_cast<long double>(entry[0]) + entry[1] - sine), 0x1p-62L * std::fabs(sine)) << j;
    EXPECT_LE(std::fabs(static_cast<long double>(entry[2]) + entry[3] - cosine), 0x1p-62L * cosine) << j;
    // hi is the value rounded to a double.
    EXPECT_LE(std::fabs(entry[1]), 0.5 * std::fabs(std::nextafter(entry[0], kInfinity) - entry[0])) << j;
    EXPECT_LE(std::fabs(entry[3]), 0.5 * std::fabs(std::nextafter(entry[2], kInfinity) - entry[2])) << j;
  }
}

// The wide paths keep their own lanes for more than 60 % of the values they may keep, the baseline path none.
void ExpectKeptShare(SimdPath path, std::size_t kept, std::ptrdiff_t keepable) {
  if (path == SimdPath::Sse2) {
    EXPECT_EQ(kept, 0u);
  } else {
    EXPECT_GT(static_cast<double>(kept), 0.6 * static_cast<double>(keepable));
  }
}

// The lanes of the wide paths give what the maths library gives, bit for bit, for every kind of value, and keep
// most of their own results.
TEST(SimdKernels, SinesAndCosinesAreTheMathsLibrarysOnEveryPath) {
  const std::vector<double> x = SinCosInputs();
  for (const SimdPath path : {SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
    if (path > WidestSimdPath()) break;
    SCOPED_TRACE(SimdPathName(path));
    std::vector<double> sine(x.size());
    std::vector<double> cosine(x.size());
    simd::SinCosArgs args;
    args.x = x.data();
    args.sine = sine.data();
    args.cosine = cosine.data();
    args.count = x.size();
    args.table = SinCosTable();
    std::size_t kept = 0;
    args.kept = &kept;
    simd::KernelsFor(path).sinCos(args);
    // Lanes beyond 2^18 always go to the library.
    ExpectKeptShare(path, kept, std::count_if(x.begin(), x.end(), [](double v) { return std::fabs(v) < 262144.0; }));
    for (std::size_t i = 0; i < x.size(); ++i) {
      double s = 0.0;
      double c = 0.0;
      ::sincos(x[i], &s, &c);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(sine[i]), std::bit_cast<std::uint64_t>(s)) << x[i];
      ASSERT_EQ(std::bit_cast<std::uint64_t>(cosine[i]), std::bit_cast<std::uint64_t>(c)) << x[i];
    }
  }
}

// The same for the magnitudes.
TEST(SimdKernels, MagnitudesAreTheMathsLibrarysOnEveryPath) {
  std::mt19937_64 rng(17);
  std::normal_distribution<double> normal;
  std::vector<double> re;
  std::vector<double> im;
  for (int i = 0; i < 200000; ++i) {
    re.push_back(normal(rng) * std::exp(4.0 * normal(rng)));
    im.push_back(normal(rng) * std::exp(4.0 * normal(rng)));
  }
  const double specials[] = {0.0,      -0.0,  3.0,     -4.0,      1e-300,     5e-324,   0x1p450,
                             0x1p-450, 1e300, 1.7e308, kInfinity, -kInfinity, kQuietNaN};
  for (const double a : specials) {
    for (const double b : specials) {
      re.push_back(a);
      im.push_back(b);
    }
  }
  for (const SimdPath path : {SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
    if (path > WidestSimdPath()) break;
    SCOPED_TRACE(SimdPathName(path));
    std::vector<double> out(re.size());
    simd::MagnitudeArgs args;
    args.re = re.data();
    args.im = im.data();
    args.out = out.data();
    args.count = re.size();
    std::size_t kept = 0;
    args.kept = &kept;
    simd::KernelsFor(path).magnitudes(args);
    ExpectKeptShare(path, kept, static_cast<std::ptrdiff_t>(re.size()));
    for (std::size_t i = 0; i < re.size(); ++i) {
      // std::abs of a complex value is the maths library's hypot.
      const double expected = std::abs(std::complex<double>(re[i], im[i]));
      ASSERT_EQ(std::bit_cast<std::uint64_t>(out[i]), std::bit_cast<std::uint64_t>(expected)) << re[i] << " " << im[i];
    }
  }
}

// The wide paths keep a lane's own result only where the maths library cannot return another double: within
// kUnambiguousSinCos (kUnambiguousHypot) ulp of the value, with about 0.01 ulp of their own error, while the
// library errs by less than 1 - 0.01 - that.  This holds the library to it.
TEST(SimdKernels, TheMathsLibraryErrsByLessThanTheWidePathsAllow) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> phase(-2000.0, 2000.0);
  double sinCosError = 0.0;
  for (int i = 0; i < 200000; ++i) {
    const double x = phase(rng);
    double s = 0.0;
    double c = 0.0;
    ::sincos(x, &s, &c);
    sinCosError = std::max({sinCosError, UlpError(s, std::sin(static_cast<long double>(x))),
                            UlpError(c, std::cos(static_cast<long double>(x)))});
  }
  EXPECT_LT(sinCosError, 0.99 - simd::kUnambiguousSinCos);
  std::normal_distribution<double> normal;
  double hypotError = 0.0;
  for (int i = 0; i < 200000; ++i) {
    const double a = normal(rng);
    const double b = normal(rng);
    const long double exact = std::sqrt(static_cast<long double>(a) * a + static_cast<long double>(b) * b);
    hypotError = std::max(hypotError, UlpError(::hypot(a, b), exact));
  }
  EXPECT_LT(hypotError, 0.99 - simd::kUnambiguousHypot);
  RecordProperty("sincos_max_ulp", std::to_string(sinCosError));
  RecordProperty("hypot_max_ulp", std::to_string(hypotError));
}

}  // namespace
}  // namespace KolvarLib
