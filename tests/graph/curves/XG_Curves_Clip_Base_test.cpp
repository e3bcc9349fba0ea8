// The curve clipboard's "MTLib Curves" stream: writing and reading curves with their axis description, the
// signature, damaged bytes, the drag copy and the preparation of pasted curves.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CurvesGraphTestSupport.h"
#include "VantuTestPaths.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Curves_Clip_Base.h"

namespace curves_graph_test {
namespace {

// Copies the buffer from its start over its full size, whatever the stream's position, so the
// bytes stay valid after the clip is cleared or written again.
std::vector<uint8_t> ClipBytes(TWStreamer& S) {
  const uint8_t* p = S.Memory();
  return std::vector<uint8_t>(p, p + S.Size());
}

// Loads a clip with raw bytes as if they had arrived from a clipboard. The order matters: Clear
// drops what an earlier read left, the bytes go in, and Reset comes last, before the read that
// follows. Empty input skips the write, because data() of an empty vector may be null.
void SetBytes(TClipCurvesBase& clip, const std::vector<uint8_t>& bytes) {
  clip.Clear();
  TWStreamer& s = clip.Streamer();
  if (!bytes.empty()) s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.Reset();
}

// Overwrites sizeof(T) bytes at any offset, in the machine's byte order. memcpy is used because
// the offset need not be aligned for T: the marker starts at 33. Nothing is checked, so the caller
// must keep at + sizeof(T) within the vector.
template <class T>
void Patch(std::vector<uint8_t>& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// A source graph with one curve per side and distinct ordinate settings; the clip lists both curves.
struct CopiedPair {
  // Declared before the clip and so destroyed after it: the clip is given pointers to curves that
  // live in this graph.
  TestCurvesGraph source;
  TClipCurvesBase clip;
  CopiedPair() {
    // The two sides get different body types so that a mix-up of left and right shows in the
    // tests.
    source.SetzLBodeType(btLevel);
    source.SetzRBodeType(btPhase);
    AddLeft(source, Xs(5, 1, 5), {1, 2, 3, 4, 5}).SetColorIndex(3);
    AddRight(source, Xs(4, 0, 3), {-1, 1, -1, 1});
    clip.Add_ExternalCurve(source.zLCurveDataList().Get_Curve(0));
    clip.Add_ExternalCurve(source.zRCurveDataList().Get_Curve(0));
    // Has to precede WriteCurves, since the flag travels in the stream and the reading clip is
    // expected to return it.
    clip.Set_IsCutOperation(true);
    clip.WriteCurves(source);
  }
};

// Length of the stream's head: a 4-byte text length followed by the signature without its
// terminating zero, which sizeof counts and the -1 removes. With the 29 characters announced by
// 0x1D this is 4 + 29 = 33, the offset of the 64-bit marker.
constexpr std::size_t kSignatureBytes = 4 + sizeof(kClipCurvesSignature) - 1;

TEST(ClipCurvesStream, CurvesAndTheirAxisDescriptionReadBackIntoAnotherGraph) {
  CopiedPair c;
  const std::vector<uint8_t> bytes = ClipBytes(c.clip.Streamer());
  // The 8 more bytes are the marker, so a stream that passes holds something behind it.
  ASSERT_GT(bytes.size(), kSignatureBytes + 8);
  // The length prefix of the signature, 29 as a little-endian 32-bit number.
  const uint8_t head[4] = {0x1D, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), head, 4), 0);
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + kSignatureBytes), kClipCurvesSignature);

  TestCurvesGraph target;
  TClipCurvesBase paste;
  // Set to zero first, so that the comparison with the own id below can only succeed if ReadCurves
  // took the id from the stream.
  paste.Set_SourceApplication(0);
  SetBytes(paste, bytes);
  paste.ReadCurves(target);
  ASSERT_EQ(paste.Get_NumCurves(), 2);
  EXPECT_TRUE(paste.OwnsCDs());
  EXPECT_EQ(paste.SourceApplication(), Own_SourceApplication());
  EXPECT_TRUE(paste.IsCutOperation());
  EXPECT_TRUE(paste.HasValuesL());
  EXPECT_TRUE(paste.HasValuesR());
  EXPECT_EQ(paste.GraphProps(), c.clip.GraphProps());
  EXPECT_EQ(paste.GraphProps().zLBodeType, btLevel);
  EXPECT_EQ(paste.GraphProps().zRBodeType, btPhase);
  const TCurveDataGraph& left = *paste.CDs()[0];
  EXPECT_EQ(left.NumPoints(), 5);
  EXPECT_EQ(left.ColorIndex(), 3);
  EXPECT_EQ(left.OrdiLocation(), TOrdiLocTypes::olt_Left);
  EXPECT_EQ(left.Get_xAxisValue(4), 5.0);
  EXPECT_EQ(paste.CDs()[1]->OrdiLocation(), TOrdiLocTypes::olt_Right);
  // The pointers must differ: the read builds new curves, which the clip owns, and does not hand
  // back those of the source graph.
  EXPECT_NE(paste.CDs()[0], c.source.zLCurveDataList().Get_Curve(0));

  // The graph properties read without the curves.
  TestCurvesGraph props;
  // Runs on the same clip without loading the bytes again, so it has to work although ReadCurves
  // has already been through the stream.
  paste.ReadGraphProperties(props);
  EXPECT_EQ(props.zLBodeType(), btLevel);
  EXPECT_EQ(props.zRBodeType(), btPhase);
}

