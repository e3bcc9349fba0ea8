// The iterative steering solve for one frequency at 721 directions x 16 and x 48 channels (10 passes), against a
// plain-loop reference, and the whole optimiser core for a 48-channel way (six boxes, 134 frequencies: the
// woofer of the reference column) with three venue items.
#include <cmath>
#include <complex>
#include <list>
#include <vector>

#include <benchmark/benchmark.h>

#include "DriverData.h"
#include "EngineSettings.h"
#include "RunOptimiserCore.h"
#include "SolveSteeringWeights.h"
#include "VenueItem.h"
#include "VenueItemBuilder.h"

namespace KolvarLib {
namespace {

constexpr int kDirections = 721;
constexpr int kPasses = 10;

// A 48- or 16-channel column on the 721-angle grid: pistons of 5 cm radius 0.1125 m apart, eight per 0.9 m box.
WfData SyntheticWay(int channels, int frequencies) {
  const EngineSettings settings;
  WfData d;
  d.phi = AngleGrid(settings);
  d.f = AnalysisFrequencies(settings).head(frequencies);
  d.driverpos.resize(channels);
  for (int ch = 0; ch < channels; ++ch) d.driverpos(ch) = 0.9 * (ch / 8) + 0.1125 * (ch % 8 + 0.5);
  d.yshift = d.driverpos.mean();
  d.driverpos.array() -= d.yshift;
  d.driver_delay.resize(kDirections, channels);
  for (int r = 0; r < kDirections; ++r) {
    for (int ch = 0; ch < channels; ++ch) d.driver_delay(r, ch) = 0.015 * std::cos(d.phi(r)) / 343.0;
  }
  for (int k = 0; k < frequencies; ++k) {
    const double ka = 2.0 * M_PI * d.f(k) / 343.0 * 0.05;
    MatrixXcd h(kDirections, channels);
    for (int r = 0; r < kDirections; ++r) {
      const double x = ka * std::abs(std::sin(d.phi(r)));
      const double piston = x == 0.0 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
      for (int ch = 0; ch < channels; ++ch) h(r, ch) = Complex(3.5 * piston, 0.1 * (ch % 3));
    }
    d.H.push_back(h);
  }
  d.Nboxes = channels / 8;
  d.beta = VectorXd::Constant(d.Nboxes, 1.02);
  d.beta(0) = d.beta(d.Nboxes - 1) = 1.05;
  d.itpars = VectorXd::Constant(1, 10.0);
  d.band_weight = VectorXd::Ones(frequencies);
  return d;
}

using testsupport::Item;

// Floor, balcony and a silent stage in front of a column whose pivot stands at 2 m.
std::list<VenueItem> ThreeItems() {
  return {Item(4.0, 0.0, 40.0, 0.0, 95.0, 89.0, true), Item(20.0, 6.0, 35.0, 8.0, 90.0, 88.0, true),
          Item(0.5, 0.5, 3.0, 0.5, 0.0, 0.0, false)};
}

std::list<VenueItem> PrimaryItems() {
  std::list<VenueItem> items = ThreeItems();
  items.pop_back();
  return items;
}

struct SolveInput {
  std::vector<MatrixXcd> transfer;
  MatrixXd B;
  MatrixXd T;
  VectorXd W;
};

// One frequency with all 721 grid directions taking part (two primary items, every other direction silent): the
// transfer matrix with its delays, as the optimiser core forms it.
SolveInput OneFrequency(int channels) {
  const WfData way = SyntheticWay(channels, 100);
  SolveInput in;
  const DirectionSelection selection =
      SelectListenerDirections(PrimaryItems(), 0.0, 2.0 + way.yshift, 1.0, 0.0, false, kDirections);
  WfData one = way;
  one.f = way.f.tail(1);
  one.H = {way.H.back()};
  in.transfer = SelectDelayedTransfer(one, selection.sel);
  in.B = RegularisationPattern(way);
  in.T = selection.tdir;
  in.W = selection.W;
  return in;
}

// The pass loop with the normal matrix by a plain triple loop.
MatrixXcd PlainLoopSolve(const SolveInput& in) {
  const MatrixXcd& a = in.transfer[0];
  const Eigen::Index n = a.cols();
  MatrixXcd m(n, n);
  for (Eigen::Index r = 0; r < n; ++r) {
    for (Eigen::Index c = 0; c < n; ++c) {
      Complex sum = 0.0;
      for (Eigen::Index i = 0; i < a.rows(); ++i) sum += std::conj(a(i, r)) * a(i, c);
      m(r, c) = sum * in.B(r, c);
    }
  }
  const Eigen::PartialPivLU<MatrixXcd> lu(m);
  VectorXd t = in.T.col(0);
  VectorXcd q;
  double g = 1.0;
  for (int pass = 0; pass < kPasses; ++pass) {
    q = lu.solve(a.adjoint() * t.cast<Complex>());
    const VectorXd achieved = (a * q).cwiseAbs();
    double e = 0.0;
    double w = 0.0;
    for (Eigen::Index i = 0; i < t.size(); ++i) {
      if (in.W(i) == 0.0) continue;
      e += 20.0 * std::log10(in.T(i, 0) / achieved(i)) * in.W(i);
      w += in.W(i);
    }
    g = std::pow(10.0, e / w / 20.0);
    for (Eigen::Index i = 0; i < t.size(); ++i) {
      const double d = in.T(i, 0);
      const double ratio = achieved(i) * g / d;
      t(i) = d <= 0.0 ? std::min(t(i), 10000.0 * d) : ratio > 0.0 ? std::min(t(i) / ratio, 10000.0 * d) : 10000.0 * d;
    }
  }
  return g * q;
}

void BM_SolveSteeringWeights(benchmark::State& state) {
  const SolveInput in = OneFrequency(static_cast<int>(state.range(0)));
  const MatrixXcd reference = PlainLoopSolve(in);
  const MatrixXcd q = SolveSteeringWeights(in.transfer, in.B, in.T, kPasses, in.W);
  if ((q - reference).cwiseAbs().maxCoeff() > 1e-9 * reference.cwiseAbs().maxCoeff()) {
    state.SkipWithError("the solve differs from the plain-loop reference");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SolveSteeringWeights(in.transfer, in.B, in.T, kPasses, in.W));
  state.counters["directions"] = static_cast<double>(in.T.rows());
}
BENCHMARK(BM_SolveSteeringWeights)->Arg(16)->Arg(48)->Unit(benchmark::kMicrosecond);

void BM_SolvePlainLoopReference(benchmark::State& state) {
  const SolveInput in = OneFrequency(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PlainLoopSolve(in));
}
BENCHMARK(BM_SolvePlainLoopReference)->Arg(16)->Arg(48)->Unit(benchmark::kMicrosecond);

// The whole core for the 48-channel way: sampling, selection, delay phases, 134 solves of 10 passes.
void BM_RunOptimiserCore48(benchmark::State& state) {
  const WfData way = SyntheticWay(48, 134);
  const VectorXd fTimbre = (VectorXd(3) << 100.0, 1000.0, 10000.0).finished();
  const VectorXd dBTimbre = (VectorXd(3) << 2.0, 0.0, -2.0).finished();
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunOptimiserCore(way, 2.0, 0.0, ThreeItems(), fTimbre, dBTimbre, false, kPasses));
  }
}
BENCHMARK(BM_RunOptimiserCore48)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace KolvarLib
