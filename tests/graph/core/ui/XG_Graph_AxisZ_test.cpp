/*
 * Checks the state that a pair of value axes keeps and how it survives switching views, streaming,
 * swapping curves and copying between sides. Most tests build a ZGraph, change the left axis
 * through z and the right one through z.Right(), and read the result back through getters or the
 * raw per-view fields. Tests of older files assemble a block by hand with OldFile and read it with
 * ReadWithSentinel, which also proves that the reader stopped at the right byte. The remaining
 * tests work on the two curve lists, whose curves move between sides as the same objects.
 */
#include "XG_Graph_AxisZ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Base.h"

namespace graph_axisz_test {

// A graph with its value-axis pair, as the curve graph builds it.
struct ZGraph {
  // z takes pointers to g and its x axis, so g has to be constructed first and destroyed last,
  // which this member order ensures.
  TWGraph_Base g;
  TWAxisZLR z{&g.xAxis(), &g};
};

// The items of an older value-axis block that the fixtures vary.
struct OldZBlock {
  int32_t version = 6;
  TBodeTypes legacy = btReal;
  int32_t isoMarker = 0;
  bool po4 = false;
  TAxisRangeArr ranges{};
  TAxisTypeArr axisTypes{};
  TAxisRangeArr logGaps{};
  // Reaches the stream from version 7 on; in older blocks the view comes from legacy alone.
  TBodeTypes bode = btReal;
};

class GraphAxisZTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  static std::vector<uint8_t> Bytes(const TWStreamer& s) {
    return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
  }
  // The returned stream stands at its end after writing, so a caller has to Reset it before
  // reading.
  static std::unique_ptr<TWStreamer> Written(const TWAxisBase& axis) {
    auto s = TWStreamer::Create_Memory();
    axis.StreamWriter(*s);
    return s;
  }
  // The current base block of aAxis, then an older value-axis block, then a sentinel.
  static std::unique_ptr<TWStreamer> OldFile(const TWAxisZ& aAxis, const OldZBlock& b) {
    auto s = TWStreamer::Create_Memory();
    s->WriteBegin(1);
    // The qualified call writes the base part alone, so that the hand-made block below can follow
    // in place of the current value-axis block.
    aAxis.TWAxisBase::StreamWriter(*s);
    s->WriteBegin(b.version);
    s->WriteType(b.legacy);
    s->WriteInt(b.isoMarker);
    StreamWriter_AxisStepArr(TAxisStepArr{}, *s);
    StreamWriter_AxisRangeArr(b.ranges, *s);
    StreamWriter_AxisPrevRangeMat(TAxisPrevRangeMat{}, *s);
    // The version tests mirror the old layouts and their order must stay: the flag from 2, the 48
    // bytes in 3 alone, scales, gaps and their history from 6, the view from 7, the iso grids from
    // 8.
    if (b.version >= 2) s->WriteBoolean(b.po4);
    if (b.version == 3) s->WriteDummyBytes(48);
    if (b.version >= 6) {
      StreamWriter_AxisTypeArr(b.axisTypes, *s);
      StreamWriter_AxisRangeArr(b.logGaps, *s);
      StreamWriter_AxisPrevRangeMat(TAxisPrevRangeMat{}, *s);
    }
    if (b.version >= 7) s->WriteType(b.bode);
    if (b.version >= 8) StreamWriter_IsoGridArr(TIsoGridArr{}, *s);
    s->WriteEnd();
    // Lies behind the inner block but inside the outer one, so a reader that ends at a wrong byte
    // finds some other number here.
    s->WriteInt(4711);
    s->WriteEnd();
    s->Reset();
    return s;
  }
  static void ReadWithSentinel(TWAxisZ& axis, TWStreamer& s) {
    s.ReadBegin(1);
    // The qualified call reads one axis even when the argument is a pair, since OldFile holds no
    // block for the right axis.
    axis.TWAxisZ::StreamReader(s);
    int32_t sentinel = 0;
    s.ReadInt(sentinel);
    EXPECT_EQ(sentinel, 4711);
    s.ReadEnd();
  }
  static TCurveDataGraph& AddCurve(TCurveDataListGraph& list, int32_t points, const char* legend) {
    // A curve of `points` points at x = 1, 2, ... with the value 5 each (no points: a curve without data).
    TCurveDataGraph& cd = list.Add_Curve(nullptr, points, false, legend);
    for (int32_t i = 0; i < points; ++i) cd.Point_Add(1.0 + i, Complex{5.0, 0.0});
    return cd;
  }
};

