// The user-parameter block and the mesh-view set of the graph streams: round trips, the size bound checked before
// any allocation, and a mesh-view set of another member count read as empty.

#include "XG_Graph_UserParam.h"

#include <gtest/gtest.h>

#include <cstring>

#include "XG_Filer.h"

namespace {

TEST(GraphUserParam, RoundTripRewritesTheSameBytes) {
  struct Case {
    const char* name;
    std::string id;
    int32_t size;
    std::vector<uint8_t> data;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"empty", "", 0, {}, {}},
      {"id only", "Dsp", 0, {}, {}},
      {"bytes", "Dsp", 3, {1, 2, 3}, {1, 2, 3}},
      {"short data is zero-filled", "x", 4, {9}, {9, 0, 0, 0}},
      {"negative size writes none", "x", -5, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCurveUserParamRec rec{c.id, c.size, c.data};
    const auto s = TWStreamer::Create_Memory();
    s->WriteBegin(1);
    StreamWriter_GraphUserParam(rec, *s);
    s->WriteInt(0x7E57);  // a following field
    s->WriteEnd();
    s->Seek(0);
    TCurveUserParamRec back{"old", 1, {7}};
    s->ReadBegin(1);
    StreamReader_GraphUserParam(back, *s);
    int32_t next = 0;
    s->ReadInt(next);
    s->ReadEnd();
    EXPECT_EQ(next, 0x7E57);
    EXPECT_EQ(back.IDStr, c.id);
    EXPECT_EQ(back.Size, static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(back.Data, c.expected);
    const auto s2 = TWStreamer::Create_Memory();
    s2->WriteBegin(1);
    StreamWriter_GraphUserParam(back, *s2);
    s2->WriteInt(0x7E57);
    s2->WriteEnd();
    ASSERT_EQ(s2->Size(), s->Size());
    EXPECT_EQ(0, std::memcmp(s->Memory(), s2->Memory(), static_cast<std::size_t>(s->Size())));
  }
}

TEST(GraphUserParam, SizeBeyondTheStreamIsBrokenWithoutAllocating) {
  for (const int32_t size : {0x7FFFFFFF, -1, 200}) {
    SCOPED_TRACE(size);
    // A 200-byte stream: block head (12), size, ID (6), filler, trailer (4).
    const auto s = TWStreamer::Create_Memory();
    s->WriteBegin(1);
    s->WriteInt(size);
    s->WriteString("ID");
    const std::vector<uint8_t> filler(200 - 12 - 4 - 6 - 4, 0xAB);
    s->WriteBytes(filler.data(), static_cast<int32_t>(filler.size()));
    s->WriteEnd();
    ASSERT_EQ(s->Size(), 200);
    s->Seek(0);
    s->ReadBegin(1);
    TCurveUserParamRec rec{"keep", 2, {5, 6}};
    EXPECT_THROW(StreamReader_GraphUserParam(rec, *s), EBrokenStream);
    EXPECT_EQ(rec.IDStr, "keep");
    EXPECT_EQ(rec.Size, 2);
    EXPECT_EQ(rec.Data, (std::vector<uint8_t>{5, 6}));
  }
}

TEST(GraphUserParam, SizeIsBoundedByTheEnclosingBlock) {
  // 20 bytes of data follow the inner block, but the inner block holds only the size and the ID.
  const auto s = TWStreamer::Create_Memory();
  s->WriteBegin(1);
  s->WriteBegin(1);
  s->WriteInt(16);
  s->WriteString("");
  s->WriteEnd();
  const std::vector<uint8_t> after(20, 1);
  s->WriteBytes(after.data(), 20);
  s->WriteEnd();
  s->Seek(0);
  s->ReadBegin(1);
  s->ReadBegin(1);
  TCurveUserParamRec rec;
  EXPECT_THROW(StreamReader_GraphUserParam(rec, *s), EBrokenStream);
  EXPECT_EQ(rec.Size, 0);
}

TEST(BallonMeshViewSet, RoundTripAndForeignCountReadsEmpty) {
  using enum TBallonMeshViewTypes;
  for (const TBallonMeshViewSet set :
       {TBallonMeshViewSet{}, TBallonMeshViewSet{bmv_Contour}, TBallonMeshViewSet{bmv_Mesh, bmv_Points}}) {
    const auto s = TWStreamer::Create_Memory();
    StreamWriter_BallonMeshViewSet(set, *s);
    s->Seek(0);
    TBallonMeshViewSet back{bmv_Contour, bmv_Mesh, bmv_Points};
    StreamReader_BallonMeshViewSet(back, *s);
    EXPECT_EQ(back, set);
  }
  // A set of four members: its four bytes are skipped and the set reads empty; the next field still reads.
  const auto s = TWStreamer::Create_Memory();
  s->WriteBegin(1);
  s->WriteBegin(1);
  s->WriteInt(4);
  for (int i = 0; i < 4; ++i) s->WriteBoolean(true);
  s->WriteEnd();
  s->WriteInt(77);
  s->WriteEnd();
  s->Seek(0);
  s->ReadBegin(1);
  TBallonMeshViewSet back{bmv_Contour};
  StreamReader_BallonMeshViewSet(back, *s);
  EXPECT_TRUE(back.IsEmpty());
  int32_t next = 0;
  s->ReadInt(next);
  EXPECT_EQ(next, 77);
}

}  // namespace
