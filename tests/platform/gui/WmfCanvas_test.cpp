/*
 * Draws on a recording canvas, writes the result as a Windows metafile and checks both the bytes
 * and the picture they play back. Record checks split the file with WmfRecords and read its 16-bit
 * parameters by position. Pixel checks go through RecordAndPlayWmf, which renders the recording
 * and the re-read file so that the two images can be compared.
 */
#include "WmfCanvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CanvasTestSupport.h"
#include "GuiTestApp.h"
#include "MetafileReader.h"
#include "MetafileTestSupport.h"

namespace platform {
namespace {

using metafiletest::CountType;
using metafiletest::Format;
using metafiletest::Le16;
using metafiletest::Le32;
using metafiletest::Record;
using metafiletest::WmfRecords;
using metafiletest::WriteWith;

constexpr uint32_t kWmfPolyline = 0x0325;

class WmfCanvasTest : public metafiletest::PaintingTest {};

// The picture a recording makes and the one its WMF plays back, side by side.
struct WmfPlayedPair {
  QImage recorded;
  QImage played;
};

// Runs draw on a 100 x 100 recording canvas and renders the picture twice, once directly and once
// after a trip through WMF bytes. If the reader refuses the bytes, played is a null image. A test
// that also wants to look at the records passes file to get the same bytes.
template <typename Draw>
WmfPlayedPair RecordAndPlayWmf(Draw&& draw, std::vector<uint8_t>* file = nullptr) {
  RecordingCanvas rec(100, 100);
  draw(rec);
  const Metafile picture = rec.takeMetafile();
  const std::vector<uint8_t> bytes = picture.toWmf();
  if (file != nullptr) *file = bytes;
  const auto played = MetafileReader::Read(bytes);
  return {picture.toImage(), played ? played->toImage() : QImage()};
}

TEST_F(WmfCanvasTest, PlaceableHeaderCommentAndTotalsDescribeTheFile) {
  const std::vector<uint8_t> b = metafiletest::HeaderSceneFile(Format::Wmf);
  EXPECT_EQ(Le32(b, 0), 0x9AC6CDD7u);
  EXPECT_EQ(Le16(b, 4), 0);
  // The box is stored as signed 16-bit words in the order left, top, right, bottom.
  EXPECT_EQ((std::vector<int>{static_cast<int16_t>(Le16(b, 6)), static_cast<int16_t>(Le16(b, 8)),
                              static_cast<int16_t>(Le16(b, 10)), static_cast<int16_t>(Le16(b, 12))}),
            (std::vector<int>{0, 0, 800, 600}));
  EXPECT_EQ(Le16(b, 14), 96);
  EXPECT_EQ(Le32(b, 16), 0u);
  uint16_t checksum = 0;
  // The checksum is the XOR of the ten words in front of it, bytes 0 to 19.
  for (size_t i = 0; i < 20; i += 2) checksum ^= Le16(b, i);
  EXPECT_EQ(Le16(b, 20), checksum);

  const std::vector<Record> records = WmfRecords(b);
  uint32_t largest = 0;
  // A record's size counts words and includes its own head: two words for the size and one for the
  // type, hence the 3.
  for (const Record& r : records) largest = std::max<uint32_t>(largest, static_cast<uint32_t>(r.params.size() / 2 + 3));
  EXPECT_EQ(Le16(b, 22), 1);       // memory metafile
  EXPECT_EQ(Le16(b, 24), 9);       // header words
  EXPECT_EQ(Le16(b, 26), 0x0300);  // version
  // The size in META_HEADER is in words and leaves out the 22-byte placeable header, which is 11
  // words.
  EXPECT_EQ(Le32(b, 28), b.size() / 2 - 11);
  EXPECT_EQ(Le16(b, 32), 3);  // pen, brush and font live at once, none deleted
  EXPECT_EQ(CountType(records, 0x02FA) + CountType(records, 0x02FB) + CountType(records, 0x02FC), 3);
  EXPECT_EQ(Le32(b, 34), largest);
  EXPECT_EQ(Le16(b, 38), 0);

  ASSERT_GE(records.size(), 2u);
  const Record& comment = records.front();
  EXPECT_EQ(comment.type, 0x0626u);
  EXPECT_EQ(comment.u16(0), 15);  // MFCOMMENT
  ASSERT_EQ(comment.u16(1), 14);
  // The text follows two parameter words, so it starts at byte 4. The explicit length 14 keeps the
  // zero bytes inside the literal, which would otherwise end the string after the first word.
  EXPECT_EQ(std::string(comment.params.begin() + 4, comment.params.begin() + 18), std::string("Dunmar\0Vantu\0\0", 14));
  EXPECT_EQ(records.back().type, 0u);  // META_EOF, the last three words of the file
  // An end record has no parameters, so its three words take 6 bytes.
  EXPECT_EQ(records.back().offset + 6, b.size());
}

TEST_F(WmfCanvasTest, LongLinesAreSplitAndCoordinatesClampedToSixteenBits) {
  // A zig-zag of 70 000 points across the picture.
  std::vector<GdiPoint> zigzag(70000);
  for (size_t i = 0; i < zigzag.size(); ++i) {
    // x runs from 0 to 96 and y grows by one after each run, so point 98 is (1, 1).
    zigzag[i] = GdiPoint{static_cast<int32_t>(i % 97), static_cast<int32_t>((i / 97) % 100)};
  }
  std::vector<uint8_t> bytes;
  const WmfPlayedPair line = RecordAndPlayWmf([&](Canvas& c) { c.polyline(zigzag); }, &bytes);
  std::vector<std::vector<GdiPoint>> pieces;
  for (const Record& r : WmfRecords(bytes)) {
    if (r.type != kWmfPolyline) continue;
    std::vector<GdiPoint> points(r.u16(0));
    // Word 0 holds the count, so point k has its x at word 1 + 2k and its y at word 2 + 2k.
    for (size_t k = 0; k < points.size(); ++k) points[k] = GdiPoint{r.i16(1 + 2 * k), r.i16(2 + 2 * k)};
    pieces.push_back(points);
  }
  // With 32767 points in a piece and one point shared at each joint, two pieces cover 32767 +
  // 32766 = 65533 points. The remaining 4467 need a third.
  ASSERT_EQ(pieces.size(), 3u);
  std::vector<GdiPoint> joined = pieces[0];
  for (size_t k = 1; k < pieces.size(); ++k) {
    EXPECT_LE(pieces[k].size(), 32767u);
    EXPECT_EQ(pieces[k].front(), pieces[k - 1].back()) << "piece " << k << " starts where the one before ends";
    // The first point of a later piece repeats the last one already joined, so it is skipped.
    joined.insert(joined.end(), pieces[k].begin() + 1, pieces[k].end());
  }
  EXPECT_EQ(joined, zigzag);
  EXPECT_EQ(metafiletest::PixelsApartBeyondOne(line.recorded, line.played), 0) << "one unbroken line";

  const std::vector<Record> far = WmfRecords(WriteWith(Format::Wmf, [](Canvas& c) {
    c.moveTo(-40000, 40000);
    c.lineTo(40000, 10);
  }));
  for (const Record& r : far) {
    if (r.type == 0x0214) EXPECT_EQ((GdiPoint{r.i16(1), r.i16(0)}), (GdiPoint{-32768, 32767}));  // MOVETO y, x
    if (r.type == 0x0213) EXPECT_EQ((GdiPoint{r.i16(1), r.i16(0)}), (GdiPoint{32767, 10}));      // LINETO y, x
  }

  // A polygon too long for one record: filled as one poly-polygon, outlined by polylines, drawn as recorded.
  std::vector<GdiPoint> round(40000);
  for (size_t i = 0; i < round.size(); ++i) {
    const double a = 2.0 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(round.size());
    // Alternating radii of 45 and 30 around (50, 50) make a spiky ring that stays inside the 100 x
    // 100 picture.
    const double r = i % 2 == 0 ? 45.0 : 30.0;
    round[i] = GdiPoint{static_cast<int32_t>(std::lround(50 + r * std::cos(a))),
                        static_cast<int32_t>(std::lround(50 + r * std::sin(a)))};
  }
  const WmfPlayedPair star = RecordAndPlayWmf(
      [&](Canvas& c) {
        c.setBrushColor(clTeal);
        c.polygon(round);
      },
      &bytes);
  const std::vector<Record> records = WmfRecords(bytes);
  EXPECT_EQ(CountType(records, 0x0538), 1);  // META_POLYPOLYGON
  EXPECT_EQ(CountType(records, 0x0324), 0);  // no META_POLYGON
  // Even with a closing point the outline has 40001 points, more than one piece can hold but fewer
  // than two can.
  EXPECT_EQ(CountType(records, kWmfPolyline), 2);
  EXPECT_EQ(metafiletest::PixelsApartBeyondOne(star.recorded, star.played), 0);
}

TEST_F(WmfCanvasTest, TextIsWindows1252AndCurvesAreFlattened) {
  const std::vector<Record> records = WmfRecords(WriteWith(Format::Wmf, [](Canvas& c) {
    c.textOut(0, 0, "90° Ω");
    c.polyBezier(std::vector<GdiPoint>{{10, 90}, {30, 10}, {70, 10}, {90, 90}});
  }));
  const Record* text = nullptr;
  const Record* curve = nullptr;
  for (const Record& r : records) {
    if (r.type == 0x0A32) text = &r;
    if (r.type == kWmfPolyline) curve = &r;
  }
  ASSERT_NE(text, nullptr);
  // The parameters start with y, x and the byte count. The count is 5 because each character takes
  // one byte in Windows-1252, although the UTF-8 source text is longer.
  ASSERT_EQ(text->i16(2), 5);
  // The degree sign is 0xB0 in Windows-1252. The omega has no code there and becomes a question
  // mark.
  EXPECT_EQ(std::string(text->params.begin() + 8, text->params.begin() + 13), "90\xB0 ?");
  EXPECT_EQ(text->params.size(), 8u + 6u) << "padded to even length, no advance array";
  ASSERT_NE(curve, nullptr);
  const int n = curve->u16(0);
  // The curve was given by four points, so more than ten show that it was broken into short
  // segments.
  EXPECT_GT(n, 10);
  EXPECT_EQ((GdiPoint{curve->i16(1), curve->i16(2)}), (GdiPoint{10, 90}));
  // The last point is k = n - 1, which puts its coordinates at words 2n - 1 and 2n.
  EXPECT_EQ((GdiPoint{curve->i16(2 * n - 1), curve->i16(2 * n)}), (GdiPoint{90, 90}));
}

}  // namespace
}  // namespace platform
