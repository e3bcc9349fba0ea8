#pragma once

// Cell-by-cell contour tracing of a gridded value map (TContourMapRec).  For one grid cell and one level the tracer
// yields the polygon of the part of the cell whose value is at or above the level (to be filled) and the iso-line
// pieces through the cell (to be drawn or evaluated).  Both the contour bands and the level-marker outlines use it.
//
// Cell (i, j), 0 <= i <= Cols - 2 and 0 <= j <= Rows - 2, has the corners, in walk order:
//   c1 = (i, j), c2 = (i + 1, j), c3 = (i + 1, j + 1), c4 = (i, j + 1)
// with the edges e1 = c1-c2, e2 = c2-c3, e3 = c3-c4, e4 = c4-c1.  Corner values are z[j][i], value points
// (x[i], y[j]) and pixel points (Xp[i], Yp[j]).  A corner is inside when its value is at or above the level; an
// edge is crossed when (a - L) (b - L) < 0 for its end values a, b.  The edge parameter t is measured from the
// corner with the smaller column (e1, e3) or row (e2, e4) index.  Pixel coordinates are rounded to the nearest
// integer, halves to even, after clamping into -32000..32000 (a non-finite one becomes the edge's start pixel).
//
// Iso-line pieces: a cell with 2 crossings has one piece (crossing 1 to crossing 2); a saddle cell (4 crossings,
// polygon c1, X1, X2, c3, X3, X4) has two, crossing 1 to 2 and crossing 3 to 4.  Both pieces of a saddle are drawn
// and evaluated.
//
// Qt-free value code; no allocation while tracing.

#include <array>
#include <cstdint>
#include <memory>

#include "W_Utils.h"
#include "XG_Utils_Records.h"

// Check number (EMTSystem) of a cell index outside the map.
inline constexpr int32_t kCheckTraceCellIndex = 125;

// The most points a traced cell polygon has.
inline constexpr int32_t kContourCellMaxPolygon = 8;
using TContourCellPolygon = std::array<TPoint, kContourCellMaxPolygon>;

// One traced cell at one level: up to four crossings, each with its pixel point, its edge parameter (for an entry
// added by the fix-ups of corners on the level: that corner's value) and its value point; the crossing count
// (0, 2 or 4); and the colour the band drawing gives the cell's iso-line (a stored colour, converted only when
// drawn).  A value type: records copy and compare.
struct TContourCellRec {
  std::array<TPoint, 4> Points{};
  std::array<double, 4> Params{};
  std::array<T2Vector, 4> Values{};
  int32_t Count = 0;
  TColor LineColor = 0;
};

// A zero-filled cell record, owned by the caller.
std::unique_ptr<TContourCellRec> New_ContourCell();

// Traces cell (i, j) of aMap at aLevel.  Returns 0 when every corner is below the level (nothing inside), -1 when
// every corner is inside (aRect := (Xp[i], Yp[j + 1], Xp[i + 1] + 1, Yp[j] + 1), the whole cell to be filled), else
// the number n > 0 of polygon points in aPolygon[0..n).  aCell receives the crossings and their count in the last
// case and is cleared in the others.  Corners exactly on the level are resolved so that a cell with an inside part
// has 0, 2 or 4 crossings.  Raises EMTSystem kCheckTraceCellIndex, reading nothing, when (i, j) is not a cell of
// the map or the map's rows and vectors are shorter than its Rows and Cols.
int32_t Trace_ContourCell(const TContourMapRec& aMap,
                          int32_t i,
                          int32_t j,
                          double aLevel,
                          TContourCellPolygon& aPolygon,
                          TContourCellRec& aCell,
                          TRect& aRect);

// Trace_ContourCell for the band drawing: the same result, polygon, rect and crossing pixels and count, but the
// edge parameters and value points of aCell are left as they are, and (i, j) is not checked (the caller has
// checked the map once: (i, j) must be a cell of it).
int32_t Trace_ContourCellPixels(const TContourMapRec& aMap,
                                int32_t i,
                                int32_t j,
                                double aLevel,
                                TContourCellPolygon& aPolygon,
                                TContourCellRec& aCell,
                                TRect& aRect);

// The number of iso-line pieces of a record: 1 for 2 crossings, 2 for 4 (a saddle), else 0 (also for nullptr).
int32_t Get_CellPieceCount(const TContourCellRec* aCell);
// Piece aPiece (0 or 1) of a record in pixels: crossings 1-2 for piece 0, 3-4 for piece 1 of a saddle.  False
// without that piece (also for nullptr).
bool Get_CellPixelSegment(const TContourCellRec* aCell, int32_t aPiece, TPoint& aP1, TPoint& aP2);
// The same piece in values.
bool Get_CellValueSegment(const TContourCellRec* aCell, int32_t aPiece, T2Vector& aP1, T2Vector& aP2);
// The y of piece aPiece at x: the end points ordered by x; when first.x <= x <= second.x, y is the linear
// interpolation at x (equal abscissas give the first end point's y) and the result is True; otherwise False (also
// for a NaN x and without the piece).
bool Get_CellValueAtX(const TContourCellRec* aCell, int32_t aPiece, double x, double& y);
