#pragma once

// A balloon for the GL tests and benchmarks: a latitude/longitude mesh (poles as single points) carrying a
// dipole's level, contoured on a linear z range.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "W_Math2.h"
#include "XG_Ballon_Contour.h"

// A mesh of step degrees: rows theta = step .. 180 - step, poles single points; 2 V - 4 triangles.  Corner values
// are the dipole level 20 log10 |cos theta| (at least -40 dB); data point indices count the grid points.
inline void Fill_DipoleBalloon(TBallonContours& c, double step) {
  const int rows = static_cast<int>(std::lround(180.0 / step)) - 1;
  const int cols = static_cast<int>(std::lround(360.0 / step));
  auto dir = [&](int row, int col) { return Spherical_ToCart({1.0, (row + 1) * step, col * step}, true); };
  auto index = [&](int row, int col) { return 1 + row * cols + (col % cols); };
  const T3Vector north{0, 0, 1}, south{0, 0, -1};
  const int southIndex = 1 + rows * cols;
  int tri = 0;
  for (int col = 0; col < cols; ++col) {
    c.Add_Triangle(tri++, 1, {0, index(0, col), index(0, col + 1)}, {north, dir(0, col), dir(0, col + 1)});
  }
  for (int row = 0; row + 1 < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      c.Add_Triangle(tri++, 2, {index(row, col), index(row + 1, col), index(row + 1, col + 1)},
                     {dir(row, col), dir(row + 1, col), dir(row + 1, col + 1)});
      c.Add_Triangle(tri++, 3, {index(row, col), index(row + 1, col + 1), index(row, col + 1)},
                     {dir(row, col), dir(row + 1, col + 1), dir(row, col + 1)});
    }
  }
  for (int col = 0; col < cols; ++col) {
    c.Add_Triangle(tri++, 1, {index(rows - 1, col), southIndex, index(rows - 1, col + 1)},
                   {dir(rows - 1, col), south, dir(rows - 1, col + 1)});
  }
  for (auto& p : c.Points()) {
    const double a = std::abs(p->FCoord.z);
    p->FValue = std::max(-40.0, 20.0 * std::log10(std::max(a, 1e-12)));
    p->FIsValid = true;
  }
}

// A linear z range of levels every step from lo to hi.
inline TGraphRangeRec DipoleRange(double lo, double hi, double step) {
  TGraphRangeRec re;
  re.AxisType = dat_lin;
  re.R = {lo, hi};
  re.RR = {lo, hi};
  re.Step.Lin = step;
  return re;
}
