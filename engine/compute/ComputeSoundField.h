#pragma once

// The free-field sound-pressure model of a column running its steering filters, evaluated at observation points
// of the side view.
//
// Every driver channel of a way is a point source on the column axis.  Its complex output is the way's crossover
// X(f) times the channel's steering filter S(f, i) (and, for the woofer way, the roll-off of its box); it radiates
// through its measured directivity, read at the nearest grid angle, and a free-field Green's function with the
// speed of sound 343 m/s whose phase and amplitude refer to one metre.  The woofer and tweeter fields are summed.

#include <cstdint>
#include <vector>

#include "DriverData.h"
#include "EngineSettings.h"
#include "EngineTypes.h"
#include "ModelParameters.h"
#include "SteeringFilterSet.h"

namespace KolvarLib {

using VectorXb = Eigen::Matrix<bool, Eigen::Dynamic, 1>;

// The channel responses S(f, i) of the ways of one steering-filter set at the frequencies of one driver data,
// kept between field computations.  Computing them is a sum over some thousand taps per channel and frequency,
// as much work as the field sum itself, while the set changes only when a design replaces it.  The owner calls
// Clear whenever the set it evaluates changes; an entry is also recomputed when the way's frequencies or the
// sample rate differ from those it was made for.
class ChannelResponseCache {
 public:
  // The responses of way (rows = the frequencies freqs, columns = channels) at fs, from the cache when an entry
  // for the same slot, frequencies and sample rate is held.  slot 0 is the woofer way, 1 the tweeter way.
  const MatrixXcd& Responses(int slot, const SteeringFilterWay& way, const VectorXd& freqs, double fs);
  void Clear();
  // Number of times Responses had to compute (a test hook: it shows which requests the cache served).
  std::uint64_t ComputeCount() const { return computeCount_; }

 private:
  struct Entry {
    bool valid = false;
    VectorXd freqs;
    double fs = 0.0;
    MatrixXcd responses;
  };
  Entry entries_[2];
  std::uint64_t computeCount_ = 0;
};

// The field of one way.
struct WayField {
  MatrixXcd H;        // complex pressure, one row per selected frequency, one column per point
  double headroom;    // linear headroom factor of the way's amplifier chain; +infinity when no channel carries
                      // a signal (such a way sets no limit)
  VectorXb tooClose;  // per point: closer than 0.5 m to some channel of the way
};

// The result of ComputeSoundField.
struct SoundFieldResult {
  MatrixXd field;   // (peakscale * |pressure|)^2, one row per frequency of the range, one column per point
  double headroom;  // dB
};

// The field of one way of the set at the points (x[j], y[j]) for the frequencies d.f[q] of the selected indices.
// d is the woofer way when it is a WfData (crossover sos_xover_wf at fswf, the set's way wf, box roll-off), any
// other driver data is the tweeter way (sos_xover_tw at fstw, the set's way tw).  The headroom is the smallest
// Vclip[i] / peak_i over the channels, peak_i the largest |X S| * |Hdacamp.H| * 10^(L/20) over the selected
// frequencies with L the response curve interpolated over log frequency; a channel whose peak is 0 sets no limit.
// A channel contributes to a point only when the point is not behind its axial plane and not at its position.
// With a cache, the channel responses come from it.
//
// The caller guarantees the fit of model and set (ComputeSoundField checks it); the points must be finite and the
// indices inside d's frequency list.
[[nodiscard]] WayField ComputeWayField(const DriverData& d,
                                       double height,
                                       double alpha,
                                       const SteeringFilterSet& set,
                                       const VectorXd& x,
                                       const VectorXd& y,
                                       const IndexVector& indices,
                                       const BuiltInResponseCurve& curve,
                                       const EngineSettings& settings,
                                       ChannelResponseCache* cache = nullptr);

// The squared magnitude of the column's field, scaled by the set's peakscale, at the points (x[j], y[j]) for the
// model frequencies first..last (0-based, both included), and the headroom in dB: 20 log10(h / peakscale) with h
// the smaller of the ways' headroom factors.  Points closer than 0.5 m to a channel are limited to the largest
// value at the other points (0 when every point is too close).
//
// Throws std::runtime_error before any work:
//   "Frequency index range out of bounds." unless 0 <= first <= last < the model's frequency count;
//   "Steering filter set does not match presently loaded Vantu model" unless the set's array type, ways and
//     channel counts are the model's;
//   "Observation points must be finite." for points of different counts or a coordinate that is not finite;
//   "Headroom is not defined: no channel carries a signal." when no channel of either way has a nonzero peak;
// and after the work, rather than return a non-finite value (points or a set so far out of scale that the sum
// overflows):
//   "Sound field is not finite at the observation points." for a field value that is not finite;
//   "Headroom is not finite." for a headroom that is not.
[[nodiscard]] SoundFieldResult ComputeSoundField(const ModelParameters& model,
                                                 const SteeringFilterSet& set,
                                                 double height,
                                                 double alpha,
                                                 const VectorXd& x,
                                                 const VectorXd& y,
                                                 Eigen::Index first,
                                                 Eigen::Index last,
                                                 const BuiltInResponseCurve& curve,
                                                 const EngineSettings& settings,
                                                 ChannelResponseCache* cache = nullptr);

}  // namespace KolvarLib
