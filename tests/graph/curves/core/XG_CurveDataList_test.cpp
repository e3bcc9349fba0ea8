// Curve lists: the empty list, check numbers, shared curves, y values and ranges of the graph list (periodic and
// not), default y values, reports, removal and the window range the balloon driver reads.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CurveTestSupport.h"
#include "XG_CurveDataListGraph.h"

namespace curve_list_test {

using curvetest::ScriptedLink;

// A shared list with one curve per y over the abscissa xs, values v(x, y) (complex when isVector), checked.
void MakeShared(
    TCurveDataListGraph& list,
    const std::vector<double>& ys,
    const std::vector<double>& xs = {1, 2, 3},
    bool isVector = false,
    const std::function<Complex(double, double)>& v = [](double x, double y) {
      // The default value x + y differs from curve to curve and from point to point and is real.
      return Complex{x + y, 0};
    }) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, static_cast<int32_t>(xs.size()), static_cast<int32_t>(ys.size()), isVector, ut_SCI,
                            ut_SCI);
  list.Create_SharedCurves(r);
  for (std::size_t c = 0; c < ys.size(); ++c) {
    // The qualified call goes to the base class's lookup by plain index; the graph list's own
    // Get_Curve wraps the index on periodic lists.
    TCurveDataGraph& cd = *list.TCurveDataListBase::Get_Curve(static_cast<int32_t>(c));
    // The y values are set before Check_Curves below, which brings the list's ranges in line with
    // them.
    cd.SetyAxisOrgValue(ys[c]);
    cd.Points_Add_Zero();
    for (std::size_t i = 0; i < xs.size(); ++i) cd.Point_Mod(static_cast<int32_t>(i), xs[i], v(xs[i], ys[c]));
  }
  ASSERT_TRUE(list.Check_Curves());
}

std::vector<double> Steps(double from, double step, int32_t n) {
  std::vector<double> v;
  // Each value is computed from the start rather than by repeated adding, so rounding errors do
  // not build up along the list.
  for (int32_t i = 0; i < n; ++i) v.push_back(from + step * i);
  return v;
}

template <class F>
void ExpectCheck(int32_t number, F f) {
  try {
    f();
    ADD_FAILURE() << "no EMTSystem " << number;
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), number);
  }
}

TEST(CurveList, EmptyListAnswersDefaultsAndRefusesWhatNeedsCurves) {
  TCurveDataListGraph list(nullptr);
  EXPECT_EQ(list.Get_NumAbscPoints(), 0);
  EXPECT_EQ(list.xUnit(), ut_SCI);
  EXPECT_EQ(list.ValUnit(), ut_SCI);
  EXPECT_EQ(list.Domain(), dom_Other);
  EXPECT_FALSE(list.IsVector());
  // With no curves both statements hold, as there is none to contradict them, while IsVector
  // answers false.
  EXPECT_TRUE(list.AreAllScalar());
  EXPECT_TRUE(list.AreAllVector());
  EXPECT_FALSE(list.Check_Curves());
  EXPECT_EQ(list.Get_CreateSharedCurveRec(), TCreateSharedCurveRec{});
  EXPECT_EQ(list.Get_Range_xAxisProcWin().min, 0.0);
  // From here on the calls need at least one curve and raise their check number instead of
  // answering a default.
  ExpectCheck(1766, [&] { list.CurveScaling(); });
  ExpectCheck(1779, [&] { list.ResetCurveScaling(); });
  ExpectCheck(1255, [&] { list.Get_yAxisIndex(1.0); });
  ExpectCheck(393, [&] { list.Add_SharedCurve(); });
  // Value access outside the list answers zeros.
  EXPECT_EQ(list.Get_CurveAmpl(0, 5), 0.0);
  EXPECT_EQ(list.Get_CurveValue(0, -1, false).x, 0.0);
}

