// Value to pixel mapping of a million values per axis type, as a layout maps every curve point:
//   Mapper      AxisValueMapper::ToPixels (the branch on the axis type taken once per call)
//   PlainLoop   a hand-written loop of the same formula for that one axis type, the reference
//   PerValue    Get_XAtAbscValue once per value (coefficients set up again for every value)
//   General     the general library's AxisValue_ToPos per value (long double), rounded and clamped
// The values are spread over the axis range and a quarter beyond each end, so clamping is exercised.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "W_Math0.h"
#include "XG_Utils_Mapping.h"

namespace {

constexpr std::size_t kValues = 1000000;

// One axis type with the range it is run on. The shift enters only the dat_lig formula of
// PlainLoop; RangeRecFor also hands it to the mapper as LigShift.
struct AxisCase {
  TAxisTypes type;
  TMinMaxRec range;
  double shift;
};

// The logarithmic cases need two nonzero ends of the same sign, since ValuesFor takes the log of
// each magnitude and PlainLoop the log of their ratio. Types without a case of their own get
// -3..7, a range across zero.
AxisCase CaseOf(int type) {
  switch (static_cast<TAxisTypes>(type)) {
    case dat_log:
    case dat_rat:
    case dat_oct:
      return {static_cast<TAxisTypes>(type), {20, 20000}, 0};
    case dat_lon:
    case dat_rne:
    case dat_one:
      return {static_cast<TAxisTypes>(type), {-20000, -20}, 0};
    case dat_lig:
      return {dat_lig, {-50, 100}, 5};
    case dat_Date:
      return {dat_Date, {45658, 45700}, 0};
    default:
      return {static_cast<TAxisTypes>(type), {-3, 7}, 0};
  }
}

// The fixed seed gives each benchmark the same values for the same axis type, so their times and
// pixels can be compared. About a third of the values fall outside the range: -3..7 is drawn from
// -5.5..9.5.
std::vector<double> ValuesFor(const AxisCase& c) {
  std::mt19937_64 rng(42);
  std::vector<double> v(kValues);
  const bool log = IsLogAxisType(c.type);
  // Logarithmic types are drawn evenly in the log of the magnitude, so 20..200 gets as many values
  // as 2000..20000.
  const double lo = log ? std::log(std::fabs(c.range.min)) : c.range.min;
  const double hi = log ? std::log(std::fabs(c.range.max)) : c.range.max;
  const double span = hi - lo;
  // On a negative range such as -20000..-20 the magnitudes fall from min to max, so lo exceeds hi
  // and span is negative. The distribution needs its bounds in ascending order, hence min, max and
  // fabs.
  std::uniform_real_distribution<double> dist(std::min(lo, hi) - 0.25 * std::fabs(span),
                                              std::max(lo, hi) + 0.25 * std::fabs(span));
  const double sign = IsNegLogAxisType(c.type) ? -1.0 : 1.0;
  for (double& x : v) x = log ? sign * std::exp(dist(rng)) : dist(rng);
  return v;
}

TGraphRangeRec RangeRecFor(const AxisCase& c) {
  TGraphRangeRec G;
  G.AxisType = c.type;
  G.R = c.range;
  G.LigShift = c.shift;
  G.GR = {40, 20, 1880, 1040};
  return G;
}

int32_t ToPixel(double p, int32_t startEdge) {
  // This has to come before the clamp: NaN fails both comparisons there and would reach lrint.
  // Infinities also land on the start edge, not at the clamp limit.
  if (!std::isfinite(p)) return startEdge;
  // Clamped while still a double, because lrint and the narrowing cast have no dependable result
  // for a value out of their range.
  p = p < -kMaxPixelCoord ? -kMaxPixelCoord : (p > kMaxPixelCoord ? kMaxPixelCoord : p);
  return static_cast<int32_t>(std::lrint(p));
}

// The formula of one axis type written out directly: the reference a hand-tuned caller would write.
void PlainLoop(const AxisCase& c, const TGraphRangeRec& G, const std::vector<double>& v, std::vector<int32_t>& out) {
  const double p0 = G.GR.Left, p1 = G.GR.Right, P = p1 - p0;
  const double a = c.range.min, b = c.range.max;
  const std::size_t n = v.size();
  // There is no default: a type without a case leaves out as it was.
  switch (c.type) {
    case dat_lin:
    case dat_lib:
    case dat_liz:
    case dat_Date: {
      const double k = P / (b - a);
      for (std::size_t i = 0; i < n; ++i) out[i] = ToPixel(p0 + (v[i] - a) * k, G.GR.Left);
      break;
    }
    case dat_log:
    case dat_rat:
    case dat_oct: {
      const double k = P / std::log(b / a), inv = 1 / a;
      // Zero and negative values have no logarithm and go to the left edge. On 20..20000 the value
      // 200 lies ln 10 / ln 1000, a third of the width, from the left.
      for (std::size_t i = 0; i < n; ++i) out[i] = ToPixel(p0 + (v[i] > 0 ? std::log(v[i] * inv) * k : 0.0), G.GR.Left);
      break;
    }
    case dat_lon:
    case dat_rne:
    case dat_one: {
      const double k = P / std::log(a / b), inv = 1 / b;
      // Measured from the right edge, where b, the end nearest zero, lies. Both v and b are
      // negative, so their ratio is positive: on -20000..-20 the value -200 lies a third of the
      // width left of p1. Zero and positive values go to p1.
      for (std::size_t i = 0; i < n; ++i) out[i] = ToPixel(p1 - (v[i] < 0 ? std::log(v[i] * inv) * k : 0.0), G.GR.Left);
      break;
    }
    case dat_lig: {
      // For -50..100 this is 10 / 100 = 0.1, so with shift 5 the ends enter asinh as -5.5 and 9.5.
      const double kk = 0.1 * 100 / std::max(std::fabs(a), std::fabs(b));
      const double s0 = std::asinh((a - c.shift) * kk), s1 = std::asinh((b - c.shift) * kk);
      const double k = P / (s1 - s0);
      for (std::size_t i = 0; i < n; ++i)
        out[i] = ToPixel(p0 + (std::asinh((v[i] - c.shift) * kk) - s0) * k, G.GR.Left);
      break;
    }
    case dat_Po4: {
      const double inv = 1 / (b - a);
      for (std::size_t i = 0; i < n; ++i) {
        const double t = (v[i] - a) * inv;
        // The fabs keeps the sign through the fourth power: t = -0.5 gives -0.0625. A plain t^4
        // would fold values below the range back into the graph.
        out[i] = ToPixel(p0 + t * std::fabs(t) * t * t * P, G.GR.Left);
      }
      break;
    }
    case dat_Ro4: {
      const double inv = 1 / (b - a);
      for (std::size_t i = 0; i < n; ++i) {
        const double t = (v[i] - a) * inv;
        // The root is taken of the magnitude and the sign put back, so t = 0.0625 gives 0.5 and
        // values below the range stay left of p0.
        out[i] = ToPixel(p0 + std::copysign(std::sqrt(std::sqrt(std::fabs(t))), t) * P, G.GR.Left);
      }
      break;
    }
  }
}

void BM_Mapper(benchmark::State& state) {
  const AxisCase c = CaseOf(static_cast<int>(state.range(0)));
  const std::vector<double> v = ValuesFor(c);
  std::vector<int32_t> out(v.size());
  const TGraphRangeRec G = RangeRecFor(c);
  for (auto _ : state) {
    // The mapper is built inside the timing, as PlainLoop also works out its constants on each
    // call.
    Make_AbscMapper(G).ToPixels(v, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * v.size()));
  state.SetLabel(std::string(EnumMemberName(c.type)));
}

void BM_PlainLoop(benchmark::State& state) {
  const AxisCase c = CaseOf(static_cast<int>(state.range(0)));
  const std::vector<double> v = ValuesFor(c);
  std::vector<int32_t> out(v.size());
  const TGraphRangeRec G = RangeRecFor(c);
  // Same pixels as the mapper (checked once, outside the timing).
  std::vector<int32_t> check(v.size());
  Make_AbscMapper(G).ToPixels(v, check);
  PlainLoop(c, G, v, out);
  std::size_t differ = 0;
  // Counts the pixels that disagree. A mismatch does not stop the run; it only adds DIFFERS to the
  // label.
  for (std::size_t i = 0; i < v.size(); ++i) differ += out[i] != check[i];
  for (auto _ : state) {
    PlainLoop(c, G, v, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * v.size()));
  state.SetLabel(std::string(EnumMemberName(c.type)) + (differ != 0 ? " DIFFERS" : ""));
}

void BM_PerValue(benchmark::State& state) {
  const AxisCase c = CaseOf(static_cast<int>(state.range(0)));
  const std::vector<double> v = ValuesFor(c);
  std::vector<int32_t> out(v.size());
  const TGraphRangeRec G = RangeRecFor(c);
  for (auto _ : state) {
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = Get_XAtAbscValue(G, v[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * v.size()));
  state.SetLabel(std::string(EnumMemberName(c.type)));
}

void BM_General(benchmark::State& state) {
  const AxisCase c = CaseOf(static_cast<int>(state.range(0)));
  const std::vector<double> v = ValuesFor(c);
  std::vector<int32_t> out(v.size());
  const TGraphRangeRec G = RangeRecFor(c);
  const TMinMaxRec pos{static_cast<double>(G.GR.Left), static_cast<double>(G.GR.Right)};
  for (auto _ : state) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Goes through the same ToPixel as PlainLoop, so rounding and clamping are alike in both.
      out[i] = ToPixel(AxisValue_ToPos(c.type, 0, c.range, LigAxisScale, c.shift, pos, v[i]), G.GR.Left);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * v.size()));
  state.SetLabel(std::string(EnumMemberName(c.type)));
}

// DenseRange includes both ends, so the 13 values 0 to 12 are cast to TAxisTypes in CaseOf. The
// four ranges must stay equal for every type to have its reference.
BENCHMARK(BM_Mapper)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerValue)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_General)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

}  // namespace