TEST(ClipCurvesStream, SignatureIsComparedIgnoringCase) {
  CopiedPair c;
  std::vector<uint8_t> bytes = ClipBytes(c.clip.Streamer());
  TestCurvesGraph target;
  TClipCurvesBase paste;

  std::vector<uint8_t> lower = bytes;
  // Starts behind the length prefix and stops before the marker, so only the text changes and the
  // rest of the stream stays valid.
  for (std::size_t i = 4; i < kSignatureBytes; ++i) lower[i] = static_cast<uint8_t>(std::tolower(lower[i]));
  SetBytes(paste, lower);
  paste.ReadCurves(target);
  EXPECT_EQ(paste.Get_NumCurves(), 2);

  std::vector<uint8_t> other = bytes;
  // Changes the first character of the text and leaves the length alone. The signature can still
  // be read in full but no longer matches, which is a different failure from a damaged stream.
  other[4] = 'X';
  SetBytes(paste, other);
  // Handlers are tried in order, so the one for EBrokenStream stands ahead of the general one;
  // otherwise the two failures could not be told apart. The message is compared as well, which
  // EXPECT_THROW cannot do.
  try {
    paste.ReadCurves(target);
    ADD_FAILURE() << "no exception";
  } catch (const EBrokenStream&) {
    ADD_FAILURE() << "broken-stream error instead of the signature message";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Incompatible copy/paste operation");
  }
  // The clip held two curves from the lower-case read, so this also shows that a failed read
  // leaves none of the earlier ones.
  EXPECT_EQ(paste.Get_NumCurves(), 0);
}

