/*
 * Follows one level through a contour map and answers, for a given abscissa, at which y values
 * that iso-line lies. Trace_Map sizes the slots, registers the grid columns and stores a record
 * for each cell the line crosses. Get_CDs then walks the points of a curve, and for each one
 * Get_ValuesAtX gathers the y values from the cells near that abscissa, split at the reference
 * value and sorted. Sizing forgets the columns, so Set_Columns has to follow Set_CellCount.
 */
#include "XG_Contour_MarkerOutline.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <numeric>

#include "XG_CurveDataGraph.h"

TContourMarkerOutline::TContourMarkerOutline(int32_t aSize, double aMarkerLevel, bool aIsSelected)
    : FMarkerLevel(aMarkerLevel), FIsSelected(aIsSelected) {
  Set_CellCount(aSize);
}

void TContourMarkerOutline::Set_CellCount(int32_t aCount) {
  FMarkerOutline.clear();
  // clear() alone keeps the capacity; the request to give it back comes before the heap check, so
  // that the old slots need not count against the new ones.
  FMarkerOutline.shrink_to_fit();
  FColumnCount = 0;
  FColumnX.clear();
  const int64_t count = std::max<int64_t>(aCount, 0);
  // Counts a full record per slot, as if the line crossed every cell, although the resize below
  // creates only null pointers. The product is formed in 64 bits, so a large count cannot overflow
  // it.
  Check_HeapLimit(count * static_cast<int64_t>(sizeof(TContourCellRec) + sizeof(void*)));
  FMarkerOutline.resize(static_cast<std::size_t>(count));
}

// The record is owned by its slot, so the returned reference ends when the same index is created
// again or the cells are resized.
TContourCellRec& TContourMarkerOutline::Create_Line(int32_t Index) {
  if (Index < 0 || Index >= CellCount()) throw EMTSystem(kCheckOutlineLineIndex);
  auto& slot = FMarkerOutline[static_cast<std::size_t>(Index)];
  slot = New_ContourCell();
  return *slot;
}

const TContourCellRec* TContourMarkerOutline::Line(int32_t Index) const {
  if (Index < 0 || Index >= CellCount()) return nullptr;
  return FMarkerOutline[static_cast<std::size_t>(Index)].get();
}

void TContourMarkerOutline::Set_Columns(const TZahlVector& aX) {
  FColumnCount = 0;
  FColumnX.clear();
  if (aX.size() < 2) return;
  const auto columns = static_cast<int64_t>(aX.size()) - 1;
  // The cells must fill whole rows: 5 abscissas make 4 columns, so 12 cells are accepted as 3
  // rows, while 10 cells leave the full scan in use.
  if (CellCount() == 0 || CellCount() % columns != 0) return;
  const bool ascending = std::adjacent_find(aX.begin(), aX.end(), std::greater_equal<double>()) == aX.end();
  const bool descending = std::adjacent_find(aX.begin(), aX.end(), std::less_equal<double>()) == aX.end();
  // A NaN abscissa fails both tests: such a grid keeps the full scan.
  if (!ascending && !descending) return;
  FColumnCount = static_cast<int32_t>(columns);
  FColumnX = aX;
  FColumnsDescending = descending;
}

void TContourMarkerOutline::Trace_Map(const TContourMapRec& aMap) {
  const int32_t cols = std::max(aMap.Cols - 1, 0);
  const int32_t rows = std::max(aMap.Rows - 1, 0);
  Set_CellCount(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(cols) * rows, INT32_MAX)));
  if (cols == 0 || rows == 0) return;
  // Copies at most Cols abscissas and never reads past the end of aMap.x when that holds fewer.
  TZahlVector x(aMap.x.begin(), aMap.x.begin() + std::min<std::ptrdiff_t>(aMap.Cols, std::ssize(aMap.x)));
  Set_Columns(x);
  TContourCellPolygon polygon;
  TContourCellRec cell;
  TRect rect;
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      if (Trace_ContourCell(aMap, i, j, FMarkerLevel, polygon, cell, rect) > 0 && cell.Count > 0) {
        // Cells are numbered row by row, and Get_ValuesAtX relies on the same formula. With 4 x 3
        // grid points there are 3 x 2 cells, and cell i = 1, j = 1 gets index 4. The assignment
        // copies the record, so the local one can be reused for the next cell.
        Create_Line(j * cols + i) = cell;
      }
    }
  }
}

bool TContourMarkerOutline::SetTag(bool aIsSelected) {
  FTag = 1;
  const bool changed = FIsSelected != aIsSelected;
  FIsSelected = aIsSelected;
  return changed;
}

// Reading the tag also resets it, so an outline survives the next pass only if SetTag is called
// again before it. A fresh outline has tag 0 and would count as unmatched.
bool TContourMarkerOutline::CheckTag() {
  const bool unmatched = FTag != 1;
  FTag = 0;
  return unmatched;
}

// Adds at most one value per piece and leaves the lists unsorted; the callers clear them before
// and sort them after. aCell is null for a cell the line does not cross.
void TContourMarkerOutline::Add_ValuesOfCell(const TContourCellRec* aCell,
                                             std::vector<double>& aUpper,
                                             std::vector<double>& aLower,
                                             double aYValue,
                                             double x) const {
  const int32_t pieces = Get_CellPieceCount(aCell);
  for (int32_t k = 0; k < pieces; ++k) {
    double y = 0.0;
    if (!Get_CellValueAtX(aCell, k, x, y)) continue;
    (y >= aYValue ? aUpper : aLower).push_back(y);
  }
}

