/*
 * Exercises TCurveDataGraph, a curve that asks its graph for window, selection and removal through
 * a CurveGraphLink, or stands alone with a null link. ScriptedLink plays the graph: a test sets
 * its fields and the curve consults them at each call, so the same curve answers differently as
 * they change. Make builds a checked curve from lists and ReadFixture loads one from a stream. The
 * link is declared before the curves that use it and so outlives them, which matters because a
 * curve reports its destruction to its graph. The remaining tests cover legends, marker readouts
 * and property reports.
 */
#include "XG_CurveDataGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CurveTestSupport.h"
#include "W_Files.h"
#include "W_Strings.h"

namespace curve_graph_test {

using curvetest::ScriptedLink;

// A curve of the given abscissae and values on aGraph, checked.
std::unique_ptr<TCurveDataGraph> Make(CurveGraphLink* aGraph,
                                      const std::vector<double>& xs,
                                      const std::vector<Complex>& zs,
                                      bool isVector) {
  auto c = std::make_unique<TCurveDataGraph>(aGraph, static_cast<int32_t>(xs.size()), isVector, "");
  // Room is allocated for exactly xs.size() points, so zs needs at least as many entries as xs.
  for (std::size_t i = 0; i < xs.size(); ++i) c->Point_Add(xs[i], zs[i]);
  // An ASSERT macro cannot be used here: it returns without a value, and this function returns a
  // pointer.
  EXPECT_TRUE(c->Check_Curve());
  return c;
}

std::unique_ptr<TCurveDataGraph> ReadFixture(const std::string& name, CurveGraphLink* aGraph) {
  auto c = std::make_unique<TCurveDataGraph>(aGraph);
  auto s = curvetest::StreamOf(curvetest::ReadSourceFile("tests/graph/curves/core/data/" + name));
  c->StreamReader(*s, true);
  return c;
}

std::string Joined(const TStringVector& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\n";
  return s;
}

TEST(GraphCurveTexts, UserLegendsSurviveAndLegendsReadAsOneLine) {
  TCurveDataGraph c(nullptr);
  c.SetyAxisOrgValue(45);
  // While no legend is set, the y axis value serves as the legend.
  EXPECT_EQ(c.GetLegendStr(), "45");
  c.SetUserLegendStr("Mine");
  c.SetLegendStr("A");
  EXPECT_EQ(c.GetLegendStr(), "Mine");
  // A plain SetLegendStr leaves a user legend in place; a leading NUL forces the replacement. The
  // length is passed explicitly because construction from a bare literal would stop at the NUL and
  // give an empty string.
  c.SetLegendStr(std::string("\0B", 2));
  EXPECT_EQ(c.GetLegendStr(), "B");
  // The 9 characters are the NUL, two texts and two line ends. The inner line end becomes "; " and
  // the last one is dropped.
  c.SetLegendStr(std::string("\0L1\r\nL2\r\n", 9));
  EXPECT_EQ(c.GetLegendStr(), "L1; L2");
  EXPECT_EQ(c.UserLegendStr(), "L1; L2");

  // Space, comma, point, colon, semicolon, equals sign and tab each turn into one underscore.
  c.SetCurvename("a b,c.d:e;f=g\th");
  EXPECT_EQ(c.Curvename(), "a_b_c_d_e_f_g_h");
  c.Set_DefaultNameStr(7);
  EXPECT_EQ(c.Curvename(), "C7");

  c.SetHistoryStr("one");
  // An empty text adds no line to the history. Other texts are appended after a line end, and a
  // leading NUL starts the history afresh, as with legends.
  c.SetHistoryStr("");
  c.SetHistoryStr("two");
  EXPECT_EQ(c.HistoryStr(), "one\r\ntwo");
  c.SetHistoryStr(std::string("\0new", 4));
  EXPECT_EQ(c.HistoryStr(), "new");
}

TEST(GraphCurveTexts, LegendsBuiltFromTheSource) {
  TCurveDataGraph imported(nullptr);
  imported.SetCurveSourceType(TCurveSourceTypes::gst_Imported);
  // The index passed is 0 and the legend ends in 1: indices count from zero, the text from one.
  imported.Set_Filename("/data/meas/hall/run1.txt", 0);
  imported.Setup_LegendStr("");
  EXPECT_EQ(imported.GetLegendStr(), Shorten_PathText("/data/meas/hall/run1.txt") + ", 1");
  // The literal pins the result as well, since the line above would still pass if Shorten_PathText
  // itself changed.
  EXPECT_EQ(imported.GetLegendStr(), "/../hall/run1.txt, 1");

  TCurveDataGraph linked(nullptr);
  linked.SetCurveSourceType(TCurveSourceTypes::gst_Interfaced);
  linked.ExtParam.Coord.z = 45;
  linked.Setup_LegendStr("");
  EXPECT_EQ(linked.GetLegendStr(), "Linked to: x3=45");
  // A text handed in takes precedence over one built from the source.
  linked.Setup_LegendStr("given");
  EXPECT_EQ(linked.GetLegendStr(), "given");

  TCurveDataGraph created(nullptr);
  created.SetLegendStr("kept");
  // With neither a source to describe nor a text given, the existing legend stays.
  created.Setup_LegendStr("");
  EXPECT_EQ(created.GetLegendStr(), "kept");
}

TEST(GraphCurveTexts, CopiedInterfacedCurvesNoLongerMatchTheirLink) {
  TCurveDataGraph c(nullptr);
  c.SetCurveSourceType(TCurveSourceTypes::gst_Interfaced);
  c.LinkIDStr = "Port-7";
  EXPECT_TRUE(c.CompareInterfaced("port-7"));
  // Copying changes the source type from interfaced to indifferent. The match fails although
  // LinkIDStr was not touched here, so comparing the identifier, which ignores case, is not enough
  // by itself.
  c.Set_IsCopy();
  EXPECT_TRUE(c.IsCopy());
  EXPECT_EQ(c.CurveSourceType(), TCurveSourceTypes::gst_InDifferent);
  EXPECT_EQ(c.HistoryStr(), "Copied");
  EXPECT_FALSE(c.CompareInterfaced("port-7"));
}

TEST(GraphCurveTexts, LegendPrefixHintAndStatus) {
  TCurveDataGraph c(nullptr);
  c.SetCurveSourceType(TCurveSourceTypes::gst_Imported);
  c.SetDomain(dom_Freq);
  c.SetOrdiLocation(TOrdiLocTypes::olt_Right);
  c.Set_IsCopy();
  c.SetCurvename("C1");
  c.SetLegendStr("L");
  // The prefix letters stand for the settings above: i for imported, F for the frequency domain, R
  // for the right ordinate and C for a copy. With both flags false, the R and the quoted name drop
  // out.
  EXPECT_EQ(c.FormatGraphLegend(true, true, false), "iFRC, \"C1\": L");
  EXPECT_EQ(c.FormatGraphLegend(false, false, false), "iFC: L");
  EXPECT_EQ(c.FormatGraphLegend_Hint(), "Imported, Copied, Right ordinate");

  c.SetExtStr("ext");
  // Each change away from the neutral scaling adds its own remark to the third string: LevelRef 2,
  // an amplitude of 3 and an x shift of 1 give three of them.
  c.Scaling.Props.LevelRef = 2;
  c.Scaling.ScaleValue.Ampl = 3;
  c.Scaling.ScaleXAxis.Shift = 1;
  Check_CurveScaleRec(c.Scaling);
  c.Aborted = true;
  c.Set_Processing();
  std::string s1, s2, s3;
  c.FormatGraphLegend(true, true, false, s1, s2, s3);
  EXPECT_EQ(s1, "iFRC, \"C1\": ");
  EXPECT_EQ(s2, "L");
  EXPECT_EQ(s3, "ext, level scaled, values scaled, x-axis scaled, aborted,  (in process)");
  // A hidden curve reports only its state; the extra text and the scaling remarks are left out
  // until it is shown again.
  c.SetHideCurve(true);
  c.FormatGraphLegend(true, true, false, s1, s2, s3);
  EXPECT_EQ(s3, "hidden, aborted,  (in process)");
  EXPECT_EQ(c.FormatGraphLegend_Hint(), "Imported, Copied, Right ordinate, Hidden, Aborted");
  // The last flag overrides the other two: the bare legend moves into the first string and the
  // second is emptied.
  c.FormatGraphLegend(true, true, true, s1, s2, s3);
  EXPECT_EQ(s1, "L");
  EXPECT_EQ(s2, "");

  TCurveDataGraph named(nullptr);
  named.SetCurvename("n");
  // OL is the prefix of a curve with nothing set, and the 0 is its y axis value in place of a
  // legend.
  EXPECT_EQ(named.FormatGraphLegend(true, true, false), "OL, \"n\": 0");
}

TEST(GraphCurveTexts, ResetsClearTheMarkerTextAndTheAbortedFlag) {
  TCurvePointsRec shared;
  Realloc_CurvePointsRec(shared, 2);
  // Calls that change the stored points make a marker text and an abort flag out of date, so each
  // must clear both. The shared abscissa has 2 entries because Reset_Shared with default arguments
  // demands the curve's own length.
  const std::function<void(TCurveDataGraph&)> resets[] = {
      [](TCurveDataGraph& c) { c.Adjust_Alloc_Data(); },
      [&shared](TCurveDataGraph& c) { c.Extend_SharedxAxis(shared); },
      [&shared](TCurveDataGraph& c) { c.Reset_Shared(shared, false, false); },
      [&shared](TCurveDataGraph& c) { c.Reset_Shared(shared); },
      [](TCurveDataGraph& c) { c.Reset_Add(-1, -1); },
      [](TCurveDataGraph& c) { c.Reset_Mod(); },
  };
  int k = 0;
  for (const auto& reset : resets) {
    SCOPED_TRACE(k++);
    auto c = Make(nullptr, {1, 2}, {{1, 0}, {2, 0}}, false);
    c->Setup_MarkerStr(btReal, 2, 1.5);
    c->Aborted = true;
    // Without a text to begin with, the check for an empty one after the reset would prove
    // nothing.
    ASSERT_FALSE(c->MarkerStr().empty());
    reset(*c);
    EXPECT_EQ(c->MarkerStr(), "");
    EXPECT_FALSE(c->Aborted);
  }
}

TEST(GraphCurveMarkers, DifferenceAndRatioReadouts) {
  // Expected numbers go through the same formatter with the same 2 digits, so the cases test which
  // readouts appear and their values, not the number format.
  const auto num = [](TUnitTypes unit, double x) { return FloatToUnitStr(2, unit, false, x); };
  struct Case {
    const char* what;
    std::vector<Complex> values;  // at x = 1 and x = 2
    TBodeTypes bode;
    std::string expected;
  };
  // The readout compares the value at x = 2 with that at x = 1. From 1 to 10 the level ratio is 20
  // log10(10) = 20 dB; from 2 to 5 the difference is 3 and the ratio 2.5. A start at zero has no
  // ratio, so the real readout shows only the difference, and the amplitude readout, which has
  // nothing but a ratio, stays empty.
  const Case cases[] = {
      {"level ratio", {{1, 0}, {10, 0}}, btLevel, "M: r= " + num(ut_Level, 20)},
      {"level and phase ratio",
       {{1, 0}, {0, 10}},
       btLevelPhase,
       "M: r= " + num(ut_Level, 20) + ", " + num(ut_Degree, 90)},
      {"real difference from zero", {{0, 0}, {5, 0}}, btReal, "M: d= " + num(ut_Voltage, 5)},
      {"real difference and ratio",
       {{2, 0}, {5, 0}},
       btReal,
       "M: d= " + num(ut_Voltage, 3) + ", r= " + num(ut_SCI, 2.5)},
      {"amplitude ratio from zero", {{0, 0}, {5, 0}}, btAmpl, ""},
      {"amplitude ratio", {{2, 0}, {5, 0}}, btAmpl, "M: r= " + num(ut_SCI, 2.5)},
      {"phase difference", {{1, 0}, {0, 1}}, btPhase, "M: d= " + num(ut_Degree, 90)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = Make(nullptr, {1, 2}, k.values, true);
    // The curve's unit applies to differences only. A ratio of two voltages has none and is
    // formatted as a plain number.
    c->ValUnits = ut_Voltage;
    c->Setup_MarkerDiffStr(k.bode, 2, 1, 2);
    EXPECT_EQ(c->MarkerStr(), k.expected);
  }

  auto c = Make(nullptr, {1, 2}, {{1, 0}, {3, 0}}, false);
  c->Setup_MarkerStrings(true, false, 1.5, 0, btLevel, 2);
  // Levels interpolate as levels: halfway between 0 dB and 20 log10(3).
  EXPECT_EQ(c->MarkerStr(), "M = " + num(ut_Level, 10 * std::log10(3.0)));
  c->Setup_MarkerStrings(false, false, 1.5, 0, btLevel, 2);
  EXPECT_EQ(c->MarkerStr(), "");
  // The string starts non-empty to show that a curve without points clears it instead of leaving
  // it as it was.
  std::string s = "x";
  TCurveDataGraph empty(nullptr);
  empty.Get_ValueStr(btReal, 2, s, 1);
  EXPECT_EQ(s, "");
}

TEST(GraphCurveWindow, GraphWindowWeightsTheStoredValues) {
  ScriptedLink graph;
  auto c = Make(&graph, {1, 2}, {{0, 1}, {2, 0}}, true);
  EXPECT_EQ(c->Get_Value_Org(0), (Complex{0, 1}));  // inactive window: the stored values exactly
  EXPECT_EQ(c->Get_Value(1.5, false, false), (Complex{1, 0.5}));

  graph.active = true;
  graph.weight = 0.5;
  // A phase-only window scales the angle and keeps the magnitude: the stored value i, at 90
  // degrees, is turned to 45 by the weight 0.5 and still has length 1.
  graph.onlyPhase = true;
  const Complex turned = c->Get_Value_Org(0);
  EXPECT_NEAR(turned.x, std::cos(kPi / 4), 1e-15);
  EXPECT_NEAR(turned.y, std::sin(kPi / 4), 1e-15);
  EXPECT_NEAR(c->Get_Value_BodeType(btAmplPhase, 0, false).y, 45, 1e-12);
  EXPECT_FALSE(c->IsProcWinActive(true));  // a phase-only window limits no range
  EXPECT_TRUE(c->IsProcWinActive(false));

  graph.onlyPhase = false;
  EXPECT_EQ(c->Get_Value_Org(1), (Complex{1, 0}));
  // A floating-point argument is an abscissa, an integer one an index. At 1.5 the stored values
  // interpolate to (1, 0.5), and the weight halves that.
  EXPECT_EQ(c->Get_Value_Org(1.5, false), (Complex{0.5, 0.25}));

  // Two switches bypass the window although the graph still has it active: the curve's own flag,
  // and a graph that is not a marker graph. Each is set back before the next check so that they
  // are tested separately.
  c->SetIgnoreProcWindow(true);
  EXPECT_EQ(c->Get_Value_Org(1), (Complex{2, 0}));
  c->SetIgnoreProcWindow(false);
  graph.markerGraph = false;
  EXPECT_EQ(c->Get_Value_Org(1), (Complex{2, 0}));
  graph.markerGraph = true;

  // Amplitude/phase pairs: the magnitude is weighted, a phase-only window leaves them.
  c->SetIsContPhase(true);
  EXPECT_EQ(c->Get_Value_Org(1), (Complex{1, 0}));
  graph.onlyPhase = true;
  EXPECT_EQ(c->Get_Value_Org(1), (Complex{2, 0}));

  // The rectangular window's state is held by the graph, so the curve passes the request on
  // through its link.
  c->RectWin_Apply();
  EXPECT_TRUE(graph.applyRectWin);
  c->RectWin_Reset();
  EXPECT_FALSE(graph.applyRectWin);
}

TEST(GraphCurveWindow, WindowBoundsGiveTheIndexRange) {
  ScriptedLink graph;
  auto c = Make(&graph, {0, 1, 2, 3, 4}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}, false);
  graph.active = true;
  graph.lower = {0.5, true};
  graph.upper = {3, true};
  TMinMaxRec r;
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  ASSERT_TRUE(c->Get_Range_ProcWin(r, i1, i2, imin, imax));
  // The range gives the bounds of the window, 0.5 and 3, and not the abscissae nearest to them.
  // The indices name the points inside: 0.5 lies between 0 and 1, so the first is 1, and the point
  // at 3 sits on the upper bound and counts.
  EXPECT_EQ(r, (TMinMaxRec{0.5, 3}));
  EXPECT_EQ(i1, 1);
  EXPECT_EQ(i2, 3);
  EXPECT_TRUE(c->HasDataProcWin());
  EXPECT_EQ(c->Get_Range_ProcWin(), (TMinMaxRec{0.5, 3}));
  EXPECT_TRUE(c->IsInProcWinRange(2));
  EXPECT_FALSE(c->IsInProcWinRange(3.5));
  EXPECT_DOUBLE_EQ(c->DistanceToZeroForLogGrids(), 0.5);

  auto other = Make(&graph, {0, 1, 2, 3, 4.5}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}, false);
  EXPECT_TRUE(c->HasSameAbscissa(*other));  // the points inside the window agree
  // Only the last points differ, 4 against 4.5. An upper bound of 4.6 brings both into the window,
  // and the abscissae no longer agree.
  graph.upper = {4.6, true};
  EXPECT_FALSE(c->HasSameAbscissa(*other));

