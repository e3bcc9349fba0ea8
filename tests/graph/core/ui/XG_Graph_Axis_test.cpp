#include "XG_Graph_Axis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "XG_Graph_Base.h"

namespace graph_axis_test {

constexpr TMinMaxRec kEmpty{0.0, 0.0};

class GraphAxisTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  static std::unique_ptr<TWStreamer> Written(const TWAxisBase& axis) {
    auto s = TWStreamer::Create_Memory();
    axis.StreamWriter(*s);
    return s;
  }
  static std::vector<uint8_t> Bytes(const TWStreamer& s) {
    return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
  }
  // A base block of an older version with the items that version has.
  static void WriteOldBaseBlock(TWStreamer& s,
                                int32_t version,
                                TGraphTypes graphType,
                                int32_t logFlag,
                                int32_t decimals,
                                TUnitTypes unit,
                                TGridStyleTypes gridStyle,
                                const std::string& legend) {
    s.WriteBegin(version);
    s.WriteType(graphType);
    s.WriteType(TGraphPolarTypes::dpt_SemiHi);
    s.WriteInt(logFlag);
    s.WriteInt(decimals);
    s.WriteBoolean(true);
    s.WriteType(unit);
    if (version >= 2) s.WriteDummyBytes(1);
    s.WriteType(gridStyle);
    s.WriteString(legend);
    if (version >= 4) s.WriteZahl(0.0);
    s.WriteEnd();
  }
  // An x block of an older version: range (1 .. 1000), a range list with one entry, the further items.
  static void WriteOldXBlock(TWStreamer& s, int32_t version) {
    s.WriteBegin(version);
    s.WriteZahl(2.5);
    s.WriteType(TRoundingModeTypes::rmt_Manual);
    s.WriteZahl(1.0);
    s.WriteZahl(1000.0);
    TAxisPrevRangeArr prev{};
    prev[0] = {3.0, 30.0};
    StreamWriter_AxisPrevRangeArr(prev, s);
    if (version == 2) s.WriteInt(-1);  // the 4 bytes of exactly version 2
    if (version >= 4) {
      s.WriteZahl(0.0);
      s.WriteZahl(0.0);
      StreamWriter_AxisPrevRangeArr(TAxisPrevRangeArr{}, s);
    }
    s.WriteEnd();
  }
};

TEST_F(GraphAxisTest, PositiveLogAxisCompletesItsLogGapFromTheRange) {
  TWGraph_Base g;
  TWAxisX& x = g.xAxis();
  x.Set_AxisType(dat_log);
  x.Set_RangeFields({1.0, 100.0}, kEmpty);
  EXPECT_EQ(x.Get_Range(), (TMinMaxRec{1.0, 100.0}));
  x.Set_RangeFields({-5.0, 100.0}, kEmpty);
  EXPECT_EQ(x.Get_Range(), kEmpty);
}

TEST_F(GraphAxisTest, HistoryPushesOnceKeepsTenAndCyclesOnReset) {
  TWGraph_Base g;
  TWAxisX& x = g.xAxis();
  x.Initialize(TGraphTypes::gt_Cartesian);
  x.Set_Range({0.0, 1.0});
  x.Set_Range({0.0, 2.0});
  x.Set_Range({0.0, 2.0});  // the same range again: no push
  EXPECT_EQ(x.PrevRanges()[0].max, 1.0);
  for (int i = 3; i <= 11; ++i) x.Set_Range({0.0, static_cast<double>(i)});
  // Eleven ranges set: the ten previous ones stay, newest first; the initial one is gone.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(x.PrevRanges()[static_cast<size_t>(k)].max, 10.0 - k) << k;
  const TAxisPrevRangeArr first = x.PrevRanges();
  for (int k = 1; k <= 10; ++k) {
    x.Reset_Range();
    EXPECT_EQ(x.Get_Range().max, 11.0 - k) << k;
  }
  EXPECT_EQ(x.PrevRanges(), first);   // once round the ring
  EXPECT_EQ(x.Get_Range().max, 1.0);  // the oldest kept range
  x.Reset_Range();
  EXPECT_EQ(x.Get_Range().max, 10.0);  // the most recent previous one; 11 was not kept
  x.Reset_PrevRange();
  EXPECT_EQ(x.PrevRanges()[0], x.RangeField());
  EXPECT_EQ(x.PrevRanges()[9], kEmpty);
}