TEST(CurveList, CheckNumbersOfIndependentAndSharedLists) {
  TCurveDataListGraph independent(nullptr);
  independent.Add_Curve(nullptr, 3, false, "a");
  // The mirror image of the next block: an independent list refuses shared curves with 393, a
  // shared list refuses independent ones with 370.
  ExpectCheck(393, [&] { independent.Add_SharedCurve(); });

  TCurveDataListGraph shared(nullptr);
  MakeShared(shared, {0, 1, 2});
  ExpectCheck(370, [&] { shared.Add_Curve(nullptr, 3, false, "b"); });
  auto stranger = std::make_unique<TCurveDataGraph>(nullptr, 3, false, "c");
  // std::move takes nothing by itself. The check has to fail before Add_Curve takes the pointer
  // over, otherwise the curve would be destroyed with the exception and stranger would be null.
  ExpectCheck(359, [&] { shared.Add_Curve(std::move(stranger)); });
  ASSERT_NE(stranger, nullptr);  // refused curves stay with the caller
  // A curve on another list's abscissa is refused by an independent list too.
  auto foreign = shared.Get_Curve(0)->MakeCopy(false, nullptr);
  ExpectCheck(359, [&] { independent.Add_Curve(std::move(foreign)); });

  TCurveDataGraph* first = shared.Get_Curve(0);
  // A shared list gives up none of its curves one by one: each of these calls is refused with its
  // own number, and the count below shows that none removed a curve before raising.
  ExpectCheck(559, [&] { shared.Remove_Curve(first); });
  ExpectCheck(470, [&] { shared.Delete_Curve(first); });
  ExpectCheck(491, [&] { shared.Delete_OrgCurves(); });
  ExpectCheck(514, [&] { shared.Delete_NonCopiedCurves(); });
  ExpectCheck(538, [&] { shared.Delete_FlaggedCurves(); });
  ExpectCheck(865, [&] { shared.Setup_MarkerStrings(true, false, 1, 2, btReal, 3); });
  EXPECT_EQ(shared.Get_NumCurves(), 3);

  // Add_SharedCurve numbers on from the count: y 0, 1, 2 are followed by 4.
  TCurveDataGraph& added = shared.Add_SharedCurve();
  EXPECT_DOUBLE_EQ(added.yAxisOrgValue(), 4.0);
  EXPECT_TRUE(added.IsSameSharedAbsc(shared.SharedxAxis()));
  EXPECT_EQ(shared.Get_CreateSharedCurveRec().NumCurves, 4);
}

TEST(CurveList, SharedCurvesFollowEveryNewBlockOfTheAbscissa) {
  TCurveDataListGraph list(nullptr);
  MakeShared(list, {0, 1, 2});
  // Checks that each curve views the list's present abscissa block. The allocated size must be
  // exactly n; the number of points in use may be smaller, since allocating need not fill.
  auto viewsAll = [&list](int32_t n) {
    for (int32_t c = 0; c < list.Get_NumCurves(); ++c) {
      const TCurveDataGraph& cd = *list.Get_Curve(c);
      EXPECT_TRUE(cd.IsSameSharedAbsc(list.SharedxAxis())) << c;
      EXPECT_EQ(cd.NumPoints_Allocated(), n) << c;
      EXPECT_LE(cd.NumPoints(), n);
    }
  };
  // The argument is an addition: 3 points and 200 more make 203. Alloc_SharedxAxis below takes the
  // new total instead.
  list.Extend_SharedxAxis(200);
  viewsAll(203);
  EXPECT_DOUBLE_EQ(list.Get_Curve(2)->Get_xAxisValue(2), 3.0);  // the values stay
  list.Realloc_SharedxAxisToFirstCurve();
  viewsAll(3);
  list.Alloc_SharedxAxis(500);
  viewsAll(500);
  // Resets to 7 points and also changes the kind of value: the list was real before and is complex
  // afterwards.
  list.Reset_Add(7, true);
  viewsAll(7);
  EXPECT_TRUE(list.IsVector());
  list.Points_Add_Zero();
  list.Adjust_Curves();
  viewsAll(7);
  // A new layout replaces the curves that viewed the old abscissa.
  TCreateSharedCurveRec r;
  // The layout changes in each respect at once: 9 points instead of 7, 2 curves instead of 3, real
  // instead of complex.
  Init_CreateSharedCurveRec(r, 9, 2, false, ut_SCI, ut_SCI);
  list.Create_SharedCurves(r);
  EXPECT_EQ(list.Get_NumCurves(), 2);
  viewsAll(9);
}

