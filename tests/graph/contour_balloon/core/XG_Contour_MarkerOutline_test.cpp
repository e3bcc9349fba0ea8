/*
 * Checks the outline of a single level: the line pieces stored per grid cell, and the values read
 * from them at a given x. Pieces come either from Trace_Map, which walks a contour map, or from
 * Create_Line by hand. Get_CDs then takes the x positions of two curves and writes the outline
 * values above a given y into the first and those below it into the second. The remaining tests
 * cover the tag that marks outlines still in use and the limits on indices and cell counts.
 */
#include "XG_Contour_MarkerOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "XG_CurveDataGraph.h"

namespace marker_outline_test {

// A map of the given rows of values over x and y, pixels 10 per column and row.
TContourMapRec MakeMap(const std::vector<std::vector<double>>& z,
                       const std::vector<double>& x,
                       const std::vector<double>& y) {
  TContourMapRec m;
  Alloc_ContourMapRec(m, static_cast<int32_t>(y.size()), static_cast<int32_t>(x.size()));
  // The used counts are set separately from the allocated size; here the two agree. The vectors
  // assigned below have to match them, with z holding one row per y.
  m.Rows = static_cast<int32_t>(y.size());
  m.Cols = static_cast<int32_t>(x.size());
  m.z = z;
  m.x = x;
  m.y = y;
  for (std::size_t i = 0; i < x.size(); ++i) m.Xp[i] = static_cast<int32_t>(10 * i);
  // Pixel rows count downwards: three rows get 20, 10 and 0.
  for (std::size_t j = 0; j < y.size(); ++j) m.Yp[j] = static_cast<int32_t>(10 * (y.size() - 1 - j));
  return m;
}

// A real curve of the given points added in the given order, not yet checked.
std::unique_ptr<TCurveDataGraph> MakeCurve(const std::vector<double>& x, double value) {
  auto c = std::make_unique<TCurveDataGraph>(nullptr, static_cast<int32_t>(x.size()), false, "");
  for (const double xi : x) c->Point_Add(xi, value, 0.0);
  return c;
}

// An outline of horizontal pieces from x 0 to 2 at the given heights.
std::unique_ptr<TContourMarkerOutline> HorizontalPieces(const std::vector<double>& heights) {
  // One line more than there are pieces, so the last one stays without a record and the reading
  // code has to skip it.
  auto o = std::make_unique<TContourMarkerOutline>(static_cast<int32_t>(heights.size()) + 1, 1.0, false);
  for (std::size_t k = 0; k < heights.size(); ++k) {
    TContourCellRec& cell = o->Create_Line(static_cast<int32_t>(k));
    // Count is the number of end points, two per piece; a saddle cell holds four.
    cell.Count = 2;
    cell.Values[0] = {0.0, heights[k]};
    cell.Values[1] = {2.0, heights[k]};
  }
  return o;
}

TEST(ContourMarkerOutline, CurvesTakeTheNearestOrTheMeanOutlineValues) {
  const auto outline = HorizontalPieces({30, -5, 8, -20});
  struct Case {
    TContourMapZTypes type;
    double upper;
    double lower;
  };
  // At x = 1 the heights split around 0 into {30, 8} and {-5, -20}. The nearest are 8 and -5, and
  // the means are 38 / 2 = 19 and -25 / 2 = -12.5. Creation order is mixed, so taking the first
  // piece found would give 30 instead of 8.
  for (const Case& c : {Case{TContourMapZTypes::cmz_First, 8, -5}, Case{TContourMapZTypes::cmz_Mean, 19, -12.5}}) {
    // x = 5 has no outline value: its points keep theirs.
    auto cd1 = MakeCurve({1.0, 5.0}, 77);
    auto cd2 = MakeCurve({1.0, 5.0}, -77);
    outline->Get_CDs({c.type, 0.0}, *cd1, *cd2);
    // The outline value is stored in the real part, x, of the curve's complex value; y is the
    // imaginary part.
    EXPECT_DOUBLE_EQ(cd1->Get_Value(0, false).x, c.upper);
    EXPECT_DOUBLE_EQ(cd2->Get_Value(0, false).x, c.lower);
    EXPECT_EQ(cd1->Get_Value(1, false).x, 77);
    EXPECT_EQ(cd2->Get_Value(1, false).x, -77);
    EXPECT_EQ(cd1->Get_Value(0, false).y, 0);
  }
}

TEST(ContourMarkerOutline, BothCurvesAreCheckedAfterAnError) {
  const auto outline = HorizontalPieces({3, -3});
  // Added out of order and not checked: Check_Curve sorts them and sets the range.
  auto cd1 = MakeCurve({1.5, 0.5, 1.0}, 0);
  auto cd2 = MakeCurve({1.0}, 0);
  // Shows that the range is still unset, so the ranges found after the error can only come from
  // the check inside Get_CDs.
  EXPECT_EQ(cd1->xRangeOrg(), (TMinMaxRec{0, 0}));
  try {
    // The first curve has three points and the second one, so writing by the first curve's index
    // runs past the end of the second. Both curves still have to be sorted and given their ranges
    // before the error leaves the call.
    outline->Get_CDs({TContourMapZTypes::cmz_First, 0.0}, *cd1, *cd2);
    ADD_FAILURE() << "the shorter second curve must fail";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), kCheckValueModIndex);
  }
  EXPECT_EQ(cd1->xRangeOrg(), (TMinMaxRec{0.5, 1.5}));
  EXPECT_EQ(cd2->xRangeOrg(), (TMinMaxRec{1.0, 1.0}));
}

