// The balloon-file format: a small file written with the format's writer and read back by the one reader, and
// every kind of damage the reader must refuse before it allocates.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "KO_BallonFormat.h"
#include "XG_CurveDataListGraph.h"

namespace {

// A 2 x 3 x 4 table with distinct values.
TKOBallonVertTable SmallTable() {
  TKOBallonVertTable t;
  t.Frequs = {125.0, 8000.0};
  t.Distances = {0.1, 1.0, 100.0};
  t.Angles = {0.0, 60.0, 120.0, 180.0};
  // The 24 pressures of 2 x 3 x 4 run from 0.5 to 6.25 in steps of 0.25.
  for (int i = 0; i < 24; ++i) t.Pressures.push_back(0.5 + i * 0.25);
  return t;
}

// Two curves at azimuths 0 and 360 over three frequencies.
void FillCurves(TCurveDataListGraph& curves) {
  // The shift by 3 * i multiplies by 1, 8 and 64, which gives 125, 1000 and 8000 Hz. The
  // amplitudes are 1.0, 0.9, 0.8 for the first curve and 0.05 less for the second.
  for (int c = 0; c < 2; ++c) {
    TCurveDataGraph& cd = curves.Add_Curve(nullptr, 3, false, "c" + std::to_string(c));
    for (int i = 0; i < 3; ++i) cd.Point_Add(125.0 * (1 << (3 * i)), 1.0 - 0.1 * i - 0.05 * c, 0.0);
    cd.SetyAxisOrgValue(360.0 * c);
  }
  // ASSERT_TRUE returns from the function it stands in, so this helper must be void and fills its
  // argument instead of returning the curves.
  ASSERT_TRUE(curves.Check_Curves());
}

// Byte offsets into the file that SetUp writes, with 4-byte counts and 8-byte values. They follow
// the sizes of SmallTable: two frequencies put kNumDist at 152 + 4 + 16 = 172, three distances put
// kNumAngles at 176 + 24 = 200, and four angles put kPressures at 200 + 4 + 32 = 236. Changing a
// table size means changing these too.
struct Layout {
  static constexpr int64_t kSpeakerCode = 88;
  static constexpr int64_t kSpeakerType = 116;
  static constexpr int64_t kNumFrequ = 152;
  static constexpr int64_t kNumDist = kNumFrequ + 4 + 2 * 8;
  static constexpr int64_t kDists = kNumDist + 4;
  static constexpr int64_t kNumAngles = kDists + 3 * 8;
  static constexpr int64_t kPressures = kNumAngles + 4 + 4 * 8;
  static constexpr int64_t kVertEnd = kPressures + 24 * 8;
};

// SetUp writes one good file into bytes_ for each test. The tests damage copies of it and hand
// them to the reader through Read or ReadOnly, so bytes_ stays as the writer left it.
class KO_BallonFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillCurves(curves_);
    const TKOBallonVertTable table = SmallTable();
    auto S = TWStreamer::Create_Memory();
    // The writer takes the pressure table as a callback, which writes to the stream it is handed,
    // and the curves as an object.
    StreamWriter_BallonFile(
        *S, speaker_, [&](TWStreamer& out) { StreamWriter_BallonVert(table, out); }, curves_);
    bytes_.assign(reinterpret_cast<const char*>(S->Memory()), static_cast<std::size_t>(S->Size()));
  }

  static void Read(const std::string& bytes,
                   TKOSpeakerItemRec& speaker,
                   TKOBallonVertTable& vert,
                   TCurveDataListGraph& curves) {
    auto S = TWStreamer::Create_Memory();
    // The shortest truncation has no bytes; the write is then left out and the reader meets an
    // empty stream.
    if (!bytes.empty()) S->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    Read_BallonFile(*S, speaker, vert, curves);
  }
  // Throws whatever the reader throws for these bytes.
  static void ReadOnly(const std::string& bytes) {
    TKOSpeakerItemRec speaker;
    TKOBallonVertTable vert;
    TCurveDataListGraph curves(nullptr);
    Read(bytes, speaker, vert, curves);
  }
  // Overwrites n bytes in a copy, so the length and all later offsets stay the same. The range
  // from at to at + n must lie inside the file, as memcpy checks nothing.
  std::string Patched(int64_t at, const void* value, std::size_t n) const {
    std::string b = bytes_;
    std::memcpy(b.data() + at, value, n);
    return b;
  }
  // The type decides how many bytes are replaced, so callers name it: a count needs int32_t for 4
  // bytes, a distance or pressure needs double for 8.
  template <class T>
  std::string Patched(int64_t at, T value) const {
    return Patched(at, &value, sizeof value);
  }

  TKOSpeakerItemRec speaker_{spt_Vantu56, T2Vector{1.5, 2.5}, 10.0};
  TCurveDataListGraph curves_{nullptr};
  std::string bytes_;
};