TEST_F(GraphAxisTest, UnusableRangesAreNeverStoredAndTypesRoundTrip) {
  TWGraph_Base g;
  TWAxisX& x = g.xAxis();
  x.Set_Range({-10.0, 10.0});
  x.Set_Range({5.0, 5.0});
  EXPECT_EQ(x.Get_Range(), (TMinMaxRec{-10.0, 10.0}));
  x.Set_AxisType(dat_log);
  EXPECT_EQ(x.Get_Range(), kEmpty);  // nothing positive to show
  x.Set_Range({-1.0, 10.0});         // not usable on a log axis
  x.Set_AxisType(dat_lin);
  EXPECT_EQ(x.Get_Range(), (TMinMaxRec{-10.0, 10.0}));
  x.Set_AxisType(dat_log);
  x.Set_Range({0.1, 10.0});  // a log range keeps the linear minimum
  x.Set_AxisType(dat_lin);
  EXPECT_EQ(x.Get_Range(), (TMinMaxRec{-10.0, 10.0}));

  x.Set_LinOnlyAxis(true);
  x.Set_AxisType(dat_log);
  EXPECT_EQ(x.Get_AxisType(), dat_lin);
  g.SetxAxisType(dat_oct);
  EXPECT_EQ(g.GetxAxisType(), dat_lin);
}

TEST_F(GraphAxisTest, PolarAxisAnswersTheAngleRangeAndDoesNotWiden) {
  TWGraph_Base g;
  TWAxisX& x = g.xAxis();
  x.Set_Range({0.0, 10.0});
  x.IncreaseRange();
  EXPECT_EQ(x.Get_Range(), (TMinMaxRec{-0.5, 10.5}));
  EXPECT_EQ(x.PrevRanges()[0].max, 0.0);  // widened without a push (the push of Set_Range saved the empty start)
  g.SetGraphType(TGraphTypes::gt_Polar);
  EXPECT_EQ(x.Get_Range(), (TMinMaxRec{-180.0, 180.0}));
  x.Set_PolarType(TGraphPolarTypes::dpt_SemiHi);
  EXPECT_EQ(x.Get_Range(), (TMinMaxRec{-90.0, 90.0}));
  x.Set_PolarType(TGraphPolarTypes::dpt_SemiLo);
  EXPECT_EQ(x.Get_Range(), (TMinMaxRec{-90.0, 90.0}));
  x.IncreaseRange();
  EXPECT_EQ(x.RangeField(), (TMinMaxRec{-0.5, 10.5}));
}

TEST_F(GraphAxisTest, IsoAxisMeasuresItsFactorThenDerivesItsRangeFromX) {
  TWGraph_Base g;
  TGraphRectRec rects;
  Set_GraphRectRecAll(rects, {0, 0, 199, 99});  // 200 x 100 pixels
  g.Set_GraphRects(rects);
  TWAxisY y(&g.xAxis(), &g);
  EXPECT_EQ(g.xAxis().YAxis(), &y);
  g.xAxis().Set_Range({0.0, 20.0});
  y.Set_Range({0.0, 10.0});
  y.Set_IsoGrid({TGraphIsoModeTypes::ism_max, 0.0, 0.0, 0.0, 0.0});
  EXPECT_EQ(y.Get_Range(), (TMinMaxRec{0.0, 10.0}));
  EXPECT_GT(y.Get_IsoGrid().yLin_xLin, 0.0);
  g.xAxis().Set_Range({0.0, 40.0});  // twice the x span: the top stays, the y span doubles
  const TMinMaxRec r = y.Get_Range();
  EXPECT_DOUBLE_EQ(r.max, 10.0);
  EXPECT_DOUBLE_EQ(r.min, -10.0);
  // With an iso mode the y axis widens the x axis.
  y.IncreaseRange();
  EXPECT_EQ(g.xAxis().Get_Range(), (TMinMaxRec{-2.0, 42.0}));
  EXPECT_EQ(y.RangeField(), (TMinMaxRec{0.0, 10.0}));
}

