/*
 * Checks colours held as hue, saturation and luminance: the built-in curve list and its text form,
 * the packed integer, the record kinds with their conversion to screen colours, and the dialog
 * object that mirrors a record. The second half writes the colour lists to memory streams and
 * reads them back. Round trips use lists filled with distinct entries, and hand-written blocks
 * imitate older versions and bad counts. A stream has to be rewound between writing and reading,
 * which the tests do with Reset.
 */
#include "XG_HSL_Utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ColorCodec.h"
#include "W_Stream.h"

namespace hsl_test {

using Sym = TCurveSymbolTypes;

// Takes the whole buffer whatever the current position, so a stream that has been read to its end
// can still be compared.
std::vector<uint8_t> BytesOf(const TWStreamer& s) { return {s.Memory(), s.Memory() + s.Size()}; }

TEST(XGHSLUtils, BuiltInCurveListHoldsTheTwelveColours) {
  struct Entry {
    Sym symbol;
    int h, s, l;
  };
  // The order matters as much as the values, because entries are compared by index.
  const Entry expected[kCurveHSLCount] = {
      {Sym::cst_circle, 0, 160, 120},  {Sym::cst_square, 160, 160, 120}, {Sym::cst_tri, 80, 80, 120},
      {Sym::cst_del, 200, 80, 120},    {Sym::cst_caro, 80, 0, 0},        {Sym::cst_star, 40, 240, 160},
      {Sym::cst_cross, 120, 240, 120}, {Sym::cst_plus, 20, 240, 120},    {Sym::cst_vert, 180, 240, 120},
      {Sym::cst_barup, 140, 240, 120}, {Sym::cst_bardn, 220, 240, 120},  {Sym::cst_none, 60, 240, 120},
  };
  TCurveHSLArr arr;
  Init_DefaultCurveHSLArr(arr);
  for (int i = 0; i < kCurveHSLCount; ++i) {
    // Numbers the entries from 1 in failure messages.
    SCOPED_TRACE(i + 1);
    const TCurveHSLRec& r = arr[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.Symbol, expected[i].symbol);
    EXPECT_EQ(r.H(), expected[i].h);
    EXPECT_EQ(r.S(), expected[i].s);
    EXPECT_EQ(r.L(), expected[i].l);
  }
}

TEST(XGHSLUtils, CurveTextNeedsFortyEightNumbersAndBytes) {
  TCurveHSLArr builtIn;
  Init_DefaultCurveHSLArr(builtIn);
  std::string text47;  // twelve quadruples minus the last luminance, separated by anything that is not a digit
  // Numbers at i % 4 == 0 are the symbols and get 1, the rest get 7. The last one, i = 46, is a
  // saturation, so the twelfth entry lacks its luminance. Mixed separators show that their kind
  // does not matter.
  for (int i = 0; i < 47; ++i) text47 += std::to_string(i % 4 == 0 ? 1 : 7) + (i % 3 == 0 ? "; " : "x");
  TCurveHSLArr arr = builtIn;
  // One number short of 12 x 4 = 48, so the text is rejected as a whole and the list stays as it
  // was, without an exception.
  Parse_CurveHSLText(text47, arr);
  EXPECT_EQ(arr, builtIn);

  // The 48th number completes the list; numbers beyond are ignored.
  Parse_CurveHSLText(text47 + "9 / 300", arr);
  // Symbol number 1 is the circle. The surplus 300 would not fit a byte, but it comes after the
  // 48th number and raises no error.
  EXPECT_EQ(arr[11].Symbol, Sym::cst_circle);
  EXPECT_EQ(arr[11].L(), 9);
  EXPECT_EQ(arr[0].H(), 7);

  // Each prefix adds a full quadruple, so there are enough numbers and only the value is at fault:
  // a luminance of 256 is more than a byte, and symbol number 12 is out of range.
  const std::string bad[] = {"1,0,160,256," + text47, "12,0,0,0," + text47};
  for (const std::string& t : bad) {
    arr = builtIn;
    EXPECT_THROW(Parse_CurveHSLText(t, arr), ERangeError) << t;
    // The exception must not leave a half-filled list, even though numbers ahead of the bad one
    // were valid.
    EXPECT_EQ(arr, builtIn);
  }
}

TEST(XGHSLUtils, PackedFormAndScreenColours) {
  // Hue is the low byte, saturation the next and luminance the third: 160 + 240 * 256 + 120 *
  // 65536 = 7925920.
  EXPECT_EQ(Pack_HSL(160, 240, 120), 7925920);
  EXPECT_EQ(HSL_Hue(7925920), 160);
  EXPECT_EQ(HSL_Sat(7925920), 240);
  EXPECT_EQ(HSL_Lum(7925920), 120);
  // Parts outside a byte are refused instead of spilling into the neighbouring part. The record
  // makers check in the same way, also below zero.
  EXPECT_THROW(Pack_HSL(256, 0, 0), ERangeError);
  EXPECT_THROW(Make_GridItemHSLRec(0, -1, 0), ERangeError);

  // Mid grey, black at L 0 whatever the hue, grey at S 0; every record kind through the same conversion.
  EXPECT_EQ(Get_HSLColor(Make_GridItemHSLRec(0, 0, 120)), RgbToColor(128, 128, 128));
  // Luminance 120 is half of the 240 scale, where full saturation gives the pure hue, and hue 0 is
  // red.
  EXPECT_EQ(Get_HSLColor(Make_CurveHSLRec(Sym::cst_none, 0, 240, 120)), RgbToColor(255, 0, 0));
  for (const int h : {0, 80, 160, 239}) {
    EXPECT_EQ(Get_HSLColor(Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, h, 240, 0)), clBlack);
    const TColor grey =
        Get_HSLColor(Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Merge, h, 0, 200));
    // Only the equality of the three channels is checked, since the hue must have no influence at
    // saturation 0.
    EXPECT_TRUE(ColorRed(grey) == ColorGreen(grey) && ColorGreen(grey) == ColorBlue(grey)) << h;
    EXPECT_EQ(Get_HSLColor(Make_ContourOutlineHSLRec(1, TContourOutlinePaintTypes::coup_Merge, h, 240, 120)),
              HSLtoColor(h, 240, 120));
  }
}

