/*
 * Records drawings as enhanced metafiles in memory and checks the bytes, both the header fields
 * and single drawing records. Support code runs the drawing and returns the file, which is split
 * into records and read at fixed little-endian offsets. Offsets into the whole file and offsets
 * into a record's parameters are both used, and the two differ by the record's start and its eight
 * leading bytes.
 */
#include "EmfCanvas.h"

#include <gtest/gtest.h>

#include <numeric>

#include "CanvasTestSupport.h"
#include "GuiTestApp.h"
#include "MetafileTestSupport.h"
#include "QtTextMeasurer.h"

namespace platform {
namespace {

using metafiletest::EmfRecords;
using metafiletest::Format;
using metafiletest::Le16;
using metafiletest::Le32;
using metafiletest::Record;
using metafiletest::WriteWith;

class EmfCanvasTest : public metafiletest::PaintingTest {};

// Reads a signed field, as rectangles and sizes in the header may be negative by type.
int32_t EmfField(const std::vector<uint8_t>& b, size_t at) { return static_cast<int32_t>(Le32(b, at)); }

TEST_F(EmfCanvasTest, HeaderDescribesThePictureAndTheFile) {
  const std::vector<uint8_t> b = metafiletest::HeaderSceneFile(Format::Emf);
  const std::vector<Record> records = EmfRecords(b);
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(Le32(b, 0), 1u);  // EMR_HEADER
  const auto rect = [&](size_t at) {
    return GdiRect{EmfField(b, at), EmfField(b, at + 4), EmfField(b, at + 8), EmfField(b, at + 12)};
  };
  EXPECT_EQ(rect(8), (GdiRect{0, 0, 799, 599}));       // bounds in pixels, inclusive
  // The size follows from 96 pixels per inch: 800 * 25.4 / 96 = 211.67 mm and 600 * 25.4 / 96 =
  // 158.75 mm.
  EXPECT_EQ(rect(24), (GdiRect{0, 0, 21167, 15875}));  // 211.67 x 158.75 mm in 0.01 mm
  EXPECT_EQ(Le32(b, 40), 0x464D4520u);
  EXPECT_EQ(Le32(b, 44), 0x00010000u);
  EXPECT_EQ(Le32(b, 48), b.size());
  EXPECT_EQ(Le32(b, 52), records.size());
  EXPECT_EQ(Le16(b, 56), 4);  // slot 0 for the header, then pen, brush and font
  EXPECT_EQ(Le32(b, 60), 14u);
  // The header gives the description's place in bytes from the start of the file, and each
  // character takes two bytes.
  const uint32_t at = Le32(b, 64);
  std::u16string description;
  for (uint32_t k = 0; k < 14; ++k) description.push_back(static_cast<char16_t>(Le16(b, at + 2 * k)));
  // The length is passed because the text contains zeros: six letters, a zero, five letters and
  // two zeros make 14. Without it the string would end at the first zero.
  EXPECT_EQ(description, std::u16string(u"Dunmar\0Vantu\0\0", 14));
  EXPECT_EQ((std::vector<int32_t>{EmfField(b, 72), EmfField(b, 76), EmfField(b, 80), EmfField(b, 84)}),
            (std::vector<int32_t>{1920, 1080, 508, 286}));
  EXPECT_EQ(records.back().type, 14u);  // EMR_EOF ends the file
  EXPECT_EQ(records.back().offset + 20, b.size());
  // The closing record repeats its own size, 20, in its last field.
  EXPECT_EQ(records.back().u32at(8), 20u);
}

TEST_F(EmfCanvasTest, TextKeepsEveryCharacterWithItsAdvancesAndPointsKeepTheirRange) {
  const std::string text = "°Ω\xF0\x9D\x84\x9E";  // a character beyond the 16-bit plane: two units
  FontSpec font;
  font.height = 16;
  const std::vector<Record> records = EmfRecords(WriteWith(Format::Emf, [&](Canvas& c) {
    c.setFont(font);
    c.textOut(5, 5, text);
    c.polyline(std::vector<GdiPoint>{{0, 0}, {90, 90}});
    // 40000 is above 32767, the largest signed 16-bit value, so this line needs the wide record,
    // while 90 fits the narrow one.
    c.polyline(std::vector<GdiPoint>{{0, 0}, {40000, 90}});
  }));
  const Record* t = nullptr;
  std::vector<uint32_t> polylines;
  for (const Record& r : records) {
    if (r.type == 84) t = &r;
    if (r.type == 87 || r.type == 4) polylines.push_back(r.type);
  }
  ASSERT_NE(t, nullptr);
  const uint32_t units = t->u32at(36);
  // One unit each for the first two characters and two for the third make four.
  ASSERT_EQ(units, 4u);
  std::u16string written;
  for (uint32_t k = 0; k < units; ++k)
    written.push_back(static_cast<char16_t>(Le16(t->params, t->u32at(40) - 8 + 2 * k)));
  EXPECT_EQ(written, u"°Ω\U0001D11E");
  std::vector<int32_t> dx;
  // Offsets in the record count from its start, but the parameters begin after the type and size
  // fields, hence the 8 taken off. Each advance is four bytes wide.
  for (uint32_t k = 0; k < units; ++k) dx.push_back(t->i32at(t->u32at(64) - 8 + 4 * k));
  EXPECT_EQ(dx[3], 0) << "the second unit of a pair advances by nothing";
  QtTextMeasurer measurer;
  // The advances must add up to the measured width of the text.
  EXPECT_EQ(std::accumulate(dx.begin(), dx.end(), 0), measurer.width(font, 16, text));
  EXPECT_EQ(polylines, (std::vector<uint32_t>{87, 4})) << "16-bit points where they fit, 32-bit beyond";
}

}  // namespace
}  // namespace platform
