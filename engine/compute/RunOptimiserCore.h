#pragma once

#include <cstdint>
#include <list>

#include "DriverData.h"
#include "EngineTypes.h"
#include "SfioOperations.h"
#include "VenueItem.h"

namespace KolvarLib {

// One sampled listener point of the optimiser core.
struct ListenerSample {
  std::int32_t angleIndex = 0;  // direction of the point on the engine's angle grid
  double target = 0.0;          // pressure times distance (linear), 0 = silent, NaN = no level requirement
  double distance = 0.0;        // distance from the way's reference point, m
  double weight = 0.0;          // share of the level average, 0 = not averaged
};

// Nearer first; for equal distances the smaller target, a target before NaN, two NaN targets equal.
[[nodiscard]] bool ListenerSampleLess(const ListenerSample& a, const ListenerSample& b);
// Lower angle index first.
[[nodiscard]] bool ListenerSampleIndexLess(const ListenerSample& a, const ListenerSample& b);

// Linear interpolation over the natural logarithm of the abscissa, values linear, always extrapolating from the
// outer segments.  xs ascending and positive with at least two entries, xq ascending and positive; the result has
// xq's length.  Throws std::invalid_argument for fewer than two abscissae or ys of another length.
[[nodiscard]] VectorXd InterpolateLogFrequency(const VectorXd& xs, const VectorXd& ys, const VectorXd& xq);

// The directions of the angle grid that take part in a design, with their targets and weights, ascending.
struct DirectionSelection {
  IndexVector sel;  // angle indices
  VectorXd tdir;    // targets, pressure times distance (linear); 0 = silent
  VectorXd W;       // weights of the level average
};

// Checks that every item end lies in front of the column (an end on its plane passes; OutOfSight otherwise,
// before anything is sampled), samples every item from the reference point (cx, cy) of a column with main axis
// (cosAlpha, sinAlpha), keeps the nearest point of every direction and selects the directions of a grid of
// angleCount angles: without implicitDontCare every direction no item reaches is silent; with it only reached
// directions take part.  Directions whose nearest point has a NaN target are left out in both modes.  Throws
// std::runtime_error when a direction lies outside the grid.
[[nodiscard]] DirectionSelection SelectListenerDirections(const std::list<VenueItem>& items,
                                                          double cx,
                                                          double cy,
                                                          double cosAlpha,
                                                          double sinAlpha,
                                                          bool implicitDontCare,
                                                          Eigen::Index angleCount);

// The regularisation pattern of a way: 1.0 off the diagonal and each channel's beta on it, from one beta for all
// channels or one per box of eight channels.  Throws std::runtime_error "Model data inconsistent: beta needs one
// value or one per box." when beta is empty or its boxes do not cover the channels.
[[nodiscard]] MatrixXd RegularisationPattern(const DriverData& driver);

// The transfer matrices of the chosen directions, one per frequency of the driver (directions x channels), each
// element multiplied by the far-field delay phase exp(-j 2 pi f tau) with
// tau(r, ch) = driver_delay(r, ch) - sin(phi(r)) * driverpos(ch) / 343, less the mean of tau.  The sine is the
// path difference of a channel at driverpos along the axis towards a far point in direction phi.
// Throws std::runtime_error when sel or the driver's matrices do not fit the driver's angle grid and channels.
[[nodiscard]] ComplexMatrixList SelectDelayedTransfer(const DriverData& driver, const IndexVector& sel);

// The frequencies of a driver's data that a design works on: positions in the driver's f, ascending, with the
// band weight of each.
struct FrequencyBand {
  IndexVector indices;
  VectorXd weight;
};

// The frequencies whose band weight is not 0.0 (a NaN weight is kept), with their weights: the band that the
// crossover leaves a way.
[[nodiscard]] FrequencyBand WeightedBand(const VectorXd& weight);

// Computes for one way of the column the complex response every channel must have over the driver's frequencies
// so that the column radiates the requested levels into the venue:
//   driver:   the way's driver data (after Precompute, phi in radians), with band_weight set;
//   height:   height of the column's pivot, m;  alpha: tilt of the column, degrees, positive upwards;
//   items:    the venue; fTimbre, dBTimbre: the timbre curve (Hz, dB);
//   implicitDontCare: directions no item reaches are left free instead of silent;
//   iterations: passes of the solve; below 1 the way's default floor(itpars[0] + 0.5).
// Result: frequencies = the driver's f, response = channels x frequencies.
// Throws OutOfSight when an item end lies behind the column (before any sampling), NoVIs when no direction
// carries a nonzero weight, std::runtime_error for driver data that do not fit and for non-finite weights.
[[nodiscard]] FrequencyResponseSet RunOptimiserCore(const DriverData& driver,
                                                    double height,
                                                    double alpha,
                                                    std::list<VenueItem> items,
                                                    const VectorXd& fTimbre,
                                                    const VectorXd& dBTimbre,
                                                    bool implicitDontCare,
                                                    int iterations);

// RunOptimiserCore for the band's frequencies of the driver, with the band's weights in place of band_weight: the
// result is that of RunOptimiserCore on a copy of the driver cut to the band, but the driver is read in place
// and the transfer matrices are formed one frequency at a time into work buffers that the library keeps from
// design to design.  The frequencies are solved side by side on the library's worker threads; each is solved by
// one thread with the same operations, so the result does not depend on the thread count, and is that of the
// list-based SelectDelayedTransfer and SolveSteeringWeights bit for bit.
[[nodiscard]] FrequencyResponseSet RunOptimiserCore(const DriverData& driver,
                                                    const FrequencyBand& band,
                                                    double height,
                                                    double alpha,
                                                    const std::list<VenueItem>& items,
                                                    const VectorXd& fTimbre,
                                                    const VectorXd& dBTimbre,
                                                    bool implicitDontCare,
                                                    int iterations);

}  // namespace KolvarLib