TEST(ClipCurvesStream, DamagedBytesGiveTheBrokenStreamErrorAndNoCurves) {
  CopiedPair c;
  const std::vector<uint8_t> bytes = ClipBytes(c.clip.Streamer());
  TestCurvesGraph target;
  TClipCurvesBase paste;
  // The curve count is the first Int32 of the curves block, found behind the header: write a stream without
  // curves and take its last block's position.
  TClipCurvesBase empty;
  empty.WriteCurves(c.source);
  const std::vector<uint8_t> emptyBytes = ClipBytes(empty.Streamer());

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> b = bytes;
    // The marker is a stream position. This one lies 100 bytes behind the last byte.
    Patch<int64_t>(b, kSignatureBytes, static_cast<int64_t>(b.size()) + 100);
    cases.push_back({"marker past the end", b});
  }
  {
    std::vector<uint8_t> b = bytes;
    // Points the marker at its own first byte, offset 33, where following it would lead back
    // instead of forward.
    Patch<int64_t>(b, kSignatureBytes, static_cast<int64_t>(kSignatureBytes));
    cases.push_back({"marker before itself", b});
  }
  {
    std::vector<uint8_t> b = bytes;
    // The explicit int64_t makes Patch write all 8 bytes; the literal alone would be deduced as
    // int and change only half of the marker.
    Patch<int64_t>(b, kSignatureBytes, -5);
    cases.push_back({"negative marker", b});
  }
  {
    // The count stands 4 bytes before the end of the curve-free stream's last two block ends; find it as the
    // position where the two streams first differ behind the header.
    std::size_t at = 0;
    while (at < emptyBytes.size() && emptyBytes[at] == bytes[at]) ++at;
    ASSERT_LT(at, emptyBytes.size());
    std::vector<uint8_t> b = bytes;
    // The count's first byte is the first differing one (0 against 2 curves).
    Patch<int32_t>(b, at, INT32_MAX);
    cases.push_back({"count 2^31-1", b});
  }
  // Ends exactly where the marker should begin, so the signature is accepted and the next read
  // finds nothing.
  cases.push_back({"signature only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + kSignatureBytes)});
  cases.push_back({"empty", {}});

  // All cases share one clip, so each read must also cope with the state that the failed read
  // before it left behind.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetBytes(paste, k.bytes);
    // Without any bytes the test asks only for some Exception; the other cases must give the
    // broken-stream type.
    if (std::string(k.name) == "empty") {
      EXPECT_THROW(paste.ReadCurves(target), Exception);
    } else {
      EXPECT_THROW(paste.ReadCurves(target), EBrokenStream);
    }
    EXPECT_EQ(paste.Get_NumCurves(), 0);
    // After a failure the clip must not claim ownership of a list that holds nothing.
    EXPECT_FALSE(paste.OwnsCDs());
  }
  // Every truncation fails cleanly.
  for (std::size_t n = 0; n + 1 < bytes.size(); n += 7) {
    SetBytes(paste, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_THROW(paste.ReadCurves(target), Exception) << n;
    EXPECT_EQ(paste.Get_NumCurves(), 0);
  }
  // The target is only passed to the reads; none of the failures may have put a curve into it.
  EXPECT_EQ(target.zLCurveDataList().Get_NumCurves() + target.zRCurveDataList().Get_NumCurves(), 0);
}

// Builds the stream by hand, because WriteCurves is not what produces the version 1 header here.
// The values that this header does not carry must keep what the clip had before the read.
TEST(ClipCurvesStream, HeaderVersionOneLeavesDecimalsAndAxisTypes) {
  TestCurvesGraph source;
  std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  s->WriteFileVersion(kClipCurvesSignature);
  const int64_t marker = s->Position();
  // A placeholder. The position of the outer block is known only after the graph properties are
  // written, so the marker is filled in afterwards and the stream then returns to its end.
  s->WriteInt64(0);
  s->WriteBegin(1);
  source.StreamWriter_GraphProperties(*s);
  s->WriteEnd();
  const int64_t outer = s->Position();
  s->Seek(marker);
  s->WriteInt64(outer);
  s->Seek(outer);
  s->WriteBegin(1);
  s->WriteBegin(1);  // header v1: no nested block with decimals and axis types
  s->WriteInt(1234);
  s->WriteBoolean(false);
  // The only one of the three flags that is set; HasValuesL is expected to be true after the read.
  s->WriteBoolean(true);
  s->WriteBoolean(false);
  s->WriteInt(static_cast<int32_t>(ut_SCI));
  s->WriteInt(static_cast<int32_t>(ut_SCI));
  s->WriteString("Level");
  s->WriteString("Phase");
  s->WriteInt(static_cast<int32_t>(btLevel));
  s->WriteInt(static_cast<int32_t>(btPhase));
  s->WriteEnd();
  s->WriteBegin(1);
  // A curve count of zero: the read must succeed and still deliver the header values.
  s->WriteInt(0);
  s->WriteEnd();
  s->WriteEnd();

  TClipCurvesBase paste;
  // Taken before the read, as the reference for the decimals and axis types at the end of the
  // test.
  const TClipCurveGraphPropsRec before = paste.GraphProps();
  SetBytes(paste, ClipBytes(*s));
  TestCurvesGraph target;
  paste.ReadCurves(target);
  EXPECT_EQ(paste.Get_NumCurves(), 0);
  EXPECT_EQ(paste.SourceApplication(), 1234u);
  EXPECT_TRUE(paste.HasValuesL());
  EXPECT_EQ(paste.GraphProps().zLLegendFormat.LegendStr, "Level");
  EXPECT_EQ(paste.GraphProps().zRBodeType, btPhase);
  EXPECT_EQ(paste.GraphProps().zLLegendFormat.DeciUnits.D, before.zLLegendFormat.DeciUnits.D);
  EXPECT_EQ(paste.GraphProps().zRAxisType, before.zRAxisType);
}

TEST(ClipCurvesStream, MakeCopyGivesOwnedCopiesAndPreparedCurvesNumberFromTheTargetsCounters) {
  CopiedPair c;
  TestCurvesGraph target;
  AddLeft(target, Xs(3, 1, 3), {1, 1, 1});
  TClipCurvesBase drag;
  drag.Add_ExternalCurve(c.source.zLCurveDataList().Get_Curve(0));
  drag.Add_ExternalCurve(c.source.zRCurveDataList().Get_Curve(0));
  // Replaces the two external pointers by copies owned by the clip; the count stays 2.
  drag.MakeCopy(c.source, target);
  ASSERT_EQ(drag.Get_NumCurves(), 2);
  EXPECT_TRUE(drag.OwnsCDs());
  EXPECT_NE(drag.CDs()[0], c.source.zLCurveDataList().Get_Curve(0));

  // Read before the preparation, so the two curves can be expected at nextSort and nextSort + 1.
  const int32_t nextSort = target.GetNextSortingIndex(false);
  Prepare_PastedCurves(target, true, 7, drag.CDs());
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(drag.CDs()[k]->IsCopy());
    EXPECT_EQ(drag.CDs()[k]->ColorIndex(), 7);
    EXPECT_EQ(drag.CDs()[k]->SortingIndex, nextSort + k);
  }
  // A colour of -1 means leave it: the 7 from the first call must survive.
  Prepare_PastedCurves(target, false, -1, drag.CDs());
  EXPECT_EQ(drag.CDs()[0]->ColorIndex(), 7);

  // Hands ownership to the caller and leaves a null entry in the list, so the indexes of the
  // others do not shift. Free_CDs must then cope with that null entry.
  std::unique_ptr<TCurveDataGraph> taken = drag.Take_CD(0);
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(drag.CDs()[0], nullptr);
  drag.Free_CDs();
  EXPECT_EQ(drag.Get_NumCurves(), 0);
}

