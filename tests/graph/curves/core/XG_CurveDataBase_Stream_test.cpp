// The curve-data and graph-curve blocks: golden sizes, the committed full-curve dump, identities, the old block
// versions (fixtures written from the field tables by data/make_curve_fixtures.py) and damaged streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CurveTestSupport.h"
#include "XG_CurveDataBase.h"
#include "XG_CurveDataGraph.h"

namespace curve_stream_test {

using curvetest::BytesOf;
using curvetest::StreamOf;
using curvetest::WrittenBytes;

// ExpectBroken compares this with the text of the exception character by character, the line break
// included.
constexpr char kBrokenText[] = "File reading error due to a broken data-stream.\r\nPlease contact us.";
// The identity stored in full_curve.bin. A newly built curve has another one, which is how the
// tests tell a stored identity from an own one.
constexpr int64_t kFixtureID = 0x0123456789ABCDEF;

// A fixture that is empty or not found is reported by name here, but the caller still goes on with
// the empty bytes.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::vector<uint8_t> bytes = curvetest::ReadSourceFile("tests/graph/curves/core/data/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

// Copies the four bytes because pos need not be aligned for an int32_t. The caller must make sure
// that pos + 4 lies inside the bytes.
int32_t IntAt(const std::vector<uint8_t>& bytes, std::size_t pos) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + pos, 4);
  return v;
}

// The counterpart of IntAt, used to damage or change one field in place; the length of the block
// stays the same.
void SetIntAt(std::vector<uint8_t>& bytes, std::size_t pos, int32_t v) { std::memcpy(bytes.data() + pos, &v, 4); }

// A curve of n real points x = i + 1, v = 10 (i + 1), with empty texts.
template <class Curve>
void FillReal(Curve& c, int32_t n) {
  for (int32_t i = 0; i < n; ++i) c.Point_Add(i + 1, 10.0 * (i + 1), 0);
  // ASSERT leaves only this helper, not the calling test, which continues after a failure.
  ASSERT_TRUE(c.Check_Curve());
}

// The full curve of the committed dump, built through the interface.
void BuildFullCurve(TCurveDataGraph& c) {
  // The values set from here on must match those in full_curve.bin, because the built curve is
  // compared with it byte by byte. A change here needs a new dump.
  c.Reset_Add(4, 1);
  c.Point_Add(100, {1, 0});
  c.Point_Add(200, {0, 1});
  c.Point_Add(400, {-1, 0.5});
  c.Point_Add(800, {0.25, -2});
  ASSERT_TRUE(c.Check_Curve());
  c.IsCircularCompleted = true;
  c.Aborted = true;
  c.Set_DataProps(dom_Freq, dbl_Sound_Pressure, 2.5);
  c.Scaling.Amplification = 1.5;
  c.Scaling.Phase = {false, true, 0.001, 0.25, 30.0};
  c.Scaling.ScaleValue = {false, 2.0, 6.0, 0.5};
  c.Scaling.ScaleXAxis = {false, 2.0, 10.0};
  // Has to follow the scaling assignments. They pass false as the first member, while the dump
  // holds HasPhase and HasScale as true, so this call is what sets the flags.
  Check_CurveScaleRec(c.Scaling);
  c.xUnits = ut_Frequency;
  c.ValUnits = ut_Pressure;
  c.SetOptRange({150, 700});
  c.SetyAxisOrgValue(45);
  c.Tags = {7, -8, 9};
  c.SortingIndex = 3;
  c.ExtParam.CoordType = gcs_Cylindrical;
  c.ExtParam.AsYAxis = TCurveParamTypes::cpy_Date;
  c.ExtParam.Coord = {1.5, 0.5, 45};
  c.ExtParam.Driving = 2.83;
  c.ExtParam.Param = 7.5;
  c.ExtParam.DrvIsRms = true;
  c.ExtParam.CoordFront = {1, 80, 10};
  c.ExtParam.CoordTop = {1, 5, 175};
  c.ExtParam.Date = 45658.5;
  c.Coord = {3, 2, 1};
  c.LinkIDStr = "link-7";
  // The curve hands out its own buffer of 5 bytes to be filled here; it is later read back as
  // UserParam.Data with 1 to 5.
  uint8_t* user = c.Alloc_UserParam("user5", 5);
  for (int i = 0; i < 5; ++i) user[i] = static_cast<uint8_t>(i + 1);
  c.SetHistoryStr("Created");
  c.Set_IsCopy();
  c.SetOrdiLocation(TOrdiLocTypes::olt_Right);
  c.SetCurveSourceType(TCurveSourceTypes::gst_Imported);
  c.CurvePaintStyle = {5, true, TCurveSymbolTypes::cst_star, false};
  c.SetHideCurve(true);
  c.SetUserLegendStr("Legend one\r\nsecond");
  c.SetCurvename("C1");
  c.Set_Filename("/data/meas/hall/run1.txt", 2);
  // The second call adds a line and does not replace the first: the text reads back as both lines
  // joined by a line break.
  c.SetOrgInfoStr("Line A");
  c.SetOrgInfoStr("Line B");
  c.SetOrgDate(45658.25);
  c.RefID = 77;
  c.SetExtStr("ext");
}

