// The curves graph's model: curve creation, the next free indices, sides, ranges, views, copies and clearing.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CurvesGraphTestSupport.h"
#include "ProcWinTestSupport.h"
#include "W_Utils.h"

namespace curves_graph_test {
namespace {

// Drives small graphs through their public calls and checks the state they keep: the colour,
// sorting index and name given to a new curve, the separate curve lists, Bode types and ranges of
// the two ordinates, and what copying, removing and clearing leave behind. Curves and settings go
// in first; UpdateGraph then works out the ranges of the axes passed to it and maps the visible
// curves into the draw list, while UpdateCurves repeats the mapping with the ranges as they are.
// The last tests use that difference, comparing the lines of both paths point by point.
TEST(CurvesGraphModel, AddCurveTakesColourNumberAndSortingFirstThenNamesAndUnits) {
  TestCurvesGraph g;
  // The units must be on the axes before the curves are added, since a new curve takes its x units
  // from the x axis and its value units from the axis of its side.
  g.Set_DeciUnits(TGraphAxisTypes::gar_xAxis, {3, ut_Frequency});
  g.Set_DeciUnits(TGraphAxisTypes::gar_zRAxis, {2, ut_Degree});
  // With the flag cleared here, the check after AddLeftCurve can be met only by adding the curve.
  g.Clear_Modified();
  TCurveDataGraph* a = g.AddLeftCurve(3, false, "first", false);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(g.Has_Modified());
  TCurveDataGraph* b = g.AddRightCurve(3, true, "second", false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->ColorIndex(), 0);
  // Colours, names and sorting indices are counted over both sides together, so the first right
  // curve continues with 1, C2 and 2 instead of starting again.
  EXPECT_EQ(b->ColorIndex(), 1);
  // The text passed to AddLeftCurve does not become the Curvename: "first" went in, and the
  // numbered name comes out.
  EXPECT_EQ(a->Curvename(), "C1");
  EXPECT_EQ(b->Curvename(), "C2");
  EXPECT_EQ(a->SortingIndex, 1);
  EXPECT_EQ(b->SortingIndex, 2);
  EXPECT_EQ(a->OrdiLocation(), TOrdiLocTypes::olt_Left);
  EXPECT_EQ(b->OrdiLocation(), TOrdiLocTypes::olt_Right);
  EXPECT_EQ(b->xUnits, ut_Frequency);
  EXPECT_EQ(b->ValUnits, ut_Degree);
  EXPECT_TRUE(g.zLCurveDataList().Has_Curve(a));
  EXPECT_TRUE(g.zRCurveDataList().Has_Curve(b));
  EXPECT_EQ(a->Graph(), &g);
  // AsFirst: the existing sorting indices 1, 2 move up to 2, 3 and the new curve takes 1.
  TCurveDataGraph* c = g.AddLeftCurve(3, false, "", true);
  EXPECT_EQ(c->SortingIndex, 1);
  EXPECT_EQ(a->SortingIndex, 2);
  EXPECT_EQ(b->SortingIndex, 3);
}

// Sets the colour indices of as many curves as given.
void WithColours(TestCurvesGraph& g, const std::vector<int32_t>& colours) {
  // The index is set after adding, so it replaces the automatic choice and a list can hold gaps,
  // any order and extreme values.
  for (int32_t c : colours) g.AddLeftCurve(2, false, "", false)->SetColorIndex(c);
}

TEST(CurvesGraphModel, NextColourIndexTable) {
  // If the lowest index in use is above 0, the next one is 0. Otherwise it is the first gap above
  // the lowest: 0, 1, 3 gives 2, and 0, 1, 2 gives 3. The order of the curves does not matter.
  // With the smallest Int32 and 0 in use the search starts at that minimum, so the answer is one
  // above it and not 1.
  const struct {
    std::vector<int32_t> colours;
    int32_t next;
  } cases[] = {{{}, 0},
               {{0}, 1},
               {{0, 1, 3}, 2},
               {{2, 3}, 0},
               {{5}, 0},
               {{3, 0, 1}, 2},
               {{0, 1, 2}, 3},
               // indices from a file at the ends of Int32
               {{0, 2147483647}, 1},
               {{0, 1, 2147483647}, 2},
               {{-2147483647 - 1, 0}, -2147483647}};
  for (const auto& c : cases) {
    TestCurvesGraph g;
    WithColours(g, c.colours);
    EXPECT_EQ(g.GetNextColorIndex(), c.next) << ::testing::PrintToString(c.colours);
  }
}

TEST(CurvesGraphModel, NextSortingIndexTable) {
  // Without asFirst the answer is the highest index plus one. With asFirst, a lowest index above 1
  // leaves room in front: 3, 5 gives 2 and nothing moves. Otherwise the new curve takes 1 and all
  // others shift by the same amount until the lowest is 2: 0, 4 shifts by 2 to 2, 6. An empty
  // graph gives 1 either way.
  const struct {
    std::vector<int32_t> sorting;
    bool asFirst;
    int32_t next;
    std::vector<int32_t> after;
  } cases[] = {
      {{1, 2}, true, 1, {2, 3}},
      {{3, 5}, true, 2, {3, 5}},
      {{3, 5}, false, 6, {3, 5}},
      {{0, 4}, true, 1, {2, 6}},
      {{}, true, 1, {}},
      {{}, false, 1, {}},
      // indices from a file at the ends of Int32 saturate instead of wrapping
      {{1, 2147483647}, false, 2147483647, {1, 2147483647}},
      {{-2147483647 - 1, 2147483647}, true, 1, {2, 2147483647}},
  };
  for (const auto& c : cases) {
    TestCurvesGraph g;
    std::vector<TCurveDataGraph*> curves;
    for (int32_t s : c.sorting) {
      // Adding with false as the last argument keeps the indices already set on earlier curves
      // from being moved.
      curves.push_back(g.AddLeftCurve(2, false, "", false));
      curves.back()->SortingIndex = s;
    }
    // This call is more than a query: with asFirst it moves the existing curves itself, which the
    // loop below checks against the after column.
    EXPECT_EQ(g.GetNextSortingIndex(c.asFirst), c.next) << ::testing::PrintToString(c.sorting);
    for (size_t i = 0; i < curves.size(); ++i) EXPECT_EQ(curves[i]->SortingIndex, c.after[i]);
  }
}

TEST(CurvesGraphModel, NextCurveIndexIgnoresNumbersBeyondInt32) {
  // The answer is one above the highest number found after a name's letter, whichever letter it
  // is: C7 and G12 give 13. C99999999999 does not fit Int32 and is skipped, and names without a
  // usable number, such as Curve or C-4, count as none, which gives 1.
  const struct {
    std::vector<std::string> names;
    int32_t next;
  } cases[] = {{{"C7", "G12", "C99999999999"}, 13}, {{"Curve", "front"}, 1}, {{}, 1}, {{"C-4"}, 1}};
  for (const auto& c : cases) {
    TestCurvesGraph g;
    for (const std::string& n : c.names) g.AddLeftCurve(2, false, "", false)->SetCurvename(n);
    EXPECT_EQ(g.GetNextCurveIndex(), c.next) << ::testing::PrintToString(c.names);
  }
}

TEST(CurvesGraphModel, AddCurveDataListCopiesWithConsecutiveSortingAndNextColours) {
  TestCurvesGraph g;
  AddLeft(g, {0, 1}, {1, 2});  // colour 0, sorting 1, C1
  curvetest::ScriptedLink link;
  // The source list hangs on a link of its own and not on the graph, so the checks below can show
  // that the copies change over to g.
  TCurveDataListGraph source(&link);
  for (int i = 0; i < 3; ++i) {
    TCurveDataGraph& c = source.Add_Curve(&link, 2, false, "copy");
    c.Point_Add(0, i, 0);
    c.Point_Add(1, i + 1, 0);
    c.Check_Curve();
    // All sources share colour 7, so the colours 1, 2, 3 of the copies can come only from the
    // graph's own counting.
    c.SetColorIndex(7);
  }
  g.Clear_Modified();
  g.AddRightCurveDataList(source);
  EXPECT_TRUE(g.Has_Modified());
  ASSERT_EQ(g.zRCurveDataList().Get_NumCurves(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    TCurveDataGraph* c = g.zRCurveDataList().Get_Curve(i);
    EXPECT_NE(c, source.Get_Curve(i));
    EXPECT_NE(c->ID(), source.Get_Curve(i)->ID());
    EXPECT_EQ(c->Graph(), &g);
    EXPECT_EQ(c->OrdiLocation(), TOrdiLocTypes::olt_Right);
    // The left curve already holds sorting index 1, so the copies on the right continue with 2, 3,
    // 4.
    EXPECT_EQ(c->SortingIndex, 2 + i);
    EXPECT_EQ(c->ColorIndex(), 1 + i);  // each next colour counted with the copies already added
    EXPECT_EQ(c->Curvename(), "C" + std::to_string(2 + i));
  }
  // The curves are copied, not moved out of the source.
  EXPECT_EQ(source.Get_NumCurves(), 3);
}

TEST(CurvesGraphModel, CurveToBodeTypeBySideAndForeignCurves) {
  TestCurvesGraph g;
  g.SetzLBodeType(btLevel);
  g.SetzRBodeType(btPhase);
  TCurveDataGraph& l = AddLeft(g, {0, 1}, {1, 2});
  TCurveDataGraph& r = AddRight(g, {0, 1}, {1, 2});
  // This curve is in neither list of the graph. It gets btReal, as null does, and since neither
  // side is set to btReal that answer cannot be mistaken for a side's type.
  TCurveDataGraph foreign(nullptr);
  EXPECT_EQ(g.CurveToBodeType(&l), btLevel);
  EXPECT_EQ(g.CurveToBodeType(&r), btPhase);
  EXPECT_EQ(g.CurveToBodeType(&foreign), btReal);
  EXPECT_EQ(g.CurveToBodeType(nullptr), btReal);
}

TEST(CurvesGraphModel, DataOnTheRightSideAloneSuffice) {
  TestCurvesGraph g;
  // The values run from 5 to 15 for x from 0 to 10; the left side stays empty.
  AddRight(g, Xs(11, 0, 10), Zs(Xs(11, 0, 10), [](double x) { return 5 + x; }));
  EXPECT_TRUE(g.ValidData(false));
  EXPECT_TRUE(g.ValidData(true));
  EXPECT_FALSE(g.HasValuesLeft(false));
  EXPECT_TRUE(g.HasValues());
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zRAxis});
  const TMinMaxRec r = g.zRRange();
  EXPECT_LE(r.min, 5.0);
  EXPECT_GE(r.max, 15.0);
  // Containing 5..15 is not enough: the limit on the width fails a range that holds the data
  // merely by being very wide.
  EXPECT_LT(r.max - r.min, 40.0);
  EXPECT_LE(g.GetxRange().min, 0.0);
  EXPECT_GE(g.GetxRange().max, 10.0);
}

TEST(CurvesGraphModel, RangesPerBodeTypeResetAndClearPerSide) {
  TestCurvesGraph g;
  g.SetzLBodeType(btLevel);
  g.SetzLRange({-40, 20});
  // Each Bode type keeps its own range, so setting -180..180 here leaves the -40..20 of btLevel
  // untouched, and switching back brings it up again.
  g.SetzLBodeType(btPhase);
  g.SetzLRange({-180, 180});
  g.SetzLBodeType(btLevel);
  EXPECT_EQ(g.zLRange(), (TMinMaxRec{-40, 20}));
  // The range of a type that is not the current one can be read without switching to it.
  EXPECT_EQ(g.Get_Range_zLAxis_Bode(btPhase), (TMinMaxRec{-180, 180}));
  g.SetzLRange({-60, 0});
  // The reset returns to -40..20, the range that held before -60..0 was set.
  g.ResetRange_zLAxis();
  EXPECT_EQ(g.zLRange(), (TMinMaxRec{-40, 20}));
  g.Set_Range_zRAxis_Bode(btReal, {1, 2});
  EXPECT_EQ(g.Get_Range_zRAxis_Bode(btReal), (TMinMaxRec{1, 2}));
  AddLeft(g, {0, 1}, {1, 2});
  AddRight(g, {0, 1}, {1, 2});
  g.Clear_Modified();
  // Clearing one axis removes the curves of that side; the right curve stays until Clear_zRAxis.
  g.Clear_zLAxis();
  EXPECT_TRUE(g.Has_Modified());
  EXPECT_EQ(g.zLCurveDataList().Get_NumCurves(), 0);
  EXPECT_EQ(g.zRCurveDataList().Get_NumCurves(), 1);
  g.Clear_zRAxis();
  EXPECT_FALSE(g.HasValues());
}

TEST(CurvesGraphModel, RangeRecordsAndGraphViewFieldByField) {
  TestCurvesGraph g;
  g.Set_DeciUnits(TGraphAxisTypes::gar_zLAxis, {2, ut_Voltage});
  g.Set_DeciUnits(TGraphAxisTypes::gar_zRAxis, {1, ut_Degree});
  g.SetzLBodeType(btReal);
  g.SetzLRange({-4, 6});
  g.SetzLLigShift(0.5);
  g.SetzRBodeType(btPhase);
  g.SetzRRange({-180, 180});
  // With a curve on the right side alone, the two value flags of the view must differ.
  AddRight(g, {0, 1}, {1, 2});
  // SizeAll computes the layout that the graph rect and the grid step depend on, and leaves the
  // ranges set above as they are.
  g.SizeAll();
  TGraphRangeRec L, R;
  g.GetzLRangeEx(L);
  g.GetzRRangeEx(R);
  EXPECT_EQ(L.GraphAxisType, TGraphAxisTypes::gar_zLAxis);
  EXPECT_EQ(L.R, (TMinMaxRec{-4, 6}));
  EXPECT_EQ(L.LigShift, 0.5);
  EXPECT_EQ(L.BodeType, btReal);
  EXPECT_EQ(L.DeciUnits.U, ut_Voltage);
  EXPECT_GT(L.Step.Lin, 0.0);
  EXPECT_EQ(L.GR, g.GraphRect());
  EXPECT_EQ(R.GraphAxisType, TGraphAxisTypes::gar_zRAxis);
  EXPECT_EQ(R.BodeType, btPhase);
  EXPECT_EQ(R.R, (TMinMaxRec{-180, 180}));

  const TGraphViewRec V = g.GetGraphView();
  EXPECT_FALSE(V.zHasValues);
  EXPECT_TRUE(V.zHasValuesR);
  EXPECT_EQ(V.zRange, (TMinMaxRec{-4, 6}));
  EXPECT_EQ(V.zRRange, (TMinMaxRec{-180, 180}));
  EXPECT_EQ(V.zLigShift, 0.5);
  EXPECT_EQ(V.zUnits, ut_Voltage);
  EXPECT_EQ(V.zRUnits, ut_Degree);
  EXPECT_EQ(V.zBodeType, btReal);
  EXPECT_EQ(V.zRBodeType, btPhase);
  EXPECT_EQ(V.GraphType, TGraphTypes::gt_Cartesian);
  // A Cartesian graph reports default polar data, so a second, polar graph is needed to see the
  // field filled.
  EXPECT_EQ(V.Pol, T4Point{});
  TestCurvesGraph p(TGraphTypes::gt_Polar, 400, 400);
  p.SizeAll();
  EXPECT_EQ(p.GetGraphView().Pol, p.Get_PolarData());
  EXPECT_GT(p.GetGraphView().Pol.R0(), 0);
}

TEST(CurvesGraphModel, AssignGraphPropertiesCopiesBothAxesAndLegendFlags) {
  TestCurvesGraph a, b;
  a.SetzLBodeType(btLevel);
  a.SetzLRange({-50, 10});
  a.SetzRBodeType(btPhase);
  a.SetzRRange({-90, 90});
  a.SetShowFormulaNames(true);
  a.SetShowOnlyLegends(true);
  AddLeft(a, {0, 1}, {1, 2});
  b.AssignGraphProperties(a);
  EXPECT_EQ(b.zLBodeType(), btLevel);
  EXPECT_EQ(b.zLRange(), (TMinMaxRec{-50, 10}));
  EXPECT_EQ(b.zRBodeType(), btPhase);
  EXPECT_EQ(b.zRRange(), (TMinMaxRec{-90, 90}));
  EXPECT_TRUE(b.ShowFormulaNames());
  EXPECT_TRUE(b.ShowOnlyLegends());
  EXPECT_FALSE(b.HasValues());  // curves are not properties
}

TEST(CurvesGraphModel, AssignToCurveDataListsCopiesWithNewIdentities) {
  TestCurvesGraph g;
  TCurveDataGraph& l = AddLeft(g, {0, 1, 2}, {1, 2, 3});
  TCurveDataGraph& r = AddRight(g, {0, 1}, {4, 5});
  curvetest::ScriptedLink link;
  // Neither target list belongs to the graph; they receive copies with identities of their own,
  // while the graph keeps its curves.
  TCurveDataListGraph left(&link), right(&link);
  g.AssignToCurveDataLists(left, right);
  ASSERT_EQ(left.Get_NumCurves(), 1);
  ASSERT_EQ(right.Get_NumCurves(), 1);
  EXPECT_NE(left.Get_Curve(0)->ID(), l.ID());
  EXPECT_NE(right.Get_Curve(0)->ID(), r.ID());
  EXPECT_EQ(left.Get_Curve(0)->NumPoints(), 3);
  EXPECT_EQ(right.Get_Curve(0)->Get_Value(1, false).x, 5.0);
}

TEST(CurvesGraphModel, DeleteOrgCurvesFreesTheSystemCurvesOfBothSidesOnly) {
  TestCurvesGraph g;
  // The source type gst_System marks a curve for Delete_OrgCurves. One is placed on each side,
  // next to a left curve that keeps its default type.
  AddLeft(g, {0, 1}, {1, 2}).SetCurveSourceType(TCurveSourceTypes::gst_System);
  TCurveDataGraph& kept = AddLeft(g, {0, 1}, {1, 2});
  AddRight(g, {0, 1}, {1, 2}).SetCurveSourceType(TCurveSourceTypes::gst_System);
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
  // The count is taken after the update, so the difference below belongs to Delete_OrgCurves
  // alone.
  const int32_t layouts = g.SizeAllCount();
  g.Delete_OrgCurves();
  ASSERT_EQ(g.zLCurveDataList().Get_NumCurves(), 1);
  // Comparing the pointer shows that the same object survived, not a copy of it.
  EXPECT_EQ(g.zLCurveDataList().Get_Curve(0), &kept);
  EXPECT_EQ(g.zRCurveDataList().Get_NumCurves(), 0);
  // Deleting on both sides costs a single new layout, not one per side or per curve.
  EXPECT_EQ(g.SizeAllCount(), layouts + 1);
  EXPECT_EQ(g.DrawCurveList().Count(), 1);
}

TEST(CurvesGraphModel, ClearEmptiesAndLeavesTheControlEnabled) {
  TestCurvesGraph g;
  AddLeft(g, {0, 1}, {1, 2});
  AddRight(g, {0, 1}, {1, 2});
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
  EXPECT_GT(g.DrawCurveList().Count(), 0);
  g.Clear();
  EXPECT_TRUE(g.isEnabled());
  EXPECT_FALSE(g.HasValues());
  EXPECT_EQ(g.DrawCurveList().Count(), 0);
  // Filling the graph again shows that it is usable after Clear, and gives Clear_Data something to
  // remove.
  AddLeft(g, {0, 1}, {1, 2});
  g.Clear_Data();
  EXPECT_TRUE(g.isEnabled());
  EXPECT_FALSE(g.HasValues());
}

TEST(CurvesGraphModel, CurveLinkRemovalAndShowHideNotice) {
  TestCurvesGraph g;
  TCurveDataGraph& a = AddLeft(g, {0, 1}, {1, 2});
  AddRight(g, {0, 1}, {1, 2});
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
  int notices = 0;
  // The handler counts its calls, so a notice sent twice for one hidden curve would fail as well
  // as a missing one.
  g.FOnAfterShowHideCurves = [&](TObject*) { ++notices; };
  EXPECT_TRUE(g.IsCurvesGraph());
  EXPECT_TRUE(g.IsMarkerGraph());
  EXPECT_EQ(g.ActionTargetKind(), GraphActionTargetKind::CurvesGraph);
  EXPECT_EQ(g.NumSelectedCurves(), -1);  // no legend list box: nothing listed
  a.SetHideCurve(true);
  EXPECT_EQ(notices, 1);
  // The reference a must not be used after this call.
  g.Remove_Curve(a);
  EXPECT_EQ(g.zLCurveDataList().Get_NumCurves(), 0);
  // The whole draw list is emptied, although the right curve still exists; UpdateCurves below
  // builds its item again.
  EXPECT_EQ(g.DrawCurveList().Count(), 0);  // no item refers to the freed curve
  g.UpdateCurves();
  EXPECT_EQ(g.DrawCurveList().Count(), 1);
}

TEST(CurvesGraphModel, MarkerGraphAnswersTheProcessingWindowOfItsCurves) {
  TestCurvesGraph g;
  TGraphProcWin& w = *g.FProcWin;
  w.GenerallyEnabled = true;
  w.SetParamRec(Make_ProcWinRec(pwst_Both, pwt_Cos, 3, 2, pwt_Cos, 8, 7));
  EXPECT_TRUE(g.ProcWinActive());
  // At x = 5 the window passes the full value, so its weight is 1.
  EXPECT_EQ(g.ProcWin_Calc_Window(5.0), 1.0);
  EXPECT_TRUE(g.ProcWin_Get_LowerBound().Valid);
  EXPECT_TRUE(g.ProcWin_Get_UpperBound().Valid);
  g.ProcWin_SetApplyRectWin(true);
  EXPECT_TRUE(w.ApplyRectWin);
  EXPECT_EQ(g.ProcWin_Calc_Window(0.0), 0.0);  // the full window is zero outside
  // A curve of the graph reads its values weighted by the window.
  TCurveDataGraph& c = AddLeft(g, Xs(11, 0, 10), Zs(Xs(11, 0, 10), [](double) { return 4.0; }));
  EXPECT_EQ(c.Get_Value_Org(5).x, 4.0);
  EXPECT_EQ(c.Get_Value_Org(0).x, 0.0);
  w.SetActive(false);
  EXPECT_FALSE(g.ProcWinActive());
  // The same point reads 4 again once the window is inactive, so the weight is applied on reading
  // and the stored value is unchanged.
  EXPECT_EQ(c.Get_Value_Org(0).x, 4.0);
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

// UpdateGraph converts each value once for the auto-range and the mapping: its lines and ranges equal those of
// a mapping that converts every value as it reads it (UpdateCurves; the ranges come from the same values, whose
// identity with the uncached conversion the curve tests check), for a zoomed x range (the cache's partial
// blocks), a complex curve on a two-part Bode type, a hidden curve and a right side of another type.
TEST(CurvesGraphModel, UpdateGraphMapsAsAnUncachedMapping) {
  TestCurvesGraph g;
  g.resize(900, 500);
  const std::vector<double> xs = Xs(1500, 20, 20000);
  for (int c = 0; c < 3; ++c) AddLeft(g, xs, Zs(xs, [c](double x) { return 60 + 10 * std::sin(x * 0.003 + c); }));
  std::vector<Complex> zs;
  for (std::size_t i = 0; i < xs.size(); ++i) zs.push_back({std::cos(i * 0.01), std::sin(i * 0.013) + 0.5});
  FillVector(g.AddRightCurve(static_cast<int32_t>(xs.size()), true, "", false), xs, zs);
  // The middle of the three left curves is hidden, so the draw list skips an entry and does not
  // match the curve list index by index.
  g.zLCurveDataList().Get_Curve(1)->SetHideCurve(true);
  g.SetzRBodeType(btAmplPhase);
  // The lines are copied out, because the next mapping rebuilds the draw list they come from.
  const auto lines = [&] {
    std::vector<std::vector<TPoint>> out;
    for (int32_t i = 0; i < g.DrawCurveList().Count(); ++i) out.push_back(g.DrawCurveList().Item(i).CurveLine());
    return out;
  };
  // The empty first range stands for the automatic x axis. The second one zooms to
  // 3000.5..4100.25.
  for (const TMinMaxRec& x : {TMinMaxRec{}, TMinMaxRec{3000.5, 4100.25}}) {
    if (x.max > x.min) g.SetxRange(x);
    // In the zoomed pass the x axis is left out of the set, since ranging it automatically would
    // undo the zoom.
    g.UpdateGraph(x.max > x.min ? TGraphAxisSet{TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis}
                                : TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis,
                                                TGraphAxisTypes::gar_zRAxis});
    const auto cached = lines();
    ASSERT_EQ(cached.size(), 4u);  // two visible left curves, the right one's two parts
    // The ranges stay as UpdateGraph left them, so any difference in the lines would come from the
    // mapping itself.
    g.UpdateCurves();
    EXPECT_EQ(lines(), cached);
  }
}

// A graph whose mapping, once, adds a curve and updates again from inside the update.
struct NestingGraph : TestCurvesGraph {
  bool nest = true;
  void Size_Data() override {
    if (nest) {
      // The flag has to drop before the inner UpdateGraph, which comes back into this method;
      // otherwise the nesting would not end.
      nest = false;
      const std::vector<double> xs = Xs(600, 1, 600);
      // This curve joins after the outer update has begun, so whatever that update prepared
      // beforehand does not include it.
      AddLeft(*this, xs, Zs(xs, [](double x) { return 1000 - x; }));
      UpdateGraph({TGraphAxisTypes::gar_zLAxis});
    }
    // Both the inner and the outer update reach the real mapping; the outer one does so last, with
    // the added curve present.
    TestCurvesGraph::Size_Data();
  }
};

TEST(CurvesGraphModel, AnUpdateInsideAnUpdateMapsEveryCurve) {
  NestingGraph g;
  for (int c = 0; c < 3; ++c) {
    const std::vector<double> xs = Xs(700, 1, 700);
    // These three curves have 700 points and the nested one 600, so the curve that joins also
    // differs in length.
    AddLeft(g, xs, Zs(xs, [c](double x) { return x * (c + 1); }));
  }
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
  // Three curves from the loop and the one added during the update.
  ASSERT_EQ(g.DrawCurveList().Count(), 4);
  const auto lines = [&] {
    std::vector<std::vector<TPoint>> out;
    for (int32_t i = 0; i < g.DrawCurveList().Count(); ++i) out.push_back(g.DrawCurveList().Item(i).CurveLine());
    return out;
  };
  const auto nested = lines();
  // An ordinary mapping without nesting has to give the same lines, for the late curve as well as
  // the first three.
  g.UpdateCurves();
  EXPECT_EQ(lines(), nested);
}

}  // namespace
}  // namespace curves_graph_test
