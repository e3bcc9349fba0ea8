#include "BuiltInFirTables.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <Eigen/Cholesky>

#include "EngineSettings.h"

namespace KolvarLib {

namespace {

// One group of basis rows: rows firstRow..lastRow hold 1, -3, 3, -1 at columns c, c + s, c + 2s, c + 3s with
// s = spacing and c = firstColumn + k * columnStep for the k-th row of the group.
struct PulseGroup {
  int firstRow;
  int lastRow;
  int spacing;
  int firstColumn;
  int columnStep;
};

// Woofer pulses, 48 to 384 taps wide: the finest in the middle, coarser towards both ends.
constexpr PulseGroup kVariant1Groups[] = {
    {0, 6, 16, 1083, 16},   {7, 12, 16, 1067, -16}, {13, 17, 32, 1171, 32},   {18, 22, 32, 947, -32},
    {23, 26, 64, 1283, 64}, {27, 30, 64, 739, -64}, {31, 34, 128, 1443, 128}, {35, 38, 128, 387, -128},
};
// Tweeter pulses, 6 to 48 taps wide.
constexpr PulseGroup kVariant2Groups[] = {
    {0, 12, 2, 1108, 2},  {13, 24, 2, 1106, -2}, {25, 30, 4, 1131, 4},   {31, 36, 4, 1079, -4},
    {37, 41, 8, 1149, 8}, {42, 46, 8, 1049, -8}, {47, 51, 16, 1177, 16}, {52, 56, 16, 997, -16},
};

constexpr int kPulseOrder = 3;
constexpr int kVariant1Rows = 39;
constexpr int kVariant2Rows = 57;
// Bins 0..555 of the 2220-point transform at 96 kHz cover 0 Hz to 24 kHz.
constexpr int kLastBin = 555;
// Design points mirrored below 0 Hz so that the cubic interpolation near 0 Hz has nodes on both sides.
constexpr int kMirroredNodes = 3;

// Cubic interpolation nodes in ascending frequency with the design column each belongs to; a mirrored node
// stands for the complex conjugate of its column.
struct InterpolationNode {
  double frequencyHz;
  int column;
  bool mirrored;
};

std::vector<InterpolationNode> InterpolationNodes() {
  // Columns 1..215 are the analysis frequencies of the frequency query, 50 Hz to 24 kHz.
  const VectorXd analysis = AnalysisFrequencies(EngineSettings());
  if (analysis.size() != kFirTableColumns - 1) throw std::runtime_error("FIR design table: wrong frequency grid.");
  std::vector<InterpolationNode> nodes;
  nodes.reserve(kMirroredNodes + kFirTableColumns);
  for (int c = kMirroredNodes; c >= 1; --c) nodes.push_back({-analysis(c - 1), c, true});
  nodes.push_back({0.0, 0, false});
  for (int c = 1; c < kFirTableColumns; ++c) nodes.push_back({analysis(c - 1), c, false});
  return nodes;
}

std::vector<Complex> TwiddleTable(int n) {
  // e^(-i 2 pi k / n); the transform indexes it by b * (tap - origin) mod n, which keeps every phase exact.
  std::vector<Complex> table(n);
  for (int k = 0; k < n; ++k) table[k] = std::polar(1.0, -2.0 * M_PI * k / n);
  return table;
}

// One thrice-summed pulse: values on the taps first .. first + size - 1, zero elsewhere.
struct Pulse {
  int first = 0;
  VectorXd values;
  int Last() const { return first + static_cast<int>(values.size()) - 1; }
};

// The basis rows summed up `order` times over the taps 0 .. taps - 1, each trimmed to its non-zero run.
std::vector<Pulse> SummedPulses(const MatrixXi& basis, int order) {
  const int taps = static_cast<int>(basis.cols());
  std::vector<Pulse> pulses(basis.rows());
  std::vector<double> sequence(taps);
  for (int r = 0; r < basis.rows(); ++r) {
    for (int n = 0; n < taps; ++n) sequence[n] = basis(r, n);
    for (int pass = 0; pass < order; ++pass) {
      for (int n = 1; n < taps; ++n) sequence[n] += sequence[n - 1];
    }
    int first = 0;
    int last = taps - 1;
    while (first < taps && sequence[first] == 0.0) ++first;
    while (last >= first && sequence[last] == 0.0) --last;
    pulses[r].first = first;
    pulses[r].values = Eigen::Map<const VectorXd>(sequence.data() + first, std::max(0, last - first + 1));
  }
  return pulses;
}

// M = least-squares inverse of the pulses, carried to the bins of the transform and interpolated onto the
// design points (complex, rows x kFirTableColumns).
//
// The rule is M = Q F L with Q = (P^T P)^-1 P^T (P: the pulses, taps x rows), F the shifted transform of the
// first 556 bins and L the interpolation onto the design points.  It is evaluated as (P^T P)^-1 ((P^T F) L):
// each pulse is non-zero on at most 382 taps, so P^T F costs a few million operations instead of the 118
// million of Q F, and the numbers agree to rounding.
MatrixXcd ComputeDesignTable(const MatrixXi& basis, int order) {
  const int rows = static_cast<int>(basis.rows());
  const int taps = static_cast<int>(basis.cols());
  const int bins = kLastBin + 1;

  // Each pulse is non-zero on one short run of taps; it is kept as that run, and products and transforms only
  // visit it.
  const std::vector<Pulse> pulses = SummedPulses(basis, order);
  MatrixXd gram = MatrixXd::Zero(rows, rows);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j <= i; ++j) {
      const int begin = std::max(pulses[i].first, pulses[j].first);
      const int end = std::min(pulses[i].Last(), pulses[j].Last());
      if (begin <= end) {
        gram(i, j) = pulses[i]
                         .values.segment(begin - pulses[i].first, end - begin + 1)
                         .dot(pulses[j].values.segment(begin - pulses[j].first, end - begin + 1));
      }
      gram(j, i) = gram(i, j);
    }
  }
  const Eigen::LLT<MatrixXd> cholesky(gram);
  if (cholesky.info() != Eigen::Success) throw std::runtime_error("FIR design table: pulses are not independent.");