TEST(CurveList, TextsOfTheList) {
  TCurveDataListGraph list(nullptr);
  list.SetUserLegendStr("Mine");
  list.SetLegendStr("Other");
  // A legend set by the user wins over one set later by the program.
  EXPECT_EQ(list.LegendStr(), "Mine");
  list.SetNameStr("a b.c");
  // Blank and dot are both replaced by an underscore.
  EXPECT_EQ(list.NameStr(), "a_b_c");
  list.SetHistoryStr("one");
  list.SetHistoryStr("two");
  // The history grows: a second text is added on a new line and does not replace the first.
  EXPECT_EQ(list.HistoryStr(), "one\r\ntwo");
}

TEST(CurveList, RemovalAndDeletionOfIndependentCurves) {
  // The link records destroyed curves, which tells a deletion from a mere removal.
  ScriptedLink link;
  TCurveDataListGraph list(&link);
  TCurveDataGraph& system = list.Add_Curve(&link, 2, false, "SPL vs Venue");
  system.SetCurveSourceType(TCurveSourceTypes::gst_System);
  TCurveDataGraph& pasted = list.Add_Curve(&link, 2, false, "pasted");
  pasted.Set_IsCopy();
  TCurveDataGraph& flagged = list.Add_Curve(&link, 2, false, "flagged");
  // Marks the curve for Delete_FlaggedCurves further down. Its y value of 7 makes it the upper end
  // of the list's y range until it is removed.
  flagged.TmpFlag = true;
  flagged.SetyAxisOrgValue(7);

  list.Delete_OrgCurves();  // the system curve, which nothing else may delete
  ASSERT_EQ(list.Get_NumCurves(), 2);
  EXPECT_EQ(list.Get_Curve(0), &pasted);
  EXPECT_EQ(link.destroyed.size(), 1u);

  // Removal hands the curve over to the caller without destroying it. The y range must shrink with
  // it, from 7 back to 0.
  std::unique_ptr<TCurveDataGraph> taken = list.Remove_Curve(&flagged);
  ASSERT_EQ(taken.get(), &flagged);
  EXPECT_EQ(list.StoredyRange().max, 0.0);  // the y range follows
  list.Add_Curve(std::move(taken));
  // The curve came back with its flag still set, so this call finds and destroys it.
  list.Delete_FlaggedCurves();
  ASSERT_EQ(list.Get_NumCurves(), 1);
  list.Delete_NonCopiedCurves();
  EXPECT_EQ(list.Get_NumCurves(), 1);  // the copy stays
  list.Delete_Curve(&pasted);
  EXPECT_EQ(list.Get_NumCurves(), 0);
  // System, flagged and pasted curve, one entry each; the removal in between added none.
  EXPECT_EQ(link.destroyed.size(), 3u);
}

TEST(CurveList, ClearAndDestructionFreeTheLastCurveFirstEachAfterItLeftTheList) {
  // (curve index, curves still listed when it is freed)
  std::vector<std::pair<int32_t, int32_t>> freed;
  {
    // The list lives in the inner scope and the record outside it, because the destructor still
    // fires the callbacks that write there.
    TCurveDataListGraph list(nullptr);
    for (int32_t round = 0; round < 2; ++round) {
      for (int32_t i = 0; i < 3; ++i) {
        // The callback asks the list for its count while a curve is being freed, even during the
        // list's destruction. A curve must therefore have left the list before it is freed, and
        // the list must still be able to answer.
        list.Add_Curve(nullptr, 2, false, "c").SetOnFree([&freed, &list, i](TObject*) {
          freed.emplace_back(i, list.Get_NumCurves());
        });
      }
      if (round == 0) list.Clear();
    }
  }  // the second three go with the list
  // Curve 2 goes first with 2 curves left, then 1 with 1, then 0 with none. Clear and destructor
  // must give the same sequence.
  const std::vector<std::pair<int32_t, int32_t>> once = {{2, 2}, {1, 1}, {0, 0}};
  std::vector<std::pair<int32_t, int32_t>> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(freed, twice);
}

