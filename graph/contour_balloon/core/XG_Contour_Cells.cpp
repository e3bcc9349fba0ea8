#include "XG_Contour_Cells.h"

#include <cmath>

namespace xg_contour_cells {

constexpr double kMaxPixel = 32000.0;

// Round half to even of a pixel position clamped into the pixel range; a non-finite position gives aFallback.
int32_t RoundPixel(double p, int32_t aFallback) {
  if (!std::isfinite(p)) return aFallback;
  if (p > kMaxPixel) p = kMaxPixel;
  if (p < -kMaxPixel) p = -kMaxPixel;
  // nearbyint in the default rounding mode (halves to even) without the library call: adding and taking away
  // 1.5 * 2^52 leaves the integer nearest to p, exactly so for |p| < 2^51 (IEEE arithmetic: the sum is rounded
  // to an integer and the difference is exact; no fast-math build folds the two).
  constexpr double kRound = 6755399441055744.0;
  const double shifted = p + kRound;
  return static_cast<int32_t>(shifted - kRound);
}

bool MapHoldsCell(const TContourMapRec& m, int32_t i, int32_t j) {
  if (i < 0 || j < 0 || i > m.Cols - 2 || j > m.Rows - 2) return false;
  const auto cols = static_cast<std::size_t>(m.Cols);
  const auto rows = static_cast<std::size_t>(m.Rows);
  if (m.x.size() < cols || m.Xp.size() < cols || m.y.size() < rows || m.Yp.size() < rows) return false;
  const auto jj = static_cast<std::size_t>(j);
  return m.z.size() > jj + 1 && m.z[jj].size() >= cols && m.z[jj + 1].size() >= cols;
}

// One corner of the walk: its value, value point and pixel point.
struct Corner {
  double z = 0.0;
  T2Vector v;
  TPoint p;
};

}  // namespace xg_contour_cells

std::unique_ptr<TContourCellRec> New_ContourCell() { return std::make_unique<TContourCellRec>(); }

namespace xg_contour_cells {

// The tracer; without kValues only the pixel points and the count of aCell are written (its edge parameters and
// value points are left as they are), for callers that draw the pieces.  The cell is one of the map's.
template <bool kValues>
int32_t TraceCell(const TContourMapRec& aMap,
                  int32_t i,
                  int32_t j,
                  double aLevel,
                  TContourCellPolygon& aPolygon,
                  TContourCellRec& aCell,
                  TRect& aRect) {
  const auto ui = static_cast<std::size_t>(i);
  const auto uj = static_cast<std::size_t>(j);
  const double x0 = aMap.x[ui], x1 = aMap.x[ui + 1];
  const double y0 = aMap.y[uj], y1 = aMap.y[uj + 1];
  const int32_t X0 = aMap.Xp[ui], X1 = aMap.Xp[ui + 1];
  const int32_t Y0 = aMap.Yp[uj], Y1 = aMap.Yp[uj + 1];
  const std::array<Corner, 4> c{{{aMap.z[uj][ui], {x0, y0}, {X0, Y0}},
                                 {aMap.z[uj][ui + 1], {x1, y0}, {X1, Y0}},
                                 {aMap.z[uj + 1][ui + 1], {x1, y1}, {X1, Y1}},
                                 {aMap.z[uj + 1][ui], {x0, y1}, {X0, Y1}}}};
  if constexpr (kValues) {
    aCell = TContourCellRec{};
  } else {
    aCell.Count = 0;
  }
  int32_t inside = 0;
  for (const Corner& k : c) inside += k.z >= aLevel ? 1 : 0;
  if (inside == 0) return 0;
  if (inside == 4) {
    // Rows with larger j lie higher on the screen; the rect covers both grid lines.
    aRect = {X0, Y1, X1 + 1, Y0 + 1};
    return -1;
  }

  // The walk c1, e1, c2, e2, c3, e3, c4, e4.  Per polygon point the value point and value of the corner it came
  // from are kept for the fix-up of cells without a strict crossing.
  std::array<T2Vector, kContourCellMaxPolygon> polyValues{};
  std::array<double, kContourCellMaxPolygon> polyZ{};
  int32_t n = 0;
  int32_t code = 0;  // +k / -k of the last crossed edge ek: its first corner in walk order is inside / outside
  const auto addPoint = [&](const TPoint& p, const T2Vector& v, double z) {
    aPolygon[static_cast<std::size_t>(n)] = p;
    if constexpr (kValues) {
      polyValues[static_cast<std::size_t>(n)] = v;
      polyZ[static_cast<std::size_t>(n)] = z;
    }
    ++n;
  };
  for (int32_t k = 0; k < 4; ++k) {
    const Corner& a = c[static_cast<std::size_t>(k)];
    const Corner& b = c[static_cast<std::size_t>((k + 1) % 4)];
    if (a.z >= aLevel) addPoint(a.p, a.v, a.z);
    if ((a.z - aLevel) * (b.z - aLevel) < 0) {
      // t runs from the corner with the smaller column (e1: c1, e3: c4) or row (e2: c2, e4: c1) index.
      double t = 0.0;
      T2Vector v;
      TPoint p;
      switch (k) {
        case 0:
          t = (aLevel - c[0].z) / (c[1].z - c[0].z);
          v = {x0 + (x1 - x0) * t, y0};
          p = {RoundPixel(X0 + (static_cast<double>(X1) - X0) * t, X0), Y0};
          break;
        case 1:
          t = (aLevel - c[1].z) / (c[2].z - c[1].z);
          v = {x1, y0 + (y1 - y0) * t};
          p = {X1, RoundPixel(Y0 + (static_cast<double>(Y1) - Y0) * t, Y0)};
          break;
        case 2:
          t = (aLevel - c[3].z) / (c[2].z - c[3].z);
          v = {x0 + (x1 - x0) * t, y1};
          p = {RoundPixel(X0 + (static_cast<double>(X1) - X0) * t, X0), Y1};
          break;
        default:
          t = (aLevel - c[0].z) / (c[3].z - c[0].z);
          v = {x0, y0 + (y1 - y0) * t};
          p = {X0, RoundPixel(Y0 + (static_cast<double>(Y1) - Y0) * t, Y0)};
          break;
      }
      addPoint(p, v, aLevel);
      if (aCell.Count < 4) {
        const auto e = static_cast<std::size_t>(aCell.Count);
        aCell.Points[e] = p;
        if constexpr (kValues) {
          aCell.Params[e] = t;
          aCell.Values[e] = v;
        }
        ++aCell.Count;
      }
      code = a.z >= aLevel ? k + 1 : -(k + 1);
    }
  }

  // Corners exactly on the level: complete the piece so that it has two ends.
  if (aCell.Count == 1 && (n == 3 || n == 4)) {
    // +k: the corner before ck in walk order; -k: the corner two places after ck (indices 0..3 for c1..c4).
    static constexpr std::array<int32_t, 4> kBefore{3, 0, 1, 2};
    static constexpr std::array<int32_t, 4> kTwoAfter{2, 3, 0, 1};
    const int32_t k = (code > 0 ? code : -code) - 1;
    const Corner& corner = c[static_cast<std::size_t>(code > 0 ? kBefore[static_cast<std::size_t>(k)]
                                                               : kTwoAfter[static_cast<std::size_t>(k)])];
    aCell.Points[1] = corner.p;
    if constexpr (kValues) {
      aCell.Params[1] = corner.z;
      aCell.Values[1] = corner.v;
    }
    aCell.Count = 2;
  } else if (aCell.Count == 0 && n == 3) {
    aCell.Points[0] = aPolygon[0];
    aCell.Points[1] = aPolygon[2];
    if constexpr (kValues) {
      aCell.Params[0] = polyZ[0];
      aCell.Values[0] = polyValues[0];
      aCell.Params[1] = polyZ[2];
      aCell.Values[1] = polyValues[2];
    }
    aCell.Count = 2;
  }
  return n;
}

}  // namespace xg_contour_cells

