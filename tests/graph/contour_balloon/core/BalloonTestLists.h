#pragma once

// Balloon curve lists for the balloon data tests: one shared-abscissa curve per direction.

#include <functional>

#include "W_Math2.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"

namespace balloon_test {

// Value of curve c (direction d) at abscissa index i.
using ValueFn = std::function<Complex(int32_t c, const T3Vector& d, int32_t i)>;

// One curve per direction over the abscissa 100, 200, ... (nPoints values), ExtParam.Coord the direction in
// spherical degrees; each curve is checked so that it has valid data.
inline void Fill(
    TCurveDataListBallon& list, const T3VectorVector& dirs, int32_t nPoints, bool isVector, const ValueFn& value) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, nPoints, static_cast<int32_t>(dirs.size()), isVector, ut_Frequency, ut_SCI);
  list.Create_SharedCurves(r);
  for (int32_t c = 0; c < static_cast<int32_t>(dirs.size()); ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(c);
    cd.Points_Add_Zero();
    const T3Vector d = Vec3_Normalize(dirs[static_cast<size_t>(c)]);
    for (int32_t i = 0; i < nPoints; ++i) cd.Point_Mod(i, 100.0 * (i + 1), value(c, d, i));
    cd.ExtParam.CoordType = gcs_Spherical;
    cd.ExtParam.Coord = Cart_ToSpherical(d, true);
    cd.Check_Curve();
  }
}

inline ValueFn Constant(const Complex& z) {
  return [z](int32_t, const T3Vector&, int32_t) { return z; };
}

}  // namespace balloon_test