TEST_F(GraphAxisZTest, EachBodeViewKeepsItsScaleRangeAndHistory) {
  ZGraph f;
  TWAxisZ& z = f.z;
  z.Set_BodeType(btLevel);
  z.Set_AxisType(dat_lin);
  z.Set_Range({-40.0, 10.0});
  z.Set_BodeType(btAmpl);
  z.Set_AxisType(dat_log);
  z.Set_Range({0.01, 10.0});
  EXPECT_EQ(z.Get_Range(), (TMinMaxRec{0.01, 10.0}));
  // The return to btLevel must bring back dat_lin and {-40, 10}, although scale and range were
  // both changed under btAmpl in between.
  z.Set_BodeType(btLevel);
  EXPECT_EQ(z.Get_AxisType(), dat_lin);
  EXPECT_EQ(z.Get_Range(), (TMinMaxRec{-40.0, 10.0}));
  z.Set_BodeType(btAmpl);
  EXPECT_EQ(z.Get_AxisType(), dat_log);

  // Reset works on the current view only: btAmpl goes back to its empty start, btLevel keeps its range.
  z.Set_Range({0.1, 100.0});
  // The previous range of this view, {0.01, 10}, comes back in place of {0.1, 100}.
  z.Reset_Range();
  EXPECT_EQ(z.Get_Range(), (TMinMaxRec{0.01, 10.0}));
  z.Set_BodeType(btLevel);
  EXPECT_EQ(z.Get_Range(), (TMinMaxRec{-40.0, 10.0}));
  z.Set_Range({-20.0, 0.0});
  // Entry 0 of the history becomes {-20, 0} and the older entries are emptied, so the reset that
  // follows changes nothing.
  z.Reset_PrevRange();
  z.Reset_Range();  // entry 0 is the current range now
  EXPECT_EQ(z.Get_Range(), (TMinMaxRec{-20.0, 0.0}));
  EXPECT_EQ(z.PrevRangesField()[1][btLevel], (TMinMaxRec{}));

  // A lin-only axis answers dat_lin and stores it for the view.
  z.Set_LinOnlyAxis(true);
  z.Set_BodeType(btAmpl);
  EXPECT_EQ(z.Get_AxisType(), dat_lin);
  // Reading leaves the stored dat_log in place. The setter below is what overwrites it, and it
  // stores dat_lin although dat_log is asked for.
  EXPECT_EQ(z.AxisTypesField()[btAmpl], dat_log);
  z.Set_AxisType(dat_log);
  EXPECT_EQ(z.AxisTypesField()[btAmpl], dat_lin);
}

TEST_F(GraphAxisZTest, PairRoundTripsWithTheRightAxisInItsOwnBlock) {
  ZGraph a;
  a.z.Set_BodeType(btAmplPhase);
  a.z.Set_AxisType(dat_log);
  a.z.Set_Range({0.5, 50.0});
  TIsoGridRec iso;
  iso.Mode = TGraphIsoModeTypes::ism_max;
  iso.yLog_xLog = 0.25;
  a.z.Set_IsoGrid(iso);
  a.z.Right().Set_BodeType(btPhase);
  a.z.Right().Set_Range({-180.0, 180.0});
  a.z.Set_LigShift(3.0);
  const auto bytes = Written(a.z);

  ZGraph b;
  bytes->Reset();
  b.z.StreamReader(*bytes);
  // Ending exactly at the size shows that both axis blocks were read to the last byte. Writing the
  // copy again and comparing bytes then covers stored items that have no check of their own.
  EXPECT_EQ(bytes->Position(), bytes->Size());
  EXPECT_EQ(b.z.Get_BodeType(), btAmplPhase);
  EXPECT_EQ(b.z.Get_AxisType(), dat_log);
  EXPECT_EQ(b.z.Get_Range(), (TMinMaxRec{0.5, 50.0}));
  EXPECT_EQ(b.z.Get_IsoGrid(), iso);
  EXPECT_EQ(b.z.Get_LigShift(), 3.0);
  EXPECT_EQ(b.z.Right().Get_BodeType(), btPhase);
  EXPECT_EQ(b.z.Right().Get_Range(), (TMinMaxRec{-180.0, 180.0}));
  EXPECT_EQ(Bytes(*Written(b.z)), Bytes(*bytes));

  // Older readers see the amplitude view on a log scale as the magnitude view (item 1).
  auto left = TWStreamer::Create_Memory();
  a.z.TWAxisZ::StreamWriter(*left);
  left->Reset();
  // The scratch axis consumes the base part, which leaves the stream at the start of the
  // value-axis block.
  TWAxisZ scratch(&a.g.xAxis(), &a.g, TGraphAxisTypes::gar_zLAxis);
  scratch.TWAxisBase::StreamReader(*left);
  EXPECT_EQ(left->ReadBegin(kAxisZStreamVersion), kAxisZStreamVersion);
  int32_t legacy = -1;
  left->ReadInt(legacy);
  EXPECT_EQ(legacy, btMagPhase);
}