TEST_F(GraphAxisTest, StreamsRoundTripByteForByte) {
  TWGraph_Base g;
  TWAxisX& x = g.xAxis();
  x.Set_AxisType(dat_log);
  x.Set_Range({2.0, 2000.0});
  x.Set_Range({20.0, 200.0});
  x.Set_LigShift(3.5);
  x.Set_RangeShifting(true);
  x.Set_PolarType(TGraphPolarTypes::dpt_SemiLo);
  x.Set_Step({0.5, 2.0, TGraphStepLogTypes::gsl_Dec0125, TGraphStepLogTypes::gsl_oct6, TRoundingModeTypes::rmt_Exact});
  const auto s1 = Written(x);
  TWGraph_Base g2;
  s1->Reset();
  g2.xAxis().StreamReader(*s1);
  EXPECT_EQ(g2.xAxis().Get_Range(), (TMinMaxRec{20.0, 200.0}));
  EXPECT_EQ(g2.xAxis().PrevRanges(), x.PrevRanges());
  EXPECT_EQ(g2.xAxis().Get_Step(), x.Get_Step());
  EXPECT_TRUE(g2.xAxis().Get_RangeShifting());
  EXPECT_EQ(Bytes(*Written(g2.xAxis())), Bytes(*s1));

  TWAxisY y(&x, &g);
  y.Set_Range({-3.0, 3.0});
  y.Set_IsoGrid({TGraphIsoModeTypes::ism_center, 1.0, 2.0, 3.0, 4.0});
  const auto s2 = Written(y);
  TWAxisY y2(&g2.xAxis(), &g2);
  s2->Reset();
  y2.StreamReader(*s2);
  EXPECT_EQ(y2.Get_IsoGrid(), y.Get_IsoGrid());
  EXPECT_EQ(Bytes(*Written(y2)), Bytes(*s2));

  // A copy of the properties through a memory stream.
  TWAxisY y3(&g2.xAxis(), &g2);
  y3.AssignProperties(y);
  EXPECT_EQ(y3.RangeField(), y.RangeField());
  EXPECT_EQ(y3.Get_IsoGrid(), y.Get_IsoGrid());
}

TEST_F(GraphAxisTest, FirstVersionBaseBlockMovesItsSettingsIntoTheGraph) {
  TWGraph_Base g;
  auto s = TWStreamer::Create_Memory();
  WriteOldBaseBlock(*s, 1, TGraphTypes::gt_Contour, 1, 5, ut_Frequency, TGridStyleTypes::gs_InsideTicks, "f");
  WriteOldXBlock(*s, 2);
  s->Reset();
  g.xAxis().StreamReader(*s);
  EXPECT_EQ(g.GraphType(), TGraphTypes::gt_Contour);
  EXPECT_EQ(g.xAxis().Get_AxisType(), dat_log);
  EXPECT_EQ(g.xAxis().Get_PolarType(), TGraphPolarTypes::dpt_SemiHi);
  const TGraphLegendFormatRec f = g.Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false);
  EXPECT_EQ(f.DeciUnits.D, 5);
  EXPECT_EQ(f.DeciUnits.U, ut_Frequency);
  EXPECT_EQ(f.LegendStr, "f");
  EXPECT_EQ(g.StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Contour], TGridStyleTypes::gs_InsideTicks);
  // The version-2 x block: its 4 extra bytes skipped, the stream at its end.
  EXPECT_EQ(g.xAxis().Get_Step().Lin, 2.5);
  EXPECT_EQ(g.xAxis().Get_Step().RoundingMode, TRoundingModeTypes::rmt_Manual);
  EXPECT_EQ(g.xAxis().RangeField(), (TMinMaxRec{1.0, 1000.0}));
  EXPECT_EQ(g.xAxis().PrevRanges()[0], (TMinMaxRec{3.0, 30.0}));
  EXPECT_TRUE(s->Eof());

  // Version 3 keeps the decimals and the grid style of the style; a zero log flag is linear.
  TWGraph_Base h;
  auto s3 = TWStreamer::Create_Memory();
  WriteOldBaseBlock(*s3, 3, TGraphTypes::gt_Cartesian, 0, 7, ut_Distance, TGridStyleTypes::gs_Inside, "x");
  WriteOldXBlock(*s3, 3);
  s3->Reset();
  h.xAxis().StreamReader(*s3);
  EXPECT_EQ(h.xAxis().Get_AxisType(), dat_lin);
  EXPECT_EQ(h.Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).DeciUnits.D, 3);
  EXPECT_EQ(h.Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).LegendStr, "x");
  EXPECT_EQ(h.StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Cartesian], TGridStyleTypes::gs_Outside);
}

