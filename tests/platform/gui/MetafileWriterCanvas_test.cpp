// What both metafile writers share, run on each: the drawing state written as itself, the object table, and
// what has no metafile form.

#include "MetafileWriterCanvas.h"

#include <gtest/gtest.h>

#include <optional>

#include "CanvasTestSupport.h"
#include "GuiTestApp.h"
#include "MetafileTestSupport.h"

namespace platform {
namespace {

using metafiletest::CountType;
using metafiletest::Format;
using metafiletest::Record;
using metafiletest::RecordsOf;
using metafiletest::WriteWith;

// Record numbers and field places of the two formats.
struct WriterCodes {
  uint32_t rop2;
  uint32_t textAlign;
  uint32_t createPen;
  uint32_t createBrush;
  uint32_t createFont;
  uint32_t select;
  uint32_t remove;
  uint32_t text;
  uint32_t image;
  uint32_t lineTo;
  size_t penColorAt;     // byte offset of the colour in a pen record
  size_t escapementAt;   // byte offset of the escapement in a font record
  size_t imagePixelsAt;  // byte offset of the pixels of a picture record
};

WriterCodes CodesOf(Format f) {
  if (f == Format::Wmf)
    return {0x0104, 0x012E, 0x02FA, 0x02FC, 0x02FB, 0x012D, 0x01F0, 0x0A32, 0x0F43, 0x0213, 6, 4, 22 + 40};
  return {20, 22, 38, 39, 82, 37, 40, 84, 81, 54, 16, 12, 112};
}

// The first parameter: a 16-bit word in WMF, a 32-bit value in EMF.
uint32_t FirstValue(Format f, const Record& r) { return f == Format::Wmf ? r.u16(0) : r.u32at(0); }

struct WriterText {
  GdiPoint at;
  uint32_t options = 0;
  GdiRect rect;
};

WriterText TextFields(Format f, const Record& r) {
  if (f == Format::Wmf) {
    const uint32_t options = r.u16(3);
    return {{r.i16(1), r.i16(0)}, options, options != 0 ? GdiRect{r.i16(4), r.i16(5), r.i16(6), r.i16(7)} : GdiRect{}};
  }
  return {{r.i32at(28), r.i32at(32)}, r.u32at(44), GdiRect{r.i32at(48), r.i32at(52), r.i32at(56), r.i32at(60)}};
}

std::vector<uint32_t> ValuesOf(Format f, const std::vector<Record>& records, uint32_t type) {
  std::vector<uint32_t> v;
  for (const Record& r : records) {
    if (r.type == type) v.push_back(FirstValue(f, r));
  }
  return v;
}

// A player's object table run over the records: which pen colour is selected at every line, the peak number of
// live objects, and whether every slot the file names holds what it should (WMF: creations go into the lowest
// free slot; EMF: the slot named is the lowest free one).
struct PlayedTable {
  std::vector<TColor> penAtLine;
  int peak = 0;
  bool consistent = true;
};

PlayedTable PlayTable(Format f, const std::vector<Record>& records) {
  const WriterCodes codes = CodesOf(f);
  const size_t first = f == Format::Wmf ? 0 : 1;
  std::vector<std::optional<std::pair<uint32_t, TColor>>> objects;  // kind (record type), colour
  PlayedTable played;
  std::optional<TColor> pen;
  for (const Record& r : records) {
    if (r.type == codes.createPen || r.type == codes.createBrush || r.type == codes.createFont) {
      size_t slot = first;
      while (slot < objects.size() && objects[slot]) ++slot;
      if (f == Format::Emf && r.u32at(0) != slot) played.consistent = false;
      if (slot >= objects.size()) objects.resize(slot + 1);
      objects[slot] = std::make_pair(
          r.type, r.type == codes.createPen ? static_cast<TColor>(r.u32at(codes.penColorAt)) : TColor{0});
      int live = 0;
      for (const auto& s : objects) live += s ? 1 : 0;
      played.peak = std::max(played.peak, live);
    } else if (r.type == codes.select || r.type == codes.remove) {
      const size_t slot = FirstValue(f, r);
      if (slot >= objects.size() || !objects[slot]) {
        played.consistent = false;
        continue;
      }
      if (r.type == codes.remove) {
        objects[slot].reset();
      } else if (objects[slot]->first == codes.createPen) {
        pen = objects[slot]->second;
      }
    } else if (r.type == codes.lineTo) {
      played.penAtLine.push_back(pen.value_or(-1));
    }
  }
  return played;
}

class MetafileWriterCanvasTest : public metafiletest::PaintingFormatTest {};

TEST_P(MetafileWriterCanvasTest, PenModesAlignmentsRotationAndClippingAreWrittenAsThemselves) {
  const Format f = GetParam();
  const WriterCodes codes = CodesOf(f);
  const std::vector<Record> records =
      RecordsOf(f, WriteWith(f, [](Canvas& c) {
                  int32_t y = 5;
                  for (const PenMode mode : {PenMode::Copy, PenMode::NotXor, PenMode::Xor, PenMode::Not}) {
                    c.setPenMode(mode);
                    c.moveTo(0, y);
                    c.lineTo(50, y);
                    y += 5;
                  }
                  FontSpec font;
                  font.height = 12;
                  c.setFont(font);
                  for (const uint32_t align :
                       {TA_LEFT | TA_TOP, TA_RIGHT, TA_CENTER, TA_LEFT | TA_BASELINE, TA_CENTER | TA_BASELINE}) {
                    c.setTextAlign(align);
                    c.textOut(50, 50, "a");
                  }
                  for (const int32_t escapement : {900, 2700}) {
                    font.escapement = escapement;
                    c.setFont(font);
                    c.textOut(50, 50, "up");
                  }
                  font.escapement = 0;
                  c.setFont(font);  // selected again, not made again
                  c.setTextAlign(TA_LEFT | TA_TOP);
                  c.extTextOut(5, 20, ETO_CLIPPED, GdiRect{5, 20, 60, 35}, "clipped");
                }));
  EXPECT_EQ(ValuesOf(f, records, codes.rop2), (std::vector<uint32_t>{13, 10, 7, 6}));
  EXPECT_EQ(ValuesOf(f, records, codes.textAlign), (std::vector<uint32_t>{0, 2, 6, 24, 30, 0}));
  std::vector<int32_t> escapements;
  for (const Record& r : records) {
    if (r.type == codes.createFont)
      escapements.push_back(r.i32at(codes.escapementAt) & (f == Format::Wmf ? 0xFFFF : -1));
  }
  EXPECT_EQ(escapements, (std::vector<int32_t>{0, 900, 2700}));
  const Record* last = nullptr;
  for (const Record& r : records) {
    if (r.type == codes.text) last = &r;
  }
  ASSERT_NE(last, nullptr);
  const WriterText text = TextFields(f, *last);
  EXPECT_EQ(text.at, (GdiPoint{5, 20}));
  EXPECT_EQ(text.options, ETO_CLIPPED);
  EXPECT_EQ(text.rect, (GdiRect{5, 20, 60, 35}));
}

TEST_P(MetafileWriterCanvasTest, EqualObjectsAreMadeOnceAndSlotsFollowThePlayersTable) {
  const Format f = GetParam();
  const WriterCodes codes = CodesOf(f);
  const std::vector<Record> one = RecordsOf(f, WriteWith(f, [](Canvas& c) {
                                              c.setPenColor(clRed);
                                              for (int32_t i = 0; i < 1000; ++i) {
                                                c.moveTo(0, i % 100);
                                                c.lineTo(99, i % 100);
                                              }
                                            }));
  EXPECT_EQ(CountType(one, codes.createPen), 1);

  // Forty pens in turn, twice: more than the cache keeps, so objects are deleted and objects reused.
  std::vector<TColor> expected;
  const std::vector<uint8_t> bytes = WriteWith(f, [&](Canvas& c) {
    c.setBrushColor(clYellow);
    c.rectangle(GdiRect{0, 0, 10, 10});
    for (int round = 0; round < 2; ++round) {
      for (int k = 0; k < 40; ++k) {
        c.setPenColor(RgbToColor(k * 5, round * 100, 0));
        expected.push_back(c.pen().color);
        c.moveTo(0, k);
        c.lineTo(99, k);
      }
    }
  });
  const std::vector<Record> many = RecordsOf(f, bytes);
  const PlayedTable played = PlayTable(f, many);
  EXPECT_TRUE(played.consistent);
  EXPECT_EQ(played.penAtLine, expected);
  EXPECT_GT(CountType(many, codes.remove), 0);
  EXPECT_LE(played.peak, MetafileWriterCanvas::kCachedObjects + 3);
  const int declared = f == Format::Wmf ? metafiletest::Le16(bytes, 22 + 10) : metafiletest::Le16(bytes, 56) - 1;
  EXPECT_EQ(declared, played.peak);
}

TEST_P(MetafileWriterCanvasTest, FocusFramesInversionAndAlphaHaveNoMetafileForm) {
  const Format f = GetParam();
  // Half-transparent black, premultiplied, beside opaque red: written opaque, composed over white.
  const std::vector<uint32_t> pixels{0xFFFF0000u, 0x80000000u};
  const auto draw = [&](Canvas& c, bool extras) {
    EXPECT_TRUE(c.caps().isMetafile);
    EXPECT_FALSE(c.caps().isRaster);
    c.setBrushColor(clBlue);
    c.fillRect(GdiRect{0, 0, 10, 10});
    if (extras) {
      c.drawFocusRect(GdiRect{2, 2, 20, 20});
      c.invertRect(GdiRect{5, 5, 30, 30});
      EXPECT_FALSE(c.pixel(1, 1).has_value());
    }
    c.stretchDraw(ImageView{2, 1, 8, pixels.data()}, GdiRect{20, 20, 22, 21});
  };
  const std::vector<uint8_t> plain = WriteWith(f, [&](Canvas& c) { draw(c, false); });
  EXPECT_EQ(WriteWith(f, [&](Canvas& c) { draw(c, true); }), plain);
  const std::vector<Record> records = RecordsOf(f, plain);
  ASSERT_EQ(CountType(records, CodesOf(f).image), 1);
  for (const Record& r : records) {
    if (r.type != CodesOf(f).image) continue;
    const size_t at = CodesOf(f).imagePixelsAt;
    ASSERT_GE(r.params.size(), at + 6);
    // One 24-bit row: blue, green, red per pixel.
    EXPECT_EQ(std::vector<uint8_t>(r.params.begin() + at, r.params.begin() + at + 6),
              (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0x7F, 0x7F, 0x7F}));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats,
                         MetafileWriterCanvasTest,
                         ::testing::Values(Format::Wmf, Format::Emf),
                         metafiletest::FormatTestName);

}  // namespace
}  // namespace platform