TEST_F(GraphAxisZTest, OldMagnitudeViewOpensAsAmplitudeWithTheMagnitudeMinimum) {
  struct Case {
    bool linBinary;
    TAxisTypes expected;
  };
  for (const Case c : {Case{false, dat_log}, Case{true, dat_rat}}) {
    ZGraph f;
    TGraphStyle_Layout& style = f.g.StyleLayout();
    // The style is set before reading, because the reader looks up the old log type there:
    // glo_LogDecades gives dat_log, glo_LinBinary gives dat_rat.
    style.FCompatibility.Applicable = c.linBinary;
    style.FCompatibility.LogOrdiType =
        c.linBinary ? TGraphOldLogOrdiTypes::glo_LinBinary : TGraphOldLogOrdiTypes::glo_LogDecades;
    f.z.Set_AxisType(dat_log);
    OldZBlock b;
    b.version = 6;
    b.legacy = btMag;
    // The two minima differ on purpose: 0.002 in the result can only stem from the magnitude slot,
    // as the amplitude slot holds 0.5.
    b.ranges[btMag] = {0.002, 20.0};
    b.ranges[btAmpl] = {0.5, 20.0};
    b.axisTypes[btMag] = dat_log;
    auto s = OldFile(f.z, b);
    ReadWithSentinel(f.z, *s);
    EXPECT_EQ(f.z.Get_BodeType(), btAmpl);
    EXPECT_EQ(f.z.Get_AxisType(), c.expected);
    // The amplitude-with-phase view must receive the same scale as its twin, although the file
    // names just btMag.
    EXPECT_EQ(f.z.AxisTypesField()[btAmplPhase], c.expected);
    EXPECT_EQ(f.z.LogGapsField()[btAmpl].max, 0.002);
    if (!c.linBinary) {
      EXPECT_EQ(f.z.Get_Range(), (TMinMaxRec{0.002, 20.0}));
    }
  }
}

TEST_F(GraphAxisZTest, FirstIsoGridFilesConvertTheirDecibelsPerOctave) {
  struct Case {
    TBodeTypes legacy;
    TBodeTypes bode;
  };
  for (const Case c : {Case{btMag, btAmpl}, Case{btLevel, btLevel}, Case{btReal, btReal}}) {
    ZGraph f;
    f.g.StyleLayout().FCompatibility.Applicable = true;
    f.g.StyleLayout().FCompatibility.dB_Oct = 6.0;
    OldZBlock b;
    // The iso grid array in this block holds default records, so slopes other than 0 must come
    // from isoMarker and the style's dB_Oct.
    b.version = 8;
    b.legacy = c.legacy;
    b.bode = c.legacy;
    b.isoMarker = 2;
    b.axisTypes[btLevel] = dat_lin;
    auto s = OldFile(f.z, b);
    ReadWithSentinel(f.z, *s);
    const TIsoGridRec& iso = f.z.IsoGridsField()[c.bode];
    EXPECT_EQ(f.z.Get_BodeType(), c.bode);
    EXPECT_EQ(iso.Mode, TGraphIsoModeTypes::ism_max);
    if (c.bode == btAmpl) {
      // 6 dB per octave is 6 * log2(10) = 19.93 dB per decade. An amplitude decade is 20 dB, so
      // the log-log slope is 19.93 / 20 = 0.99658; the level view keeps the 19.93 dB itself.
      EXPECT_NEAR(iso.yLog_xLog, 0.99658, 5e-6);
    } else if (c.bode == btLevel) {
      EXPECT_NEAR(iso.yLin_xLog, std::log2(10.0) * 6.0, 1e-12);
    } else {
      // For btReal the mode is still set, but no decibel slope applies, so both values stay 0.
      EXPECT_EQ(iso.yLog_xLog, 0.0);
      EXPECT_EQ(iso.yLin_xLog, 0.0);
    }
  }
}

