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

// The taps basis^T * x can be non-zero only where some basis row is: at most four positions per row.  The
// taps are therefore held compactly, one row per such position; only the level norms need the full length.
struct CompactBasis {
  struct Entry {
    Eigen::Index row;       // basis row
    Eigen::Index position;  // index into positions
    double value;
  };
  std::vector<Eigen::Index> positions;  // ascending tap rows
  std::vector<Entry> entries;           // by position, then by basis row
};

CompactBasis MakeCompactBasis(const MatrixXi& basis) {
  CompactBasis compact;
  for (Eigen::Index tap = 0; tap < basis.cols(); ++tap) {
    bool used = false;
    for (Eigen::Index row = 0; row < basis.rows(); ++row) {
      if (basis(row, tap) == 0) continue;
      if (!used) compact.positions.push_back(tap);
      used = true;
      const Eigen::Index position = static_cast<Eigen::Index>(compact.positions.size()) - 1;
      compact.entries.push_back({row, position, static_cast<double>(basis(row, tap))});
    }
  }
  return compact;
}

// basis^T * x at the compact positions (positions x channels); x is basis rows x channels.
MatrixXd CompactTaps(const CompactBasis& compact, const MatrixXd& x) {
  MatrixXd taps = MatrixXd::Zero(static_cast<Eigen::Index>(compact.positions.size()), x.cols());
  if (x.cols() == 0) return taps;  // no channel: no row blocks of empty storage
  for (const CompactBasis::Entry& e : compact.entries) taps.row(e.position) += e.value * x.row(e.row);
  return taps;
}

struct ChannelLevel {
  double norm = 0.0;     // L: the largest sum of absolute values over the taps and their running sums
  double highest = 0.0;  // largest and smallest element of the count-fold running sum
  double lowest = 0.0;
};

// Level of channel c: its compact taps placed at their rows of a full-length sequence (buffer, `length`
// entries), then count running sums in place.
ChannelLevel LevelOf(
    const CompactBasis& compact, const MatrixXd& taps, Eigen::Index c, int count, std::vector<double>& buffer) {
  std::fill(buffer.begin(), buffer.end(), 0.0);
  for (size_t i = 0; i < compact.positions.size(); ++i) {
    buffer[compact.positions[i]] = taps(static_cast<Eigen::Index>(i), c);
  }
  const auto absoluteSum = [&buffer] {
    double sum = 0.0;
    for (double v : buffer) sum += std::abs(v);
    return sum;
  };
  ChannelLevel level;
  level.norm = absoluteSum();
  for (int k = 0; k < count; ++k) {
    for (size_t n = 1; n < buffer.size(); ++n) buffer[n] += buffer[n - 1];
    level.norm = std::max(level.norm, absoluteSum());
  }
  if (!buffer.empty()) {
    const auto [lowest, highest] = std::minmax_element(buffer.begin(), buffer.end());
    level.lowest = *lowest;
    level.highest = *highest;
  }
  return level;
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
  const CompactBasis compact = MakeCompactBasis(tables.basis);
  std::vector<double> buffer(static_cast<size_t>(tables.basis.cols()));

  // First exponents from the unrounded taps; their count-fold running sums are kept for the clipping check.
  const MatrixXd unrounded = CompactTaps(compact, weights);
  VectorXi shifts(channels);
  double highest = -std::numeric_limits<double>::infinity();
  double lowest = std::numeric_limits<double>::infinity();
  for (Eigen::Index c = 0; c < channels; ++c) {
    const ChannelLevel level = LevelOf(compact, unrounded, c, count, buffer);
    shifts(c) = std::min(kMaxShift, QuantisationHeadroom(level.norm));
    highest = std::max(highest, level.highest);
    lowest = std::min(lowest, level.lowest);
  }

  MatrixXd coefficients;
  MatrixXd rounded(weights.rows(), channels);
  VectorXi headroom(channels);
  for (int pass = 0;; ++pass) {
    for (Eigen::Index c = 0; c < channels; ++c) {
      const double scale = std::ldexp(1.0, shifts(c));
      // Round half up, exactly floor(x + 0.5).
      for (Eigen::Index r = 0; r < weights.rows(); ++r) rounded(r, c) = std::floor(weights(r, c) * scale + 0.5);
    }
    coefficients = CompactTaps(compact, rounded);
    // Written as "not <= 0" so that an overflowed (non-finite) tap counts as fractional too.
    if (!((coefficients.array() - coefficients.array().floor()) <= 0.0).all()) throw FractionalCoefs();

    bool inRange = true;
    for (Eigen::Index c = 0; c < channels; ++c) {
      headroom(c) = QuantisationHeadroom(LevelOf(compact, coefficients, c, count, buffer).norm);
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

  // Tap rows that are zero in every channel are dropped; the kept ones keep their absolute row numbers.
  std::vector<Eigen::Index> kept;
  for (Eigen::Index i = 0; channels > 0 && i < coefficients.rows(); ++i) {
    if (coefficients.row(i).cwiseAbs().sum() > 0.0) kept.push_back(i);
  }

  // The unscaled, unrounded thrice-summed pulses must stay within the level range the tables were made for.
  const double clipLimit = std::pow(31.0, 2);
  if (channels > 0 && (highest > clipLimit - 1.0 || lowest < -clipLimit)) {
    throw std::runtime_error("Unexpected Coefficient Clipping in KolvarFIR design process!");
  }

  SteeringFilterWay way;
  way.order = count;
  way.delaypick.resize(static_cast<Eigen::Index>(kept.size()));
  way.coefficients.resize(static_cast<Eigen::Index>(kept.size()), channels);
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  for (Eigen::Index i = 0; i < static_cast<Eigen::Index>(kept.size()); ++i) {
    way.delaypick(i) = static_cast<std::int32_t>(compact.positions[kept[i]]);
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
  if (kept.empty() && channels > 0) {
    // Every tap rounded to zero: a silent filter.  A way with channels needs a tap, so one zero tap stands at
    // position 0.
    way.delaypick = VectorXi::Zero(1);
    way.coefficients = MatrixXi::Zero(1, channels);
  }
  return way;
}

}  // namespace KolvarLib
