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
class TWGraph_Base;

inline constexpr int32_t kAxisGridCapacity = 210;

// One grid value: RE (the pass's copy, decimals possibly changed), the value, its pixel, its level, with legend.
using AxisGridSink = std::function<void(
    const TGraphRangeRec& RE, double Raster, int32_t Rast, TGraphGridLevelTypes GridLevel, bool DoLegend)>;

// One grid value with the exact pixel offset it was placed by, counted from the start of the axis (the low end of
// a horizontal and the high end of a vertical extent; the other end on the negative logarithmic types).
struct AxisGridEntry {
  double Value = 0.0;
  int32_t Pixel = 0;
  double Offset = 0.0;
  TGraphGridLevelTypes GridLevel = TGraphGridLevelTypes::glt_Main;
  bool DoLegend = false;
};
using AxisGridEntrySink = std::function<void(const TGraphRangeRec& RE, const AxisGridEntry& Entry)>;

// The pixel extent of a pass: high and low end, direction 0 horizontal, 1 vertical.
struct AxisGridExtent {
  int32_t High = 0;
  int32_t Low = 0;
  int32_t Dir = 0;
};

// A pixel offset that is finite and fits an Int32 (others drop their entry).
bool Offset_FitsInt32(double aOffset);

// The grid generators by axis-type family.
enum class AxisGridFamily : uint8_t { None, Lin, Date, Lig, Ratio, Log };
// The linear family (dat_lin and the warped types), dat_log/dat_lon, dat_lig, dat_rat/dat_rne, and dat_Date when
// aWithDate; None for the octave types (and dat_Date without aWithDate).
AxisGridFamily Get_AxisGridFamily(TAxisTypes aAxisType, bool aWithDate);

// The pass of aFamily over the extent; nothing for None or an unusable RE.R.  A failure inside the pass ends it
// quietly, the entries handed over so far stay.
void Run_AxisGridFamilyPass(TWAxisBase& aAxis,
                            AxisGridFamily aFamily,
                            TGraphRangeRec RE,
                            const AxisGridExtent& aExtent,
                            const AxisGridEntrySink& aSink);

// The linear, date, lig, ratio and decade passes by RE.AxisType over the extent; True when the type has one
// (octave types and, with aWithDate False, dat_Date have none).  Nothing is drawn for an unusable RE.R.
bool Run_AxisGridPass(
    TWAxisBase& aAxis, TGraphRangeRec RE, const AxisGridExtent& aExtent, bool aWithDate, const AxisGridSink& aSink);
// The pass of a vertical axis whose lines and numbers go to the graph's left side (the y axis and the left value
// axis), from the bottom of the plot to its top.
bool Run_AxisGridPass_VertLeft(TWAxisBase& aAxis, TWGraph_Base* aGraph, const TGraphRangeRec& RE, bool aWithDate);
