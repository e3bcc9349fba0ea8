#pragma once

// The marker graph's geometry without Qt: the text and box of the marker legend (the one-line readout under the
// plot area) and the marker pools from which new markers are pulled.  Pure functions over the layout rectangles.

#include <cstdint>
#include <string>

#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// The separator between the parts of the marker legend (a semicolon and three blanks).
inline constexpr char kMarkerLegendSeparator[] = ";   ";

// MarkerStr, ProcWinStr and ManuStr, each that is not empty, joined by the separator (none after the last).
std::string Get_MarkerLegendText(const TGraphMarkerLegendRec& aLegend);

// The box of a marker legend with W > 0: Top Y, Bottom Y + H + 3; left-aligned and centred (HorizAlign 0 or 6)
// from max(X, 3) to X + W, right-aligned (2) from max(X - W, 3) to X; every side clamped into the envelope shrunk
// by 10 pixels left and right and 1 pixel at top and bottom.
TRect Calc_MarkerLegendBox(const TGraphMarkerLegendRec& aLegend, const TRect& aEnv);

// What the marker pools depend on.
struct MarkerPoolGeometry {
  TRect Graph;      // the plot rectangle G
  TWHRec PoolSize;  // (W, H)
  bool IsPolar = false;
  TGraphPolarTypes PolarType = TGraphPolarTypes::dpt_Full;
  int32_t CenterX = 0;  // the polar graph centre's x
};

// The first pool: left of G's lower left corner (G.Left - W - 2, G.Bottom - H)-(G.Left - 2, G.Bottom); on polar
// graphs centred on the centre's x, below G for dpt_SemiLo, else above it.  ForClick enlarges by 2 on every side.
TRect Calc_MarkerPoolRect(const MarkerPoolGeometry& aGeo, bool ForClick);
// The second pool: right of G's lower right corner (G.Right + 2, G.Bottom - H)-(G.Right + W + 2, G.Bottom); empty
// on polar graphs.
TRect Calc_MarkerPoolRect2(const MarkerPoolGeometry& aGeo, bool ForClick);