TEST(CurveListGraph, PeriodicListOf36CurvesWrapsIndicesAndRanges) {
  TCurveDataListGraph list(nullptr);
  MakeShared(list, Steps(0, 10, 36));
  list.SetIsPeriodic(true);
  ASSERT_TRUE(list.IsPeriodic());
  EXPECT_FALSE(list.Needs180Shift());
  EXPECT_EQ(list.Get_Curve(-1), list.Get_Curve(35));
  EXPECT_EQ(list.Get_Curve(36), list.Get_Curve(0));
  // Indices past either end count on in angle: 36 is curve 0 one turn later, at 360, and -1 is
  // curve 35 one turn earlier, at -10.
  EXPECT_DOUBLE_EQ(list.Get_yAxisValue(36, false), 360.0);
  EXPECT_DOUBLE_EQ(list.Get_yAxisValue(-1, false), -10.0);
  EXPECT_EQ(list.Get_NumCurves(TMinMaxRec{0, 720}), 108);

  // Only the curves at 20 and 30 lie within 15..35, so i1 and i2 become 2 and 3 and the range
  // shrinks to them. imin and imax are the neighbours just outside, 1 and 4.
  TMinMaxRec r{15, 35};
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  ASSERT_TRUE(list.CorrectRange(r, i1, i2, imin, imax));
  EXPECT_EQ(i1, 2);
  EXPECT_EQ(i2, 3);
  EXPECT_EQ(imin, 1);
  EXPECT_EQ(imax, 4);
  EXPECT_DOUBLE_EQ(r.min, 20.0);
  EXPECT_DOUBLE_EQ(r.max, 30.0);

  // Across the wrap the indices run on instead of starting again: 350, 360 and 370 are 35, 36 and
  // 37, so i1 <= i2 holds and a loop can pass them to Get_Curve.
  r = {350, 370};
  ASSERT_TRUE(list.CorrectRange(r, i1, i2, imin, imax));
  EXPECT_EQ(i1, 35);
  EXPECT_EQ(i2, 37);

  // Bounds a damaged stream can give (a NaN or infinite angle, or one whose turn count is no Integer) select no
  // curves instead of counting turns that do not exist.
  for (const TMinMaxRec bad : {TMinMaxRec{NAN, 30}, TMinMaxRec{10, INFINITY}, TMinMaxRec{-1e300, 5}}) {
    r = bad;
    EXPECT_FALSE(list.CorrectRange(r, i1, i2, imin, imax)) << bad.min << " " << bad.max;
    EXPECT_EQ(i1, -1);
    EXPECT_EQ(i2, -1);
  }
}

TEST(CurveListGraph, NegativeStoredAnglesWorkOnAShiftedTurn) {
  TCurveDataListGraph list(nullptr);
  MakeShared(list, Steps(-180, 10, 36));
  list.SetIsPeriodic(true);
  ASSERT_TRUE(list.IsPeriodic());
  EXPECT_TRUE(list.Needs180Shift());
  EXPECT_DOUBLE_EQ(list.yRange().min, -180.0);
  // The last curve is at 170, but a periodic list covers its full turn, so the range ends at 180.
  EXPECT_DOUBLE_EQ(list.yRange().max, 180.0);
  // Internally the angles are shifted by 180, so the stored -180..170 becomes 0..350.
  EXPECT_DOUBLE_EQ(list.Get_InternalyRange().min, 0.0);
  EXPECT_DOUBLE_EQ(list.Get_InternalyRange().max, 350.0);
  int32_t ayi = -1;
  // 185 is the same direction as -175, which is 5 after the shift. That lies just above curve 0,
  // and ay comes back as the shifted angle.
  double ay = 185.0;
  EXPECT_TRUE(list.Get_yAxisIndex(ayi, ay));
  EXPECT_EQ(ayi, 0);
  EXPECT_DOUBLE_EQ(ay, 5.0);
}

TEST(CurveListGraph, PeriodicOnlyForANearlyClosedCircleOfAngles) {
  TCurveDataListGraph half(nullptr);
  // 19 curves from 0 to 180 leave half the circle open. The request below is then ignored without
  // an error.
  MakeShared(half, Steps(0, 10, 19));
  EXPECT_FALSE(half.CanPeriodic());
  half.SetIsPeriodic(true);
  EXPECT_FALSE(half.IsPeriodic());

  TCurveDataListGraph notAngle(nullptr);
  MakeShared(notAngle, Steps(0, 10, 36));
  EXPECT_TRUE(notAngle.CanPeriodic());
  // The same 36 values, a full circle as long as y is an angle, no longer qualify once the axis
  // shows another parameter.
  notAngle.Set_AsYAxis(TCurveParamTypes::cpy_x1);
  EXPECT_FALSE(notAngle.CanPeriodic());
}

