#include "QuantiseFirWeights.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "EngineExceptions.h"

namespace KolvarLib {

namespace {

constexpr int kMaxShift = 32;
constexpr int kMaxRescalePasses = 64;
constexpr char kRescaleMessage[] = "KolvarFIR weight quantization pushed filter out of safe range. Re-scaling!";
constexpr char kNonFiniteText[] = "Non-finite filter weights during filter design.";

void WriteToStandardOutput(std::string_view line) { std::cout << line << std::endl; }

FirMessageSink& MessageSink() {
  static FirMessageSink sink = WriteToStandardOutput;
  return sink;
}

// One non-zero entry of the basis: tap row `tap` receives value times the weight of basis row `row`.
struct BasisEntry {
  Eigen::Index row;
  Eigen::Index tap;
  double value;
};

std::vector<BasisEntry> BasisEntries(const MatrixXi& basis) {
  std::vector<BasisEntry> entries;
  for (Eigen::Index tap = 0; tap < basis.cols(); ++tap) {
    for (Eigen::Index row = 0; row < basis.rows(); ++row) {
      if (basis(row, tap) != 0) entries.push_back({row, tap, static_cast<double>(basis(row, tap))});
    }
  }
  return entries;
}

// basis^T * x (taps x channels) over the non-zero entries only; the basis has four per row.
MatrixXd TapsFromWeights(const std::vector<BasisEntry>& entries, Eigen::Index taps, const MatrixXd& x) {
  MatrixXd result = MatrixXd::Zero(taps, x.cols());
  for (const BasisEntry& e : entries) result.row(e.tap) += e.value * x.row(e.row);
  return result;
}

void RunningSum(MatrixXd& x) {
  for (Eigen::Index c = 0; c < x.cols(); ++c) {
    for (Eigen::Index n = 1; n < x.rows(); ++n) x(n, c) += x(n - 1, c);
  }
}

// L(x)(c): the largest column sum of absolute values over x and its count running sums.  x is left holding
// S^count(x).
VectorXd LevelNormsInPlace(MatrixXd& x, int count) {
  VectorXd norms = x.cwiseAbs().colwise().sum().transpose();
  for (int k = 0; k < count; ++k) {
    RunningSum(x);
    norms = norms.cwiseMax(x.cwiseAbs().colwise().sum().transpose());
  }
  return norms;
}

}  // namespace

FirMessageSink SetFirMessageSink(FirMessageSink sink) {
  FirMessageSink previous = std::move(MessageSink());
  MessageSink() = sink ? std::move(sink) : FirMessageSink(WriteToStandardOutput);
  return previous;
}

int QuantisationHeadroom(double levelNorm) {
  if (!std::isfinite(levelNorm) || levelNorm < 0.0) throw std::runtime_error(kNonFiniteText);
  // ln 0 is -infinity; a zero norm belongs to zero taps, which fit at the largest scale.
  if (levelNorm == 0.0) return kMaxShift;
  // Evaluated in this order: the -1e-9 lets a norm a hair above a power of two count as that power.
  const double bits = std::trunc((-1e-9) + (1.0 + std::log(levelNorm) / std::log(2.0)));
  return kMaxShift - static_cast<int>(bits);
}

SteeringFilterWay QuantiseFirWeights(const MatrixXd& weights, const BuiltInTables& tables, int count) {
  if (weights.rows() != tables.basis.rows() || count < 0) {
    throw std::runtime_error("FIR weights do not match the design table.");
  }
  if (!weights.allFinite()) throw std::runtime_error(kNonFiniteText);
  const Eigen::Index channels = weights.cols();
  const Eigen::Index taps = tables.basis.cols();
  const std::vector<BasisEntry> entries = BasisEntries(tables.basis);

  // First exponents from the unrounded taps; `summed` keeps S^count(basis^T * W) for the clipping check.
  MatrixXd summed = TapsFromWeights(entries, taps, weights);
  const VectorXd norms = LevelNormsInPlace(summed, count);
  VectorXi shifts(channels);
  for (Eigen::Index c = 0; c < channels; ++c) shifts(c) = std::min(kMaxShift, QuantisationHeadroom(norms(c)));

  MatrixXd coefficients;
  for (int pass = 0;; ++pass) {
    MatrixXd rounded(weights.rows(), channels);
    for (Eigen::Index c = 0; c < channels; ++c) {
      const double scale = std::ldexp(1.0, shifts(c));
      // Round half up, exactly floor(x + 0.5).
      for (Eigen::Index r = 0; r < weights.rows(); ++r) rounded(r, c) = std::floor(weights(r, c) * scale + 0.5);
    }
    coefficients = TapsFromWeights(entries, taps, rounded);
    // Written as "not <= 0" so that an overflowed (non-finite) tap counts as fractional too.
    if (!((coefficients.array() - coefficients.array().floor()) <= 0.0).all()) throw FractionalCoefs();

    MatrixXd level = coefficients;
    const VectorXd roundedNorms = LevelNormsInPlace(level, count);
    bool inRange = true;
    VectorXi headroom(channels);
    for (Eigen::Index c = 0; c < channels; ++c) {
      headroom(c) = QuantisationHeadroom(roundedNorms(c));
      if (headroom(c) < 0) inRange = false;
    }
    if (inRange) break;
    // Each pass halves the scale of the offending channels, so a finite design needs a few passes at most;
    // the bound guards against weights whose rounding keeps pushing a channel out.
    if (pass == kMaxRescalePasses) throw std::runtime_error("FIR weight quantization did not converge.");
    MessageSink()(kRescaleMessage);
    for (Eigen::Index c = 0; c < channels; ++c) {
      if (headroom(c) < 0) --shifts(c);
    }
  }

  std::vector<Eigen::Index> kept;
  for (Eigen::Index n = 0; n < taps; ++n) {
    if (coefficients.row(n).cwiseAbs().sum() > 0.0) kept.push_back(n);
  }

  // The unscaled, unrounded thrice-summed pulses must stay within the level range the tables were made for.
  const double clipLimit = std::pow(31.0, 2);
  if (summed.size() > 0 && (summed.maxCoeff() > clipLimit - 1.0 || summed.minCoeff() < -clipLimit)) {
    throw std::runtime_error("Unexpected Coefficient Clipping in KolvarFIR design process!");
  }

  SteeringFilterWay way;
  way.order = count;
  way.delaypick.resize(static_cast<Eigen::Index>(kept.size()));
  way.coefficients.resize(static_cast<Eigen::Index>(kept.size()), channels);
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  for (Eigen::Index i = 0; i < static_cast<Eigen::Index>(kept.size()); ++i) {
    way.delaypick(i) = static_cast<std::int32_t>(kept[i]);
    for (Eigen::Index c = 0; c < channels; ++c) {
      // The level bound keeps the sum of a channel's taps near 2^32, not every single tap below 2^31.
      const double value = coefficients(kept[i], c);
      if (value < kLowest || value > kHighest) {
        throw std::runtime_error("Coefficient out of 32-bit range in filter design.");
      }
      way.coefficients(i, c) = static_cast<std::int32_t>(value);
    }
  }
  way.outputshifts = shifts;
  return way;
}

}  // namespace KolvarLib
