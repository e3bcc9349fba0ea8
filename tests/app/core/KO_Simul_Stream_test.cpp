/*
 * Checks the binary form of the simulation model: the current block against a golden dump, a write
 * and read cycle, blocks of earlier versions and damaged input. The helpers write a model to
 * memory and read it back with the same three steps as the project load, so tests work on plain
 * byte vectors. Earlier versions are assembled field by field, since the model itself writes only
 * the current one. Damage is made from a good block, by cutting it short or by overwriting a count
 * or length at a computed offset.
 */
#include <fstream>
#include <iomanip>
#include <sstream>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"
#include "KO_Simul.h"

namespace {

using appcoretest::AppCoreTest;
using appcoretest::MakeVenueItem;
using appcoretest::StubEngine;

std::vector<uint8_t> StreamBytes(const TWStreamer& S) {
  return std::vector<uint8_t>(S.Memory(), S.Memory() + S.Size());
}

std::vector<uint8_t> WriteModel(const TKOSimul& model) {
  auto S = TWStreamer::Create_Memory();
  model.StreamWriter(*S);
  return StreamBytes(*S);
}

// Reads a model block as the project load does: BeforeLoad, the reader, AfterLoad.
void ReadModel(TKOSimul& model, const std::vector<uint8_t>& bytes) {
  auto S = TWStreamer::Create_Memory();
  S->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Returns to the start after writing, otherwise reading would begin at the end of the bytes.
  S->Reset();
  model.BeforeLoad();
  model.StreamReader(*S);
  model.AfterLoad();
}

// Sixteen bytes per line, each line closed by a line break, the last one as well. The golden file
// is compared as text and must have the same layout.
std::string HexDump(const std::vector<uint8_t>& bytes) {
  std::ostringstream out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(bytes[i]);
    out << ((i % 16 == 15 || i + 1 == bytes.size()) ? "\n" : " ");
  }
  return out.str();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KO_SimulStreamTest : public AppCoreTest {
 protected:
  // Two items, a tilted Vantu56, optimiser controls, the shadow flag and a headroom from the stub engine.
  void FillModel(TKOSimul& model) {
    // Set before NewProject, which keeps the column: the golden test finds this type, height and
    // tilt after loading.
    model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu56, T2Vector{0.0, 4.5}, -3.5});
    model.NewProject();
    model.SetFrequType(ft_1k);
    model.VenueItem_Add(MakeVenueItem(vet_SPL, {2.0, 1.2}, {20.0, 1.2}, 86.0, 74.0, "Stalls"));
    model.VenueItem_Add(MakeVenueItem(vet_Silent, {1.0, 6.0}, {3.0, 7.0}, 60.0, 60.0, "Stage"));
    model.VenueItem_Set_CDID(0, 77);
    model.SetOptimizerCtrl(TKOOptimizerCtrlRec{true, 0.75, false});
    model.SetDoShadow(true);
    // Has to be in place before the optimiser and the field request below, which are what run the
    // engine.
    stub_.State().headroom = 3.25;
    model.Optimizer();
    TZahlVector p(1);
    ASSERT_TRUE(model.Calc_Field_SPL({10.0}, {1.2}, 0, 0, p));
  }

  StubEngine stub_;
};

