#pragma once

// TContourMarkerOutline: the iso-line of one level-legend marker over a whole contour map, drawn on top of the
// contour bands and turned into two curves (for every abscissa the nearest outline value at or above and below a
// reference y value, e.g. the upper and lower edge of a beam).  It holds one cell-record slot per grid cell
// (index j (Cols - 1) + i), empty until traced, the marker's level and selection, and the tag of the contour
// bitmap's matching pass.
//
// When the outline knows its grid columns (Set_Columns, done by Trace_Map), Get_ValuesAtX looks only at the cell
// column(s) whose x span holds x; without them it scans every record.  Both give the same lists.
//
// The value half is Qt-free; Draw is defined by the drawing layer (graph_contour_balloon), which a caller of Draw
// links.  An outline is used by one thread at a time (the GUI thread).

#include <cstdint>
#include <memory>
#include <vector>

#include "W_Utils.h"
#include "XG_Contour_Cells.h"
#include "XG_Utils_Records.h"

class TCurveDataGraph;
namespace platform {
class Canvas;
class Bitmap32;
}  // namespace platform

// Check number (EMTSystem) of Create_Line beyond the record vector.
inline constexpr int32_t kCheckOutlineLineIndex = 126;

class TContourMarkerOutline : public TObject {
 public:
  // Stores level and selection, then Set_CellCount(aSize).
  TContourMarkerOutline(int32_t aSize, double aMarkerLevel, bool aIsSelected);
  ~TContourMarkerOutline() override = default;
  TContourMarkerOutline(const TContourMarkerOutline&) = delete;
  TContourMarkerOutline& operator=(const TContourMarkerOutline&) = delete;

  // Frees every record and forgets the columns, asks the general library's heap check whether aCount records
  // and their slots fit (its error reaches the caller with the vector empty), then makes aCount empty slots.  A
  // negative count counts as 0.
  void Set_CellCount(int32_t aCount);
  int32_t CellCount() const { return static_cast<int32_t>(FMarkerOutline.size()); }
  // A zero-filled record stored at Index (replacing one there) and returned; EMTSystem 126 when Index lies at or
  // beyond the vector (or below 0).
  TContourCellRec& Create_Line(int32_t Index);
  // The record at Index, or nullptr (untraced, or Index outside the vector).
  const TContourCellRec* Line(int32_t Index) const;

  // The grid columns of the records: aX holds the Cols abscissas of the map; they are used when
  // (Cols - 1) divides the cell count and aX is strictly monotonic, else the full scan stays.
  void Set_Columns(const TZahlVector& aX);
  // Cell columns known (Cols - 1), 0 without.
  int32_t ColumnCount() const { return FColumnCount; }
  // Set_CellCount for the map's cells, Set_Columns, then every cell traced at the marker level; a record is kept
  // only for a cell with a crossing.  The errors of Set_CellCount; an empty map gives an empty outline.
  void Trace_Map(const TContourMapRec& aMap);

  // Draws every pixel piece shifted by aGR's top-left: pen width aOutlineColor.PenWidth, plus 2 when selected, and
  // pen colour aOutlineColor.C on the canvas; with a bitmap, the canvas pen mode copy and a width below 2 the
  // pieces are antialiased lines of the bitmap including their last pixel, otherwise canvas lines (the caller's pen
  // mode).  Defined by graph_contour_balloon.
  void Draw(platform::Canvas& aCanvas,
            platform::Bitmap32* aBmp,
            const TRect& aGR,
            const TContourOutlineRec& aOutlineColor) const;

  // Tag := 1 and the selection stored; True when the selection changed.
  bool SetTag(bool aIsSelected);
  // True when the outline was not tagged since the last check; tag := 0.
  bool CheckTag();

  // For every piece that spans x, its y goes to aUpper when y >= aYValue, else to aLower; then aUpper is sorted
  // ascending and aLower descending (the nearest values first).  The lists are cleared first.
  void Get_ValuesAtX(std::vector<double>& aUpper, std::vector<double>& aLower, double aYValue, double x) const;
  // The same over every record, whatever the columns: the plain form the restricted scan must agree with.
  void Get_ValuesAtX_FullScan(std::vector<double>& aUpper, std::vector<double>& aLower, double aYValue, double x) const;

  // For every point p of aCD1, at its abscissa x: with cmz_First point p of aCD1 takes (nearest outline value at
  // or above aMapZParams.yValue, 0) and point p of aCD2 (nearest value below, 0); with cmz_Mean the means of the
  // two lists.  Points without an outline value keep theirs.  Both curves are checked (Check_Curve) at the end,
  // also after an error, which then reaches the caller (e.g. EMTSystem 685 when aCD2 has fewer points).
  void Get_CDs(const TContourMapZRec& aMapZParams, TCurveDataGraph& aCD1, TCurveDataGraph& aCD2) const;
  // The same with the full scan (the reference form of the benchmark).
  void Get_CDs_FullScan(const TContourMapZRec& aMapZParams, TCurveDataGraph& aCD1, TCurveDataGraph& aCD2) const;

  double MarkerLevel() const { return FMarkerLevel; }
  void SetMarkerLevel(double aValue) { FMarkerLevel = aValue; }
  bool IsSelected() const { return FIsSelected; }
  void SetIsSelected(bool aValue) { FIsSelected = aValue; }
  int32_t Tag() const { return FTag; }

 private:
  void Add_ValuesOfCell(const TContourCellRec* aCell,
                        std::vector<double>& aUpper,
                        std::vector<double>& aLower,
                        double aYValue,
                        double x) const;
  template <class Scan>
  void Get_CDsWith(const TContourMapZRec& aMapZParams,
                   TCurveDataGraph& aCD1,
                   TCurveDataGraph& aCD2,
                   const Scan& aScan) const;

  std::vector<std::unique_ptr<TContourCellRec>> FMarkerOutline;
  double FMarkerLevel = 0.0;
  bool FIsSelected = false;
  int32_t FTag = 0;
  // Columns of the grid: FColumnCount cells per row, column k spanning FColumnX[k] .. FColumnX[k + 1];
  // FColumnsDescending when the abscissas fall.
  int32_t FColumnCount = 0;
  TZahlVector FColumnX;
  bool FColumnsDescending = false;
};
