#pragma once

// The Qt-free half of the contour bitmap: resampling a curve list into a pixel grid (TContourMapRec), the levels
// and colours a render uses, the background it starts from, and the band pass that turns the grid into filled
// bands and iso-line pieces, handed to a small drawing sink.  The drawing layer (graph_contour_balloon) implements
// the sink on its raster canvas; tests implement it on recorders.
//
// Pixel frame: a grid is drawn into a bitmap of W x H pixels (the graph rect's inclusive size).  Abscissas map
// from xRange.min at column 0 to xRange.max at column W - 1, ordinates from yRange.min at row H - 1 to
// yRange.max at row 0, the pixels the axes and markers use for the same values.
//
// Band pass: for every cell and level the cell tracer (XG_Contour_Cells.h) gives the part of the cell at or above
// the level; drawn level after level in ascending order, every region ends up in the colour of the highest level
// at or below its value.  The pass fills a cell's whole rect only once, at the highest level at or below its
// lowest corner (the earlier fills of that rect would all be covered by it), traces only the levels above its
// lowest corner and not above its highest, and keeps iso-line pieces only for cells with a crossing; the pieces
// are drawn after every fill, in level, row, column order.  Neighbouring cells of a row whose rects are filled in
// the same pass, with nothing drawn between them, are filled as one rect.  The picture equals that of filling and
// recording every cell at every level.

#include <cstdint>
#include <span>
#include <vector>

#include "W_Utils.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TCurveDataListGraph;
class TContourColor;

// The most levels a render computes.
inline constexpr int32_t kContourMaxRenderLevels = 100;
// The colour count a scale gets when no level is rendered.
inline constexpr int32_t kContourDefaultNumColors = 10;

// ---------------------------------------------------------------------------------------------------------------
// The grid

// Resamples aList into aMap for a bitmap of aWidth x aHeight pixels.  The heap check for
// Get_ContourMapMemSize(aColsMem, aRowsMem) comes first (its error reaches the caller, the map untouched); then the
// map is reallocated for aRowsMem rows of aColsMem values with Rows = Cols = 0.  Nothing is filled when either
// count or size is not positive, xRange.min >= xRange.max, yRange.min >= yRange.max, the list has no curve, or
// either range lies outside the data.  Otherwise one row per curve inside yRange and one column per sample inside
// xRange, thinned to at most one per pixel row and column (the first in data order), plus boundary rows and
// columns at the range ends where the data reach beyond them, their values interpolated there.  z holds the first
// component of each value in aBodeType.  Rows or columns beyond the allocation are not filled (the map stays
// consistent).  The caller holds the global curve lock.
void MapToGrid(TContourMapRec& aMap,
               const TCurveDataListGraph& aList,
               int32_t aRowsMem,
               int32_t aColsMem,
               int32_t aWidth,
               int32_t aHeight,
               const TMinMaxRec& xRange,
               const TMinMaxRec& yRange,
               double xLigCenter,
               double yLigCenter,
               TAxisTypes xAxisType,
               TAxisTypes yAxisType,
               TBodeTypes aBodeType);

// The map has rows allocated and Rows x Cols > 0.
bool ContourMap_HasValues(const TContourMapRec& aMap);
// Minimum and maximum of z over Rows x Cols (non-finite values skipped); (0, 0) without values.
TMinMaxRec ContourMap_CalcExtrema(const TContourMapRec& aMap);

// A z range record a render can use: its range is usable for its axis type and a step is set for that type
// (linear types Lin > 0, decade and octave types a log step, ratio types a ratio above 1).
bool IsUsable_ContourRangeRec(const TGraphRangeRec& aRE);

// ---------------------------------------------------------------------------------------------------------------
// Levels and background

// The level step of a render.  For z axes of type dat_lin, dat_lib and dat_liz: up to 100 levels of aRE
// (Calc_RenderedContourLevels with its step); n > 0 levels make the scale's NumColors n and aLevels N = n, Ls the
// ascending levels, Cs[k] the scale's colour k (one level: the colour at position 0); none make NumColors 10 and
// N = 0.  Other axis types keep aLevels as given, its level and colour pairs sorted by ascending level and N
// bounded by the lists.  Returns the too-many-levels flag.
bool Calc_ContourBitmapLevels(const TGraphRangeRec& aRE,
                              const TContourRenderLevelRec& aRenderLevel,
                              TContourColor& aScale,
                              TContourLevelsRec& aLevels);
// Sorts the first N level and colour pairs by ascending level (stable; NaN levels last) and bounds N by both
// lists.
void Sort_ContourLevels(TContourLevelsRec& aLevels);

// Bands are filled for con_ColorsOnly and con_ColorsOutlines.
bool ContourType_FillsBands(TContourTypes aType);
// Iso-lines are drawn in the outline style for con_OutlinesOnly and con_ColorsOutlines.
bool ContourType_HasOutlines(TContourTypes aType);
// The colour the bitmap is cleared to: for con_OutlinesOnly and con_None the contrast colour of the outline
// colour when the background is transparent or equals the outline colour, else the background colour; for the
// filled types the black or white nearest to Cs[0], white without a level.
TColor Get_ContourBackground(TContourTypes aType,
                             const TBkGroundColorRec& aBackground,
                             const TContourOutlineRec& aOutline,
                             const TContourLevelsRec& aLevels);

// ---------------------------------------------------------------------------------------------------------------
// The band pass

// One iso-line piece in bitmap pixels with the colour of its level.
struct TContourLinePiece {
  TPoint P1;
  TPoint P2;
  TColor C = 0;
};

// Where the band pass draws.  Rects exclude their right and bottom edges; polygons have 3..8 points.
class TContourBandSink {
 public:
  virtual ~TContourBandSink() = default;
  virtual void FillRect(const TRect& aRect, TColor aColor) = 0;
  virtual void FillPolygon(std::span<const TPoint> aPoints, TColor aColor) = 0;
  // Called after every fill, in level, row, column order.
  virtual void DrawPiece(const TContourLinePiece& aPiece) = 0;
};

// The working memory of the band pass, for a caller that draws again and again: the vectors keep their capacity
// from one pass to the next, so a redraw does not fault in fresh pages.
struct TContourBandBuffers {
  struct CellLevels {
    int32_t fill = -1;
    int32_t lo = 0;
    int32_t hi = -1;
  };
  std::vector<CellLevels> Cells;
  std::vector<uint64_t> Entries;
  std::vector<TContourLinePiece> Pieces;
};

// Draws the bands (only with aFilled) and the iso-line pieces of aMap at the first N levels of aLevels (taken
// ascending: the caller sorts them) into aSink.  The heap check is asked before each level's pieces are kept.
// Nothing for a map without values or without levels.
void Draw_ContourBands(const TContourMapRec& aMap,
                       const TContourLevelsRec& aLevels,
                       bool aFilled,
                       TContourBandSink& aSink);
// The same with the caller's working memory (the heap checks are those of a pass with fresh buffers).
void Draw_ContourBands(const TContourMapRec& aMap,
                       const TContourLevelsRec& aLevels,
                       bool aFilled,
                       TContourBandSink& aSink,
                       TContourBandBuffers& aBuffers);
