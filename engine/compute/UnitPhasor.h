#pragma once

#include "SimdKernels.h"

namespace KolvarLib {

// e^(-j 2 pi u) for a phase u in cycles, without a call into the maths library: u is split into a whole multiple
// of 1 / kPhasorTableSize, looked up in a table, and a remainder below half a table step, whose phasor comes from
// a short Taylor series (error below 1e-17).  The table entries are exact to rounding, so the result agrees with
// std::polar(1, -2 pi u) to a few ulps of the phase's magnitude.  The vector kernels use the same table and the
// same operations (SimdKernelBodies.h), so they agree with OfScaled bit for bit.  Immutable after construction;
// shared by every thread.
class UnitPhasor {
 public:
  static constexpr int kTableSize = simd::kPhasorTableSize;

  // The phasor table of the library.
  static const UnitPhasor& Instance();

  // Writes the real and imaginary parts of e^(-j 2 pi u), given v = u * kTableSize.  Phases too large for the
  // table path (|v| at or above simd::kPhasorTableLimit, or not finite) take the maths library's cos and sin.
  void OfScaled(double v, double& re, double& im) const;

  // The table as the kernels read it: pairs (real part, imaginary part), entry i at 2 * i.
  const double* Table() const { return table_; }

 private:
  UnitPhasor();
  alignas(64) double table_[2 * kTableSize] = {};
};

// UnitPhasor::Instance().OfScaled as a plain function, for the vector kernels' lanes outside the table range.
void ScalarUnitPhasor(double v, double* re, double* im);

}  // namespace KolvarLib
