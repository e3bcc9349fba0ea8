#pragma once

#include "SimdKernels.h"

namespace KolvarLib {

// The sines and cosines of j / 128 for j = -128 .. 127 in double-double form, for the vector kernels' sines and
// cosines (SinCosArgs): entry e (j = e for e < 128, j = e - 256 above: the two's complement of j in eight bits)
// holds sin hi, sin lo, cos hi, cos lo at 4 * e, with hi + lo within 2^-100 of the value.  Built once, from Taylor
// series summed in double-double arithmetic; shared by every thread.
const double* SinCosTable();

}  // namespace KolvarLib