namespace xg_marker_outline {

// Puts the value nearest to the reference at the front of each list, which is where cmz_First
// picks it up. With reference 2, the values 5, 3, 1, -1 become upper 3, 5 and lower 1, -1.
void SortLists(std::vector<double>& aUpper, std::vector<double>& aLower) {
  std::sort(aUpper.begin(), aUpper.end());
  std::sort(aLower.begin(), aLower.end(), std::greater<double>());
}

}  // namespace xg_marker_outline

void TContourMarkerOutline::Get_ValuesAtX_FullScan(std::vector<double>& aUpper,
                                                   std::vector<double>& aLower,
                                                   double aYValue,
                                                   double x) const {
  aUpper.clear();
  aLower.clear();
  for (const auto& cell : FMarkerOutline) Add_ValuesOfCell(cell.get(), aUpper, aLower, aYValue, x);
  xg_marker_outline::SortLists(aUpper, aLower);
}

void TContourMarkerOutline::Get_ValuesAtX(std::vector<double>& aUpper,
                                          std::vector<double>& aLower,
                                          double aYValue,
                                          double x) const {
  if (FColumnCount == 0) {
    Get_ValuesAtX_FullScan(aUpper, aLower, aYValue, x);
    return;
  }
  aUpper.clear();
  aLower.clear();
  // A piece lies in its cell's column, so only columns whose span holds x can hold it.  The search range is
  // widened by one column on either side, so that an end point rounded an ulp past its grid line is still found.
  std::ptrdiff_t k1 = 0, k2 = 0;
  // The binary searches need the comparison the abscissas are sorted by, hence the reversed one
  // for falling grids.
  if (FColumnsDescending) {
    k1 = std::lower_bound(FColumnX.begin(), FColumnX.end(), x, std::greater<double>()) - FColumnX.begin();
    k2 = std::upper_bound(FColumnX.begin(), FColumnX.end(), x, std::greater<double>()) - FColumnX.begin();
  } else {
    k1 = std::lower_bound(FColumnX.begin(), FColumnX.end(), x) - FColumnX.begin();
    k2 = std::upper_bound(FColumnX.begin(), FColumnX.end(), x) - FColumnX.begin();
  }
  // For abscissas 0, 10, 20, 30, 40 and x = 25, both searches give 3, so columns 1 to 3 are
  // scanned around column 2, which holds x. For x = 20 they give 2 and 3, and columns 0 to 3 cover
  // both neighbours of the grid line. The limits keep an x outside the grid on existing columns.
  const std::ptrdiff_t first = std::max<std::ptrdiff_t>(k1 - 2, 0);
  const std::ptrdiff_t last = std::min<std::ptrdiff_t>(k2, FColumnCount - 1);
  const std::ptrdiff_t rows = CellCount() / FColumnCount;
  for (std::ptrdiff_t j = 0; j < rows; ++j) {
    for (std::ptrdiff_t i = first; i <= last; ++i) {
      Add_ValuesOfCell(FMarkerOutline[static_cast<std::size_t>(j * FColumnCount + i)].get(), aUpper, aLower, aYValue,
                       x);
    }
  }
  xg_marker_outline::SortLists(aUpper, aLower);
}

// The loop shared by both public forms, which differ only in aScan. Abscissas come from aCD1
// alone; aCD2 is changed at the same point index, so its points must correspond to those of aCD1.
template <class Scan>
void TContourMarkerOutline::Get_CDsWith(const TContourMapZRec& aMapZParams,
                                        TCurveDataGraph& aCD1,
                                        TCurveDataGraph& aCD2,
                                        const Scan& aScan) const {
  std::vector<double> upper, lower;
  const auto mean = [](const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
  };
  // An error is held back until both curves were checked. Points changed before it keep their new
  // values.
  std::exception_ptr error;
  try {
    for (int32_t p = 0; p < aCD1.NumPoints(); ++p) {
      const double x = aCD1.Get_xAxisValue(p);
      aScan(upper, lower, aMapZParams.yValue, x);
      const bool first = aMapZParams.ProcType == TContourMapZTypes::cmz_First;
      // The test for an empty list also protects mean from dividing by zero. For upper values 3
      // and 5, cmz_First stores 3, and any other type stores the mean 4.
      if (!upper.empty()) aCD1.Value_Mod(p, first ? upper.front() : mean(upper), 0.0);
      if (!lower.empty()) aCD2.Value_Mod(p, first ? lower.front() : mean(lower), 0.0);
    }
  } catch (...) {
    error = std::current_exception();
  }
  // Both curves are checked whatever happened, so that they stay consistent for their owners.
  (void)aCD1.Check_Curve();
  (void)aCD2.Check_Curve();
  if (error) std::rethrow_exception(error);
}

void TContourMarkerOutline::Get_CDs(const TContourMapZRec& aMapZParams,
                                    TCurveDataGraph& aCD1,
                                    TCurveDataGraph& aCD2) const {
  Get_CDsWith(aMapZParams, aCD1, aCD2, [this](std::vector<double>& u, std::vector<double>& l, double yv, double x) {
    Get_ValuesAtX(u, l, yv, x);
  });
}

void TContourMarkerOutline::Get_CDs_FullScan(const TContourMapZRec& aMapZParams,
                                             TCurveDataGraph& aCD1,
                                             TCurveDataGraph& aCD2) const {
  Get_CDsWith(aMapZParams, aCD1, aCD2, [this](std::vector<double>& u, std::vector<double>& l, double yv, double x) {
    Get_ValuesAtX_FullScan(u, l, yv, x);
  });
}