TEST_F(GraphAxisZTest, OlderBlocksSkipTheirReservedBytesAndKeepThePolarFlag) {
  // Version 3 carries 48 reserved bytes; version 5 with the dat_Po4 flag on a polar graph becomes dat_Po4.
  struct Case {
    int32_t version;
    bool polar;
    TAxisTypes expected;
  };
  // The flag is set in each case but takes effect just for version 5 on a polar graph. Version 6
  // stores scale types of its own, so there the flag no longer decides.
  for (const Case c :
       {Case{3, false, dat_lin}, Case{5, true, dat_Po4}, Case{5, false, dat_lin}, Case{6, true, dat_lin}}) {
    ZGraph f;
    if (c.polar) f.g.SetGraphType(TGraphTypes::gt_Polar);
    OldZBlock b;
    b.version = c.version;
    b.legacy = btAmpl;
    b.bode = btAmpl;
    b.po4 = true;
    b.ranges[btAmpl] = {1.0, 2.0};
    auto s = OldFile(f.z, b);
    ReadWithSentinel(f.z, *s);
    EXPECT_EQ(f.z.Get_BodeType(), btAmpl) << c.version;
    EXPECT_EQ(f.z.Get_AxisType(), c.expected) << c.version;
    EXPECT_EQ(f.z.RangesField()[btAmpl], (TMinMaxRec{1.0, 2.0})) << c.version;
  }
}

TEST_F(GraphAxisZTest, CurveDataRoundTripsAndSkipsTheReservedBytesOfOldBlocks) {
  ZGraph a;
  // One curve on the left and two on the right make exchanged or merged lists show up in the
  // counts.
  AddCurve(a.z.Get_CurveDataList_Left(), 3, "left");
  AddCurve(a.z.Get_CurveDataList_Right(), 4, "right 1");
  AddCurve(a.z.Get_CurveDataList_Right(), 5, "right 2");
  auto s = TWStreamer::Create_Memory();
  a.z.StreamWriter_CurveData(*s);
  s->Reset();
  ZGraph b;
  b.z.StreamReader_CurveData(*s, true);
  b.z.AfterLoad();
  EXPECT_EQ(b.z.Get_CurveDataList_Left().Get_NumCurves(), 1);
  EXPECT_EQ(b.z.Get_CurveDataList_Right().Get_NumCurves(), 2);

  for (const int32_t version : {1, 0}) {
    auto old = TWStreamer::Create_Memory();
    old->WriteBegin(version);
    a.z.Get_CurveDataList_Left().StreamWriter(*old);
    // Both old versions hold an extra integer between the two lists. A reader that does not step
    // over it would start the right list at the wrong byte.
    old->WriteInt(0);
    a.z.Get_CurveDataList_Right().StreamWriter(*old);
    old->WriteEnd();
    old->Reset();
    ZGraph c;
    c.z.StreamReader_CurveData(*old, false);
    EXPECT_EQ(c.z.Get_CurveDataList_Right().Get_NumCurves(), 2) << version;
  }
}

TEST_F(GraphAxisZTest, SwapMovesOnlyRemovableCurvesOfEitherList) {
  ZGraph f;
  TCurveDataGraph& cd = AddCurve(f.z.Get_CurveDataList_Left(), 3, "a");
  f.z.SwapAxis(cd);
  EXPECT_EQ(f.z.Get_CurveDataList_Left().Get_NumCurves(), 0);
  // The list is asked for the address of the same object, so the curve is moved and not copied,
  // and the reference cd stays usable after each swap.
  ASSERT_TRUE(f.z.Get_CurveDataList_Right().Has_Curve(&cd));
  EXPECT_EQ(cd.OrdiLocation(), TOrdiLocTypes::olt_Right);
  EXPECT_EQ(&f.z.Get_CurveDataList(cd), &f.z.Get_CurveDataList_Right());
  f.z.SwapAxis(cd);
  EXPECT_TRUE(f.z.Get_CurveDataList_Left().Has_Curve(&cd));
  EXPECT_EQ(cd.OrdiLocation(), TOrdiLocTypes::olt_Left);

  cd.Set_Processing();  // in process: may not be removed
  f.z.SwapAxis(cd);
  EXPECT_TRUE(f.z.Get_CurveDataList_Left().Has_Curve(&cd));

  // A curve that belongs to neither list of the pair must stay with its owner, and the pair's
  // lists must not gain it.
  TCurveDataListGraph stranger(nullptr);
  TCurveDataGraph& outside = AddCurve(stranger, 3, "x");
  f.z.SwapAxis(outside);
  EXPECT_TRUE(stranger.Has_Curve(&outside));
  EXPECT_EQ(f.z.Get_CurveDataList_Right().Get_NumCurves(), 0);
}