TEST(ContourMarkerOutline, SaddleColumnGivesBothCrossings) {
  // Two stacked saddle cells: at x = 0.25 the pieces cross at y 0.75 and 1.75, at x = 0.75 at 0.25 and 1.25.
  const TContourMapRec map = MakeMap({{2, 0}, {0, 2}, {2, 0}}, {0, 1}, {0, 1, 2});
  // Created without cells: Trace_Map sizes the list itself, here to 2 x 1 cells for three rows and
  // two columns.
  TContourMarkerOutline outline(0, 1.0, false);
  outline.Trace_Map(map);
  ASSERT_EQ(outline.CellCount(), 2);
  EXPECT_EQ(outline.Line(0)->Count, 4);
  EXPECT_EQ(outline.Line(1)->Count, 4);
  auto cd1 = MakeCurve({0.25, 0.75}, 0);
  auto cd2 = MakeCurve({0.25, 0.75}, 0);
  // The split at y = 1 falls between the two crossings of either column: 1.75 and 0.75 at x =
  // 0.25, and 1.25 and 0.25 at x = 0.75. A saddle read as one piece would lose one of these
  // columns.
  outline.Get_CDs({TContourMapZTypes::cmz_First, 1.0}, *cd1, *cd2);
  EXPECT_DOUBLE_EQ(cd1->Get_Value(0, false).x, 1.75);
  EXPECT_DOUBLE_EQ(cd2->Get_Value(0, false).x, 0.75);
  EXPECT_DOUBLE_EQ(cd1->Get_Value(1, false).x, 1.25);
  EXPECT_DOUBLE_EQ(cd2->Get_Value(1, false).x, 0.25);
}

TEST(ContourMarkerOutline, ColumnScanEqualsTheFullScan) {
  struct Grid {
    std::string name;
    int32_t cols;
    int32_t rows;
    bool descending;
  };
  for (const Grid& g : {Grid{"400 x 300", 400, 300, false}, Grid{"falling abscissa", 40, 30, true}}) {
    SCOPED_TRACE(g.name);
    std::vector<double> x(static_cast<std::size_t>(g.cols)), y(static_cast<std::size_t>(g.rows));
    for (int32_t i = 0; i < g.cols; ++i) {
      // Unevenly spaced columns.
      const double u = static_cast<double>(i) / (g.cols - 1);
      // The sine adds a slope of at most 0.3 x 7 = 2.1 against 10, so the spacing varies but the
      // abscissa stays strictly rising or falling, as a search by column needs.
      x[static_cast<std::size_t>(i)] = (g.descending ? 1.0 - u : u) * 10.0 + 0.3 * std::sin(7.0 * u);
    }
    for (int32_t j = 0; j < g.rows; ++j) y[static_cast<std::size_t>(j)] = 0.02 * j;
    std::vector<std::vector<double>> z(y.size(), std::vector<double>(x.size()));
    for (std::size_t j = 0; j < y.size(); ++j) {
      for (std::size_t i = 0; i < x.size(); ++i) z[j][i] = std::sin(0.9 * x[i]) * std::cos(5.0 * y[j]) + 0.1 * x[i];
    }
    TContourMarkerOutline outline(0, 0.3, false);
    outline.Trace_Map(MakeMap(z, x, y));
    ASSERT_EQ(outline.ColumnCount(), g.cols - 1);
    std::vector<double> xs;
    for (std::size_t i = 0; i < x.size(); i += 9) {
      xs.push_back(x[i]);  // exactly on a grid line: two columns hold it
      if (i + 1 < x.size()) xs.push_back(0.5 * (x[i] + x[i + 1]));
    }
    // -100 and 100 lie outside the grid; x.back() lies on its last line, where no further column
    // follows.
    xs.insert(xs.end(), {-100.0, 100.0, std::nextafter(x.front(), 0.0), x.back()});
    std::size_t found = 0;
    for (const double xi : xs) {
      std::vector<double> u1, l1, u2, l2;
      outline.Get_ValuesAtX(u1, l1, 0.3, xi);
      // The scan limited to matching columns is compared with the one over the whole outline. The
      // vectors must agree exactly, order included, so a value found twice on a shared grid line
      // must appear twice in both.
      outline.Get_ValuesAtX_FullScan(u2, l2, 0.3, xi);
      EXPECT_EQ(u1, u2) << "x " << xi;
      EXPECT_EQ(l1, l2) << "x " << xi;
      found += u1.size() + l1.size();
    }
    // Two empty results would also be equal, so enough values have to be found for the comparison
    // to mean something.
    EXPECT_GT(found, xs.size() / 2);
  }
}

