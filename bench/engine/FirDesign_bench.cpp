// The FIR design tables, the weight quantisation and the FIR design stage at the sizes of the reference column
// (woofer way: 48 channels, 134 frequencies; tweeter way: 16 channels, 93 frequencies).
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include <benchmark/benchmark.h>

#include "BuiltInFirTables.h"
#include "DesignFirStage.h"
#include "EngineSettings.h"
#include "QuantiseFirWeights.h"

namespace KolvarLib {
namespace {

// The design table by the plain rule: Q = (P^T P)^-1 P^T in full, then a direct transform of every row of Q
// over all 2220 taps (twiddle table indexed by b * (n - 1109) mod 2220) and the same cubic interpolation.
MatrixXcd DirectRuleTable(const MatrixXi& basis) {
  const int rows = static_cast<int>(basis.rows());
  const int taps = static_cast<int>(basis.cols());
  MatrixXd pulses = basis.transpose().cast<double>();
  for (int pass = 0; pass < 3; ++pass) {
    for (int n = 1; n < taps; ++n) pulses.row(n) += pulses.row(n - 1);
  }
  const MatrixXd q = (pulses.transpose() * pulses).llt().solve(pulses.transpose());
  std::vector<Complex> twiddle(taps);
  for (int k = 0; k < taps; ++k) twiddle[k] = std::polar(1.0, -2.0 * M_PI * k / taps);

  const VectorXd grid = AnalysisFrequencies(EngineSettings());
  std::vector<double> nodes = {-grid(2), -grid(1), -grid(0), 0.0};
  std::vector<int> columns = {3, 2, 1, 0};
  for (int c = 1; c <= 215; ++c) {
    nodes.push_back(grid(c - 1));
    columns.push_back(c);
  }
  const int count = static_cast<int>(nodes.size());
  MatrixXcd table = MatrixXcd::Zero(rows, 216);
  for (int b = 0; b <= 555; ++b) {
    VectorXcd s = VectorXcd::Zero(rows);
    for (int n = 0; n < taps; ++n) {
      const Complex w = twiddle[((b * (n - 1109)) % taps + taps) % taps];
      for (int r = 0; r < rows; ++r) s(r) += q(r, n) * w;
    }
    const double f = b * 96000.0 / taps;
    int last = 0;
    while (last + 1 < count && nodes[last + 1] <= f) ++last;
    const int first = std::min(last - 1, count - 4);
    for (int m = first; m < first + 4; ++m) {
      double weight = 1.0;
      for (int j = first; j < first + 4; ++j) {
        if (j != m) weight *= (f - nodes[j]) / (nodes[m] - nodes[j]);
      }
      const double g = (b == 0 ? 1.0 : 2.0) / taps * weight;
      table.col(columns[m]) += g * (m < 3 ? VectorXcd(s.conjugate()) : s);
    }
  }
  return table;
}

void BM_BuiltInTables(benchmark::State& state) {
  const int variant = static_cast<int>(state.range(0));
  for (auto _ : state) {
    BuiltInTables tables(variant);
    benchmark::DoNotOptimize(tables.table_a.data());
  }
}
BENCHMARK(BM_BuiltInTables)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BuiltInTablesDirectRule(benchmark::State& state) {
  const int variant = static_cast<int>(state.range(0));
  const BuiltInTables tables(variant);
  const MatrixXcd reference = DirectRuleTable(tables.basis);
  const double scale = std::max(tables.table_a.cwiseAbs().maxCoeff(), tables.table_b.cwiseAbs().maxCoeff());
  if ((tables.table_a - reference.real()).cwiseAbs().maxCoeff() > 1e-9 * scale ||
      (tables.table_b - reference.imag()).cwiseAbs().maxCoeff() > 1e-9 * scale) {
    state.SkipWithError("the tables differ from the direct rule");
    return;
  }
  for (auto _ : state) {
    MatrixXcd table = DirectRuleTable(tables.basis);
    benchmark::DoNotOptimize(table.data());
  }
}
BENCHMARK(BM_BuiltInTablesDirectRule)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Steering-like responses: channel c delayed by c * 0.37 samples, at the lowest (woofer) or highest (tweeter)
// frequencies of the analysis grid.
ScaledResponses SteeringResponses(int channels, int n, bool tweeter) {
  const VectorXd grid = AnalysisFrequencies(EngineSettings());
  ScaledResponses r;
  r.scale = 1.0;
  r.responses.freq = tweeter ? VectorXd(grid.tail(n)) : VectorXd(grid.head(n));
  r.responses.response.resize(channels, n);
  for (int c = 0; c < channels; ++c) {
    for (int k = 0; k < n; ++k) {
      r.responses.response(c, k) = std::polar(0.8, -2.0 * M_PI * r.responses.freq(k) * 0.37 * c / 96000.0);
    }
  }
  return r;
}

void BM_QuantiseFirWeights48(benchmark::State& state) {
  const BuiltInTables& tables = GetBuiltInTablePair().first;
  const ScaledResponses r = SteeringResponses(48, 134, false);
  // The stage's weights: table columns 0..134 against the real and imaginary parts.
  MatrixXd re(135, 48);
  MatrixXd im(135, 48);
  re.row(0) = r.responses.response.col(0).cwiseAbs().transpose();
  im.row(0).setZero();
  re.bottomRows(134) = r.responses.response.real().transpose();
  im.bottomRows(134) = r.responses.response.imag().transpose();
  const MatrixXd weights = tables.table_a.leftCols(135) * re + tables.table_b.leftCols(135) * im;
  for (auto _ : state) {
    SteeringFilterWay way = QuantiseFirWeights(weights, tables, tables.order);
    benchmark::DoNotOptimize(way.coefficients.data());
  }
}
BENCHMARK(BM_QuantiseFirWeights48)->Unit(benchmark::kMicrosecond);

void BM_DesignFirStage(benchmark::State& state) {
  const bool tweeter = state.range(0) != 0;
  const ScaledResponses r = tweeter ? SteeringResponses(16, 93, true) : SteeringResponses(48, 134, false);
  (void)GetBuiltInTablePair();
  for (auto _ : state) {
    SteeringFilterWay way = DesignFirStage(r, !tweeter, tweeter);
    benchmark::DoNotOptimize(way.coefficients.data());
  }
}
BENCHMARK(BM_DesignFirStage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace KolvarLib
