// The outline list of a contour bitmap (matching markers to outlines, the outline curves) and its colour block.

#include "XG_Contour_Outlines.h"

#include <gtest/gtest.h>

#include <vector>

#include "ContourGridTestSupport.h"
#include "CurveTestSupport.h"
#include "W_Stream.h"
#include "XG_ContourColors.h"
#include "XG_CurveDataListGraph.h"

namespace contour_outlines_test {

using Marker = TContourOutlineMarker;

// z = x + y over a 6 x 5 grid.
TContourMapRec Ramp() {
  return contourgridtest::Make_Map(6, 5, 60, 50, [](double x, double y) { return x + y; });
}

TEST(ContourOutlines, MatchingKeepsFreesAndAddsOutlines) {
  const TContourMapRec map = Ramp();
  TContourOutlineList list;
  const std::vector<Marker> two{{TMarkerTypes::mt_LevelLegend, 0.5, false}, {TMarkerTypes::mt_LevelLegend, 1.2, false}};
  EXPECT_TRUE(list.Calc(two, true, map));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_GT(list.Outline(0).CellCount(), 0);
  const TContourMarkerOutline* first = &list.Outline(0);
  const TContourMarkerOutline* second = &list.Outline(1);

  // Cached and unchanged: nothing to do, the same outlines.
  EXPECT_FALSE(list.Calc(two, true, map));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(&list.Outline(0), first);
  EXPECT_EQ(&list.Outline(1), second);

  // A changed selection is a change; the outline stays.
  const std::vector<Marker> selected{{TMarkerTypes::mt_LevelLegend, 0.5, false},
                                     {TMarkerTypes::mt_LevelLegend, 1.2, true}};
  EXPECT_TRUE(list.Calc(selected, true, map));
  EXPECT_EQ(&list.Outline(1), second);
  EXPECT_TRUE(list.Outline(1).IsSelected());

  // Removing the second marker frees its outline.
  EXPECT_TRUE(list.Calc(std::vector<Marker>{two[0]}, true, map));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Level(0), 0.5);
  EXPECT_EQ(list.Level(1), 0.0);

  // Not cached: traced again.
  EXPECT_TRUE(list.Calc(std::vector<Marker>{two[0]}, false, map));
  EXPECT_EQ(list.Count(), 1);

  // Another kind of marker is a broken invariant; the outlines stay as they were.
  try {
    list.Calc(std::vector<Marker>{two[0], {TMarkerTypes::mt_Cross, 1.0, false}}, true, map);
    ADD_FAILURE() << "no error";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), kCheckOutlineMarkerKind);
  }
  EXPECT_EQ(list.Count(), 1);

  // Without values every outline goes.
  EXPECT_TRUE(list.Calc(two, true, TContourMapRec{}));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Reset());
}