TEST(XGHSLUtils, RecordsDifferingInAnyFieldAreUnequal) {
  // Each unequal pair differs in one field only, so a comparison that skipped this field would
  // fail. The equal pair rules out a comparison that finds everything different.
  const TBkGroundHSLRec bk = Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 10, 20, 30);
  EXPECT_NE(bk, Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Transparent, 10, 20, 30));
  EXPECT_EQ(bk, Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 10, 20, 30));
  const TGridLineHSLRec gl = Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Merge, 1, 2, 3);
  EXPECT_NE(gl, Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dash, TGridLinePaintTypes::gp_Merge, 1, 2, 3));
  EXPECT_NE(gl, Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Opaque, 1, 2, 3));
  const TContourOutlineHSLRec co = Make_ContourOutlineHSLRec(3, TContourOutlinePaintTypes::coup_Merge, 1, 2, 3);
  EXPECT_NE(co, Make_ContourOutlineHSLRec(4, TContourOutlinePaintTypes::coup_Merge, 1, 2, 3));
  EXPECT_NE(Make_CurveHSLRec(Sym::cst_star, 1, 2, 3), Make_CurveHSLRec(Sym::cst_plus, 1, 2, 3));
  EXPECT_NE(Make_GridItemHSLRec(1, 2, 3), Make_GridItemHSLRec(1, 2, 4));
}

TEST(XGHSLUtils, ContourPenWidthIsClampedIntoOneToHundred) {
  struct Case {
    int32_t width, expected;
  };
  // Covers both limits, a value between them, and values outside on either side.
  for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{37, 37}, Case{100, 100}, Case{250, 100}}) {
    SCOPED_TRACE(c.width);
    const TContourOutlineHSLRec rec =
        Make_ContourOutlineHSLRec(c.width, TContourOutlinePaintTypes::coup_Opaque, 0, 0, 0);
    EXPECT_EQ(rec.PenWidth, c.expected);
    TContourOutlineHSLRec raw = rec;
    // Written to the field directly, because the maker function would already have clamped it.
    raw.PenWidth = c.width;  // as a stream may hold it
    THSLObject object(4000, 1, raw);
    EXPECT_EQ(object.PenWidth, c.expected);
    // The object's own field takes any value, so the clamping has to happen again when the record
    // is taken out.
    object.PenWidth = c.width;
    EXPECT_EQ(object.Get_ContourOutlineHSL().PenWidth, c.expected);
  }
}