TEST(CurveStream, GoldenSizesOfTheTwoBlocks) {
  TCurveDataGraph c(nullptr, 3, false, "");
  FillReal(c, 3);
  const std::vector<uint8_t> bytes = WrittenBytes(c);
  // The curve block takes bytes 0 to 426 and the graph block 427 to 525, together 526.
  ASSERT_EQ(bytes.size(), 526u);
  // The marker is the version plus 100 and stands at both ends of the block.
  EXPECT_EQ(IntAt(bytes, 0), 114);    // curve block version 14
  EXPECT_EQ(IntAt(bytes, 4), 423);    // its end: the trailer's position
  EXPECT_EQ(IntAt(bytes, 423), 114);  // trailer
  EXPECT_EQ(IntAt(bytes, 427), 104);  // graph block version 4
  EXPECT_EQ(IntAt(bytes, 522), 104);

  TCurveDataBase empty(0, false);
  // A curve block without points is 48 bytes shorter than the 427 above: three points, each with a
  // real abscissa and a real value of 8 bytes.
  EXPECT_EQ(WrittenBytes(empty).size(), 379u);
}

TEST(CurveStream, AsYAxisDateWritesTheOldFieldAsParam) {
  TCurveDataBase c(0, false);
  c.ExtParam.AsYAxis = TCurveParamTypes::cpy_Date;
  const std::vector<uint8_t> bytes = WrittenBytes(c);
  // The size is that of any empty curve block, so the fixed positions below hold.
  ASSERT_EQ(bytes.size(), 379u);
  // The date kind itself is stored as 5 in the later field only; the earlier field gets 4 in its
  // place.
  EXPECT_EQ(IntAt(bytes, 213), 4);  // field 33, the old form
  EXPECT_EQ(IntAt(bytes, 335), 5);  // field 47
}

TEST(CurveStream, FullCurveDumpReadsAndWritesItselfBack) {
  const std::vector<uint8_t> dump = Fixture("full_curve.bin");
  TCurveDataGraph c(nullptr);
  auto s = StreamOf(dump);
  // The stored identity has to be taken here, otherwise the bytes written at the end would differ
  // from the dump in the ID.
  c.StreamReader(*s, true);
  EXPECT_FALSE(s->IsNewerStream());
  EXPECT_EQ(c.ID(), kFixtureID);
  EXPECT_EQ(c.RefID, 77);
  EXPECT_EQ(c.NumPoints(), 4);
  EXPECT_TRUE(c.IsVector());
  EXPECT_EQ(c.Get_Value_Org(3), (Complex{0.25, -2}));
  EXPECT_EQ(c.Get_DataProps(), (TDataPropRec{dom_Freq, dbl_Sound_Pressure, 2.5}));
  EXPECT_TRUE(c.Scaling.Phase.HasPhase && c.Scaling.ScaleValue.HasScale && c.Scaling.ScaleXAxis.HasScale);
  EXPECT_EQ(c.ExtParam.AsYAxis, TCurveParamTypes::cpy_Date);
  EXPECT_EQ(c.UserParam.Data, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  // The raw legend ends with a line break that was not in the text given to SetUserLegendStr.
  EXPECT_EQ(c.RawLegendStr(), "Legend one\r\nsecond\r\n");
  EXPECT_EQ(c.OrgInfoStr(), "Line A\r\nLine B");
  // Writing back also covers the stored fields that have no check of their own above.
  EXPECT_EQ(WrittenBytes(c), dump);
}

TEST(CurveStream, FullCurveBuiltFieldByFieldDiffersOnlyInItsID) {
  const std::vector<uint8_t> dump = Fixture("full_curve.bin");
  TCurveDataGraph c(nullptr);
  BuildFullCurve(c);
  const std::vector<uint8_t> built = WrittenBytes(c);
  // Equal sizes come first, because the loop below reads both arrays at the same index.
  ASSERT_EQ(built.size(), dump.size());
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < dump.size(); ++i) {
    if (built[i] != dump[i]) differing.push_back(i);
  }
  // Some difference is required, since the built curve has its own ID. The ID takes bytes 12 to
  // 19; single bytes of it may agree by chance, so only the first and last difference are bounded.
  ASSERT_FALSE(differing.empty());
  EXPECT_GE(differing.front(), 12u);
  EXPECT_LT(differing.back(), 20u);
}

