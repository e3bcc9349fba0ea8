#include "DriverData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "CrossoverDesign.h"
#include "EngineExceptions.h"
#include "Interpolation.h"
#include "KolvarLibrary.h"
#include "WorkerPool.h"

namespace KolvarLib {
namespace {

// pi / 180 as the literal the unpacking has always used; it maps -90 degrees to -pi/2 exactly.
constexpr double kDegToRad = 0.017453292519943295;

// Largest deviation of an unpacked model's angle from the grid, in degrees.
constexpr double kGridToleranceDeg = 1e-9;

// The checks every way must pass before its angles are brought onto the grid, in the order they are made.
// columns: the column count every H matrix must have (0: any, but the same for all).
void CheckAngleData(const DriverData& way, Eigen::Index columns) {
  const Eigen::Index nphi = way.phi.size();
  bool ascending = nphi >= 2;
  for (Eigen::Index i = 1; ascending && i < nphi; ++i) ascending = way.phi[i - 1] < way.phi[i];
  if (!ascending) ThrowModelDataInconsistent("phi must ascend with at least two angles");

  if (static_cast<Eigen::Index>(way.H.size()) != way.f.size()) {
    ThrowModelDataInconsistent("H needs one matrix per frequency");
  }
  const Eigen::Index wanted = columns > 0 ? columns : (way.H.empty() ? 0 : way.H.front().cols());
  for (const MatrixXcd& h : way.H) {
    if (h.rows() != nphi || h.cols() != wanted) {
      ThrowModelDataInconsistent("H matrices need one row per angle and equal column counts");
    }
  }
  if (way.driver_delay.rows() != nphi || way.driver_delay.cols() != way.driverpos.size()) {
    ThrowModelDataInconsistent("driver_delay needs one row per angle and one column per channel");
  }
}

// chp names a pattern among the first `patterns` columns for each of the first `channels` entries.
bool ChannelMapValid(const VectorXi& chp, Eigen::Index channels, Eigen::Index patterns) {
  if (chp.size() < channels) return false;
  for (Eigen::Index j = 0; j < channels; ++j) {
    // Compared in 64 bits: the magnitude of the most negative int32 does not fit an int32.
    const long long map = std::llabs(static_cast<long long>(chp[j]));
    if (map == 0 || map > patterns) return false;
  }
  return true;
}

void CheckChannelMap(const DriverData& way) {
  const Eigen::Index patterns = way.H.empty() ? 0 : way.H.front().cols();
  if (!ChannelMapValid(way.chp, way.driverpos.size(), patterns)) {
    ThrowModelDataInconsistent("chp needs a valid pattern for every channel");
  }
}

// A way on the grid holds one grid x patterns matrix per frequency and its delays (grid x channels), and the field
// and the design work through every channel at every grid angle and frequency.  Neither may need more than the
// largest valid way: every grid frequency, the woofers of the largest box table, every grid angle.  The counts come
// from the text, where a few megabytes of channel or pattern entries ask for terabytes; they are checked before
// anything is allocated.
void CheckUnpackedSize(const DriverData& way, const EngineSettings& settings) {
  Eigen::Index mostBoxes = 0;
  for (const MatrixXd& table : settings.box_tables) mostBoxes = std::max(mostBoxes, table.rows());
  const double grid = AngleCount(settings);
  const double largestWay =
      static_cast<double>(CountFrequencies(settings.freq_low, settings.freq_high, settings.octave_step)) * grid * 8.0 *
      static_cast<double>(mostBoxes);
  const double frequencies = std::max<double>(1.0, static_cast<double>(way.H.size()));
  const double channels = static_cast<double>(way.driverpos.size());
  const double patterns = way.H.empty() ? 0.0 : static_cast<double>(way.H.front().cols());
  if (frequencies * grid * channels > largestWay || grid * patterns > largestWay) throw ModelTooLarge();
}

// The pattern matrices of dropped ways (GiveBackPatterns), oldest first, at most kSpareBytes of them.
constexpr std::size_t kSpareBytes = 32u << 20;

struct SparePatterns {
  std::mutex mutex;
  ComplexMatrixList matrices;
  std::size_t bytes = 0;
};

SparePatterns& Spares() {
  static SparePatterns spares;
  return spares;
}

// count matrices for Precompute, as many as there are taken from the spares of `values` values each, the ones
// given back last first (the others empty): a matrix keeps its memory when it is resized to as many values.
ComplexMatrixList TakeSparePatterns(std::size_t count, Eigen::Index values) {
  ComplexMatrixList taken(count);
  SparePatterns& spares = Spares();
  const std::lock_guard<std::mutex> lock(spares.mutex);
  ComplexMatrixList kept;
  std::size_t next = 0;
  while (!spares.matrices.empty()) {
    MatrixXcd& last = spares.matrices.back();
    if (next < count && last.size() == values) {
      spares.bytes -= static_cast<std::size_t>(last.size()) * sizeof(Complex);
      taken[next++] = std::move(last);
    } else {
      kept.push_back(std::move(last));
    }
    spares.matrices.pop_back();
    if (next == count) break;
  }
  // The others go back in their order.
  while (!kept.empty()) {
    spares.matrices.push_back(std::move(kept.back()));
    kept.pop_back();
  }
  return taken;
}

}  // namespace

void GiveBackPatterns(DriverData& way) {
  SparePatterns& spares = Spares();
  const std::lock_guard<std::mutex> lock(spares.mutex);
  for (MatrixXcd& h : way.H) {
    spares.bytes += static_cast<std::size_t>(h.size()) * sizeof(Complex);
    spares.matrices.push_back(std::move(h));
  }
  way.H.clear();
  // Beyond the limit the matrices given back longest ago go: the next model is most likely one of the last.
  std::size_t dropped = 0;
  while (spares.bytes > kSpareBytes && dropped < spares.matrices.size()) {
    spares.bytes -= static_cast<std::size_t>(spares.matrices[dropped].size()) * sizeof(Complex);
    ++dropped;
  }
  spares.matrices.erase(spares.matrices.begin(), spares.matrices.begin() + static_cast<std::ptrdiff_t>(dropped));
}

void ThrowModelDataInconsistent(const char* what) {
  throw std::runtime_error(std::string("Model data inconsistent: ") + what + ".");
}

DriverData::~DriverData() = default;
WfData::~WfData() = default;
TwData::~TwData() = default;

void DriverData::DesignFilters(double fxHz, double fsHz, double bwx, int order) {
  DesignCrossover(fxHz, fsHz, bwx, order);
  TrimToWeightedFrequencies(f, band_weight, H);
}

void WfData::DesignCrossover(double fxHz, double fsHz, double bwx, int order) {
  band_weight = CrossoverBandWeight(CrossoverWay::Woofer, f, fxHz, fsHz, bwx, order);
}

void TwData::DesignCrossover(double fxHz, double fsHz, double bwx, int order) {
  band_weight = CrossoverBandWeight(CrossoverWay::Tweeter, f, fxHz, fsHz, bwx, order);
}

void DriverData::Precompute() { Precompute(LibrarySettings()); }

void DriverData::Precompute(const EngineSettings& settings) {
  CheckAngleData(*this, 0);
  CheckChannelMap(*this);
  CheckUnpackedSize(*this, settings);

  const VectorXd measured = phi * kDegToRad;
  const VectorXd grid = AngleGrid(settings);

  // Everything is computed aside first, so a failure (out of memory) leaves the way as it was.  The channels keep
  // referring to their patterns through chp; nothing is copied per channel.
  // The frequencies are independent of each other (an arc tangent and a sine and cosine for every grid value,
  // and the first touch of the new matrices), so they are shared out among the library's threads.
  MatrixXd delay = InterpolateTable(measured, driver_delay, grid, true);
  ComplexMatrixList onGrid = TakeSparePatterns(H.size(), grid.size() * (H.empty() ? 0 : H.front().cols()));
  WorkerPool::Instance().Run(static_cast<std::int64_t>(H.size()), true, [&](std::int64_t k, int) {
    const auto at = static_cast<std::size_t>(k);
    InterpolateMagnitudePhase(measured, H[at], grid, onGrid[at]);
  });

  driver_delay = std::move(delay);
  phi = grid;
  H = std::move(onGrid);
}

void DriverData::AdoptUnpackedGrid() { AdoptUnpackedGrid(LibrarySettings()); }

void DriverData::AdoptUnpackedGrid(const EngineSettings& settings) {
  CheckAngleData(*this, driverpos.size());
  const int n = AngleCount(settings);
  bool onGrid = phi.size() == n;
  for (Eigen::Index i = 0; onGrid && i < n; ++i) {
    onGrid = std::abs(phi[i] - (-90.0 + settings.angle_step * static_cast<double>(i))) <= kGridToleranceDeg;
  }
  if (!onGrid) ThrowModelDataInconsistent("an unpacked model needs the 721-angle grid");
  // Element by element with the same constant as the unpacking of packed models.
  phi *= kDegToRad;
  chp.resize(0);
}

DirectivityColumn DriverData::ChannelColumn(Eigen::Index channel) const {
  if (chp.size() == 0) return {channel, false};
  const std::int32_t map = chp[channel];
  // The mirrored pattern: angle theta takes the value of -theta, which on the symmetric grid is the reverse row.
  return {static_cast<Eigen::Index>(std::abs(map)) - 1, map < 0};
}

Complex DriverData::ChannelDirectivity(std::size_t k, Eigen::Index row, Eigen::Index channel) const {
  const DirectivityColumn at = ChannelColumn(channel);
  const MatrixXcd& h = H[k];
  return h(at.mirrored ? h.rows() - 1 - row : row, at.column);
}

bool DriverData::ChannelColumnsFit() const {
  const Eigen::Index channels = driverpos.size();
  const Eigen::Index columns = H.empty() ? 0 : H.front().cols();
  for (const MatrixXcd& h : H) {
    if (h.rows() != phi.size() || h.cols() != columns) return false;
  }
  return chp.size() == 0 ? columns == channels : ChannelMapValid(chp, channels, columns);
}

}  // namespace KolvarLib
