#include "XG_Contour_Grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "W_Procs_Geometry.h"
#include "XG_ContourColors.h"
#include "XG_Contour_Cells.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Utils_Mapping.h"

namespace xg_contour_grid {

// The dat_lig scale factor of both grid axes.
constexpr double kGridLigScale = 0.1;

// The samples (or curves) a map walks along one axis, in ascending shown value: indices a..b in steps of dir,
// with boundary entries before (low) and after (high) them where the data reach beyond the range.
struct AxisWalk {
  int32_t first = 0;
  int32_t last = -1;
  int32_t dir = 1;
  bool low = false;
  bool high = false;
  int32_t Count() const { return dir > 0 ? last - first + 1 : first - last + 1; }
};

// From the indices of a range (i1..i2 inside, imin..imax of the data) and the values at the ends: ascending
// order even when the scaling turns the index order round.
template <class ValueAt>
AxisWalk Make_Walk(int32_t i1, int32_t i2, int32_t imin, int32_t imax, ValueAt aValueAt) {
  AxisWalk w;
  const bool flipped = i2 > i1 && aValueAt(i2) < aValueAt(i1);
  if (flipped) {
    w.first = i2;
    w.last = i1;
    w.dir = -1;
    w.low = i2 < imax;
    w.high = i1 > imin;
  } else {
    w.first = i1;
    w.last = i2;
    w.low = i1 > imin;
    w.high = i2 < imax;
  }
  return w;
}

double FirstOf(bool ok, const Complex& z) { return ok ? z.x : 0.0; }

}  // namespace xg_contour_grid