  // This window lies wholly between the points at 1 and 2, so it is active but holds no data.
  graph.lower = {1.2, true};
  graph.upper = {1.8, true};
  EXPECT_FALSE(c->HasDataProcWin());
  // Once the window is inactive its bounds are ignored and the full range applies.
  graph.active = false;
  ASSERT_TRUE(c->Get_Range_ProcWin(r, i1, i2, imin, imax));
  EXPECT_EQ(r, (TMinMaxRec{0, 4}));
  EXPECT_EQ(i2, 4);
}

TEST(GraphCurveLink, SelectionAndDeletionNeedACurvesGraph) {
  struct Case {
    const char* what;
    bool withGraph;
    bool curvesGraph;
  };
  const Case cases[] = {{"no graph", false, false}, {"a graph that shows no curves", true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ScriptedLink graph;
    graph.curvesGraph = k.curvesGraph;
    TCurveDataGraph c(k.withGraph ? &graph : nullptr);
    // A graph that shows no curves is treated like no graph at all. Every operation has its own
    // check number, which tells the caller which one was refused.
    const std::pair<std::function<void()>, int32_t> calls[] = {
        {[&c] { c.SetSelected(true); }, kCheckSetSelectedNoGraph},
        {[&c] { (void)c.GetSelected(); }, kCheckGetSelectedNoGraph},
        {[&c] { c.Delete(); }, kCheckDeleteNoGraph},
    };
    for (const auto& [call, check] : calls) {
      try {
        call();
        ADD_FAILURE() << "no error for " << check;
      } catch (const EMTSystem& e) {
        EXPECT_EQ(e.LineNumber(), check);
      }
    }
  }

  ScriptedLink graph;
  TCurvePointsRec shared;
  Realloc_CurvePointsRec(shared, 3);
  TCurveDataGraph onShared(&graph, shared, false);
  try {
    // This graph does show curves, so the refusal comes from the shared abscissa alone: such a
    // curve belongs to a list and cannot be taken out singly.
    onShared.Delete();
    ADD_FAILURE() << "no error";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), kCheckDeleteShared);
  }
}