TEST_F(GraphAxisTest, OldDecadeAbscissaWithOctaveCompatibilityBecomesOctave) {
  TWGraph_Base g;
  g.StyleLayout().FCompatibility.Applicable = true;
  g.StyleLayout().FCompatibility.LogAbscType = TGraphOldLogAbscTypes::gla_oct_3;
  auto s = TWStreamer::Create_Memory();
  WriteOldBaseBlock(*s, 4, TGraphTypes::gt_Cartesian, 1, 3, ut_Frequency, TGridStyleTypes::gs_Outside, "");
  WriteOldXBlock(*s, 4);
  s->Reset();
  g.xAxis().StreamReader(*s);
  EXPECT_EQ(g.xAxis().Get_AxisType(), dat_oct);
  EXPECT_EQ(g.xAxis().Get_Step().Oct, TGraphStepLogTypes::gsl_oct3);
}

TEST_F(GraphAxisTest, DamagedBlocksGiveTheBrokenStreamError) {
  TWGraph_Base g;
  auto s = TWStreamer::Create_Memory();
  g.xAxis().StreamWriter(*s);
  // The x block's end position (after its version word) pointed far beyond the stream.
  auto damaged = TWStreamer::Create_Memory();
  std::vector<uint8_t> bytes = Bytes(*s);
  const uint8_t xVersionWord[] = {105, 0, 0, 0};
  const auto xBlock = std::search(bytes.begin(), bytes.end(), std::begin(xVersionWord), std::end(xVersionWord));
  ASSERT_NE(xBlock, bytes.end());
  const int64_t far = 1 << 30;
  std::memcpy(&*(xBlock + 4), &far, sizeof(far));
  damaged->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  damaged->Reset();
  TWGraph_Base h;
  EXPECT_THROW(h.xAxis().StreamReader(*damaged), EBrokenStream);

  // A range list claiming 50 entries reads ten and stops at its block's end.
  auto s2 = TWStreamer::Create_Memory();
  s2->WriteBegin(1);
  s2->WriteInt(50);
  for (int i = 0; i < 10; ++i) s2->WriteRange({0.0, static_cast<double>(i + 1)});
  s2->WriteEnd();
  s2->Reset();
  TAxisPrevRangeArr arr{};
  StreamReader_AxisPrevRangeArr(arr, *s2);
  EXPECT_EQ(arr[9].max, 10.0);
}

TEST_F(GraphAxisTest, FuzzSeedIsACleanXAndYBlock) {
  const std::string path = std::string(VANTU_SOURCE_DIR) + "/tests/fuzz/seeds/fuzz_graph_axis/fresh_x_y_v6_v5.bin";
  auto s = TWStreamer::Create_OpenFile(path);
  TWGraph_Base g;
  TWAxisY y(&g.xAxis(), &g);
  g.xAxis().StreamReader(*s);
  y.StreamReader(*s);
  EXPECT_TRUE(s->Eof());
  EXPECT_EQ(g.xAxis().Get_Range(), (TMinMaxRec{0.0, 10.0}));
  EXPECT_EQ(g.xAxis().PrevRanges()[9].max, 1.0);
  EXPECT_EQ(y.Get_IsoGrid().Mode, TGraphIsoModeTypes::ism_max);
}

// The x and y blocks read from aBytes, written, read into a graph of the same type and layout style and written
// again must give the same bytes (the fuzz target's round trip).
void ExpectWrittenBlocksRoundTrip(const std::vector<uint8_t>& aBytes) {
  auto Write = [](const TWAxisX& x, const TWAxisY& y) {
    auto s = TWStreamer::Create_Memory();
    x.StreamWriter(*s);
    y.StreamWriter(*s);
    return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
  };
  auto Read = [](TWAxisX& x, TWAxisY& y, const std::vector<uint8_t>& bytes) {
    auto s = TWStreamer::Create_Memory();
    s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    s->Reset();
    x.StreamReader(*s);
    y.StreamReader(*s);
  };
  TWGraph_Base g;
  TWAxisY y(&g.xAxis(), &g);
  Read(g.xAxis(), y, aBytes);
  const std::vector<uint8_t> first = Write(g.xAxis(), y);
  TWGraph_Base again;
  again.SetGraphType(g.GraphType());
  again.StyleLayout().Assign(g.StyleLayout(), false);
  TWAxisY againY(&again.xAxis(), &again);
  Read(again.xAxis(), againY, first);
  EXPECT_EQ(Write(again.xAxis(), againY), first);
}