TEST(CurveListGraph, ShownRangesOnLogarithmicAxes) {
  struct Case {
    std::vector<double> ys;
    TAxisTypes axis;
    TMinMaxRec expected;
  };
  // dat_log keeps only the positive y values and dat_lon only the negative ones. Zero fits on
  // neither, so -8, -4, 0 is shown as -8..-4 and -2..2 as 1..2.
  for (const Case& c : {Case{{-2, -1, 0, 1, 2}, dat_log, {1, 2}}, Case{{-8, -4, -2}, dat_lon, {-8, -2}},
                        Case{{-8, -4, 0}, dat_lon, {-8, -4}}}) {
    TCurveDataListGraph list(nullptr);
    MakeShared(list, c.ys);
    TMinMaxRec r{};
    EXPECT_TRUE(list.Get_yRange_Show(c.axis, r));
    EXPECT_DOUBLE_EQ(r.min, c.expected.min);
    EXPECT_DOUBLE_EQ(r.max, c.expected.max);
  }
}

TEST(CurveListGraph, CorrectRangeOfANonPeriodicList) {
  TCurveDataListGraph list(nullptr);
  MakeShared(list, {0, 10, 20, 30});
  // The range shrinks to the curves inside it, 5..25 to 10..20. A range wholly beyond the last
  // curve at 30 gives false and -1 for both indices.
  TMinMaxRec r{5, 25};
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  ASSERT_TRUE(list.CorrectRange(r, i1, i2, imin, imax));
  EXPECT_EQ(i1, 1);
  EXPECT_EQ(i2, 2);
  EXPECT_DOUBLE_EQ(r.min, 10.0);
  EXPECT_DOUBLE_EQ(r.max, 20.0);
  r = {40, 50};
  EXPECT_FALSE(list.CorrectRange(r, i1, i2, imin, imax));
  EXPECT_EQ(i1, -1);
  EXPECT_EQ(i2, -1);
  EXPECT_TRUE(list.Check_YAxisValues());
  // The y values are evenly spaced, so the list can state one step for all of them.
  EXPECT_DOUBLE_EQ(list.LinearGrid_dy(), 10.0);
}