// ---------------------------------------------------------------------------------------------------------------
// The grid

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
               TBodeTypes aBodeType) {
  using namespace xg_contour_grid;
  const int32_t rowsMem = std::max(aRowsMem, 0);
  const int32_t colsMem = std::max(aColsMem, 0);
  // The estimate in 64 bits overflows for counts near 2^31 each; such a map can never fit.
  const bool fits64 = static_cast<int64_t>(rowsMem) * colsMem < (int64_t{1} << 58);
  Check_HeapLimit(fits64 ? Get_ContourMapMemSize(colsMem, rowsMem) : std::numeric_limits<int64_t>::max());
  Alloc_ContourMapRec(aMap, rowsMem, colsMem);
  if (rowsMem == 0 || colsMem == 0 || aWidth <= 0 || aHeight <= 0) return;
  if (!(xRange.min < xRange.max) || !(yRange.min < yRange.max)) return;
  const TCurveDataGraph* first = aList.Get_FirstCurve();
  if (first == nullptr) return;
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  if (!first->RangeToIndex(xRange, i1, i2, imin, imax)) return;
  int32_t j1 = 0, j2 = 0, jmin = 0, jmax = 0;
  if (!aList.RangeToIndex(yRange, j1, j2, jmin, jmax)) return;

  const AxisWalk xs = Make_Walk(i1, i2, imin, imax, [&](int32_t i) { return first->Get_xAxisValue(i); });
  const AxisWalk ys = Make_Walk(j1, j2, jmin, jmax, [&](int32_t j) { return aList.Get_yAxisValue(j, true); });

  const AxisValueMapper px(xAxisType, 0, xRange, kGridLigScale, xLigCenter, {0.0, static_cast<double>(aWidth - 1)});
  const AxisValueMapper py(yAxisType, 1, yRange, kGridLigScale, yLigCenter, {0.0, static_cast<double>(aHeight - 1)});

  // Columns: the kept sample index, or -1 for a boundary column at xRange.min / -2 at xRange.max.
  std::vector<int32_t> colSource;
  colSource.reserve(static_cast<std::size_t>(std::min(colsMem, xs.Count() + 2)));
  const auto addColumn = [&](int32_t source, double x, int32_t pixel) {
    if (static_cast<int32_t>(colSource.size()) >= colsMem) return;
    const auto c = colSource.size();
    colSource.push_back(source);
    aMap.x[c] = x;
    aMap.Xp[c] = pixel;
  };
  if (xs.low) addColumn(-1, xRange.min, 0);
  {
    int32_t last = -1;
    for (int32_t k = 0, i = xs.first; k < xs.Count(); ++k, i += xs.dir) {
      const double x = first->Get_xAxisValue(i);
      const int32_t p = px.ToPixel(x);
      if (p <= last) continue;
      last = p;
      addColumn(i, x, p);
    }
  }
  if (xs.high) addColumn(-2, xRange.max, aWidth - 1);

  // Rows: the kept curve index, or boundary rows at yRange.min (-1) and at yTop (-2).
  std::vector<int32_t> rowSource;
  rowSource.reserve(static_cast<std::size_t>(std::min(rowsMem, ys.Count() + 2)));
  const auto addRow = [&](int32_t source, double y, int32_t pixel) {
    if (static_cast<int32_t>(rowSource.size()) >= rowsMem) return;
    const auto r = rowSource.size();
    rowSource.push_back(source);
    aMap.y[r] = y;
    aMap.Yp[r] = pixel;
  };
  if (ys.low) addRow(-1, yRange.min, aHeight - 1);
  {
    int32_t last = aHeight;
    for (int32_t k = 0, j = ys.first; k < ys.Count(); ++k, j += ys.dir) {
      const double y = aList.Get_yAxisValue(j, true);
      const int32_t p = py.ToPixel(y);
      if (p >= last) continue;
      last = p;
      addRow(j, y, p);
    }
  }
  double yTop = yRange.max;
  if (ys.high) {
    // The curve after the last one inside the range, in the walk's direction.
    const double next = aList.Get_yAxisValue(ys.last + ys.dir, true);
    if (next < yTop) yTop = next;
    addRow(-2, yTop, py.ToPixel(yTop));
  }

  aMap.Cols = static_cast<int32_t>(colSource.size());
  aMap.Rows = static_cast<int32_t>(rowSource.size());
  // The sample columns lie between the boundary columns: a curve's values there are read in one go.
  const std::size_t sampleFirst = xs.low && !colSource.empty() ? 1 : 0;
  std::size_t sampleEnd = sampleFirst;
  while (sampleEnd < colSource.size() && colSource[sampleEnd] >= 0) ++sampleEnd;
  const std::span<const int32_t> sampleColumns(colSource.data() + sampleFirst, sampleEnd - sampleFirst);
  for (std::size_t r = 0; r < rowSource.size(); ++r) {
    TZahlVector& zr = aMap.z[r];
    const int32_t j = rowSource[r];
    const double yb = j == -1 ? yRange.min : yTop;
    const TCurveDataGraph* cd = j >= 0 ? aList.Get_Curve(j) : nullptr;
    if (cd != nullptr) cd->Get_Values_BodeType(aBodeType, sampleColumns, zr.data() + sampleFirst);
    for (std::size_t c = 0; c < colSource.size(); ++c) {
      const int32_t i = colSource[c];
      if (cd != nullptr && c >= sampleFirst && c < sampleEnd) continue;
      const double xb = i == -1 ? xRange.min : xRange.max;
      Complex z{};
      if (j >= 0) {
        if (cd == nullptr) {
          zr[c] = 0.0;
        } else if (i >= 0) {
          zr[c] = cd->Get_Value_BodeType(aBodeType, i, false).x;
        } else {
          zr[c] = cd->Get_Value_BodeType(aBodeType, xb, false, false).x;
        }
      } else if (i >= 0) {
        zr[c] = FirstOf(aList.Get_InterValue_BodeType(aBodeType, i, yb, false, z), z);
      } else {
        zr[c] = FirstOf(aList.Get_InterValue_BodeType(aBodeType, xb, yb, false, z), z);
      }
    }
  }
}

bool ContourMap_HasValues(const TContourMapRec& aMap) {
  return !aMap.z.empty() && aMap.RowsMem > 0 && aMap.Rows > 0 && aMap.Cols > 0;
}

TMinMaxRec ContourMap_CalcExtrema(const TContourMapRec& aMap) {
  if (!ContourMap_HasValues(aMap)) return {0.0, 0.0};
  bool any = false;
  TMinMaxRec r{0.0, 0.0};
  const auto rows = std::min<std::size_t>(static_cast<std::size_t>(aMap.Rows), aMap.z.size());
  for (std::size_t j = 0; j < rows; ++j) {
    const TZahlVector& zr = aMap.z[j];
    const auto cols = std::min<std::size_t>(static_cast<std::size_t>(aMap.Cols), zr.size());
    for (std::size_t i = 0; i < cols; ++i) {
      const double v = zr[i];
      if (!std::isfinite(v)) continue;
      if (!any) {
        r = {v, v};
        any = true;
      } else {
        r.min = std::min(r.min, v);
        r.max = std::max(r.max, v);
      }
    }
  }
  return r;
}

