#pragma once

#include <cstdint>
#include <utility>

#include "EngineTypes.h"

namespace KolvarLib {

// Shape of the built-in FIR design tables.
constexpr int kFirTableTaps = 2220;    // tap positions of a steering filter (columns of `basis`)
constexpr int kFirTableColumns = 216;  // design points: 0 Hz, then the 215 analysis frequencies
constexpr int kFirTableOrigin = 1109;  // tap that is the time origin of the design
constexpr double kFirTableSampleRateHz = 96000.0;

// The built-in design tables of one variant (1: woofer way, 2: tweeter way).
//
// `basis` holds one sparse third-difference kernel per row (1, -3, 3, -1 at equal spacing); summed up `order`
// times it becomes a smooth pulse.  The least-squares weights of those pulses for a complex target T given at
// the design points are w_r = sum_c (table_a(r, c) * Re T_c + table_b(r, c) * Im T_c).
// A plain value; the library-wide instances come from GetBuiltInTablePair.
struct BuiltInTables {
  // Empty tables (no rows); for callers that fill the fields themselves.
  BuiltInTables() = default;
  // The tables of `variant` (1 or 2); any other variant gives empty matrices and order 0.
  explicit BuiltInTables(int variant);

  MatrixXi basis;     // rows x kFirTableTaps
  MatrixXd table_a;   // rows x kFirTableColumns, weights of the real parts of the target
  MatrixXd table_b;   // rows x kFirTableColumns, weights of the imaginary parts of the target
  int32_t order = 0;  // running sums that turn a basis row into its pulse
};

// Running sums of the variant's pulses: 3 for the variants 1 and 2, 0 for any other.
int GetBuiltInTableCount(int variant);

// `table_b` of the variant when `second` is true, `table_a` otherwise (39 x 216 or 57 x 216); a new matrix on
// every call.  Any other variant gives a 0 x 0 matrix.
MatrixXd GetBuiltInDoubleTable(int variant, bool second);

// `basis` of the variant (39 x 2220 or 57 x 2220).  Any other variant gives a 0 x 0 matrix.
MatrixXi GetBuiltInIntTable(int variant);

// The two library-wide table objects, variant 1 first and variant 2 second.  Built on the first call (a few
// milliseconds) and kept until the library is unloaded; every call returns the same two objects.
const std::pair<BuiltInTables, BuiltInTables>& GetBuiltInTablePair();

}  // namespace KolvarLib
