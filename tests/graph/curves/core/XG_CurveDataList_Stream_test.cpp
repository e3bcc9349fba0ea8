// The curve-list block: golden size, committed dumps written from the field table by
// data/make_list_fixtures.py, identities, the balloon list's fixed parameters, old versions and damaged streams.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CurveTestSupport.h"
#include "XG_CurveDataListBallon.h"
#include "XG_CurveDataListGraph.h"

namespace curve_list_stream_test {

using curvetest::BytesOf;
using curvetest::StreamOf;
using curvetest::WrittenBytes;

// Compared character by character with the exception text, line break included.
constexpr char kBrokenText[] = "File reading error due to a broken data-stream.\r\nPlease contact us.";

std::vector<uint8_t> Fixture(const std::string& name) {
  std::vector<uint8_t> bytes = curvetest::ReadSourceFile("tests/graph/curves/core/data/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

// The list read from bytes (StreamReader, then AfterLoad).
template <class List>
void Load(List& list, const std::vector<uint8_t>& bytes, bool withID) {
  auto s = StreamOf(bytes);
  // Reading alone does not finish the list; AfterLoad has to follow. If the reader throws,
  // AfterLoad is not reached.
  list.StreamReader(*s, withID);
  list.AfterLoad();
}

// A shared list of two real curves over 100, 200, 400 with the values 1, 2, 3 and 4, 5, 6 at y 0 and 1.
void BuildSharedReal(TCurveDataListGraph& list) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, 3, 2, false, ut_SCI, ut_SCI);
  list.Create_SharedCurves(r);
  const double xs[] = {100, 200, 400};
  for (int32_t c = 0; c < 2; ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(c);
    cd.Points_Add_Zero();
    // Curve c holds 3c + i + 1, so the last point of curve 1 is 6, the value the dump is checked
    // for below.
    for (int32_t i = 0; i < 3; ++i) cd.Point_Mod(i, xs[i], 3.0 * c + i + 1, 0);
  }
  ASSERT_TRUE(list.Check_Curves());
}

TEST(CurveListStream, SharedListOfTwoRealCurvesWrites1136BytesAndTheDumpReadsBackIdentically) {
  TCurveDataListGraph built(nullptr);
  BuildSharedReal(built);
  const std::vector<uint8_t> bytes = WrittenBytes(built);
  ASSERT_EQ(bytes.size(), 1136u);
  // The block opens with its version word, 0x6A = 106, low byte first.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x6A, 0, 0, 0}));

  const std::vector<uint8_t> dump = Fixture("list_shared_real.bin");
  ASSERT_EQ(dump.size(), 1136u);
  TCurveDataListGraph read(nullptr);
  // The identity has to be read along: with a fresh ID the bytes written next could not equal the
  // dump.
  Load(read, dump, true);
  EXPECT_EQ(WrittenBytes(read), dump);
  ASSERT_TRUE(read.HasSharedAbsc());
  EXPECT_EQ(read.ID(), 0x1122334455667788);
  EXPECT_DOUBLE_EQ(read.Get_Curve(1)->Get_Value(2, false).x, 6.0);
  EXPECT_DOUBLE_EQ(read.Get_Curve(1)->Get_xAxisValue(2), 400.0);
  EXPECT_TRUE(read.Get_Curve(0)->IsSameSharedAbsc(read.SharedxAxis()));
}

TEST(CurveListStream, PeriodicListWithScalingAndLinkReadsBackIdenticallyAndWithoutIDKeepsItsOwn) {
  const std::vector<uint8_t> dump = Fixture("list_periodic.bin");
  TCurveDataListGraph list(nullptr);
  Load(list, dump, true);
  // Byte equality covers the fields that the single checks below do not name.
  EXPECT_EQ(WrittenBytes(list), dump);
  EXPECT_TRUE(list.IsPeriodic());
  EXPECT_EQ(list.yUnit(), static_cast<TUnitTypes>(3));
  EXPECT_TRUE(list.yScaling().HasScale);
  EXPECT_DOUBLE_EQ(list.yScaling().Shift, 10.0);
  EXPECT_EQ(list.LinkIDStr(), "lnk-1");
  EXPECT_EQ(list.RefID(), 77);
  EXPECT_EQ(list.Get_NumCurves(), 8);

  TCurveDataListGraph other(nullptr);
  other.SetRefID(5);
  other.SetLinkIDStr("mine");
  // RefID, link text and ID are fixed before loading, because a load without ID must leave all
  // three as they were while still taking the curves.
  const int64_t ownID = other.ID();
  Load(other, dump, false);
  EXPECT_EQ(other.ID(), ownID);
  EXPECT_EQ(other.RefID(), 5);
  EXPECT_EQ(other.LinkIDStr(), "mine");
  EXPECT_EQ(other.Get_NumCurves(), 8);
  // Its curves take fresh identities, one each, drawn after the list's own and never drawn again; each keeps the
  // stored one as IDPrev.
  const int64_t next = Get_NextUniqueID();
  std::set<int64_t> ids;
  for (int32_t i = 0; i < 8; ++i) {
    const TCurveDataGraph& c = *other.Get_Curve(i);
    EXPECT_GT(c.ID(), ownID);
    EXPECT_LT(c.ID(), next);
    // The first list was loaded with its IDs, so its curves show which ones the stream holds.
    EXPECT_EQ(c.IDPrev(), list.Get_Curve(i)->ID());
    ids.insert(c.ID());
  }
  EXPECT_EQ(ids.size(), 8u);

  TCurveDataListGraph copy(nullptr);
  copy.Assign(list);
  // Assign takes over curves and parameters but not the identity, so two lists never answer to one
  // ID.
  EXPECT_NE(copy.ID(), list.ID());
  EXPECT_EQ(copy.Get_NumCurves(), 8);
  EXPECT_TRUE(copy.IsPeriodic());
  EXPECT_DOUBLE_EQ(copy.Get_Curve(3)->Get_Value(1, false).y, list.Get_Curve(3)->Get_Value(1, false).y);
}

TEST(CurveListStream, BalloonListWritesFixedParametersAndIgnoresTheStoredOnes) {
  TCurveDataListBallon balloon;
  // The dump is periodic and carries a y unit and a shift of 10. A balloon list takes its 8 curves
  // and drops those parameters.
  Load(balloon, Fixture("list_periodic.bin"), true);
  EXPECT_EQ(balloon.Get_NumCurves(), 8);
  EXPECT_EQ(balloon.Graph(), nullptr);
  // A graph list reads the balloon's bytes, because it takes the stored parameters over and so
  // shows what the balloon wrote: the neutral values, not those of the dump.
  TCurveDataListGraph back(nullptr);
  Load(back, WrittenBytes(balloon), true);
  EXPECT_EQ(back.yUnit(), ut_SCI);
  EXPECT_FALSE(back.IsPeriodic());
  EXPECT_DOUBLE_EQ(back.yScaling().Shift, 0.0);
  EXPECT_DOUBLE_EQ(back.yScaling().Stretch, 1.0);
  EXPECT_EQ(back.Get_NumCurves(), 8);
}

TEST(CurveListStream, OldVersionsReadAndWriteTheCurrentVersion) {
  struct Case {
    const char* name;
    bool hasOrigin;  // version 2 and later
  };
  for (const Case& c : {Case{"list_v1.bin", false}, Case{"list_v4.bin", true}, Case{"list_v5.bin", true}}) {
    SCOPED_TRACE(c.name);
    TCurveDataListGraph list(nullptr);
    Load(list, Fixture(c.name), true);
    ASSERT_EQ(list.Get_NumCurves(), 1);
    // A value from the end of the curve is the test for the layout: a wrong length for any older
    // field would shift what is read here.
    EXPECT_DOUBLE_EQ(list.Get_Curve(0)->Get_Value(2, false).x, 3.0);  // the reserved bytes were skipped
    if (c.hasOrigin) {
      EXPECT_EQ(list.OrgInfoStr(), "old info");
      EXPECT_DOUBLE_EQ(list.OrgDate(), 40000.5);
      EXPECT_EQ(list.yUnit(), static_cast<TUnitTypes>(3));
      EXPECT_EQ(list.LinkIDStr(), "old-link");
    } else {
      EXPECT_EQ(list.OrgInfoStr(), "");
      // Version 1 stores no date, so the list takes the whole part of the current time, without a
      // fraction such as the .5 stored by the later versions.
      EXPECT_DOUBLE_EQ(list.OrgDate(), std::floor(Now_DateTime()));
      EXPECT_EQ(list.yUnit(), ut_SCI);
      EXPECT_EQ(list.LinkIDStr(), "");
    }
    // Writing always uses the current version, whatever was read. The second round shows that
    // nothing more changes once a list has been upgraded.
    const std::vector<uint8_t> again = WrittenBytes(list);
    EXPECT_EQ(again[0], 106);
    TCurveDataListGraph reread(nullptr);
    Load(reread, again, true);
    EXPECT_EQ(WrittenBytes(reread), again);
  }
}

TEST(CurveListStream, ReadingIntoANonEmptyListRaises224) {
  TCurveDataListGraph list(nullptr);
  list.Add_Curve(nullptr, 2, false, "");
  auto s = StreamOf(Fixture("list_shared_real.bin"));
  try {
    // The reader is called directly, since the refusal has to come from it. One curve in the list
    // is enough.
    list.StreamReader(*s, true);
    FAIL();
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), 224);
  }
}

