#pragma once

#include "EngineTypes.h"
#include "SfioOperations.h"
#include "SteeringFilterSet.h"

namespace KolvarLib {

// The scaled channel responses of one way, as the design run hands them to the FIR design stage.  Owns its
// vector and matrix; a plain value.
struct ScaledResponses {
  FrequencyResponseSet responses;  // frequencies and one row of complex responses per channel
  double scale = 0.0;              // the peak the responses were divided by; not read by the FIR stage
};

// Designs the integer FIR filters of one way from its scaled responses.
//
// The n frequencies of the way are taken by position as design points of the built-in tables
// (GetBuiltInTablePair): columns 1..n of the woofer tables (tweeter false) or columns 216 - n .. 215 of the
// tweeter tables (tweeter true).  With dc, a 0 Hz point goes in front as column 0: per channel the magnitude of
// its lowest-frequency response, with the sign of that response's real part (a real part of 0 counts as
// positive).  The weights table_a(:, cols) * Re T + table_b(:, cols) * Im T (T: frequencies x channels) go to
// QuantiseFirWeights with the tables' order; its way is returned (outputgain not set) and its errors pass
// through.  Throws std::runtime_error "Frequency count does not fit the FIR design tables." when n is 0 or the
// columns would run out (woofer n > 215, tweeter n > 216, or n > 215 with dc), and "Invalid frequency response
// set." when the frequency vector and the response columns differ in number.
[[nodiscard]] SteeringFilterWay DesignFirStage(const ScaledResponses& responses, bool dc, bool tweeter);

}  // namespace KolvarLib