TEST(CurveListGraph, DefaultYValuesFollowTheAngleParameter) {
  TCurveDataListGraph twelve(nullptr);
  // All y values start as 0, so whatever is read below was set by Default_YAxisValues.
  MakeShared(twelve, std::vector<double>(12, 0.0));
  twelve.Default_YAxisValues();
  // 12 curves are spread over a full turn in steps of 360 / 12 = 30, ending at 330 so that 360
  // does not repeat the first. The angle is also written into the curve's own coordinate.
  for (int32_t i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(twelve.Get_Curve(i)->yAxisOrgValue(), 30.0 * i);
  EXPECT_DOUBLE_EQ(twelve.Get_Curve(11)->ExtParam.Coord.z, 330.0);

  TCurveDataListGraph many(nullptr);
  MakeShared(many, std::vector<double>(24, 0.0));
  many.Default_YAxisValues();
  // 24 curves cover -90..90 with both ends included, hence 23 steps and not 24.
  for (int32_t i = 0; i < 24; ++i) EXPECT_NEAR(many.Get_Curve(i)->yAxisOrgValue(), -90.0 + 180.0 * i / 23, 1e-12);
}

TEST(CurveListGraph, PeriodicListPropertiesEqualTheCommittedText) {
  TCurveDataListGraph list(nullptr);
  auto s = curvetest::StreamOf(curvetest::ReadSourceFile("tests/graph/curves/core/data/list_periodic.bin"));
  list.StreamReader(*s, true);
  list.AfterLoad();
  ASSERT_TRUE(list.Check_Curves());
  TStringVector lines;
  list.Get_DataProperties(lines);
  std::string text;
  // Each line gets its line break, the last one too, and the committed file must have the same. A
  // changed wording in the report needs that file changed with it.
  for (const std::string& line : lines) text += line + "\n";
  const std::vector<uint8_t> expected =
      curvetest::ReadSourceFile("tests/graph/curves/core/data/list_periodic_properties.txt");
  EXPECT_EQ(text, std::string(expected.begin(), expected.end()));
}

TEST(CurveListGraph, OriginReportNamesTheGraphAndItsInfoText) {
  struct InfoLink : ScriptedLink {
    int64_t GraphID() const override { return 4711; }
    // The text holds backslash and letter as two characters, not real line breaks. The report must
    // split at both spellings, \n and \N, and drop the blanks around them.
    std::string GraphInfoStr() const override { return "Room A \\n Row 3 \\N end"; }
  } link;
  TCurveDataListGraph list(&link);
  // This text has real line breaks, and the report splits it as well.
  list.SetOrgInfoStr("first\r\nsecond");
  TStringVector lines;
  list.Get_OrgProperties(lines);
  // The date is taken from the list itself, so the expectation does not depend on the day of the
  // run. The ID is the graph's 4711, not the list's.
  const TStringVector expected{"Info of origin", " ",  " ", "Data stamp = " + Hook_DateTimeText(list.OrgDate()),
                               "ID = 4711",      " ",  " ", "first",
                               "second",         " ",  " ", "Room A",
                               "Row 3",          "end"};
  EXPECT_EQ(lines, expected);
  // With no graph attached the report falls back to the list's own ID.
  TCurveDataListGraph alone(nullptr);
  EXPECT_NE(alone.Get_OrgProperties().find("ID = " + std::to_string(alone.ID()) + "\r\n"), std::string::npos);
}

TEST(CurveListGraph, WindowRangeWithoutAWindowIsTheFrequencyRange) {
  TCurveDataListGraph list(nullptr);
  MakeShared(list, {0, 10}, {20, 200, 2000, 20000});
  const TMinMaxRec r = list.Get_Range_xAxisProcWin();
  EXPECT_DOUBLE_EQ(r.min, 20.0);
  EXPECT_DOUBLE_EQ(r.max, 20000.0);
  int32_t i1 = -1, i2 = -1;
  EXPECT_TRUE(list.Get_Range_xAxisProcWin(i1, i2));
  EXPECT_EQ(i1, 0);
  EXPECT_EQ(i2, 3);

  // Independent curves widen the range over all of them.
  TCurveDataListGraph independent(nullptr);
  // The curves span 50..500 and 10..100, so the range 10..500 takes its lower end from the second
  // and its upper end from the first.
  for (double start : {50.0, 10.0}) {
    TCurveDataGraph& c = independent.Add_Curve(nullptr, 2, false, "");
    c.Point_Add(start, 1, 0);
    c.Point_Add(start * 10, 1, 0);
  }
  ASSERT_TRUE(independent.Check_Curves());
  EXPECT_DOUBLE_EQ(independent.Get_Range_xAxisProcWin().min, 10.0);
  EXPECT_DOUBLE_EQ(independent.Get_Range_xAxisProcWin().max, 500.0);
}

TEST(CurveListGraph, ExtremumAcrossTheWrapWithTheFirstCurveHidden) {
  TCurveDataListGraph list(nullptr);
  // The value x (y + 1) grows both ways. In the window the largest is curve 11 at x = 3, 3 * 331 =
  // 993, and the smallest is curve 1 at x = 1, 31. The hidden curve 0 would give 1 if it were
  // counted.
  MakeShared(list, Steps(0, 30, 12), {1, 2, 3}, false, [](double x, double y) { return Complex{x * (y + 1), 0}; });
  list.SetIsPeriodic(true);
  list.Get_Curve(0)->SetHideCurve(true);
  int32_t ax = -1, ay = -1;
  // The window 300..60 crosses 0/360: curves 10, 11, (0 hidden), 1, 2.
  ASSERT_TRUE(list.Get_xyAxisIndex_MinMax(btReal, mm_Max, TMinMaxRec{}, TMinMaxRec{300, 420}, ax, ay));
  EXPECT_EQ(ay, 11);
  EXPECT_EQ(ax, 2);
  ASSERT_TRUE(list.Get_xyAxisIndex_MinMax(btReal, mm_Min, TMinMaxRec{}, TMinMaxRec{300, 420}, ax, ay));
  // The index comes back within the list, 1, although the window reaches this curve at 390, one
  // turn further on.
  EXPECT_EQ(ay, 1);
  EXPECT_EQ(ax, 0);
  TMinMaxRec z{};
  ASSERT_TRUE(list.Get_Extrema(btReal, TMinMaxRec{}, TMinMaxRec{300, 420}, false, z));
  EXPECT_DOUBLE_EQ(z.min, 31.0);  // curve 1 at x = 1
  EXPECT_DOUBLE_EQ(z.max, 993.0);
}

}  // namespace curve_list_test
