#pragma once

// The consistency checks of a loaded column model: every shape and count the design run and the sound field
// rely on.  The checks of each way's angle data and channel map run before the unpacking (DriverData); these run
// on the complete model afterwards.

#include "EngineSettings.h"
#include "ModelParameters.h"

namespace KolvarLib {

// Checks a parsed (and unpacked) model against the settings and throws std::runtime_error
// "Model data inconsistent: <what>." for the first failed check, in this order:
//   Hdacamp shape (one row per channel, one column per frequency), Vclip (one positive entry per channel),
//   f on the engine's frequency grid (two-way: all frequencies; one-way: the lowest ones), the same frequencies in
//   both ways, Nboxes = channels / 8, rolloff_sosa (one section of at least three columns per box, each with a
//   finite response at every model frequency), beta (one value or one per box), itpars (1 to 1000 iterations),
//   arraytype (1..10 and the channel counts of its box table), f_timbre (ascending, positive), fx (two-way:
//   between 0 Hz and half the sample rate).
// A model without woofer data, or a two-way model without tweeter data, fails as well.
void ValidateModelParameters(const ModelParameters& model, const EngineSettings& settings);

}  // namespace KolvarLib