TEST_F(GraphAxisZTest, CurveIndexOverBothListsAndValidData) {
  ZGraph f;
  // Without curves both forms are false: false asks for at least one valid curve, true asks that
  // no curve be invalid, and neither is met by empty lists.
  EXPECT_FALSE(f.z.ValidData(false));
  EXPECT_FALSE(f.z.ValidData(true));
  AddCurve(f.z.Get_CurveDataList_Left(), 3, "l");
  AddCurve(f.z.Get_CurveDataList_Right(), 3, "r0");
  AddCurve(f.z.Get_CurveDataList_Right(), 0, "r1 empty");
  // Index left count + 1 names the right list's curve 1, which has no data.
  EXPECT_EQ(f.z.Get_CurveDataList(0), &f.z.Get_CurveDataList_Left());
  EXPECT_EQ(f.z.Get_CurveDataList(1), &f.z.Get_CurveDataList_Right());
  // Index 2 exists in the count of 1 left and 2 right curves, but its curve has no points, so the
  // answer is null. After the refill below the same index yields the right list.
  EXPECT_EQ(f.z.Get_CurveDataList(2), nullptr);
  EXPECT_TRUE(f.z.ValidData(false));
  EXPECT_FALSE(f.z.ValidData(true));
  f.z.Get_CurveDataList_Right().Clear();
  AddCurve(f.z.Get_CurveDataList_Right(), 3, "r0");
  AddCurve(f.z.Get_CurveDataList_Right(), 3, "r1");
  EXPECT_EQ(f.z.Get_CurveDataList(2), &f.z.Get_CurveDataList_Right());
  EXPECT_TRUE(f.z.ValidData(true));
  // One empty side does not count against AllValid; an invalid curve on the only filled side does.
  f.z.Get_CurveDataList_Left().Clear();
  EXPECT_TRUE(f.z.ValidData(true));
  AddCurve(f.z.Get_CurveDataList_Right(), 0, "empty");
  EXPECT_FALSE(f.z.ValidData(true));
  EXPECT_TRUE(f.z.ValidData(false));
  f.z.Clear_Data();
  EXPECT_FALSE(f.z.ValidData(false));
}

TEST_F(GraphAxisZTest, PropertiesCopyEveryViewToTheOtherSide) {
  ZGraph f;
  f.z.Set_BodeType(btLevel);
  f.z.Set_Range({-60.0, 0.0});
  f.z.Set_BodeType(btAmpl);
  f.z.Set_AxisType(dat_log);
  f.z.Set_Range({0.1, 10.0});
  f.z.Set_LigShift(2.0);
  f.z.PropertiesToRightYAxis();
  // r is a reference to the right axis and not a copy, so the change to btPhase further down is
  // what PropertiesToLeftYAxis carries back.
  TWAxisZ& r = f.z.Right();
  EXPECT_EQ(r.Get_BodeType(), btAmpl);
  EXPECT_EQ(r.Get_AxisType(), dat_log);
  EXPECT_EQ(r.Get_LigShift(), 2.0);
  EXPECT_EQ(r.Get_Range(), (TMinMaxRec{0.1, 10.0}));
  // btLevel is not the current view at the time of the copy, so this shows that stored views
  // travel along with the visible one.
  EXPECT_EQ(r.RangesField()[btLevel], (TMinMaxRec{-60.0, 0.0}));
  EXPECT_EQ(r.PrevRangesField(), f.z.PrevRangesField());

  r.Set_BodeType(btPhase);
  f.z.PropertiesToLeftYAxis();
  EXPECT_EQ(f.z.Get_BodeType(), btPhase);
  EXPECT_EQ(f.z.Get_AxisType(), dat_lin);
  // The lock is free again: another thread can take it.
  bool taken = false;
  // Another thread has to try the lock, since a lock that its holder may take again would tell
  // nothing here. If it were still held, join() would not return, so an error shows as a hang.
  // Reading taken after join() needs no further synchronisation.
  std::thread other([&] {
    const GlobalLockGuard lock;
    taken = true;
  });
  other.join();
  EXPECT_TRUE(taken);
}

}  // namespace graph_axisz_test