TEST(ClipCurvesStream, SidePropertiesApplyFromEitherSourceSide) {
  CopiedPair c;
  TestCurvesGraph target;
  // The first number is the side of the target and the second the side of the source, 0 for left
  // and 1 for right: here the target's left takes the source's right description, btPhase.
  Apply_ClipGraphPropsToSide(target, 0, 1, c.clip.GraphProps());
  EXPECT_EQ(target.zLBodeType(), btPhase);
  Apply_ClipGraphPropsToSide(target, 1, 0, c.clip.GraphProps());
  EXPECT_EQ(target.zRBodeType(), btLevel);
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

// One curve's "MTLib Curves" stream as hex, 32 bytes a line, with fixed dates and the identities (of the curve
// and the graph's items, from a process-wide generator) written as zeros.
std::string OneCurveStreamHex() {
  TestCurvesGraph source;
  source.SetzLBodeType(btLevel);
  TCurveDataGraph& cd = AddLeft(source, Xs(4, 100, 400), {80, 82.5, 81, 79.25});
  cd.SetLegendStr("Front");
  cd.ExtParam.Date = 45000.5;
  cd.SetOrgDate(45000.25);
  TClipCurvesBase clip;
  // A fixed id in place of the running process's own, which would differ from run to run and so
  // change the dump.
  clip.Set_SourceApplication(4242);
  clip.Add_ExternalCurve(&cd);
  clip.WriteCurves(source);
  std::vector<uint8_t> bytes = ClipBytes(clip.Streamer());
  // Identities come from one process-wide generator: every 64-bit field near the curve's is one.
  for (std::size_t i = 0; i + 8 <= bytes.size(); ++i) {
    int64_t v = 0;
    std::memcpy(&v, bytes.data() + i, 8);
    // The subtraction is unsigned, so it wraps without undefined behaviour, and testing both d and
    // -d covers identities above and below the curve's. For a value 3 below it, d is 2^64 - 3 and
    // -d is 3. The window moves one byte at a time because the fields need not be aligned.
    const uint64_t d = static_cast<uint64_t>(v) - static_cast<uint64_t>(cd.ID());
    if (v != 0 && (d < (uint64_t{1} << 40) || -d < (uint64_t{1} << 40))) std::memset(bytes.data() + i, 0, 8);
  }
  std::string hex;
  static const char* digits = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
    // Breaks after 32 bytes and after the last one, with a single condition, so the text ends in
    // exactly one newline even when the size is a multiple of 32.
    if (i % 32 == 31 || i + 1 == bytes.size()) hex += '\n';
  }
  return hex;
}

TEST(ClipCurvesStream, OneCurvesStreamEqualsTheCommittedHexDump) {
  const std::string path = std::string(vantu_test::SourceDir()) + "/tests/graph/curves/data/clip_curves_one_curve.hex";
  // Opened in binary mode so that no line-end translation disturbs the comparison. The file must
  // already exist, even for a run that rewrites it.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << path;
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string hex = OneCurveStreamHex();
  // A deliberate format change writes the new dump over the committed one with VANTU_WRITE_GOLDEN=1.
  if (std::getenv("VANTU_WRITE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << hex;
  // The golden text was read before any rewriting, so a run that writes a changed dump still fails
  // here and the next one passes.
  EXPECT_EQ(hex, golden);
  // Written again (a later identity) it is the same.
  EXPECT_EQ(OneCurveStreamHex(), hex);
}

}  // namespace
}  // namespace curves_graph_test