TEST(ContourMarkerOutline, CreateLineChecksItsIndex) {
  TContourMarkerOutline outline(3, 1.0, false);
  // For three lines the valid indices are 0 to 2, so 3 is the first one past the end. The error is
  // caught by hand to read its number, which tells this check from others of the same exception
  // type.
  for (const int32_t index : {-1, 3, INT32_MAX}) {
    try {
      (void)outline.Create_Line(index);
      ADD_FAILURE() << index;
    } catch (const EMTSystem& e) {
      EXPECT_EQ(e.LineNumber(), kCheckOutlineLineIndex);
    }
  }
  TContourCellRec& last = outline.Create_Line(2);
  EXPECT_EQ(last.Count, 0);
  EXPECT_EQ(outline.Line(2), &last);
  EXPECT_EQ(outline.Line(0), nullptr);
  // Reading is more lenient than creating: an index past the end gives null, the same as a line
  // without a record.
  EXPECT_EQ(outline.Line(3), nullptr);
}

TEST(ContourMarkerOutline, TagsMarkMatchedOutlinesUntilTheCheck) {
  TContourMarkerOutline outline(1, 1.0, false);
  struct Step {
    enum { Set, Check } op;
    bool selected;
    bool result;
    bool selectedAfter;
  };
  // The steps share one outline, so their order matters. SetTag tags it and returns whether the
  // selection changed. CheckTag returns true if there was no tag, meaning that no marker matched
  // since the last check, and clears the tag for the next round.
  const std::vector<Step> steps = {
      {Step::Check, false, true, false},   // never tagged
      {Step::Set, false, false, false},    // tagged, selection unchanged
      {Step::Check, false, false, false},  // was tagged
      {Step::Check, false, true, false},   // the check cleared the tag
      {Step::Set, true, true, true},       // selection changed
      {Step::Set, true, false, true},     {Step::Check, false, false, true},
  };
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Step& s = steps[k];
    const bool r = s.op == Step::Set ? outline.SetTag(s.selected) : outline.CheckTag();
    EXPECT_EQ(r, s.result) << "step " << k;
    EXPECT_EQ(outline.IsSelected(), s.selectedAfter) << "step " << k;
  }
}

TEST(ContourMarkerOutline, CellCountBeyondTheHeapIsRefusedBeforeAllocating) {
  TContourMarkerOutline outline(4, 1.0, false);
  (void)outline.Create_Line(1);
  EXPECT_THROW(outline.Set_CellCount(INT32_MAX), Exception);
  // The refused call does not keep the old four cells: the outline is left empty, and its earlier
  // record is gone.
  EXPECT_EQ(outline.CellCount(), 0);
  outline.Set_CellCount(-5);
  EXPECT_EQ(outline.CellCount(), 0);
  outline.Set_CellCount(6);
  EXPECT_EQ(outline.CellCount(), 6);
  // Growing again starts without records, so the line created at index 1 before does not reappear.
  EXPECT_EQ(outline.Line(1), nullptr);
}

TEST(ContourMarkerOutline, TraceMapKeepsRecordsOnlyWhereTheLevelCrosses) {
  // z = x over 3 columns: the level 1.5 crosses only the second column.
  const TContourMapRec map = MakeMap({{0, 1, 2}, {0, 1, 2}}, {0, 1, 2}, {0, 1});
  TContourMarkerOutline outline(0, 1.5, true);
  outline.Trace_Map(map);
  ASSERT_EQ(outline.CellCount(), 2);
  // A cell that the level does not cross has no record at all, so readers must expect null.
  EXPECT_EQ(outline.Line(0), nullptr);
  ASSERT_NE(outline.Line(1), nullptr);
  T2Vector a, b;
  ASSERT_TRUE(Get_CellValueSegment(outline.Line(1), 0, a, b));
  // The crossing is interpolated between the columns with values 1 and 2: 1 + (1.5 - 1) / (2 - 1)
  // = 1.5 on both rows, which makes the piece vertical.
  EXPECT_DOUBLE_EQ(a.x, 1.5);
  EXPECT_DOUBLE_EQ(b.x, 1.5);
  TContourMarkerOutline empty(0, 1.0, false);
  empty.Trace_Map(TContourMapRec{});
  EXPECT_EQ(empty.CellCount(), 0);
}

}  // namespace marker_outline_test