// The layout style keeps grid styles for curve and contour graphs only (a balloon graph's grid is a setting of its
// own), so the grid style of an old axis block of a balloon graph has nowhere to go and is dropped.
TEST_F(GraphAxisTest, OldBlockOfABalloonGraphDropsItsGridStyleAndRoundTrips) {
  TWGraph_Base g;
  const TStyleGridStyleRec before = g.StyleLayout().FGrid;
  auto s = TWStreamer::Create_Memory();
  WriteOldBaseBlock(*s, 1, TGraphTypes::gt_Ballon, 0, 2, ut_Level, TGridStyleTypes::gs_InsideTicks, "b");
  WriteOldXBlock(*s, 2);
  WriteOldBaseBlock(*s, 1, TGraphTypes::gt_Ballon, 0, 2, ut_Level, TGridStyleTypes::gs_Inside, "b");
  WriteOldXBlock(*s, 2);
  s->Reset();
  TWAxisY y(&g.xAxis(), &g);
  g.xAxis().StreamReader(*s);
  y.StreamReader(*s);
  EXPECT_EQ(g.GraphType(), TGraphTypes::gt_Ballon);
  EXPECT_TRUE(IsEqual_StyleGridStyleRec(g.StyleLayout().FGrid, before));
  EXPECT_EQ(g.Get_GridStyle(), before.GridStyles[TGraphTypes::gt_Ballon]);
  ExpectWrittenBlocksRoundTrip(Bytes(*s));

  // The input the fuzz target found it with (kept among its seeds).
  const std::string seed =
      std::string(VANTU_SOURCE_DIR) + "/tests/fuzz/seeds/fuzz_graph_axis/old_balloon_grid_style.bin";
  std::ifstream in(seed, std::ios::binary);
  ASSERT_TRUE(in) << seed;
  ExpectWrittenBlocksRoundTrip(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

TEST_F(GraphAxisTest, InitializeAndStyleRangesKeepWhatTheyShould) {
  TWGraph_Base g;
  TStyleRangeRec& def = g.StyleLayout().FDefRange.Cartesian.xAxis;
  def.AxisType = dat_log;
  def.Range = {10.0, 10000.0};
  def.LigShift = 2.0;
  g.xAxis().Set_LinOnlyAxis(true);
  g.xAxis().Initialize(TGraphTypes::gt_Cartesian);
  // The log default stays hidden behind the lin-only flag and split the range as a log range.
  EXPECT_EQ(g.xAxis().Get_AxisType(), dat_lin);
  EXPECT_EQ(g.xAxis().LogGapField().max, 10.0);
  EXPECT_EQ(g.xAxis().RangeField().max, 10000.0);
  EXPECT_EQ(g.xAxis().Get_LigShift(), 2.0);
  EXPECT_EQ(g.xAxis().PrevRanges()[0], g.xAxis().RangeField());

  TWGraph_Base p;
  p.SetGraphType(TGraphTypes::gt_Polar);
  TWAxisX& x = p.xAxis();
  x.Set_PolarType(TGraphPolarTypes::dpt_SemiLo);
  x.Set_Range({1.0, 2.0});
  x.Set_Range({1.0, 3.0});
  const TAxisPrevRangeArr history = x.PrevRanges();
  p.StyleLayout().FDefRange.Polar.PolarType = TGraphPolarTypes::dpt_SemiHi;
  p.StyleLayout().FDefRange.Polar.HasPolarType = false;
  x.Assign_Style_DefRange(TGraphTypes::gt_Polar);
  EXPECT_EQ(x.Get_PolarType(), TGraphPolarTypes::dpt_SemiLo);  // the style carries no polar type
  EXPECT_EQ(x.PrevRanges(), history);
  p.StyleLayout().FDefRange.Polar.HasPolarType = true;
  x.Assign_Style_DefRange(TGraphTypes::gt_Polar);
  EXPECT_EQ(x.Get_PolarType(), TGraphPolarTypes::dpt_SemiHi);
  EXPECT_EQ(x.PrevRanges(), history);
}

}  // namespace graph_axis_test