int32_t Trace_ContourCell(const TContourMapRec& aMap,
                          int32_t i,
                          int32_t j,
                          double aLevel,
                          TContourCellPolygon& aPolygon,
                          TContourCellRec& aCell,
                          TRect& aRect) {
  using namespace xg_contour_cells;
  if (!MapHoldsCell(aMap, i, j)) throw EMTSystem(kCheckTraceCellIndex);
  return TraceCell<true>(aMap, i, j, aLevel, aPolygon, aCell, aRect);
}

int32_t Trace_ContourCellPixels(const TContourMapRec& aMap,
                                int32_t i,
                                int32_t j,
                                double aLevel,
                                TContourCellPolygon& aPolygon,
                                TContourCellRec& aCell,
                                TRect& aRect) {
  return xg_contour_cells::TraceCell<false>(aMap, i, j, aLevel, aPolygon, aCell, aRect);
}

int32_t Get_CellPieceCount(const TContourCellRec* aCell) {
  if (aCell == nullptr) return 0;
  if (aCell->Count == 2) return 1;
  if (aCell->Count == 4) return 2;
  return 0;
}

bool Get_CellPixelSegment(const TContourCellRec* aCell, int32_t aPiece, TPoint& aP1, TPoint& aP2) {
  if (aPiece < 0 || aPiece >= Get_CellPieceCount(aCell)) return false;
  const auto k = static_cast<std::size_t>(2 * aPiece);
  aP1 = aCell->Points[k];
  aP2 = aCell->Points[k + 1];
  return true;
}

bool Get_CellValueSegment(const TContourCellRec* aCell, int32_t aPiece, T2Vector& aP1, T2Vector& aP2) {
  if (aPiece < 0 || aPiece >= Get_CellPieceCount(aCell)) return false;
  const auto k = static_cast<std::size_t>(2 * aPiece);
  aP1 = aCell->Values[k];
  aP2 = aCell->Values[k + 1];
  return true;
}

bool Get_CellValueAtX(const TContourCellRec* aCell, int32_t aPiece, double x, double& y) {
  T2Vector a, b;
  if (!Get_CellValueSegment(aCell, aPiece, a, b)) return false;
  if (a.x > b.x) std::swap(a, b);
  if (!(a.x <= x && x <= b.x)) return false;
  y = b.x == a.x ? a.y : a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
  return true;
}