TEST(ContourOutlines, OutlineCurvesAreRecomputedOnlyWhenTheirKeyChanges) {
  TCurveDataListGraph cds(nullptr);
  const std::vector<double> xs = contourgridtest::Spaced(0, 1, 6);
  const std::vector<double> ys = contourgridtest::Spaced(0, 1, 5);
  contourgridtest::Build_SharedList(cds, xs, ys, [](double x, double y) { return x + y; });
  TContourMapRec map = Ramp();
  TCurveDataGraph cd1(nullptr), cd2(nullptr);

  // Without outlines: the bounds of the y range.
  TContourOutlineList list;
  list.Get_CDs(cds, {TContourMapZTypes::cmz_First, 0.0}, dat_lin, 0.0, cd1, cd2);
  ASSERT_GT(cd1.NumPoints(), 0);
  EXPECT_DOUBLE_EQ(cd1.Get_Value_BodeType(btReal, 0, false).x, 1.0);
  EXPECT_DOUBLE_EQ(cd2.Get_Value_BodeType(btReal, 0, false).x, 0.0);

  ASSERT_TRUE(list.Calc(std::vector<Marker>{{TMarkerTypes::mt_LevelLegend, 1.0, false}}, true, map));
  const TContourMapZRec key{TContourMapZTypes::cmz_First, 0.2};
  list.Get_CDs(cds, key, dat_lin, 0.0, cd1, cd2);
  EXPECT_EQ(cd1.ExtParam.Param, 1.0);
  EXPECT_EQ(cd1.TmpI1, static_cast<int32_t>(TContourMapZTypes::cmz_First));
  EXPECT_EQ(cd2.Tmpx1, static_cast<long double>(0.2));
  // At x = 0 the iso-line x + y = 1 lies at y = 1, above 0.2.
  EXPECT_NEAR(cd1.Get_Value_BodeType(btReal, 0, false).x, 1.0, 1e-12);

  // The same key again changes nothing: a value put into the curve survives.
  cd1.Value_Mod(0, Complex{42.0, 0.0});
  list.Get_CDs(cds, key, dat_lin, 0.0, cd1, cd2);
  EXPECT_EQ(cd1.Get_Value_BodeType(btReal, 0, false).x, 42.0);
  // Another y value recomputes both.
  list.Get_CDs(cds, {TContourMapZTypes::cmz_First, 0.3}, dat_lin, 0.0, cd1, cd2);
  EXPECT_NEAR(cd1.Get_Value_BodeType(btReal, 0, false).x, 1.0, 1e-12);
  EXPECT_EQ(cd1.Tmpx1, static_cast<long double>(0.3));
}

// ---------------------------------------------------------------------------------------------------------------
// Colour block

std::vector<uint8_t> BlockOf(const std::vector<const TContourColor*>& scales, int32_t count) {
  auto s = TWStreamer::Create_Memory();
  s->WriteBegin(kContourBitmapColorsStreamVersion);
  s->WriteInt(count);
  for (const TContourColor* c : scales) c->StreamWriter(*s);
  s->WriteEnd();
  return curvetest::BytesOf(*s);
}

TEST(ContourOutlines, ColourBlockRoundTripsAndReadsOnlyTheFirstScale) {
  auto rainbow = TContourColor::Create_Rainbow();
  const TContourColor gray("Gray", "0 0 1 1", "0 0 1 1", "0 0 1 1");
  const TContourColor other("Other", "0 1 1 0", "0 0 1 1", "0 1 1 1");
  {
    auto s = TWStreamer::Create_Memory();
    StreamWriter_ContourBitmapColors(*rainbow, *s);
    s->Reset();
    TContourColor read(&gray);
    StreamReader_ContourBitmapColors(read, *s);
    EXPECT_EQ(read.MapName(), rainbow->MapName());
    EXPECT_EQ(read.Colors(), rainbow->Colors());
    EXPECT_EQ(s->Position(), s->Size());
  }
  {
    auto s = curvetest::StreamOf(BlockOf({&gray, rainbow.get(), &other}, 3));
    TContourColor read(&other);
    StreamReader_ContourBitmapColors(read, *s);
    EXPECT_EQ(read.MapName(), "Gray");
    EXPECT_EQ(read.Colors(), gray.Colors());
    EXPECT_EQ(s->Position(), s->Size());
  }
}

TEST(ContourOutlines, DamagedColourBlocksAreBrokenAndKeepTheScale) {
  const TContourColor gray("Gray", "0 0 1 1", "0 0 1 1", "0 0 1 1");
  for (int32_t count : {-1, 2, 1000000, INT32_MAX}) {
    auto s = curvetest::StreamOf(BlockOf({&gray}, count));
    auto rainbow = TContourColor::Create_Rainbow();
    EXPECT_THROW(StreamReader_ContourBitmapColors(*rainbow, *s), EBrokenStream) << count;
    EXPECT_EQ(rainbow->MapName(), TContourColor::Create_Rainbow()->MapName());
    EXPECT_EQ(rainbow->Colors(), TContourColor::Create_Rainbow()->Colors());
  }
}

}  // namespace contour_outlines_test