bool IsUsable_ContourRangeRec(const TGraphRangeRec& aRE) {
  if (!MinMaxRec_IsValidForAxis(aRE.R, aRE.AxisType)) return false;
  if (Get_GraphStepLog(aRE.Step, aRE.AxisType) != TGraphStepLogTypes::gsl_None) return true;
  const double s = Get_GraphStepValue(aRE.Step, aRE.AxisType);
  return std::isfinite(s) && s > 0.0;
}

// ---------------------------------------------------------------------------------------------------------------
// Levels and background

void Sort_ContourLevels(TContourLevelsRec& aLevels) {
  const auto n = static_cast<std::size_t>(
      std::clamp<int64_t>(aLevels.N, 0, static_cast<int64_t>(std::min(aLevels.Ls.size(), aLevels.Cs.size()))));
  aLevels.N = static_cast<int32_t>(n);
  std::vector<std::pair<double, TColor>> pairs(n);
  for (std::size_t k = 0; k < n; ++k) pairs[k] = {aLevels.Ls[k], aLevels.Cs[k]};
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    if (std::isnan(a.first)) return false;
    if (std::isnan(b.first)) return true;
    return a.first < b.first;
  });
  for (std::size_t k = 0; k < n; ++k) {
    aLevels.Ls[k] = pairs[k].first;
    aLevels.Cs[k] = pairs[k].second;
  }
}

bool Calc_ContourBitmapLevels(const TGraphRangeRec& aRE,
                              const TContourRenderLevelRec& aRenderLevel,
                              TContourColor& aScale,
                              TContourLevelsRec& aLevels) {
  const TAxisTypes t = aRE.AxisType;
  if (t != dat_lin && t != dat_lib && t != dat_liz) {
    Sort_ContourLevels(aLevels);
    return false;
  }
  std::vector<double> levels(static_cast<std::size_t>(kContourMaxRenderLevels), 0.0);
  const ContourLevelResult r = Calc_RenderedContourLevels(t, aRE.R, aRE.RR, aRE.Step.Lin, aRenderLevel, levels);
  const int32_t n = std::clamp(r.Count, 0, kContourMaxRenderLevels);
  if (n > 0) {
    aScale.Set_NumColors(n);
    aLevels.N = n;
    aLevels.Ls.assign(levels.begin(), levels.begin() + n);
    aLevels.Cs.resize(static_cast<std::size_t>(n));
    const TColorVector& colors = aScale.Colors();
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
      aLevels.Cs[k] = n == 1 || k >= colors.size() ? aScale.Get_ColorAt(n == 1 ? 0.0 : static_cast<double>(k) / (n - 1))
                                                   : colors[k];
    }
    // The level routine sorts already; sorting again keeps Cs[k] the colour of the k-th lowest level whatever
    // reaches this point.
    std::sort(aLevels.Ls.begin(), aLevels.Ls.end(),
              [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); });
  } else {
    aScale.Set_NumColors(kContourDefaultNumColors);
    aLevels.N = 0;
    aLevels.Ls.clear();
    aLevels.Cs.clear();
  }
  return r.Full;
}

bool ContourType_FillsBands(TContourTypes aType) {
  return aType == TContourTypes::con_ColorsOnly || aType == TContourTypes::con_ColorsOutlines;
}

bool ContourType_HasOutlines(TContourTypes aType) {
  return aType == TContourTypes::con_OutlinesOnly || aType == TContourTypes::con_ColorsOutlines;
}

TColor Get_ContourBackground(TContourTypes aType,
                             const TBkGroundColorRec& aBackground,
                             const TContourOutlineRec& aOutline,
                             const TContourLevelsRec& aLevels) {
  if (!ContourType_FillsBands(aType)) {
    if (aBackground.PaintType == TBkGroundPaintTypes::bp_Transparent || aBackground.C == aOutline.C) {
      return Get_ContrastColor(aOutline.C);
    }
    return aBackground.C;
  }
  // Without a level there is no lowest colour to set the background against.
  if (aLevels.N <= 0 || aLevels.Cs.empty()) return clWhite;
  return Get_NearestBlackWhite(aLevels.Cs.front());
}