TEST(XGHSLUtils, HSLObjectMirrorsEachRecordKind) {
  const TGridLineHSLRec gl =
      Make_GridLineHSLRec(TGraphPenStyleTypes::gps_DashDot, TGridLinePaintTypes::gp_Transparent, 40, 240, 160);
  THSLObject line(3000, 7, gl);
  EXPECT_EQ(line.ListGroup(), 3000);
  // Group and index must both agree; each of the next two calls changes just one of them.
  EXPECT_TRUE(line.Match_Index(3000, 7));
  EXPECT_FALSE(line.Match_Index(3000, 6));
  EXPECT_FALSE(line.Match_Index(2000, 7));
  // A grid line record has no width, so the object supplies 1. For the outline below, whose record
  // has no style, it supplies a solid pen.
  EXPECT_EQ(line.PenWidth, 1);
  EXPECT_EQ(line.Get_GridLineHSL(), gl);
  EXPECT_EQ(line.Get_Color(), HSLtoColor(40, 240, 160));

  const TBkGroundHSLRec bk = Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Transparent, 5, 6, 7);
  THSLObject back(1000, 2, bk);
  EXPECT_EQ(back.Get_BkGroundHSL(), bk);

  const TContourOutlineHSLRec co = Make_ContourOutlineHSLRec(9, TContourOutlinePaintTypes::coup_Merge, 1, 2, 3);
  THSLObject outline(4000, 1, co);
  EXPECT_EQ(outline.PenStyle, TGraphPenStyleTypes::gps_Solid);
  EXPECT_EQ(outline.Get_ContourOutlineHSL(), co);

  THSLObject item(2000, 3, Make_GridItemHSLRec(200, 100, 50));
  // Set to values that the line object does not have, so that copying more than the colour would
  // show.
  item.Symbol = Sym::cst_star;
  item.PenWidth = 4;
  item.Set_Color(line);  // colour only
  EXPECT_EQ(item.Get_GridItemHSL(), Make_GridItemHSLRec(40, 240, 160));
  EXPECT_EQ(item.Symbol, Sym::cst_star);
  EXPECT_EQ(item.PenWidth, 4);
  EXPECT_TRUE(item.Match_Index(2000, 3));
}

TEST(XGHSLUtils, ColourDialogSteps) {
  const auto hue = Get_HueSteps();
  // Hues run from 0 to 220. The size is asserted first, so the loop does not compare a list of the
  // wrong length.
  ASSERT_EQ(hue.size(), 23u);
  for (std::size_t i = 0; i < hue.size(); ++i) EXPECT_EQ(hue[i], static_cast<int32_t>(10 * i));
  for (const auto steps : {Get_SatSteps(), Get_LumSteps()}) {
    ASSERT_EQ(steps.size(), 25u);
    // Falls from 240 to 0. With 25 steps the unsigned expression ends exactly at 0 and does not
    // wrap.
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], static_cast<int32_t>(240 - 10 * i));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// List blocks

// Lists whose every entry differs from the default.
struct SampleLists {
  TBkGroundHSLArr bk;
  TGridLineHSLArr gl;
  TGridItemHSLArr gi;
  TContourOutlineHSLArr co;
  TCurveHSLArr cu;
  // The counter runs on from list to list, so a mixed-up or skipped entry shows by its hue.
  SampleLists() {
    int k = 1;  // a different hue for every entry
    for (auto& e : bk) e = Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Transparent, k++, 1, 2);
    for (auto& e : gl) {
      e = Make_GridLineHSLRec(TGraphPenStyleTypes::gps_DashDotDot, TGridLinePaintTypes::gp_Merge, k++, 240, 3);
    }
    for (auto& e : gi) e = Make_GridItemHSLRec(k++, 7, 9);
    for (auto& e : co) {
      // The counter also serves as pen width, where it stays within 1 to 100 and is not clamped.
      // It is raised in a statement of its own because it is used twice in this call.
      e = Make_ContourOutlineHSLRec(k, TContourOutlinePaintTypes::coup_Merge, k, 1, 2);
      ++k;
    }
    for (auto& e : cu) e = Make_CurveHSLRec(Sym::cst_vert, k++, 3, 4);
  }
};

// Hides the differing list types behind two functions on SampleLists, so one loop can run the same
// round trip for each kind. The name only labels failures.
struct ListBlock {
  const char* name;
  std::function<void(const SampleLists&, TWStreamer&)> write;
  std::function<void(SampleLists&, TWStreamer&)> read;
};

