#include "XG_Contour_Cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace contour_cells_test {

// A one-cell map over values x 0..1, y 0..1 on the pixels x aX0..aX1 and y aY0..aY1 (row 0 at the bottom, so
// its pixel row is the larger one); corner values in walk order c1, c2, c3, c4.
TContourMapRec OneCell(
    const std::array<double, 4>& c, int32_t aX0 = 0, int32_t aX1 = 10, int32_t aY0 = 10, int32_t aY1 = 0) {
  TContourMapRec m;
  Alloc_ContourMapRec(m, 2, 2);
  m.Rows = 2;
  m.Cols = 2;
  m.z[0] = {c[0], c[1]};
  m.z[1] = {c[3], c[2]};
  m.x = {0.0, 1.0};
  m.y = {0.0, 1.0};
  m.Xp = {aX0, aX1};
  m.Yp = {aY0, aY1};
  return m;
}

struct Crossing {
  TPoint p;
  T2Vector v;
};

struct CellCase {
  std::string name;
  std::array<double, 4> corners;
  double level;
  int32_t result;
  std::vector<TPoint> polygon;
  std::vector<Crossing> crossings;  // in record order
};

TEST(ContourCell, TraceGivesPolygonAndCrossingsOfEachCornerPattern) {
  const std::vector<CellCase> cases = {
      {"all below", {0, 0, 0, 0}, 1, 0, {}, {}},
      {"all inside (on the level)", {0, 0, 0, 0}, 0, -1, {}, {}},
      {"two corners inside",
       {0, 2, 2, 0},
       1,
       4,
       {{5, 10}, {10, 10}, {10, 0}, {5, 0}},
       {{{5, 10}, {0.5, 0}}, {{5, 0}, {0.5, 1}}}},
      {"saddle",
       {2, 0, 2, 0},
       1,
       6,
       {{0, 10}, {5, 10}, {10, 5}, {10, 0}, {5, 0}, {0, 5}},
       {{{5, 10}, {0.5, 0}}, {{10, 5}, {1, 0.5}}, {{5, 0}, {0.5, 1}}, {{0, 5}, {0, 0.5}}}},
      // One strict crossing, entered from an outside corner (code -1): the corner two places after c1 is c3.
      {"c3 on the level", {0, 2, 1, 0}, 1, 3, {{5, 10}, {10, 10}, {10, 0}}, {{{5, 10}, {0.5, 0}}, {{10, 0}, {1, 1}}}},
      // One strict crossing left towards an outside corner (code +2): the corner before c2 is c1.
      {"c1 on the level", {1, 2, 0, 0}, 1, 3, {{0, 10}, {10, 10}, {10, 5}}, {{{10, 5}, {1, 0.5}}, {{0, 10}, {0, 0}}}},
      // No strict crossing, three corners inside: the piece joins the first and the third polygon point.
      {"c2 and c4 on the level",
       {0, 1, 2, 1},
       1,
       3,
       {{10, 10}, {10, 0}, {0, 0}},
       {{{10, 10}, {1, 0}}, {{0, 0}, {0, 1}}}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TContourMapRec m = OneCell(c.corners);
    TContourCellPolygon polygon{};
    TContourCellRec cell;
    cell.Count = 3;  // stale content must not survive
    TRect rect{-1, -1, -1, -1};
    ASSERT_EQ(Trace_ContourCell(m, 0, 0, c.level, polygon, cell, rect), c.result);
    if (c.result == -1) EXPECT_EQ(rect, (TRect{0, 0, 11, 11}));
    for (std::size_t k = 0; k < c.polygon.size(); ++k) EXPECT_EQ(polygon[k], c.polygon[k]) << "point " << k;
    ASSERT_EQ(cell.Count, static_cast<int32_t>(c.crossings.size()));
    for (std::size_t k = 0; k < c.crossings.size(); ++k) {
      EXPECT_EQ(cell.Points[k], c.crossings[k].p) << "crossing " << k;
      EXPECT_DOUBLE_EQ(cell.Values[k].x, c.crossings[k].v.x) << "crossing " << k;
      EXPECT_DOUBLE_EQ(cell.Values[k].y, c.crossings[k].v.y) << "crossing " << k;
    }
  }
}

TEST(ContourCell, FixUpEntriesHoldTheCornerValueAsParameter) {
  const TContourMapRec m = OneCell({0, 2, 1, 0});
  TContourCellPolygon polygon{};
  TContourCellRec cell;
  TRect rect;
  ASSERT_EQ(Trace_ContourCell(m, 0, 0, 1, polygon, cell, rect), 3);
  EXPECT_DOUBLE_EQ(cell.Params[0], 0.5);  // t of the crossing on e1
  EXPECT_DOUBLE_EQ(cell.Params[1], 1.0);  // the value of c3
}

TEST(ContourCell, CrossingPixelsRoundHalvesToEven) {
  struct Case {
    int32_t x1;
    int32_t expected;
  };
  // t = 0.5 on the pixels 0..x1: 2.5 -> 2, 3.5 -> 4, 0.5 -> 0.
  for (const Case& c : {Case{5, 2}, Case{7, 4}, Case{1, 0}}) {
    const TContourMapRec m = OneCell({0, 2, 2, 0}, 0, c.x1);
    TContourCellPolygon polygon{};
    TContourCellRec cell;
    TRect rect;
    ASSERT_EQ(Trace_ContourCell(m, 0, 0, 1, polygon, cell, rect), 4);
    EXPECT_EQ(cell.Points[0].X, c.expected) << "x1 " << c.x1;
    EXPECT_EQ(cell.Points[1].X, c.expected) << "x1 " << c.x1;
  }
}

TEST(ContourCell, SaddleHasTwoPiecesInPixelsAndValues) {
  const TContourMapRec m = OneCell({2, 0, 2, 0});
  TContourCellPolygon polygon{};
  TContourCellRec cell;
  TRect rect;
  ASSERT_EQ(Trace_ContourCell(m, 0, 0, 1, polygon, cell, rect), 6);
  ASSERT_EQ(Get_CellPieceCount(&cell), 2);
  TPoint a, b;
  ASSERT_TRUE(Get_CellPixelSegment(&cell, 0, a, b));
  EXPECT_EQ(a, (TPoint{5, 10}));
  EXPECT_EQ(b, (TPoint{10, 5}));
  ASSERT_TRUE(Get_CellPixelSegment(&cell, 1, a, b));
  EXPECT_EQ(a, (TPoint{5, 0}));
  EXPECT_EQ(b, (TPoint{0, 5}));
  EXPECT_FALSE(Get_CellPixelSegment(&cell, 2, a, b));
  double y = 0;
  // x = 0.75 lies on the first piece (0.5, 0)-(1, 0.5) at y 0.25 and not on the second (0, 0.5)-(0.5, 1).
  EXPECT_TRUE(Get_CellValueAtX(&cell, 0, 0.75, y));
  EXPECT_DOUBLE_EQ(y, 0.25);
  EXPECT_FALSE(Get_CellValueAtX(&cell, 1, 0.75, y));
  EXPECT_TRUE(Get_CellValueAtX(&cell, 1, 0.25, y));
  EXPECT_DOUBLE_EQ(y, 0.75);
}

TEST(ContourCell, ValueAtXOrdersTheEndsAndRejectsWhatItCannotPlace) {
  TContourCellRec cell;
  cell.Count = 2;
  cell.Values[0] = {1.0, 2.0};  // the right end first
  cell.Values[1] = {0.0, 0.0};
  struct Case {
    double x;
    bool found;
    double y;
  };
  for (const Case& c : {Case{0.25, true, 0.5}, Case{0.0, true, 0.0}, Case{1.0, true, 2.0}, Case{-0.01, false, 0},
                        Case{1.01, false, 0}, Case{NAN, false, 0}}) {
    double y = -7;
    EXPECT_EQ(Get_CellValueAtX(&cell, 0, c.x, y), c.found) << c.x;
    if (c.found) EXPECT_DOUBLE_EQ(y, c.y) << c.x;
  }
  // A vertical piece gives its first end's y.
  cell.Values[0] = {0.5, 0.0};
  cell.Values[1] = {0.5, 1.0};
  double y = -7;
  EXPECT_TRUE(Get_CellValueAtX(&cell, 0, 0.5, y));
  EXPECT_EQ(y, 0.0);
  EXPECT_FALSE(Get_CellValueAtX(nullptr, 0, 0.5, y));
  T2Vector a, b;
  EXPECT_FALSE(Get_CellValueSegment(nullptr, 0, a, b));
  cell.Count = 0;
  EXPECT_FALSE(Get_CellValueAtX(&cell, 0, 0.5, y));
}

TEST(ContourCell, IndicesOutsideTheMapRaiseTheCheckAndReadNothing) {
  TContourMapRec m;
  Alloc_ContourMapRec(m, 3, 4);
  m.Rows = 3;
  m.Cols = 4;
  TContourCellPolygon polygon{};
  TContourCellRec cell;
  TRect rect;
  struct Case {
    int32_t i;
    int32_t j;
  };
  for (const Case& c : {Case{-1, 0}, Case{0, -1}, Case{3, 0}, Case{0, 2}, Case{INT32_MAX, 0}, Case{0, INT32_MIN}}) {
    try {
      (void)Trace_ContourCell(m, c.i, c.j, 0, polygon, cell, rect);
      ADD_FAILURE() << "no error for " << c.i << ", " << c.j;
    } catch (const EMTSystem& e) {
      EXPECT_EQ(e.LineNumber(), kCheckTraceCellIndex);
    }
  }
  EXPECT_EQ(Trace_ContourCell(m, 2, 1, 0, polygon, cell, rect), -1);
  // A map whose counts promise more than its vectors hold.
  m.Cols = 5;
  EXPECT_THROW((void)Trace_ContourCell(m, 3, 0, 0, polygon, cell, rect), EMTSystem);
  TContourMapRec empty;
  EXPECT_THROW((void)Trace_ContourCell(empty, 0, 0, 0, polygon, cell, rect), EMTSystem);
}

TEST(ContourCell, NewCellIsZeroFilled) {
  const auto cell = New_ContourCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Count, 0);
  EXPECT_EQ(cell->LineColor, 0);
  EXPECT_EQ(cell->Points[3], (TPoint{}));
  EXPECT_EQ(Get_CellPieceCount(cell.get()), 0);
}

}  // namespace contour_cells_test