TEST_F(KO_SimulStreamTest, VersionFourBlockMatchesTheGoldenDump) {
  ASSERT_TRUE(stub_.Loaded());
  stub_.Bind();
  TKOSimul model;
  FillModel(model);
  ASSERT_EQ(model.Headroom(), 3.25);
  const std::vector<uint8_t> bytes = WriteModel(model);
  EXPECT_EQ(HexDump(bytes), ReadText(std::string(VANTU_SOURCE_DIR) + "/tests/app/core/data/simul_v4.hex"));

  // Read back: the same block again, the headroom kept, not optimised.
  TKOSimul loaded;
  ReadModel(loaded, bytes);
  // Writing the loaded model again is the strictest comparison, because every stored field has to
  // survive to give the same bytes.
  EXPECT_EQ(WriteModel(loaded), bytes);
  EXPECT_EQ(loaded.Headroom(), 3.25);
  // The results of the optimiser are not part of the block, so it has to run again after loading.
  EXPECT_FALSE(loaded.IsOptimized());
  EXPECT_TRUE(loaded.KolvarDllOK());
  EXPECT_EQ(loaded.FrequType(), ft_1k);
  EXPECT_EQ(loaded.SpeakerItem_GetValues(), (TKOSpeakerItemRec{spt_Vantu56, T2Vector{0.0, 4.5}, -3.5}));
  EXPECT_EQ(loaded.OptimizerCtrl(), (TKOOptimizerCtrlRec{true, 0.75, false}));
  EXPECT_TRUE(loaded.DoShadow());
  ASSERT_EQ(loaded.VenueItem_Count(), 2);
  EXPECT_EQ(loaded.VenueItem_GetLabelStr(1), "Stage");
  EXPECT_EQ(loaded.VenueItem_Get_CDID(0), 77);
  EXPECT_EQ(loaded.VenueItem_GetValues(1).VenueType, vet_Silent);
}

TEST_F(KO_SimulStreamTest, SaveAndLoadNeverSwapTheEnds) {
  TKOSimul model;
  model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 0.0}, 0.0});
  // Its line passes between the base and the top of the column.
  model.VenueItem_Add(TKOVenueItemRec{});
  model.VenueItem_SetValues(0, MakeVenueItem(vet_SPL, {2.0, 0.5}, {10.0, 0.3}, 90.0, 80.0));
  // The comparison uses the values the model holds after editing rather than the literals, so that
  // only a swap made by saving or loading is caught.
  const TKOVenueItemRec edited = model.VenueItem_GetValues(0);
  TKOSimul loaded;
  ReadModel(loaded, WriteModel(model));
  const TKOVenueItemRec v = loaded.VenueItem_GetValues(0);
  EXPECT_EQ(v.Pos10, edited.Pos10);
  EXPECT_EQ(v.Pos20, edited.Pos20);
  EXPECT_EQ(v.SPL1, 90.0);
}

// Writes a block of an earlier version by hand.
struct OldBlock {
  // Version of the whole block. It decides which fields follow the items: optimiser controls from
  // version 2, the shadow flag from version 3.
  int32_t version;
  int32_t speakerRecordVersion;
  // Column type in the older numbering, which record versions 1 and 2 have as their only type
  // field.
  int32_t oldCode;
  int32_t venueRecordVersion;
  int32_t venueType;
};

// Nested blocks, so every WriteBegin needs its WriteEnd, and the order of the writes is the format
// itself. Changing either makes the block unreadable rather than old.
std::vector<uint8_t> WriteOldBlock(const OldBlock& b) {
  auto S = TWStreamer::Create_Memory();
  S->WriteBegin(b.version);
  S->WriteType(ft_250);
  S->WriteInt(1);
  S->WriteType(sit_Base);
  S->WriteBegin(1);  // column
  S->WriteType(sit_Base);
  S->WriteBegin(b.speakerRecordVersion);
  S->WriteInt(b.oldCode);
  S->WriteZahl(0.0);
  S->WriteZahl(2.0);
  S->WriteZahl(1.5);
  // From record version 3 the real type follows the old code and takes precedence over it.
  if (b.speakerRecordVersion >= 3) S->WriteType(spt_Vantu40);
  S->WriteEnd();
  S->WriteEnd();
  S->WriteInt(1);
  S->WriteType(vit_Base);
  S->WriteBegin(1);  // venue item without its curve identity
  S->WriteBegin(b.venueRecordVersion);
  S->WriteInt(b.venueType);
  // Two levels, then the x and y of both ends: 88 and 77, from (2, 0) to (12, 0).
  for (double v : {88.0, 77.0, 2.0, 0.0, 12.0, 0.0}) S->WriteZahl(v);
  S->WriteString("old");
  S->WriteEnd();
  S->WriteEnd();
  S->WriteDummyBytes(1);
  if (b.version >= 2) StreamWriter_OptimizerCtrlRec(TKOOptimizerCtrlRec{true, 2.0, true}, *S);
  if (b.version >= 3) S->WriteBoolean(true);
  S->WriteEnd();
  return StreamBytes(*S);
}