TEST(CurveListStream, DamagedListsGiveTheBrokenStreamError) {
  for (const char* name : {"list_count_max.bin", "list_shared_300.bin", "list_mixed.bin"}) {
    SCOPED_TRACE(name);
    // Both list classes read the same damaged bytes through the base class and must end in the
    // same error, although the balloon ignores some of the parameters.
    for (bool balloon : {false, true}) {
      std::unique_ptr<TCurveDataListBase> list;
      if (balloon) {
        list = std::make_unique<TCurveDataListBallon>();
      } else {
        list = std::make_unique<TCurveDataListGraph>(nullptr);
      }
      try {
        Load(*list, Fixture(name), true);
        // Reached only if the damaged list was accepted. FAIL then leaves the whole test, so the
        // remaining files are not tried.
        FAIL() << "read";
      } catch (const EBrokenStream& e) {
        EXPECT_STREQ(e.what(), kBrokenText);
      }
    }
  }
  // A list abscissa marked shared holds no values: its shared curves find nothing to view.
  std::vector<uint8_t> markedShared = Fixture("list_shared_real.bin");
  // The sum is 56, the offset of the points block. The flag byte changed below is at 56 + 16 = 72.
  const std::size_t abscissa = 12 + 8 + 8 + 3 * 4 + 4 + 8 + 4;  // the list's points block
  // Confirms the offset before a byte is patched: if the layout ever changes, the test stops here
  // instead of damaging some other field.
  ASSERT_EQ(markedShared[abscissa], 102);                       // its version word
  markedShared[abscissa + 16] = 1;                              // IsShared after the frame and N
  TCurveDataListGraph marked(nullptr);
  EXPECT_THROW(Load(marked, markedShared, true), EBrokenStream);
  // The failed load must not leave a point count behind for an abscissa that has no values.
  EXPECT_EQ(marked.SharedxAxis().N, 0);

  // A truncated list fails the same way, wherever it ends.
  const std::vector<uint8_t> dump = Fixture("list_shared_real.bin");
  // The cuts fall at different depths: inside the 4-byte version word, before the points block at
  // 56, behind its start, and one byte short of the full 1136.
  for (std::size_t n : {std::size_t{3}, std::size_t{40}, std::size_t{200}, dump.size() - 1}) {
    TCurveDataListGraph list(nullptr);
    EXPECT_THROW(Load(list, std::vector<uint8_t>(dump.begin(), dump.begin() + static_cast<std::ptrdiff_t>(n)), true),
                 EBrokenStream);
  }
}

}  // namespace curve_list_stream_test
