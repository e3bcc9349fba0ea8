#pragma once

// The driver data of one way of a column model: responses over angle and frequency, positions, delays, the
// converter and amplifier chain and the optimiser's parameters.  WfData is the woofer way, TwData the tweeter way.

#include <cstdint>

#include "EngineSettings.h"
#include "EngineTypes.h"

namespace KolvarLib {

// The converter and amplifier chain of a way ("Hdacamp" of the driver object).
struct DacAmpData {
  MatrixXd H;            // one row per channel, one column per frequency of f: the chain's response (magnitudes used)
  VectorXd delay;        // kept as read, not used
  VectorXd Vclip;        // V peak, one per channel: clipping level of the chain
  std::int32_t Nch = 0;  // kept as read, not used
};

// Where the directivity of one channel lies in the matrices of H.
struct DirectivityColumn {
  Eigen::Index column = 0;  // the column of every matrix of H
  bool mirrored = false;    // read in reverse row order: row i of the channel is row (rows - 1 - i) of the column
};

// Driver data of one way.  A plain value: copying makes a deep, independent copy.  Filled by the model reader;
// after loading read-only (the design run reads the loaded data in place; copies whose band_weight, f and H the
// crossover design changes are for callers that want the trimmed way as an object of its own).
//
// A packed way keeps its few measured patterns, brought onto the angle grid, and every channel refers to its
// pattern through chp instead of holding a copy: the patterns are a fraction of the size of per-channel copies
// (two columns instead of one per channel).  A way that is not packed has one column per channel and no chp.
class DriverData {
 public:
  DriverData() = default;
  DriverData(const DriverData&) = default;
  DriverData& operator=(const DriverData&) = default;
  virtual ~DriverData();

  // Splits the band at the crossover: DesignCrossover, then drops every frequency whose band weight is 0.0 from
  // f, band_weight and H.  fxHz crossover frequency, fsHz sample rate, bwx transition width in octaves.
  virtual void DesignFilters(double fxHz, double fsHz, double bwx, int order);
  // Sets band_weight: the way's share of the band divided by the crossover's magnitude.  Throws
  // std::runtime_error "unsupported iir xover order in woofer" / "... in tweeter" for an order it cannot design.
  virtual void DesignCrossover(double fxHz, double fsHz, double bwx, int order) = 0;

  // Unpacks a packed way onto the angle grid of the settings: driver_delay and H are interpolated from the
  // measured angles phi (degrees) to the grid (radians, extrapolated beyond the measured range) and phi becomes
  // the grid.  H keeps one column per measured pattern; chp keeps mapping channels to them (negative = mirrored
  // in angle, which the symmetric grid turns into reverse row order), see ChannelColumn.
  // The data are checked first, so inconsistent data throw std::runtime_error "Model data inconsistent: ..." and
  // nothing is changed.
  void Precompute();
  void Precompute(const EngineSettings& settings);

  // Takes over a way that is not packed: it must already carry the grid of the settings (phi in degrees, each
  // within 1e-9 degrees of -90 + i * angle_step) with one H row and one driver_delay row per grid angle and one
  // column per channel; phi is converted to radians as Precompute does and chp, which has no meaning for such a
  // way, is emptied.  Throws "Model data inconsistent: ..." and changes nothing when the data do not fit.
  void AdoptUnpackedGrid();
  void AdoptUnpackedGrid(const EngineSettings& settings);

  // The column of H that holds the directivity of channel: for a packed way (chp not empty) column |chp[channel]|
  // - 1, mirrored when chp[channel] is negative; otherwise the channel's own column.  channel must be a channel
  // of the way and the data must pass ChannelColumnsFit.
  DirectivityColumn ChannelColumn(Eigen::Index channel) const;
  // The directivity of channel at row `row` of H[k] (grid angle `row` once the way is on the grid).
  Complex ChannelDirectivity(std::size_t k, Eigen::Index row, Eigen::Index channel) const;
  // True when every matrix of H has one row per entry of phi and the columns every channel refers to.
  bool ChannelColumnsFit() const;

  ComplexMatrixList H;    // one matrix per f: rows = phi, columns = patterns (packed) or channels (not packed)
  VectorXd phi;           // degrees as read, radians after Precompute / AdoptUnpackedGrid; ascending
  VectorXd driverpos;     // m along the column axis from yshift, one per channel
  VectorXd f;             // Hz, the frequencies of H
  VectorXd ChDacAmp;      // kept as read, not used
  VectorXd itpars;        // optimiser parameters; itpars[0] = default iteration count
  MatrixXd driver_delay;  // s, one row per angle of phi, one column per channel
  std::int32_t Nboxes = 0;
  VectorXi chp;         // packed ways: 1-based pattern column per channel, negative = mirrored; else empty
  double yshift = 0.0;  // m, reference point of the way along the column axis from the pivot
  VectorXd beta;        // optimiser weights: one value, or one per box
  DacAmpData Hdacamp;
  VectorXd band_weight;  // one weight per f, set on a design run's copy
};

// The woofer way: adds the boxes' roll-off sections.
class WfData : public DriverData {
 public:
  WfData() = default;
  WfData(const WfData&) = default;
  WfData& operator=(const WfData&) = default;
  ~WfData() override;

  void DesignCrossover(double fxHz, double fsHz, double bwx, int order) override;

  // Analog second-order sections b0 b1 b2 a0 a1 a2 in s, one row per box of the way.
  MatrixXd rolloff_sosa;
};

// The tweeter way.
class TwData : public DriverData {
 public:
  TwData() = default;
  TwData(const TwData&) = default;
  TwData& operator=(const TwData&) = default;
  ~TwData() override;

  void DesignCrossover(double fxHz, double fsHz, double bwx, int order) override;
};

// Hands the pattern matrices of a way that is about to be freed (the model cache dropping its model) to the
// library, which keeps up to 32 MB of the last ones given back for the next unpacking: DriverData::Precompute writes
// the grid patterns of the next model into those matrices where they hold as many values, instead of faulting in fresh
// memory for every one of them (some 2500 pages for Vantu64).  way.H is empty afterwards.
void GiveBackPatterns(DriverData& way);

// Thrown text of every model-data check: "Model data inconsistent: <what>."
[[noreturn]] void ThrowModelDataInconsistent(const char* what);

}  // namespace KolvarLib