TEST_F(KO_BallonFormatTest, ReaderReturnsEveryValueWritten) {
  // The two raw numbers are checked apart from the reader, because a writer and reader that agreed
  // on a wrong place or value would still pass the round trip below.
  int32_t code = 0;
  int32_t type = 0;
  std::memcpy(&code, bytes_.data() + Layout::kSpeakerCode, 4);
  std::memcpy(&type, bytes_.data() + Layout::kSpeakerType, 4);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(type, 7);

  TKOSpeakerItemRec speaker;
  TKOBallonVertTable vert;
  TCurveDataListGraph curves(nullptr);
  Read(bytes_, speaker, vert, curves);
  EXPECT_EQ(speaker, speaker_);
  const TKOBallonVertTable table = SmallTable();
  EXPECT_EQ(vert.BandType, 1);
  EXPECT_EQ(vert.Frequs, table.Frequs);
  EXPECT_EQ(vert.Distances, table.Distances);
  EXPECT_EQ(vert.Angles, table.Angles);
  EXPECT_EQ(vert.Pressures, table.Pressures);
  ASSERT_EQ(curves.Get_NumCurves(), 2);
  // 700 Hz and 90 degrees lie between the stored points, so values between the points must match
  // as well as the stored ones.
  for (const double f : {125.0, 700.0, 8000.0}) {
    for (const double a : {0.0, 90.0, 360.0}) {
      EXPECT_EQ(curves.Get_Ampl(f, a), curves_.Get_Ampl(f, a)) << f << " " << a;
    }
  }
  EXPECT_EQ(curves.ID(), curves_.ID()) << "read WithID";
}

// Cuts the file to each length from 0 to one byte short of whole, so a cut inside a number is
// tried as well as one between two fields.
TEST_F(KO_BallonFormatTest, EveryTruncationIsRefused) {
  for (std::size_t n = 0; n < bytes_.size(); ++n) {
    EXPECT_THROW(ReadOnly(bytes_.substr(0, n)), Exception) << n << " of " << bytes_.size();
  }
}

TEST_F(KO_BallonFormatTest, DamagedTablesAreRefusedBeforeAllocation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case changes a single field of a good file. Offset kDists + 8 is the second distance,
  // 1.0, after a first one of 0.1: 0.05 makes the list fall and 0.1 repeats a value, so distances
  // must rise strictly. The NaN in the eighth pressure shows that more than the first value is
  // checked, and 11 and -1 lie outside the speaker types 0 to 10.
  const Case cases[] = {
      {"no frequencies", Patched<int32_t>(Layout::kNumFrequ, 0)},
      {"2^31 - 1 frequencies", Patched<int32_t>(Layout::kNumFrequ, std::numeric_limits<int32_t>::max())},
      {"negative distances", Patched<int32_t>(Layout::kNumDist, -1)},
      {"2^31 - 1 distances", Patched<int32_t>(Layout::kNumDist, std::numeric_limits<int32_t>::max())},
      {"no angles", Patched<int32_t>(Layout::kNumAngles, 0)},
      {"2^31 - 1 angles", Patched<int32_t>(Layout::kNumAngles, std::numeric_limits<int32_t>::max())},
      {"descending distances", Patched<double>(Layout::kDists + 8, 0.05)},
      {"equal distances", Patched<double>(Layout::kDists + 8, 0.1)},
      {"a NaN distance", Patched<double>(Layout::kDists, nan)},
      {"a NaN pressure", Patched<double>(Layout::kPressures + 8 * 7, nan)},
      {"an infinite pressure", Patched<double>(Layout::kPressures, std::numeric_limits<double>::infinity())},
      {"speaker type 11", Patched<int32_t>(Layout::kSpeakerType, 11)},
      {"speaker type -1", Patched<int32_t>(Layout::kSpeakerType, -1)},
  };
  for (const Case& c : cases) EXPECT_THROW(ReadOnly(c.bytes), EBrokenStream) << c.what;
}

TEST_F(KO_BallonFormatTest, FileVersionIsComparedIgnoringCase) {
  // The file version string starts at 29.
  EXPECT_NO_THROW(ReadOnly(Patched(29, "dunmar kolvar-balloon-ddi", 25)));
  // EXPECT_THROW would not show the message, so the exception is caught by hand, and a read that
  // succeeds is reported as a failure.
  try {
    ReadOnly(Patched(29, "Dunmar Kolvar-Balloon-DDX", 25));
    ADD_FAILURE() << "a foreign version was read";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Wrong file-version");
  }
}

TEST_F(KO_BallonFormatTest, WriterRefusesATableWithoutItsPressures) {
  TKOBallonVertTable table = SmallTable();
  // Leaves 23 pressures where the axes call for 24. The stream must still be empty afterwards,
  // which shows that the sizes are checked before the first byte is written.
  table.Pressures.pop_back();
  auto S = TWStreamer::Create_Memory();
  EXPECT_THROW(StreamWriter_BallonVert(table, *S), ERangeError);
  EXPECT_EQ(S->Size(), 0);
}

}  // namespace