TEST_F(KO_SimulStreamTest, OlderBlocksLoadWithDefaults) {
  // Defaults that differ from the controls in the blocks, so the version 1 row shows that they are
  // used where the block has none.
  Set_DefaultOptimizerCtrl(TKOOptimizerCtrlRec{false, 0.25, true});
  Set_ContourDoShadow(false);
  struct Row {
    OldBlock block;
    TKOSpeakerTypes speaker;
    TKOVenueTypes venue;
    TKOOptimizerCtrlRec ctrl;
    bool shadow;
  };
  // The venue type was renumbered between record versions: 3 means vet_DontCare in version 1 and
  // vet_NotUsed in version 2, where 2 is vet_DontCare. The fifth row has old code 0, yet its
  // stored type spt_Vantu40 wins. In the last row the unknown code 42 falls back to spt_Vantu8.
  const Row rows[] = {
      {{1, 2, 7, 1, 3}, spt_Vantu64, vet_DontCare, {false, 0.25, true}, false},
      {{2, 2, 8, 2, 3}, spt_Vantu80, vet_NotUsed, {true, 2.0, true}, false},
      {{3, 1, 2, 1, 1}, spt_Vantu24, vet_Silent, {true, 2.0, true}, true},
      {{3, 2, 6, 2, 0}, spt_Vantu64, vet_SPL, {true, 2.0, true}, true},
      {{3, 3, 0, 2, 2}, spt_Vantu40, vet_DontCare, {true, 2.0, true}, true},
      {{3, 2, 42, 2, 2}, spt_Vantu8, vet_DontCare, {true, 2.0, true}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "version " << row.block.version << ", speaker code " << row.block.oldCode);
    TKOSimul model;
    ReadModel(model, WriteOldBlock(row.block));
    EXPECT_EQ(model.FrequType(), ft_250);
    EXPECT_EQ(model.SpeakerItem_GetValues(), (TKOSpeakerItemRec{row.speaker, T2Vector{0.0, 2.0}, 1.5}));
    ASSERT_EQ(model.VenueItem_Count(), 1);
    const TKOVenueItemRec v = model.VenueItem_GetValues(0);
    EXPECT_EQ(v.VenueType, row.venue);
    EXPECT_EQ(v.LabelStr, "old");
    EXPECT_EQ(v.SPL1, 88.0);
    // Older items carry no curve identity, which reads as 0.
    EXPECT_EQ(model.VenueItem_Get_CDID(0), 0);
    EXPECT_EQ(model.OptimizerCtrl(), row.ctrl);
    EXPECT_EQ(model.DoShadow(), row.shadow);
    EXPECT_EQ(model.Headroom(), 0.0);
  }
}

