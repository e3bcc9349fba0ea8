#pragma once

#include <cstdint>

#include "EngineTypes.h"

namespace KolvarLib {

// One way of a steering-filter set: the integer FIR structure of every driver channel of the way.  Channel j's
// impulse response is the integer weights coefficients(i, j) placed at the sample positions delaypick[i], run
// `order` times through a running sum (cut at the last tap position), then scaled by 2^-outputshifts[j] and by
// outputgain.  A plain value; copies are deep.
//
// Invariants: delaypick strictly ascending and non-negative, one entry per row of coefficients; one outputshifts
// entry per column of coefficients (the way's channel count); a way with channels has taps.  An empty way (no taps,
// no channels) is valid: a one-way set's tweeter way.
struct SteeringFilterWay {
  std::int32_t order = 0;   // running-sum passes
  double outputgain = 0.0;  // linear gain of the whole way
  VectorXi delaypick;       // 0-based tap positions, one per tap
  MatrixXi coefficients;    // one row per tap, one column per channel
  VectorXi outputshifts;    // one per channel: scale 2^-outputshifts[j]

  Eigen::Index ChannelCount() const { return outputshifts.size(); }

  // The impulse response of channel j (length last delaypick + 1), running sums, shift and gain applied.
  // Throws std::runtime_error "Invalid steering filter set." when the way breaks its invariants or j is not a
  // channel of it.
  VectorXd ChannelImpulse(Eigen::Index j) const;

  // The complex frequency response of channel j at freqs (Hz) for the sample rate fs (Hz); errors as above.
  VectorXcd ChannelResponse(Eigen::Index j, const VectorXd& freqs, double fs) const;

  // freqs.size() rows, one column per channel; column j is ChannelResponse(j, freqs, fs).
  MatrixXcd ChannelResponses(const VectorXd& freqs, double fs) const;

  // True when the invariants above hold.
  bool IsConsistent() const;

  bool operator==(const SteeringFilterWay& other) const;
};

// The result of one design run: both ways' FIR structures, their crossover sections and sample rates.  A new set
// is empty: empty matrices and ways, twoway false, every number 0.  A plain value; copies are deep.
struct SteeringFilterSet {
  MatrixXd sos_xover_wf;       // woofer crossover sections, one row b0 b1 b2 a0 a1 a2 per section
  MatrixXd sos_xover_tw;       // tweeter crossover sections; empty in a one-way set
  bool twoway = false;         // the set has a tweeter way
  double fswf = 0.0;           // Hz, sample rate of the woofer way
  double fstw = 0.0;           // Hz, sample rate of the tweeter way (two-way sets only)
  double peakscale = 0.0;      // peak magnitude the woofer responses were divided by before the FIR stage
  std::int32_t arraytype = 0;  // array type (1..10) of the model the set was designed for
  SteeringFilterWay wf;        // woofer way
  SteeringFilterWay tw;        // tweeter way; empty when twoway is false

  bool operator==(const SteeringFilterSet& other) const;
};

// Raises the engine's "Invalid steering filter set." error (a set whose parts do not fit together).
[[noreturn]] void ThrowInvalidSet();

}  // namespace KolvarLib
