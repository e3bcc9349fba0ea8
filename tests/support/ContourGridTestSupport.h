#pragma once

// Fixtures of the contour grid tests: shared curve lists and value maps made from a function z(x, y), and the
// straightforward band pass (every cell traced and recorded at every level, all records drawn at the end) that
// the contour bitmap's bounded pass must reproduce pixel for pixel.

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "XG_Contour_Cells.h"
#include "XG_Contour_Grid.h"
#include "XG_CurveDataListGraph.h"

namespace contourgridtest {

using Field = std::function<double(double x, double y)>;

// A shared real list: one curve per y over the common abscissa xs, value f(x, y).
inline void Build_SharedList(TCurveDataListGraph& list,
                             const std::vector<double>& xs,
                             const std::vector<double>& ys,
                             const Field& f) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, static_cast<int32_t>(xs.size()), static_cast<int32_t>(ys.size()), false, ut_SCI, ut_SCI);
  list.Create_SharedCurves(r);
  for (std::size_t c = 0; c < ys.size(); ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(static_cast<int32_t>(c));
    cd.SetyAxisOrgValue(ys[c]);
    cd.Points_Add_Zero();
    for (std::size_t i = 0; i < xs.size(); ++i)
      cd.Point_Mod(static_cast<int32_t>(i), xs[i], Complex{f(xs[i], ys[c]), 0.0});
  }
  list.Check_Curves();
}

// n values from a to b, evenly spaced.
inline std::vector<double> Spaced(double a, double b, int n) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = n > 1 ? a + (b - a) * k / (n - 1) : a;
  return v;
}

// A map of cols x rows values of f over x 0..1, y 0..1 on a bitmap of W x H pixels (column i at pixel
// round(i (W - 1) / (cols - 1)), row j at H - 1 - round(j (H - 1) / (rows - 1))).
inline TContourMapRec Make_Map(int cols, int rows, int W, int H, const Field& f) {
  TContourMapRec m;
  Alloc_ContourMapRec(m, rows, cols);
  m.Rows = rows;
  m.Cols = cols;
  for (int i = 0; i < cols; ++i) {
    m.x[static_cast<std::size_t>(i)] = cols > 1 ? static_cast<double>(i) / (cols - 1) : 0.0;
    m.Xp[static_cast<std::size_t>(i)] = static_cast<int32_t>(std::nearbyint(cols > 1 ? i * (W - 1.0) / (cols - 1) : 0));
  }
  for (int j = 0; j < rows; ++j) {
    m.y[static_cast<std::size_t>(j)] = rows > 1 ? static_cast<double>(j) / (rows - 1) : 0.0;
    m.Yp[static_cast<std::size_t>(j)] =
        H - 1 - static_cast<int32_t>(std::nearbyint(rows > 1 ? j * (H - 1.0) / (rows - 1) : 0));
  }
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      m.z[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
          f(m.x[static_cast<std::size_t>(i)], m.y[static_cast<std::size_t>(j)]);
    }
  }
  return m;
}

// The band pass as first described: a record for every level and cell (level outer, rows, columns inner), the
// polygon or rect filled at every level, then every record's pieces drawn in the level's colour.
inline void Draw_ContourBands_Straightforward(const TContourMapRec& aMap,
                                              const TContourLevelsRec& aLevels,
                                              bool aFilled,
                                              TContourBandSink& aSink) {
  if (!ContourMap_HasValues(aMap) || aMap.Rows < 2 || aMap.Cols < 2 || aLevels.N <= 0) return;
  const int cells = (aMap.Rows - 1) * (aMap.Cols - 1);
  std::vector<std::unique_ptr<TContourCellRec>> records;
  records.reserve(static_cast<std::size_t>(aLevels.N) * static_cast<std::size_t>(cells));
  TContourCellPolygon polygon{};
  for (int k = 0; k < aLevels.N; ++k) {
    const TColor color = aLevels.Cs[static_cast<std::size_t>(k)];
    for (int j = 0; j + 1 < aMap.Rows; ++j) {
      for (int i = 0; i + 1 < aMap.Cols; ++i) {
        auto rec = New_ContourCell();
        TRect rect{};
        const int n = Trace_ContourCell(aMap, i, j, aLevels.Ls[static_cast<std::size_t>(k)], polygon, *rec, rect);
        if (aFilled && n > 0)
          aSink.FillPolygon(std::span<const TPoint>(polygon.data(), static_cast<std::size_t>(n)), color);
        if (aFilled && n < 0) aSink.FillRect(rect, color);
        rec->LineColor = color;
        records.push_back(std::move(rec));
      }
    }
  }
  for (const auto& rec : records) {
    for (int p = 0; p < Get_CellPieceCount(rec.get()); ++p) {
      TContourLinePiece piece;
      piece.C = rec->LineColor;
      if (Get_CellPixelSegment(rec.get(), p, piece.P1, piece.P2)) aSink.DrawPiece(piece);
    }
  }
}

}  // namespace contourgridtest
