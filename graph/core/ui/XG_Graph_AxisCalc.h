#pragma once

// XG_Graph_AxisCalc: the grid walks shared by every axis.  A pass takes a copy of an axis's range record, asks
// the grid generator of the axis-type family for at most kAxisGridCapacity values with their pixels, decides each
// entry's grid level and hands it to a sizing operation (the graph's for the x, y and left value axes, the curve
// graph's for the right and polar value axes).  The buffers are allocated once per pass.  A generator that runs
// out of room sets the axis's grid error; entries whose value, offset or pixel is not finite or does not fit an
// Int32 are dropped, the entries before them stay.

#include <cstdint>
#include <functional>

#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TWAxisBase;

inline constexpr int32_t kAxisGridCapacity = 210;

// One grid value: RE (the pass's copy, decimals possibly changed), the value, its pixel, its level, with legend.
using AxisGridSink = std::function<void(
    const TGraphRangeRec& RE, double Raster, int32_t Rast, TGraphGridLevelTypes GridLevel, bool DoLegend)>;

// The pixel extent of a pass: high and low end, direction 0 horizontal, 1 vertical.
struct AxisGridExtent {
  int32_t High = 0;
  int32_t Low = 0;
  int32_t Dir = 0;
};

// The linear, date, lig, ratio and decade passes by RE.AxisType over the extent; True when the type has one
// (octave types and, with aWithDate False, dat_Date have none).  Nothing is drawn for an unusable RE.R.
bool Run_AxisGridPass(
    TWAxisBase& aAxis, TGraphRangeRec RE, const AxisGridExtent& aExtent, bool aWithDate, const AxisGridSink& aSink);