  const std::vector<Complex> twiddle = TwiddleTable(taps);
  MatrixXd transformRe(rows, bins);
  MatrixXd transformIm(rows, bins);
  std::vector<Complex> accumulator(bins);
  for (int r = 0; r < rows; ++r) {
    std::fill(accumulator.begin(), accumulator.end(), Complex());
    for (int n = pulses[r].first; n <= pulses[r].Last(); ++n) {
      const double value = pulses[r].values(n - pulses[r].first);
      const int step = ((n - kFirTableOrigin) % taps + taps) % taps;
      int index = 0;
      for (int b = 0; b < bins; ++b) {
        accumulator[b] += value * twiddle[index];
        index += step;
        if (index >= taps) index -= taps;
      }
    }
    for (int b = 0; b < bins; ++b) {
      transformRe(r, b) = accumulator[b].real();
      transformIm(r, b) = accumulator[b].imag();
    }
  }

  const std::vector<InterpolationNode> nodes = InterpolationNodes();
  const int nodeCount = static_cast<int>(nodes.size());
  MatrixXd pointsRe = MatrixXd::Zero(rows, kFirTableColumns);
  MatrixXd pointsIm = MatrixXd::Zero(rows, kFirTableColumns);
  for (int b = 0; b < bins; ++b) {
    const double frequencyHz = b * kFirTableSampleRateHz / taps;
    // One-sided spectrum of a real impulse response: the 0 Hz bin once, every other bin twice.
    const double gain = (b == 0 ? 1.0 : 2.0) / taps;
    // The last node not above the bin starts its interval; take the node before it, both ends and the node
    // after, or the last four nodes where no node follows.
    const auto above = std::upper_bound(nodes.begin(), nodes.end(), frequencyHz,
                                        [](double f, const InterpolationNode& node) { return f < node.frequencyHz; });
    int first = static_cast<int>(std::distance(nodes.begin(), above)) - 2;
    first = std::clamp(first, 0, nodeCount - 4);
    for (int m = first; m < first + 4; ++m) {
      double weight = 1.0;
      for (int j = first; j < first + 4; ++j) {
        if (j != m) weight *= (frequencyHz - nodes[j].frequencyHz) / (nodes[m].frequencyHz - nodes[j].frequencyHz);
      }
      const double factor = gain * weight;
      const double sign = nodes[m].mirrored ? -1.0 : 1.0;
      const int column = nodes[m].column;
      pointsRe.col(column) += factor * transformRe.col(b);
      pointsIm.col(column) += (sign * factor) * transformIm.col(b);
    }
  }
  // The Gram inverse is applied after the interpolation, which is linear: 216 right-hand sides instead of 556.
  MatrixXcd table(rows, kFirTableColumns);
  table.real() = cholesky.solve(pointsRe);
  table.imag() = cholesky.solve(pointsIm);
  return table;
}

}  // namespace

int GetBuiltInTableCount(int variant) { return (variant == 1 || variant == 2) ? kPulseOrder : 0; }

MatrixXi GetBuiltInIntTable(int variant) {
  const PulseGroup* begin = nullptr;
  const PulseGroup* end = nullptr;
  int rows = 0;
  if (variant == 1) {
    begin = std::begin(kVariant1Groups);
    end = std::end(kVariant1Groups);
    rows = kVariant1Rows;
  } else if (variant == 2) {
    begin = std::begin(kVariant2Groups);
    end = std::end(kVariant2Groups);
    rows = kVariant2Rows;
  } else {
    return MatrixXi();
  }
  MatrixXi basis = MatrixXi::Zero(rows, kFirTableTaps);
  constexpr int kThirdDifference[] = {1, -3, 3, -1};
  for (const PulseGroup* group = begin; group != end; ++group) {
    for (int row = group->firstRow; row <= group->lastRow; ++row) {
      const int start = group->firstColumn + (row - group->firstRow) * group->columnStep;
      for (int k = 0; k < 4; ++k) basis(row, start + k * group->spacing) = kThirdDifference[k];
    }
  }
  return basis;
}

MatrixXd GetBuiltInDoubleTable(int variant, bool second) {
  const MatrixXi basis = GetBuiltInIntTable(variant);
  if (basis.size() == 0) return MatrixXd();
  const MatrixXcd table = ComputeDesignTable(basis, GetBuiltInTableCount(variant));
  return second ? MatrixXd(table.imag()) : MatrixXd(table.real());
}

BuiltInTables::BuiltInTables(int variant) : basis(GetBuiltInIntTable(variant)), order(GetBuiltInTableCount(variant)) {
  if (basis.size() == 0) return;
  // Both tables come from one complex computation.
  const MatrixXcd table = ComputeDesignTable(basis, order);
  table_a = table.real();
  table_b = table.imag();
}

const std::pair<BuiltInTables, BuiltInTables>& GetBuiltInTablePair() {
  // Built on first use, variant 1 before variant 2, and kept for the life of the library.
  static const std::pair<BuiltInTables, BuiltInTables> tables = [] {
    BuiltInTables woofer(1);
    BuiltInTables tweeter(2);
    return std::pair<BuiltInTables, BuiltInTables>(std::move(woofer), std::move(tweeter));
  }();
  return tables;
}

}  // namespace KolvarLib
