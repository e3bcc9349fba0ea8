#pragma once

// XG_ValueAxisSizing: the sizing operations of the curve graph that the value-axis passes call.  The curve graph
// implements it beside TWGraph_Base; the value axes find it on their graph (a graph without it gets no right or
// polar value grid).  Raster is the grid value, Rast its pixel (the radius on polar graphs); the polar operations
// answer True when they drew, and the pass then counts its running Index up by one.

#include <cstdint>

#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class ValueAxisSizing {
 public:
  virtual ~ValueAxisSizing() = default;

  virtual void SizeAxis_OrdiRight_Cartesian(const TGraphRangeRec& RE,
                                            double Raster,
                                            int32_t Rast,
                                            TGraphRightOrdiTypes RightOrdiType,
                                            TGraphGridLevelTypes GridLevel,
                                            bool DoLegend) = 0;
  virtual void SizeAxis_OrdiBoth_Cartesian(const TGraphRangeRec& REL,
                                           const TGraphRangeRec& RER,
                                           double RasterL,
                                           double RasterR,
                                           int32_t Rast,
                                           TGraphGridLevelTypes GridLevel,
                                           bool DoLegend) = 0;
  virtual bool SizeAxis_Ordi_Polar(const TGraphRangeRec& RE,
                                   double Raster,
                                   const T4Point& Pol,
                                   int32_t YL1,
                                   int32_t YL2,
                                   int32_t Index,
                                   int32_t Rast,
                                   TGraphGridLevelTypes GridLevel,
                                   TGraphAxisTypes GraphAxisType,
                                   bool DoLegend) = 0;
  virtual bool SizeAxis_Ordi_Polar(const TGraphRangeRec& REL,
                                   const TGraphRangeRec& RER,
                                   double RasterL,
                                   double RasterR,
                                   const T4Point& Pol,
                                   int32_t YL1,
                                   int32_t YL2,
                                   int32_t Index,
                                   int32_t Rast,
                                   TGraphGridLevelTypes GridLevel,
                                   bool DoLegend) = 0;
};