TEST(GraphCurveLink, CurvesGraphSelectsRemovesAndHearsOfDestruction) {
  ScriptedLink graph;
  graph.owned.push_back(std::make_unique<TCurveDataGraph>(&graph));
  TCurveDataGraph* c = graph.owned.back().get();
  int freed = 0;
  // A call with the wrong sender adds 100, so a total of 1 proves one call with the right sender.
  c->SetOnFree([&freed, c](TObject* sender) { freed += sender == c ? 1 : 100; });
  c->SetSelected(true);
  EXPECT_TRUE(c->Selected());
  c->SetHideCurve(true);
  EXPECT_EQ(graph.showHideNotices, 1);
  // Delete asks the graph to remove the curve, and the graph's owning pointer destroys it. From
  // here c dangles; only its address may be compared, as is done below.
  c->Delete();
  EXPECT_EQ(graph.removed, 1);
  EXPECT_TRUE(graph.owned.empty());
  EXPECT_EQ(freed, 1);
  ASSERT_EQ(graph.destroyed.size(), 1u);
  EXPECT_EQ(graph.destroyed[0], c);
  // The selection must drop the curve too, or the graph would keep a pointer to a destroyed
  // object.
  EXPECT_TRUE(graph.selected.empty());

  ScriptedLink contour;
  contour.curvesGraph = false;
  TCurveDataGraph hidden(&contour);
  // The flag changes on this graph as well, but only a graph that shows curves is notified.
  hidden.SetHideCurve(true);
  EXPECT_TRUE(hidden.HideCurve());
  EXPECT_EQ(contour.showHideNotices, 0);
}

