// The curves graph's stream block after the marker graph's stream, older block versions, damaged streams and the
// graph-properties block.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CurvesGraphTestSupport.h"
#include "W_Stream.h"

namespace curves_graph_test {
namespace {

// Round-trips the curves graph through memory streams and looks at what the receiving graph holds
// afterwards. FillBothSides gives a graph known curves, Bode types and ranges; a writer puts it
// into a streamer, Bytes copies the content out, and StreamOf turns bytes back into a stream ready
// for reading. That detour lets a test shorten the bytes or, with HandMadeBlock, compose a block
// of a chosen version. A streamer that was just written has to be Reset before the same object is
// read.
std::vector<uint8_t> Bytes(TWStreamer& S) {
  const uint8_t* p = S.Memory();
  return std::vector<uint8_t>(p, p + S.Size());
}

// An empty vector skips the write, since its data() may be null. Reset moves the position back to
// the start, so the reader begins at the first byte.
std::unique_ptr<TWStreamer> StreamOf(const std::vector<uint8_t>& bytes) {
  std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  if (!bytes.empty()) s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s->Reset();
  return s;
}

// The sides differ in curve count (2 and 1), Bode type and range, so a reader that swaps them is
// noticed.
void FillBothSides(TestCurvesGraph& g) {
  g.SetzLBodeType(btLevel);
  g.SetzRBodeType(btPhase);
  AddLeft(g, Xs(5, 1, 5), {1, 2, 3, 4, 5});
  // Automatic colouring would give this second curve 1, so a 4 read back must come from the
  // stream.
  AddLeft(g, Xs(3, 1, 3), {7, 8, 9}).SetColorIndex(4);
  AddRight(g, Xs(4, 0, 3), {-1, 1, -1, 1});
  g.SetzLRange({-20, 20});
  g.SetzRRange({-180, 180});
}

TEST(CurvesGraphStream, RoundTripInsideTheMarkerStreamKeepsIdentitiesAndWritesTheSameBytes) {
  TestCurvesGraph a;
  FillBothSides(a);
  a.StyleLayout().FCurves.HaveSymbols = true;
  std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  a.StreamWriter(*s);
  const std::vector<uint8_t> first = Bytes(*s);

  TestCurvesGraph b;
  AddLeft(b, {0, 1}, {0, 1});  // replaced by the stream
  s->Reset();
  b.StreamReader(*s, true);
  b.AfterLoad();
  ASSERT_EQ(b.zLCurveDataList().Get_NumCurves(), 2);
  ASSERT_EQ(b.zRCurveDataList().Get_NumCurves(), 1);
  EXPECT_EQ(b.zLCurveDataList().Get_Curve(0)->ID(), a.zLCurveDataList().Get_Curve(0)->ID());
  EXPECT_EQ(b.zRCurveDataList().Get_Curve(0)->ID(), a.zRCurveDataList().Get_Curve(0)->ID());
  EXPECT_EQ(b.zLCurveDataList().Get_Curve(1)->ColorIndex(), 4);
  EXPECT_EQ(b.zLCurveDataList().Get_Curve(0)->Graph(), &b);
  EXPECT_EQ(b.zRCurveDataList().Get_Curve(0)->OrdiLocation(), TOrdiLocTypes::olt_Right);
  EXPECT_EQ(b.zLBodeType(), btLevel);
  EXPECT_EQ(b.zRBodeType(), btPhase);
  EXPECT_EQ(b.zLRange(), (TMinMaxRec{-20, 20}));
  EXPECT_EQ(b.zRRange(), (TMinMaxRec{-180, 180}));
  // Adding the curve before the read had modified b, so loading has to leave the flag cleared.
  EXPECT_FALSE(b.Has_Modified());

  std::unique_ptr<TWStreamer> s2 = TWStreamer::Create_Memory();
  b.StreamWriter(*s2);
  // Comparing all bytes also covers what the single checks above leave out, such as the
  // HaveSymbols set in a's layout style.
  EXPECT_EQ(Bytes(*s2), first);
}

// The marker graph's stream of a plain graph, then a hand-made curves-graph block of a version.
std::vector<uint8_t> HandMadeBlock(int32_t version, int32_t haveSymbols, TCurveOutlineTypes outline) {
  TestCurvesGraph source;
  AddLeft(source, {0, 1, 2}, {3, 4, 5});
  std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  // Naming the base class keeps the curves graph's own writer from running, so its block can be
  // written by hand below.
  source.TWGraph_Marker::StreamWriter(*s);
  s->WriteBegin(version);
  s->WriteInt(haveSymbols);
  source.zAxis().StreamWriter(*s);
  source.zAxis().StreamWriter_CurveData(*s);
  // A version 1 block has no outline field and ends after the curve data.
  if (version >= 2) s->WriteInt(static_cast<int32_t>(outline));
  s->WriteEnd();
  return Bytes(*s);
}

TEST(CurvesGraphStream, OlderBlocksPutHaveSymbolsAndOutlineIntoTheLayoutStyle) {
  // Each block is written with HaveSymbols 1 and go_Bars. Version 2 passes both on, version 1 only
  // the symbols, and version 3 neither, so the style keeps false and go_Line.
  const struct {
    int32_t version;
    bool haveSymbols;
    TCurveOutlineTypes outline;
  } cases[] = {{2, true, TCurveOutlineTypes::go_Bars},
               {1, true, TCurveOutlineTypes::go_Line},
               {3, false, TCurveOutlineTypes::go_Line}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    TestCurvesGraph g;
    g.StyleLayout().FCurves.HaveSymbols = false;
    g.StyleLayout().FCurves.Outline = TCurveOutlineTypes::go_Line;
    const std::vector<uint8_t> bytes = HandMadeBlock(c.version, 1, TCurveOutlineTypes::go_Bars);
    std::unique_ptr<TWStreamer> s = StreamOf(bytes);
    // The marker graph's stream restores the written layout style; the curves block then decides.
    g.StreamReader(*s, true);
    // The values that version 3 ignores must still be consumed, or the position would stop short
    // of the end.
    EXPECT_EQ(s->Position(), s->Size());
    EXPECT_EQ(g.StyleLayout().FCurves.HaveSymbols, c.haveSymbols);
    EXPECT_EQ(g.StyleLayout().FCurves.Outline, c.outline);
    EXPECT_EQ(g.zLCurveDataList().Get_NumCurves(), 1);
  }
}

TEST(CurvesGraphStream, DamagedStreamsRaiseAndLeaveNoHalfReadCurves) {
  TestCurvesGraph a;
  FillBothSides(a);
  std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  a.StreamWriter(*s);
  const std::vector<uint8_t> full = Bytes(*s);
  int raised = 0;
  // The cuts range from a single missing byte to half the stream.
  for (size_t cut : {full.size() - 1, full.size() - 9, full.size() * 3 / 4, full.size() / 2}) {
    std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    TestCurvesGraph b;
    std::unique_ptr<TWStreamer> r = StreamOf(part);
    try {
      b.StreamReader(*r, true);
    } catch (const Exception&) {
      ++raised;
      // Both lists must be empty even if some curves had been read completely before the damage
      // was met.
      EXPECT_EQ(b.zLCurveDataList().Get_NumCurves(), 0);
      EXPECT_EQ(b.zRCurveDataList().Get_NumCurves(), 0);
    }
    // Checked outside the catch, because the loading state has to end on the exception path too.
    EXPECT_FALSE(b.IsLoading());
    b.UpdateGraph({TGraphAxisTypes::gar_xAxis});  // the graph still works
  }
  // Without this count, a read that returned normally would skip the checks in the catch and pass
  // unnoticed.
  EXPECT_EQ(raised, 4);
}

TEST(CurvesGraphStream, GraphPropertiesRoundTrip) {
  TestCurvesGraph a;
  FillBothSides(a);
  a.SetzLLigShift(3);
  std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  a.StreamWriter_GraphProperties(*s);
  TestCurvesGraph b;
  s->Reset();
  b.StreamReader_GraphProperties(*s);
  // The properties reader must consume exactly what its writer produced.
  EXPECT_EQ(s->Position(), s->Size());
  EXPECT_EQ(b.zLBodeType(), btLevel);
  EXPECT_EQ(b.zRBodeType(), btPhase);
  EXPECT_EQ(b.zLRange(), (TMinMaxRec{-20, 20}));
  EXPECT_EQ(b.zLLigShift(), 3.0);
  // The three curves of a are not part of the properties block.
  EXPECT_FALSE(b.HasValues());
}

}  // namespace
}  // namespace curves_graph_test