// ---------------------------------------------------------------------------------------------------------------
// The band pass

void Draw_ContourBands(const TContourMapRec& aMap,
                       const TContourLevelsRec& aLevels,
                       bool aFilled,
                       TContourBandSink& aSink) {
  TContourBandBuffers buffers;
  Draw_ContourBands(aMap, aLevels, aFilled, aSink, buffers);
}

void Draw_ContourBands(const TContourMapRec& aMap,
                       const TContourLevelsRec& aLevels,
                       bool aFilled,
                       TContourBandSink& aSink,
                       TContourBandBuffers& aBuffers) {
  if (!ContourMap_HasValues(aMap) || aMap.Rows < 2 || aMap.Cols < 2) return;
  const auto rows = static_cast<std::size_t>(aMap.Rows);
  const auto cols = static_cast<std::size_t>(aMap.Cols);
  if (aMap.z.size() < rows || aMap.x.size() < cols || aMap.Xp.size() < cols || aMap.y.size() < rows ||
      aMap.Yp.size() < rows) {
    throw EMTSystem(kCheckTraceCellIndex);
  }
  for (std::size_t j = 0; j < rows; ++j) {
    if (aMap.z[j].size() < cols) throw EMTSystem(kCheckTraceCellIndex);
  }
  const int64_t levelCount =
      std::clamp<int64_t>(aLevels.N, 0, static_cast<int64_t>(std::min(aLevels.Ls.size(), aLevels.Cs.size())));
  // NaN levels (sorted last) trace nothing: no corner is at or above them.
  int32_t nl = 0;
  while (nl < levelCount && !std::isnan(aLevels.Ls[static_cast<std::size_t>(nl)])) ++nl;
  if (nl == 0) return;
  const auto levelsBegin = aLevels.Ls.begin();
  const auto levelsEnd = aLevels.Ls.begin() + nl;

  // Per cell: the level of its rect fill (-1 none) and the range of levels it is traced at; from them, per level,
  // the cells that draw in that pass in row-major order (a fill entry is flagged), so that a pass visits only them.
  const std::size_t cellCols = cols - 1;
  const std::size_t cells = (rows - 1) * cellCols;
  using CellLevels = TContourBandBuffers::CellLevels;
  Check_HeapLimit(static_cast<int64_t>(cells * sizeof(CellLevels) + (static_cast<std::size_t>(nl) + 1) * 24));
  std::vector<CellLevels>& cellLevels = aBuffers.Cells;
  cellLevels.resize(cells);                                             // every entry is written below
  std::vector<int64_t> entriesAt(static_cast<std::size_t>(nl) + 1, 0);  // then the start of each level's entries
  std::vector<int64_t> tracedAt(static_cast<std::size_t>(nl), 0);
  for (std::size_t j = 0; j + 1 < rows; ++j) {
    const TZahlVector& z0 = aMap.z[j];
    const TZahlVector& z1 = aMap.z[j + 1];
    for (std::size_t i = 0; i < cellCols; ++i) {
      const double a = z0[i], b = z0[i + 1], c = z1[i + 1], d = z1[i];
      CellLevels& cl = cellLevels[j * cellCols + i];
      if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d)) {
        // A missing corner is never inside: trace every level as a cell of its own.
        cl = {-1, 0, nl - 1};
      } else {
        const double zmin = std::min(std::min(a, b), std::min(c, d));
        const double zmax = std::max(std::max(a, b), std::max(c, d));
        const auto fill = static_cast<int32_t>(std::upper_bound(levelsBegin, levelsEnd, zmin) - levelsBegin) - 1;
        const auto hi = static_cast<int32_t>(std::upper_bound(levelsBegin, levelsEnd, zmax) - levelsBegin) - 1;
        cl = {fill, fill + 1, hi};
      }
      if (cl.fill >= 0) ++entriesAt[static_cast<std::size_t>(cl.fill)];
      for (int32_t k = cl.lo; k <= cl.hi; ++k) {
        ++entriesAt[static_cast<std::size_t>(k)];
        ++tracedAt[static_cast<std::size_t>(k)];
      }
    }
  }
  int64_t total = 0;
  for (int64_t& n : entriesAt) {
    const int64_t count = n;
    n = total;
    total += count;
  }
  Check_HeapLimit(total * static_cast<int64_t>(sizeof(uint64_t)));
  constexpr uint64_t kFillEntry = uint64_t{1} << 63;
  std::vector<uint64_t>& entries = aBuffers.Entries;
  entries.resize(static_cast<std::size_t>(total));  // every entry is written below
  {
    // An entry holds its cell's row in the high half and its column in the low half.
    std::vector<int64_t> next(entriesAt.begin(), entriesAt.end() - 1);
    for (std::size_t j = 0, c = 0; j + 1 < rows; ++j) {
      for (std::size_t i = 0; i < cellCols; ++i, ++c) {
        const CellLevels& cl = cellLevels[c];
        const uint64_t cell = (static_cast<uint64_t>(j) << 32) | i;
        if (cl.fill >= 0)
          entries[static_cast<std::size_t>(next[static_cast<std::size_t>(cl.fill)]++)] = cell | kFillEntry;
        for (int32_t k = cl.lo; k <= cl.hi; ++k)
          entries[static_cast<std::size_t>(next[static_cast<std::size_t>(k)]++)] = cell;
      }
    }
  }

  std::vector<TContourLinePiece>& pieces = aBuffers.Pieces;
  pieces.clear();
  // The capacity a pass with fresh buffers would have, for its heap checks.
  std::size_t capacity = 0;
  TContourCellPolygon polygon{};
  TContourCellRec cell;
  TRect rect{};
  for (int32_t k = 0; k < nl; ++k) {
    // At most two pieces per traced cell are kept for this level.
    const auto needed = pieces.size() + static_cast<std::size_t>(tracedAt[static_cast<std::size_t>(k)]) * 2;
    if (needed > capacity) {
      const std::size_t grown = std::max(needed, capacity + capacity / 2);
      Check_HeapLimit(static_cast<int64_t>((grown - pieces.size()) * sizeof(TContourLinePiece)));
      pieces.reserve(grown);
      capacity = grown;
    }
    const double level = aLevels.Ls[static_cast<std::size_t>(k)];
    const TColor color = aLevels.Cs[static_cast<std::size_t>(k)];
    // Neighbouring cells of a row whose rects are filled in this pass, with nothing drawn between them, make one
    // rect: the union of rects that share their top and bottom and touch (each covers its right grid line).
    bool inRun = false;
    std::size_t runRow = 0, runFirst = 0, runLast = 0;
    const auto flushRun = [&] {
      if (!inRun) return;
      inRun = false;
      if (aFilled) {
        aSink.FillRect({aMap.Xp[runFirst], aMap.Yp[runRow + 1], aMap.Xp[runLast + 1] + 1, aMap.Yp[runRow] + 1}, color);
      }
    };
    const auto end = static_cast<std::size_t>(entriesAt[static_cast<std::size_t>(k) + 1]);
    for (auto e = static_cast<std::size_t>(entriesAt[static_cast<std::size_t>(k)]); e < end; ++e) {
      const uint64_t entry = entries[e];
      const auto j = static_cast<std::size_t>((entry & ~kFillEntry) >> 32);
      const auto i = static_cast<std::size_t>(entry & 0xFFFFFFFFu);
      if ((entry & kFillEntry) != 0) {
        if (inRun && j == runRow && i == runLast + 1) {
          runLast = i;
          continue;
        }
        flushRun();
        inRun = true;
        runRow = j;
        runFirst = runLast = i;
        continue;
      }
      flushRun();
      const int32_t n =
          Trace_ContourCellPixels(aMap, static_cast<int32_t>(i), static_cast<int32_t>(j), level, polygon, cell, rect);
      if (aFilled) {
        if (n > 0) {
          aSink.FillPolygon(std::span<const TPoint>(polygon.data(), static_cast<std::size_t>(n)), color);
        } else if (n < 0) {
          aSink.FillRect(rect, color);
        }
      }
      // Crossings 1-2, and 3-4 of a saddle (Get_CellPixelSegment).
      if (cell.Count == 2 || cell.Count == 4) pieces.push_back({cell.Points[0], cell.Points[1], color});
      if (cell.Count == 4) pieces.push_back({cell.Points[2], cell.Points[3], color});
    }
    flushRun();
  }
  for (const TContourLinePiece& piece : pieces) aSink.DrawPiece(piece);
}
