#pragma once

// The steering design run: turns one design request into a new steering-filter set for a column model, either by
// optimising the channel responses for a venue or from responses a caller placed in the exchange record.

#include <list>

#include "DesignFirStage.h"
#include "EngineTypes.h"
#include "ModelParameters.h"
#include "SfioOperations.h"
#include "SteeringFilterSet.h"
#include "VenueItem.h"
#include "kolvar_abi.h"

namespace KolvarLib {

// A design request.
struct OptimiserParams {
  std::list<VenueItem> venueItems;  // the venue, in input order
  double xta = 0.0;                 // accepted, no effect
  double yta = 0.0;                 // accepted, no effect
  bool implicitDontCare = false;    // directions no item reaches are left free instead of silent
  double masterBeta = 1.0;          // woofer iterations: MasterBetaPasses
  bool fillHoles = false;           // accepted, no effect
  SFIO* exchange = nullptr;         // the exchange record: filled in optimise mode, read back in both modes
  int optimise = 1;                 // 1: optimise for the venue items; 0: design from the exchange record
};

// The responses of both ways of a two-way design, each divided by the peak of its crossover-filtered responses.
// The first two fields are the tweeter half handed to the FIR stage, the last two the woofer half.
struct TwoWayScaledResponses {
  FrequencyResponseSet tweeterResponses;
  double wooferPeak = 0.0;  // becomes the set's peakscale
  FrequencyResponseSet wooferResponses;
  double tweeterGain = 0.0;  // peak of the tweeter way over that of the woofer way

  ScaledResponses TweeterHalf() const { return {tweeterResponses, wooferPeak}; }
  ScaledResponses WooferHalf() const { return {wooferResponses, tweeterGain}; }
};

// Largest master beta a design takes: ten woofer passes per unit, so 100 gives the solve's limit of 1000 passes.
constexpr double kMaxMasterBeta = 100.0;

// The woofer passes of a master beta: (int) ceil(10 * masterBeta), or 0 (the way's default) when that is below 1.
// Throws std::runtime_error "Master beta must be finite and at most 100." for a value that is not finite or lies
// above kMaxMasterBeta; such a value comes from a damaged project or settings file, and would make the design run
// for hours (or, as a NaN, have no pass count at all).
[[nodiscard]] int MasterBetaPasses(double masterBeta);

// Divides every response by the largest magnitude at frequencies at or below fFlatten, then limits the
// responses above fFlatten to magnitude 1 (phase kept).  Throws std::runtime_error "No frequency at or below
// f_flatten." when no frequency is at or below fFlatten and "Steering responses are all zero." when that peak is
// 0 or not finite; responses is then unchanged.
void NormaliseComplexPeak(FrequencyResponseSet& responses, double fFlatten);

// The responses divided by their largest magnitude, with that peak as the scale.  Throws std::runtime_error
// "Steering responses are all zero." when the peak is 0 or not finite.
[[nodiscard]] ScaledResponses BuildOneWayScaling(const FrequencyResponseSet& responses);

// Each way's responses divided by the peak of the way's responses times its crossover cascade (wooferSections /
// tweeterSections at fs); the woofer peak and the ratio of the peaks come with them.  Throws std::runtime_error
// "Steering responses are all zero." when either peak is 0 or not finite.
[[nodiscard]] TwoWayScaledResponses BuildTwoWayScaling(const FrequencyResponseSet& tweeterResponses,
                                                       const FrequencyResponseSet& wooferResponses,
                                                       const MatrixXd& wooferSections,
                                                       const MatrixXd& tweeterSections,
                                                       double fs);

// The fixed crossover sections of an array type (1..10): 1 the identity section, 2 and 4 a fourth-order, all
// others an eighth-order Linkwitz-Riley pair at 2 kHz.  Throws std::runtime_error "Invalid SFIO struct." for any
// other array type.
[[nodiscard]] MatrixXd FixedCrossoverSections(int arraytype, bool tweeter);

// Runs one design for the model at the column height (m) and tilt (degrees).  In optimise mode the optimiser
// core computes the responses of every way (the woofer way with the master beta's iteration count, the tweeter
// way with its own), and only after it has succeeded for every way the exchange record receives them; then both
// modes read the record back, scale it, attach the fixed crossover sections of the record's array type and
// design the integer FIR filters of each way.  The model is never changed.  Throws what the optimiser core, the
// crossover design and the FIR stage throw, what MasterBetaPasses throws for the request's master beta (before any
// work), and std::runtime_error "Invalid SFIO struct." when the exchange record is missing or has an array type
// outside 1..10.
[[nodiscard]] SteeringFilterSet DesignSteeringFilters(const ModelParameters& model,
                                                      double height,
                                                      double alpha,
                                                      OptimiserParams request);

}  // namespace KolvarLib
