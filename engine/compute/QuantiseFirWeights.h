#pragma once

#include <functional>
#include <string_view>

#include "BuiltInFirTables.h"
#include "EngineTypes.h"
#include "SteeringFilterSet.h"

namespace KolvarLib {

// Receives the line that every re-scaling pass of QuantiseFirWeights reports, without its line end.
using FirMessageSink = std::function<void(std::string_view)>;

// Replaces the receiver of the re-scaling line and returns the previous one.  An empty sink restores the
// default, which writes the line and std::endl to std::cout.  Process-wide, like standard output itself; the
// engine runs its designs serially.
FirMessageSink SetFirMessageSink(FirMessageSink sink);

// Spare bits of a level norm v (the largest sum of absolute values over a tap sequence and its running sums):
// 32 - Bits(v) with Bits(v) = trunc(-1e-9 + (1 + ln v / ln 2)), so a norm up to 2^32 (and within a relative
// 7e-10 above it) gives 0 or more.  A norm of 0 gives 32: zero taps fit at any scale.  A negative or non-finite
// norm throws std::runtime_error "Non-finite filter weights during filter design.".
int QuantisationHeadroom(double levelNorm);

// Turns real pulse weights into the integer filters of one way.
//
// weights: one row per row of tables.basis, one column per channel.  count: the running sums that follow the
// taps (the tables' order).  Per channel, chooses the power-of-two scale 2^e (e <= 32) that puts the level norm
// of the tap sequence and of its count running sums below 2^32, rounds the scaled weights half up to integers,
// forms the integer taps basis^T * round(W * 2^e), lowers e by one for every channel whose rounded taps leave
// that range (one line to the message sink per such pass, at most 64 passes), keeps the tap rows that are
// non-zero in any channel and returns order = count, delaypick = their rows, coefficients = their values and
// outputshifts = e.  outputgain stays 0; the design run sets it.  When every tap is zero, the way gets one zero
// tap at position 0, so that a way with channels always has a tap.
//
// Throws, with these texts:
// - FractionalCoefs when an integer tap is not a whole number (it overflowed);
// - std::runtime_error "Non-finite filter weights during filter design." for a non-finite weight or norm;
// - std::runtime_error "FIR weight quantization did not converge." when 64 re-scaling passes do not suffice;
// - std::runtime_error "Unexpected Coefficient Clipping in KolvarFIR design process!" when the unscaled
//   S^count(basis^T * W) leaves [-961, 960];
// - std::runtime_error "Coefficient out of 32-bit range in filter design." for a tap outside int32;
// - std::runtime_error "FIR weights do not match the design table." when the row count differs from the basis
//   or count is negative.
[[nodiscard]] SteeringFilterWay QuantiseFirWeights(const MatrixXd& weights, const BuiltInTables& tables, int count);

}  // namespace KolvarLib