const ListBlock kListBlocks[] = {
    {"background", [](const SampleLists& l, TWStreamer& s) { StreamWriter_BkGroundHSLArr(l.bk, s); },
     [](SampleLists& l, TWStreamer& s) { StreamReader_BkGroundHSLArr(l.bk, s); }},
    {"grid lines", [](const SampleLists& l, TWStreamer& s) { StreamWriter_GridLineHSLArr(l.gl, s); },
     [](SampleLists& l, TWStreamer& s) { StreamReader_GridLineHSLArr(l.gl, s); }},
    {"grid items", [](const SampleLists& l, TWStreamer& s) { StreamWriter_GridItemHSLArr(l.gi, s); },
     [](SampleLists& l, TWStreamer& s) { StreamReader_GridItemHSLArr(l.gi, s); }},
    {"contour outlines", [](const SampleLists& l, TWStreamer& s) { StreamWriter_ContourOutlineHSLArr(l.co, s); },
     [](SampleLists& l, TWStreamer& s) { StreamReader_ContourOutlineHSLArr(l.co, s); }},
    {"curves", [](const SampleLists& l, TWStreamer& s) { StreamWriter_CurveHSLArr(l.cu, s); },
     [](SampleLists& l, TWStreamer& s) { StreamReader_CurveHSLArr(l.cu, s); }},
};

TEST(XGHSLUtilsBlocks, EveryListRoundTripsByteForByte) {
  const SampleLists source;
  for (const ListBlock& b : kListBlocks) {
    SCOPED_TRACE(b.name);
    auto first = TWStreamer::Create_Memory();
    b.write(source, *first);
    // Writing leaves the position at the end, so the reader needs it moved back to the start.
    first->Reset();
    SampleLists copy;
    // The constructor has already filled this copy with the same values as the source. Without
    // blanking it, a reader that stored nothing would still give equal bytes.
    copy.bk = TBkGroundHSLArr{};
    copy.gl = TGridLineHSLArr{};
    copy.gi = TGridItemHSLArr{};
    copy.co = TContourOutlineHSLArr{};
    copy.cu = TCurveHSLArr{};
    b.read(copy, *first);
    // The reader must use up the block to its last byte, trailer included, or whatever follows in
    // a larger stream would be read from the wrong place.
    EXPECT_EQ(first->Position(), first->Size());
    auto second = TWStreamer::Create_Memory();
    b.write(copy, *second);
    EXPECT_EQ(BytesOf(*first), BytesOf(*second));
  }
}

TEST(XGHSLUtilsBlocks, BackgroundBlockWritesCountFiveBeforeSixEntries) {
  auto s = TWStreamer::Create_Memory();
  StreamWriter_BkGroundHSLArr(SampleLists().bk, *s);
  // 12 + 4 + 6 * (4 + 3) + 4 = 62. Asserted, because the next lines look into the buffer at fixed
  // offsets.
  ASSERT_EQ(s->Size(), 62);  // 12 header + count + 6 x (slot + 3 bytes) + 4 trailer
  int32_t count = 0;
  std::memcpy(&count, s->Memory() + 12, 4);
  // The stored number is one less than the number of entries that follow it.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(s->Memory()[16], 1);  // the first entry's paint type: bp_Transparent
}

// A list block of the given version written by hand: count, then `entries` entries written by `entry`.
template <class Fn>
std::unique_ptr<TWStreamer> HandBlock(int32_t version, int32_t count, int32_t entries, Fn entry) {
  // The steps follow the block layout: the header with the version, the count, the entries, then
  // the trailer. The stream is returned rewound and ready for a reader, and the caller owns it.
  auto s = TWStreamer::Create_Memory();
  s->WriteBegin(version);
  // Written as given and not checked against the number of entries, so a block can carry a count
  // that makes no sense.
  s->WriteInt(count);
  for (int32_t i = 0; i < entries; ++i) entry(*s, i);
  s->WriteEnd();
  s->Reset();
  return s;
}

// Writes a colour as the lists store it: three bytes with the hue first.
void HSLBytes(TWStreamer& s, uint8_t h, uint8_t sat, uint8_t l) {
  const uint8_t b[3] = {h, sat, l};
  s.WriteBytes(b, 3);
}