TEST(CurveStream, StoredIdentitiesAreTakenOnlyWithID) {
  const std::vector<uint8_t> dump = Fixture("full_curve.bin");
  // Without withID the curve keeps its own ID and its RefID of 5. The previous identity is taken
  // from the stream in both cases.
  for (const bool withID : {false, true}) {
    SCOPED_TRACE(withID);
    TCurveDataGraph c(nullptr);
    c.RefID = 5;
    const int64_t own = c.ID();
    auto s = StreamOf(dump);
    c.StreamReader(*s, withID);
    EXPECT_EQ(c.ID(), withID ? kFixtureID : own);
    EXPECT_EQ(c.IDPrev(), kFixtureID);
    EXPECT_EQ(c.RefID, withID ? 77 : 5);
  }
  // Writing records the written identity as the previous one.
  TCurveDataBase c(0, false);
  // A known other value makes it visible that writing replaces it.
  c.SetIDPrev(1);
  (void)WrittenBytes(c);
  EXPECT_EQ(c.IDPrev(), c.ID());
}

TEST(CurveStream, OldBlockVersionsReadByTheirFields) {
  // The check receives the curve after the read and looks at the fields that matter for that
  // version.
  struct Case {
    const char* file;
    std::function<void(const TCurveDataBase&)> check;
  };
  const Case cases[] = {
      {"curve_v1.bin",
       [](const TCurveDataBase& c) {
         // Both dropped fields skipped: everything after them is in place.
         EXPECT_EQ(c.OptRange(), (TMinMaxRec{0.5, 2.5}));
         EXPECT_EQ(c.yAxisOrgValue(), 7);
         EXPECT_EQ(c.ValUnits, ut_Area);
         EXPECT_EQ(c.Get_Value_Org(1).x, 4);
         EXPECT_EQ(c.Get_xAxisValue_Org(1), 2);
       }},
      {"curve_v2.bin", [](const TCurveDataBase& c) { EXPECT_EQ(c.ExtParam.Coord.z, 30); }},
      {"curve_v3.bin", [](const TCurveDataBase& c) { EXPECT_EQ(c.Domain(), dom_Freq); }},
      {"curve_v8.bin",
       [](const TCurveDataBase& c) {
         EXPECT_EQ(c.OptRange(), (TMinMaxRec{0.25, 3.5}));
         EXPECT_EQ(c.Get_Value_Org(0).x, 3);
       }},
      {"curve_v11.bin", [](const TCurveDataBase& c) { EXPECT_EQ(c.ExtParam.AsYAxis, TCurveParamTypes::cpy_Param); }},
      {"curve_v12_power.bin",
       [](const TCurveDataBase& c) {
         EXPECT_EQ(c.Get_DataProps().LevelType, dbl_Sound_Power);
         EXPECT_NEAR(c.Get_DataProps().LevelRef, 2.0, 1e-12);
       }},
      {"curve_v12_pressure.bin",
       [](const TCurveDataBase& c) {
         EXPECT_EQ(c.Get_DataProps().LevelType, dbl_Sound_Pressure);
         EXPECT_NEAR(c.Get_DataProps().LevelRef, 10.0, 1e-12);
       }},
      {"curve_v14_ref0.bin", [](const TCurveDataBase& c) { EXPECT_EQ(c.Get_DataProps().LevelRef, 1.0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    TCurveDataBase c(0, false);
    auto s = StreamOf(Fixture(k.file));
    c.StreamReader(*s, true);
    // The reader has to use up the block exactly; a field read too much or too little for the
    // version would shift the position.
    EXPECT_TRUE(s->Eof());
    EXPECT_EQ(c.NumPoints(), 2);
    k.check(c);
  }
}

TEST(CurveStream, FirstGraphBlockVersionKeepsTheLaterFields) {
  TCurveDataGraph c(nullptr);
  // These texts and numbers are set before the read, because the first graph block version does
  // not carry them and the read must leave them alone.
  c.Set_Filename("keep.txt", 5);
  c.SetOrgInfoStr("kept");
  c.SetOrgDate(123);
  c.SetExtStr("kept too");
  auto s = StreamOf(Fixture("graph_v1.bin"));
  c.StreamReader(*s, true);
  EXPECT_EQ(c.Filename(), "keep.txt");
  EXPECT_EQ(c.DataSetIndex(), 5);
  EXPECT_EQ(c.OrgInfoStr(), "kept");
  EXPECT_EQ(c.OrgDate(), 123);
  EXPECT_EQ(c.ExtStr(), "kept too");
  // Legend, name and source type do come from the fixture, which shows that the graph block was
  // really read.
  EXPECT_EQ(c.GetLegendStr(), "Voltage");
  EXPECT_EQ(c.Curvename(), "G3");
  EXPECT_EQ(c.CurveSourceType(), TCurveSourceTypes::gst_Interfaced);
}

TEST(CurveStream, NewerBlockTailIsSkipped) {
  TCurveDataBase c(0, false);
  std::vector<uint8_t> bytes = WrittenBytes(c);
  // Version 15 with 8 more bytes before the trailer.
  bytes.insert(bytes.end() - 4, 8, 0xAB);
  // Both markers and the end position must agree with the longer block. The 379 bytes grow to 387,
  // so the trailer moves from 375 to 383.
  SetIntAt(bytes, 0, 115);
  SetIntAt(bytes, bytes.size() - 4, 115);
  SetIntAt(bytes, 4, IntAt(bytes, 4) + 8);
  TCurveDataBase r(0, false);
  auto s = StreamOf(bytes);
  r.StreamReader(*s, true);
  EXPECT_TRUE(s->IsNewerStream());
  // The reader goes to the stored end of the block and past the trailer, so the 8 unknown bytes
  // are not taken for the next data.
  EXPECT_TRUE(s->Eof());
  EXPECT_EQ(r.ID(), c.ID());
}

// Reads bytes into a fresh curve and expects the broken-stream error with NumPoints inside both blocks.
void ExpectBroken(const std::vector<uint8_t>& bytes) {
  // The curve already has two points, so a read that breaks off early meets old data and old
  // counts.
  TCurveDataGraph c(nullptr, 2, false, "");
  FillReal(c, 2);
  auto s = StreamOf(bytes);
  try {
    c.StreamReader(*s, true);
    ADD_FAILURE() << "read without error";
  } catch (const EBrokenStream& e) {
    EXPECT_STREQ(e.what(), kBrokenText);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "other error: " << e.what();
  }
  // Must hold after a read that stopped halfway, because the calls below use the point count to
  // reach into the values and abscissae.
  EXPECT_GE(c.NumPoints(), 0);
  EXPECT_LE(c.NumPoints(), c.Values().N);
  EXPECT_LE(c.NumPoints(), c.NumPoints_Allocated());
  // A damaged curve stays safe to read.
  (void)c.Check_Curve();
  (void)c.Get_Value(1.5, false, true);
}

TEST(CurveStream, DamagedBlocksAreBrokenStreams) {
  TCurveDataBase three(3, false);
  FillReal(three, 3);
  const std::vector<uint8_t> good = WrittenBytes(three);
  // The positions are confirmed on the good bytes first. If the layout moves, the test stops here
  // and does not damage some other field.
  ASSERT_EQ(IntAt(good, 20), 3);   // Count
  ASSERT_EQ(IntAt(good, 147), 3);  // abscissa N
  ASSERT_EQ(IntAt(good, 359), 0);  // UserParam.Size

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"Count above N", [](std::vector<uint8_t>& b) { SetIntAt(b, 20, 4); }},
      {"negative Count", [](std::vector<uint8_t>& b) { SetIntAt(b, 20, -1); }},
      {"Size 2^31 - 1", [](std::vector<uint8_t>& b) { SetIntAt(b, 359, 0x7FFFFFFF); }},
      {"negative Size", [](std::vector<uint8_t>& b) { SetIntAt(b, 359, -2); }},
      {"value block marked shared", [](std::vector<uint8_t>& b) { b[210] = 1; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts from the good bytes again, so the damages do not add up and the error
    // belongs to the named one.
    std::vector<uint8_t> bytes = good;
    k.damage(bytes);
    TCurveDataBase c(0, false);
    auto s = StreamOf(bytes);
    EXPECT_THROW(c.StreamReader(*s, true), EBrokenStream);
    EXPECT_LE(c.NumPoints(), std::min(c.Values().N, c.NumPoints_Allocated()));
  }

  // A shared abscissa shorter than Count when it was written.
  TCurvePointsRec sharedX;
  // The abscissa is held in its own record and given to the curve, instead of being filled point
  // by point as above.
  Realloc_CurvePointsRec(sharedX, 3);
  TCurveDataBase shared(0, false);
  shared.Reset_Shared(sharedX, false, false);
  shared.Points_Add_Zero();
  std::vector<uint8_t> sharedBytes = WrittenBytes(shared);
  // A shared abscissa stores its length at the same position as an own one, so the same field can
  // be changed.
  ASSERT_EQ(IntAt(sharedBytes, 147), 3);
  SetIntAt(sharedBytes, 147, 2);
  {
    TCurveDataBase c(0, false);
    auto s = StreamOf(sharedBytes);
    EXPECT_THROW(c.StreamReader(*s, true), EBrokenStream);
    EXPECT_LE(c.NumPoints(), std::min(c.Values().N, c.NumPoints_Allocated()));
  }

  // A complex abscissa: one complex value fills the two real ones, Count fits both blocks.
  TCurveDataBase two(2, false);
  FillReal(two, 2);
  std::vector<uint8_t> bytes = WrittenBytes(two);
  // One complex number takes the same 16 bytes as two real ones, so the stream stays in step, and
  // Count 1 does not exceed N 1. Only the complex flag on the abscissa is left as a reason to
  // refuse the block.
  SetIntAt(bytes, 20, 1);
  SetIntAt(bytes, 147, 1);
  bytes[152] = 1;  // IsVector of the abscissa
  TCurveDataBase c(0, false);
  auto s = StreamOf(bytes);
  EXPECT_THROW(c.StreamReader(*s, true), EBrokenStream);
}

TEST(CurveStream, EveryTruncationIsABrokenStream) {
  const std::vector<uint8_t> dump = Fixture("full_curve.bin");
  // Starts with an empty stream and stops one byte short of the full dump, which is itself
  // readable. The full curve is used so that cuts also fall into texts, user bytes and the graph
  // block.
  for (std::size_t length = 0; length < dump.size(); ++length) {
    SCOPED_TRACE(length);
    ExpectBroken(std::vector<uint8_t>(dump.begin(), dump.begin() + static_cast<std::ptrdiff_t>(length)));
  }
}

TEST(CurveStream, GraphCurveCopiesThroughTheStream) {
  TCurveDataGraph c(nullptr);
  BuildFullCurve(c);
  // Declared before the copy, so it is destroyed after it; the copy keeps a pointer to it.
  curvetest::ScriptedLink graph;
  std::unique_ptr<TCurveDataGraph> copy = c.MakeCopy(false, &graph);
  // The copy is read without the stored identity: it has its own ID, remembers the source as the
  // previous one, and does not take over RefID 77.
  EXPECT_NE(copy->ID(), c.ID());
  EXPECT_EQ(copy->IDPrev(), c.ID());
  EXPECT_EQ(copy->RefID, 0);
  EXPECT_EQ(copy->Graph(), &graph);
  EXPECT_EQ(copy->Curvename(), "C1");
  EXPECT_EQ(copy->Get_Value_Org(2), c.Get_Value_Org(2));

  // With KeepAnnots the descriptive texts of the target stay.
  TCurveDataGraph target(nullptr);
  target.SetCurvename("Mine");
  target.SetLegendStr("own legend");
  target.SetOrgDate(1);
  // The data is still replaced: the target had no points set and now has the 4 of the source.
  target.Assign(c, false, true);
  EXPECT_EQ(target.Curvename(), "Mine");
  EXPECT_EQ(target.GetLegendStr(), "own legend");
  EXPECT_EQ(target.OrgDate(), 1);
  EXPECT_EQ(target.NumPoints(), 4);
  // The same target is assigned again, now with its texts given up for those of the source.
  target.Assign(c, false, false);
  EXPECT_EQ(target.Curvename(), "C1");

  // A graph curve reads the graph block, which a base curve does not write.
  TCurveDataBase base(0, false);
  EXPECT_THROW(target.Assign(base, false, false), EBrokenStream);
}

}  // namespace curve_stream_test