TEST(GraphCurveLink, ProcessingAndSystemCurvesCannotBeChanged) {
  TCurveDataGraph c(nullptr);
  // A reset without a preceding set must have no effect, and the Set_Processing that follows must
  // still count.
  c.Reset_Processing();
  EXPECT_FALSE(c.IsProcessing());
  c.Set_Processing();
  EXPECT_FALSE(c.CanBeManipulated());
  c.Reset_Processing();
  EXPECT_TRUE(c.CanBeDeleted());
  c.SetCurveSourceType(TCurveSourceTypes::gst_System);
  EXPECT_TRUE(c.IsSystemCurve());
  EXPECT_FALSE(c.CanBeDeleted());
  // Being a copy lifts the protection of a system curve. Its source type stays gst_System, as the
  // last check shows, whereas copying an interfaced curve does change the type.
  c.Set_IsCopy();
  EXPECT_TRUE(c.CanBeDeleted());

  TCurveParamRec p;
  c.Scaling.Amplification = 3;
  c.Get_CurveParam(p);
  EXPECT_EQ(p.Scaling.Amplification, 3);
  EXPECT_EQ(p.SourceType, TCurveSourceTypes::gst_System);
}

TEST(GraphCurveReports, PropertyTextsOfTheFixtureCurves) {
  // The real curve lies under an active window of the graph, the full one has no graph.
  ScriptedLink graph;
  graph.active = true;
  graph.lower = {0.0015, true};
  graph.upper = {0.0035, true};
  const struct {
    const char* fixture;
    CurveGraphLink* link;
    const char* expected;
  } cases[] = {{"full_curve.bin", nullptr, "full_curve_properties.txt"},
               {"real_curve.bin", &graph, "real_curve_properties.txt"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.fixture);
    auto c = ReadFixture(k.fixture, k.link);
    TStringVector lines;
    c->Get_DataProperties(lines, true, true);
    lines.push_back("----");
    // The second report is appended to the same lines, with the dashes marking where the first one
    // ends.
    c->Get_OrgProperties(lines);
    const std::vector<uint8_t> expected =
        curvetest::ReadSourceFile(std::string("tests/graph/curves/core/data/") + k.expected);
    // The texts are compared byte for byte, and Joined ends each line, the last included, with a
    // bare newline. The expected files must be stored the same way.
    EXPECT_EQ(Joined(lines), std::string(expected.begin(), expected.end()));
  }
  TStringVector none;
  TCurveDataGraph empty(nullptr);
  // A curve without data adds no lines at all, not even headings.
  empty.Get_DataProperties(none, true, true);
  EXPECT_TRUE(none.empty());
}

}  // namespace curve_graph_test