TEST(XGHSLUtilsBlocks, OlderBlocksLeaveTheNewerEntries) {
  // Each part below starts from a list equal to this one, so an entry that the block lacks can be
  // compared with its value before reading.
  const SampleLists defaults;
  {
    SampleLists l;
    // Here a count of 5 means five entries, while the written block above has six behind the same
    // number. The count alone therefore does not tell how many follow.
    auto s = HandBlock(1, 5, 5, [](TWStreamer& w, int) {
      w.WriteType(TBkGroundPaintTypes::bp_Opaque);
      HSLBytes(w, 9, 9, 9);
    });
    StreamReader_BkGroundHSLArr(l.bk, *s);
    EXPECT_EQ(l.bk[TGraphBkGroundTypes::gbk_Sliders], Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 9, 9, 9));
    EXPECT_EQ(l.bk[TGraphBkGroundTypes::gbk_Contour], defaults.bk[TGraphBkGroundTypes::gbk_Contour]);
  }
  {
    SampleLists l;
    // Nine entries end with ggl_BallonLatGrid, so the two arc entries after it must keep what they
    // held.
    auto s = HandBlock(1, 9, 9, [](TWStreamer& w, int) {
      w.WriteType(TGraphPenStyleTypes::gps_Solid);
      w.WriteType(TGridLinePaintTypes::gp_Opaque);
      HSLBytes(w, 1, 1, 1);
    });
    StreamReader_GridLineHSLArr(l.gl, *s);
    EXPECT_EQ(l.gl[TGraphGridLineTypes::ggl_BallonLatGrid].HSL, Pack_HSL(1, 1, 1));
    EXPECT_EQ(l.gl[TGraphGridLineTypes::ggl_BallonLongArc], defaults.gl[TGraphGridLineTypes::ggl_BallonLongArc]);
    EXPECT_EQ(l.gl[TGraphGridLineTypes::ggl_BallonLatArc], defaults.gl[TGraphGridLineTypes::ggl_BallonLatArc]);
  }
  {
    SampleLists l;
    // A grid item is a bare colour without any slot in front. Five entries leave ggi_BallonArc
    // alone.
    auto s = HandBlock(1, 5, 5, [](TWStreamer& w, int) { HSLBytes(w, 2, 2, 2); });
    StreamReader_GridItemHSLArr(l.gi, *s);
    EXPECT_EQ(l.gi[TGraphGridItemTypes::ggi_ProcWinPass].HSL, Pack_HSL(2, 2, 2));
    EXPECT_EQ(l.gi[TGraphGridItemTypes::ggi_BallonArc], defaults.gi[TGraphGridItemTypes::ggi_BallonArc]);
  }
  {
    SampleLists l;
    // The first four bytes are only filler in this version. The expected width is 1, which differs
    // from the sample widths, so it must have been set by the reader.
    auto s = HandBlock(1, 2, 2, [](TWStreamer& w, int) {
      w.WriteDummyBytes(4);
      w.WriteType(TContourOutlinePaintTypes::coup_Merge);
      HSLBytes(w, 3, 3, 3);
    });
    StreamReader_ContourOutlineHSLArr(l.co, *s);
    for (const auto& e : l.co)
      EXPECT_EQ(e, Make_ContourOutlineHSLRec(1, TContourOutlinePaintTypes::coup_Merge, 3, 3, 3));
  }
}

TEST(XGHSLUtilsBlocks, CountsBeyondTheListAreReadErrors) {
  // Builds an entry writer with the given number of integer slots ahead of the colour, as each
  // list kind needs. The number is captured by value because the inner function outlives this
  // call.
  const auto slotsAndColour = [](int slots) {
    return [slots](TWStreamer& w, int) {
      for (int k = 0; k < slots; ++k) w.WriteInt(0);
      HSLBytes(w, 0, 0, 0);
    };
  };
  struct Case {
    const char* name;
    int32_t version, count;
    int slots;
    std::function<void(TWStreamer&)> read;
  };
  // The readers in the table hold a reference to this, so it has to be declared before them and
  // live until the loop ends.
  SampleLists l;
  const Case cases[] = {
      {"13 curves", 1, 13, 1, [&](TWStreamer& s) { StreamReader_CurveHSLArr(l.cu, s); }},
      {"12 grid lines", 2, 12, 2, [&](TWStreamer& s) { StreamReader_GridLineHSLArr(l.gl, s); }},
      {"8 grid items", 2, 8, 0, [&](TWStreamer& s) { StreamReader_GridItemHSLArr(l.gi, s); }},
      {"3 contour outlines", 2, 3, 2, [&](TWStreamer& s) { StreamReader_ContourOutlineHSLArr(l.co, s); }},
      {"negative count", 1, -1, 1, [&](TWStreamer& s) { StreamReader_CurveHSLArr(l.cu, s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As many entries are written as the count announces, so the error comes from the count and
    // not from a stream that ends too early. A negative count writes none.
    auto s = HandBlock(c.version, c.count, c.count > 0 ? c.count : 0, slotsAndColour(c.slots));
    EXPECT_THROW(c.read(*s), EBrokenStream);
  }
}

}  // namespace hsl_test