TEST_F(KO_SimulStreamTest, SpeakerRecordCodes) {
  struct Row {
    TKOSpeakerTypes type;
    int32_t oldCode;
  };
  // The old numbering cannot express every type: spt_Vantu56 shares code 8 with spt_Vantu80, and
  // types without a counterpart get 0.
  const Row rows[] = {{spt_Vantu8, 0},  {spt_Vantu48, 5},   {spt_Vantu64, 6},     {spt_Vantu56, 8},
                      {spt_Vantu80, 8}, {spt_Vantu32LS, 0}, {spt_VantuFuture3, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(SpeakerType_ToOldCode(row.type), row.oldCode) << row.type;
    auto S = TWStreamer::Create_Memory();
    StreamWriter_SpeakerItemRec(TKOSpeakerItemRec{row.type, T2Vector{1.0, 2.0}, 3.0}, *S);
    const std::vector<uint8_t> bytes = StreamBytes(*S);
    // 48 bytes: 12 at the start of the block, 4 for the old code, 24 for the three numbers, 4 for
    // the type and 4 for the end of the block.
    ASSERT_EQ(bytes.size(), 4u + 8 + 4 + 8 * 3 + 4 + 4);
    int32_t stored[2] = {0, 0};
    std::memcpy(&stored[0], bytes.data() + 12, 4);
    std::memcpy(&stored[1], bytes.data() + 12 + 4 + 24, 4);
    EXPECT_EQ(stored[0], row.oldCode);
    EXPECT_EQ(stored[1], static_cast<int32_t>(row.type));
    S->Reset();
    TKOSpeakerItemRec back;
    StreamReader_SpeakerItemRec(*S, back);
    // The exact type comes back even where the old code is shared, because the type stored after
    // the numbers is the one used.
    EXPECT_EQ(back, (TKOSpeakerItemRec{row.type, T2Vector{1.0, 2.0}, 3.0}));
  }
  // Codes 6 and 7 both give spt_Vantu64. Anything outside 0 to 8 gives spt_Vantu8.
  EXPECT_EQ(SpeakerType_FromOldCode(7), spt_Vantu64);
  EXPECT_EQ(SpeakerType_FromOldCode(8), spt_Vantu80);
  EXPECT_EQ(SpeakerType_FromOldCode(-1), spt_Vantu8);
  EXPECT_EQ(SpeakerType_FromOldCode(9), spt_Vantu8);
}

TEST_F(KO_SimulStreamTest, DamagedBlocksRaiseTheBrokenStreamError) {
  TKOSimul model;
  model.VenueItem_Add(MakeVenueItem(vet_SPL, {2.0, 1.2}, {20.0, 1.2}, 86.0, 74.0, "Stalls"));
  model.VenueItem_Add(MakeVenueItem(vet_Silent, {1.0, 6.0}, {3.0, 7.0}, 60.0, 60.0, "Stage"));
  const std::vector<uint8_t> good = WriteModel(model);
  // Every shorter length is tried, from no bytes at all to one byte missing, so a cut inside any
  // field or block end must be noticed.
  for (std::size_t size = 0; size < good.size(); ++size) {
    TKOSimul target;
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_THROW(ReadModel(target, cut), Exception) << size;
  }
  // The item count, then a label length, claiming more than there is.
  const std::size_t countAt = 4 + 8 + 4 + 4 + 4 + (4 + 8 + 4 + (4 + 8 + 4 + 24 + 4 + 4) + 4);
  int32_t n = 0;
  std::memcpy(&n, good.data() + countAt, 4);
  ASSERT_EQ(n, 2);
  // A negative count, one item more than the block holds, and the largest 32-bit value.
  for (int32_t bad : {-1, 3, 0x7FFFFFFF}) {
    std::vector<uint8_t> damaged = good;
    std::memcpy(damaged.data() + countAt, &bad, 4);
    TKOSimul target;
    EXPECT_THROW(ReadModel(target, damaged), EBrokenStream) << bad;
  }
  // The label of the first item, at byte 176. The expected length of 6 is that of "Stalls".
  const std::size_t labelAt = countAt + 4 + 4 + 12 + 12 + 4 + 48;
  int32_t length = 0;
  std::memcpy(&length, good.data() + labelAt, 4);
  ASSERT_EQ(length, 6);
  std::vector<uint8_t> damaged = good;
  // A claim of 1,073,741,824 characters, far beyond the end of the block, must be refused as a
  // broken stream.
  const int32_t huge = 0x40000000;
  std::memcpy(damaged.data() + labelAt, &huge, 4);
  TKOSimul target;
  EXPECT_THROW(ReadModel(target, damaged), EBrokenStream);
}

}  // namespace
