/*
 * Feeds MetafileReader with files from two sources and checks what it makes of them. Files written
 * by this library must read back to the same picture and the same bytes; files assembled by the
 * two builders show how sizes, unknown records and foreign records are treated. Damaged copies of
 * a good file must give no picture and an error text. The builders collect records in order and
 * fill in totals only in bytes(), which also appends the end record and so is called once, last.
 */
#include "MetafileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CanvasTestSupport.h"
#include "GuiTestApp.h"
#include "MetafileTestSupport.h"
#include "QtCanvas.h"

namespace platform {
namespace {

using canvastest::InkBox;
using metafiletest::FileOf;
using metafiletest::Format;
using metafiletest::PutLe16;
using metafiletest::PutLe32;
using metafiletest::Record;
using metafiletest::RecordScene;
using metafiletest::RecordsOf;

// A Windows metafile put together record by record, as other programs write them.
class WmfFileBuilder {
 public:
  // A placeable file with that bounding box and units per inch, or (box empty) a plain one.
  explicit WmfFileBuilder(GdiRect box, uint16_t unitsPerInch = 96, uint16_t objects = 8) : objects_(objects) {
    // With an empty box nothing is put in front, and the file begins with the plain metafile
    // header.
    if (box.isEmpty()) return;
    // The placeable key 0x9AC6CDD7, low word first as in all little-endian fields.
    word(0xCDD7);
    word(0x9AC6);
    word(0);
    // Coordinates are stored as 16-bit words, so only values in that range survive the cast.
    for (const int32_t v : {box.L, box.T, box.R, box.B}) word(static_cast<uint16_t>(v));
    word(unitsPerInch);
    word(0);
    word(0);
    // The XOR of the ten words before it, 20 bytes; with the checksum itself the placeable header
    // is 22 bytes long.
    uint16_t checksum = 0;
    for (size_t i = 0; i < 20; i += 2) checksum ^= metafiletest::Le16(bytes_, i);
    word(checksum);
  }
  // Appends a record: a 32-bit size, a 16-bit function number, then the parameters as 16-bit
  // words. The size counts words and includes its own three-word header, so a rectangle with four
  // parameters has size 7 and takes 14 bytes.
  WmfFileBuilder& record(uint16_t function, std::initializer_list<int32_t> words) {
    const size_t at = body_.size();
    body_.resize(at + 6);
    PutLe32(body_, at, static_cast<uint32_t>(3 + words.size()));
    PutLe16(body_, at + 4, function);
    for (const int32_t w : words) {
      body_.push_back(static_cast<uint8_t>(w));
      body_.push_back(static_cast<uint8_t>(w >> 8));
    }
    return *this;
  }
  // The body is closed by an end record without parameters, and the 18-byte header goes between
  // the placeable part and the body. This changes the body, so a second call would write another
  // end record.
  std::vector<uint8_t> bytes() {
    record(0, {});
    std::vector<uint8_t> out = bytes_;
    const size_t header = out.size();
    out.resize(header + 18);
    PutLe16(out, header, 1);
    PutLe16(out, header + 2, 9);
    PutLe16(out, header + 4, 0x0300);
    // The total is in words and leaves out the placeable header: a body of 20 bytes gives (18 +
    // 20) / 2 = 19.
    PutLe32(out, header + 6, static_cast<uint32_t>((18 + body_.size()) / 2));
    PutLe16(out, header + 10, objects_);
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
  }

 private:
  void word(uint16_t w) {
    bytes_.push_back(static_cast<uint8_t>(w));
    bytes_.push_back(static_cast<uint8_t>(w >> 8));
  }
  uint16_t objects_;
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> body_;
};

// An enhanced metafile put together record by record.
class EmfFileBuilder {
 public:
  // Writes the header as an ordinary record of type 1. The frame is in hundredths of a millimetre,
  // and the device size in pixels and in millimetres gives the scale. The two zeros after the
  // version are the file size and record count, not known until bytes().
  EmfFileBuilder(GdiRect frame, GdiSize devicePixels, GdiSize deviceMm, uint32_t handles = 8) {
    record(1, {0,
               0,
               0,
               0,
               frame.L,
               frame.T,
               frame.R,
               frame.B,
               0x464D4520,
               0x10000,
               0,
               0,
               static_cast<int32_t>(handles),
               0,
               0,
               0,
               devicePixels.cx,
               devicePixels.cy,
               deviceMm.cx,
               deviceMm.cy});
  }
  EmfFileBuilder& record(uint32_t type, std::initializer_list<int32_t> values) {
    const size_t at = bytes_.size();
    // Sizes are in bytes here and include the 8 bytes of type and size: the header with its 20
    // values takes 88.
    bytes_.resize(at + 8 + 4 * values.size());
    PutLe32(bytes_, at, type);
    PutLe32(bytes_, at + 4, static_cast<uint32_t>(8 + 4 * values.size()));
    size_t k = at + 8;
    for (const int32_t v : values) {
      PutLe32(bytes_, k, static_cast<uint32_t>(v));
      k += 4;
    }
    ++count_;
    return *this;
  }
  std::vector<uint8_t> bytes() {
    // The end record is 8 + 3 * 4 = 20 bytes long and repeats that size as its last value.
    record(14, {0, 16, 20});
    std::vector<uint8_t> out = bytes_;
    // Offsets 48 and 52 are the eleventh and twelfth header values: 8 + 10 * 4 and 8 + 11 * 4.
    PutLe32(out, 48, static_cast<uint32_t>(out.size()));
    PutLe32(out, 52, count_);
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t count_ = 0;
};

// Record numbers used below.
constexpr uint16_t kWmfCreateBrush = 0x02FC;
constexpr uint16_t kWmfSelect = 0x012D;
constexpr uint16_t kWmfRectangle = 0x041B;
constexpr uint16_t kWmfSetWindowExt = 0x020C;
constexpr uint16_t kWmfSetMapMode = 0x0103;
constexpr uint32_t kEmfSelect = 37;
constexpr uint32_t kEmfRectangle = 43;

class MetafileReaderTest : public metafiletest::PaintingTest {};

// More of what the designer draws beyond the scene: pen modes, clip and saves, nested pictures (one placed by an
// offset, one stretched at an odd scale), curves, long lines.
void DrawExtras(Canvas& c) {
  c.setPen(PenSpec{clBlack, 0, PenStyle::Solid, PenMode::NotXor});
  c.setBrushStyle(BrushStyle::Clear);
  c.rectangle(GdiRect{150, 170, 210, 230});
  c.setPen(PenSpec{clBlue, 0, PenStyle::DashDot, PenMode::Copy});
  c.setBkMode(BkMode::Opaque);
  c.setBkColor(clSilver);
  c.moveTo(20, 240);
  c.lineTo(200, 240);
  const int32_t level = c.saveDC();
  // Only the part of the ellipse between x 90 and 130 shows. Without the restore below, the clip
  // would also cut away the pictures and curves drawn later.
  c.intersectClip(GdiRect{90, 240, 130, 300});
  c.setBrush(BrushSpec{clFuchsia, BrushStyle::Solid});
  c.ellipse(GdiRect{80, 250, 140, 300});
  c.restoreDC(level);
  RecordingCanvas inner(30, 20);
  inner.setBrushColor(clOlive);
  inner.fillRect(GdiRect{0, 0, 15, 20});
  inner.moveTo(0, 19);
  inner.lineTo(30, 0);
  const Metafile icon = inner.takeMetafile();
  c.stretchDraw(icon, GdiRect{100, 200, 130, 220});  // its own size, moved
  // 45 by 30 for a picture of 30 by 20, so lines and fills land on fractions of a pixel.
  c.stretchDraw(icon, GdiRect{300, 230, 345, 260});  // one and a half times
  c.setPen(PenSpec{clRed, 0, PenStyle::Solid, PenMode::Copy});
  c.polyBezier(std::vector<GdiPoint>{{220, 270}, {260, 220}, {300, 300}, {340, 260}});
  // 40000 points are more than a signed 16-bit count can hold. They stay in a small area: x climbs
  // from 100 to 199, one step every 400 points, while y runs through 85 to 91.
  std::vector<GdiPoint> saw(40000);
  for (size_t i = 0; i < saw.size(); ++i)
    saw[i] = GdiPoint{static_cast<int32_t>(100 + i / 400), static_cast<int32_t>(85 + i % 7)};
  c.polyline(saw);
}

class MetafileReaderRoundTripTest : public metafiletest::PaintingFormatTest {};

TEST_P(MetafileReaderRoundTripTest, WrittenFilesReadBackIntoTheSamePictureAndWriteTheSameBytes) {
  const Format f = GetParam();
  RecordingCanvas rec(metafiletest::kSceneWidth, metafiletest::kSceneHeight);
  // The flag selects the enhanced form of the scene for EMF and the plain one for WMF.
  metafiletest::DrawScene(rec, f == Format::Emf);
  DrawExtras(rec);
  const Metafile original = rec.takeMetafile();
  const std::vector<uint8_t> bytes = FileOf(f, original);

  std::string error;
  const std::optional<Metafile> read = MetafileReader::Read(bytes, &error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(read->width(), original.width());
  EXPECT_EQ(read->height(), original.height());
  EXPECT_EQ(read->enhanced(), f == Format::Emf);
  EXPECT_EQ(read->createdBy(), "Dunmar");
  EXPECT_EQ(read->description(), "Vantu");
  // No tolerance in the count: both images come from the same player, so not one pixel may be
  // further apart than the comparison allows.
  EXPECT_EQ(metafiletest::PixelsApartBeyondOne(original.toImage(), read->toImage()), 0);

  const std::vector<uint8_t> again = FileOf(f, *read);
  EXPECT_EQ(again, bytes) << "the command list read back writes the same file";
  const std::optional<Metafile> reread = MetafileReader::Read(again);
  ASSERT_TRUE(reread.has_value());
  // The command lists of the two reads are compared with each other; the recording itself is held
  // to the same picture and the same file, not the same commands.
  EXPECT_EQ(reread->commands(), read->commands());
}

INSTANTIATE_TEST_SUITE_P(Formats,
                         MetafileReaderRoundTripTest,
                         ::testing::Values(Format::Wmf, Format::Emf),
                         metafiletest::FormatTestName);

TEST_F(MetafileReaderTest, TheSizeInScreenPixelsComesFromTheHeader) {
  // Each file fills a box with a black brush; the box of ink where the picture plays shows the mapping.
  const auto blackBoxWmf = [](WmfFileBuilder& b, GdiRect box) {
    // Style 0 and colour 0 make a solid black brush. It takes the first free object slot, 0, which
    // the next record selects.
    b.record(kWmfCreateBrush, {0, 0, 0, 0}).record(kWmfSelect, {0});
    // WMF stores the parameters of a rectangle backwards: bottom, right, top, left.
    return b.record(kWmfRectangle, {box.B, box.R, box.T, box.L}).bytes();
  };
  const auto blackBoxEmf = [](EmfFileBuilder& b, GdiRect box) {
    // Object 0 of an EMF stands for the metafile itself, so the brush is created as 1.
    b.record(39, {1, 0, 0, 0}).record(kEmfSelect, {1});
    return b.record(kEmfRectangle, {box.L, box.T, box.R, box.B}).bytes();
  };
  // 2880 units at 1440 per inch are 2 inches, so 192 pixels at 96 per inch; the 1440 units of the
  // black box become 96.
  WmfFileBuilder twips(GdiRect{0, 0, 2880, 1440}, 1440);
  WmfFileBuilder moved(GdiRect{10, 20, 410, 320});
  WmfFileBuilder plain(GdiRect{});
  // The height comes before the width, so this window is 300 wide and 200 high.
  plain.record(kWmfSetWindowExt, {200, 300});
  // The frame width of 21167 hundredths of a millimetre is 8.33 inches, 800 pixels at 96 per inch.
  EmfFileBuilder screen(GdiRect{0, 0, 21167, 15875}, GdiSize{1920, 1080}, GdiSize{508, 286});
  // A frame of 2540 is one inch, hence 96 pixels. The drawing is in device units, so 150 of the
  // 300 per inch cover half the picture, 48 pixels.
  EmfFileBuilder printer(GdiRect{0, 0, 2540, 2540}, GdiSize{2480, 3508}, GdiSize{210, 297});  // 300 dpi
  const std::vector<uint8_t> ours = RecordScene(false).toWmf();
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    QSize size;
    QRect ink;
  } cases[] = {
      {"1440 units per inch", blackBoxWmf(twips, GdiRect{0, 0, 1440, 720}), QSize(192, 96), QRect(0, 0, 96, 48)},
      {"box not at the origin", blackBoxWmf(moved, GdiRect{10, 20, 110, 120}), QSize(400, 300), QRect(0, 0, 100, 100)},
      {"plain, by its window", blackBoxWmf(plain, GdiRect{150, 100, 300, 200}), QSize(300, 200),
       QRect(150, 100, 150, 100)},
      {"the embedded part of ours", std::vector<uint8_t>(ours.begin() + 22, ours.end()),
       QSize(metafiletest::kSceneWidth, metafiletest::kSceneHeight), QRect(0, 0, 400, 300)},
      {"EMF at 96 dpi", blackBoxEmf(screen, GdiRect{0, 0, 400, 300}), QSize(800, 600), QRect(0, 0, 400, 300)},
      {"EMF of a 300-dpi device", blackBoxEmf(printer, GdiRect{0, 0, 150, 300}), QSize(96, 96), QRect(0, 0, 48, 96)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::optional<Metafile> picture = MetafileReader::Read(c.bytes, &error);
    ASSERT_TRUE(picture.has_value()) << error;
    EXPECT_EQ(QSize(picture->width(), picture->height()), c.size);
    // The size alone would not show a wrong origin or scale; the inked area does.
    EXPECT_EQ(InkBox(picture->toImage()), c.ink);
  }
}

TEST_F(MetafileReaderTest, UnknownRecordsAreSkippedAndForeignRecordsPlay) {
  // A square with a square hole as a poly-polygon, between records no player here knows.
  WmfFileBuilder wmf(GdiRect{0, 0, 100, 100});
  wmf.record(kWmfCreateBrush, {0, 0, 0, 0}).record(kWmfSelect, {0});
  wmf.record(0x0999, {1, 2, 3});
  // Two polygons of four points each, then the x and y pairs. Both squares run in the same
  // direction, so the inner one is a hole only under alternate filling; winding fill would paint
  // it black.
  wmf.record(0x0538, {2, 4, 4, 10, 10, 90, 10, 90, 90, 10, 90, 30, 30, 70, 30, 70, 70, 30, 70});
  EmfFileBuilder emf(GdiRect{0, 0, 2646, 2646}, GdiSize{1920, 1080}, GdiSize{508, 286});
  // The high bit marks a stock object, and the cast is needed because the value does not fit a
  // positive int32_t.
  emf.record(kEmfSelect, {static_cast<int32_t>(0x80000004u)});  // stock black brush
  emf.record(kEmfSelect, {static_cast<int32_t>(0x80000008u)});  // stock null pen
  emf.record(200, {7, 7});
  // A font of the smallest height there is: read as the largest size, not negated past the int32 range.
  emf.record(82, {2, INT32_MIN, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Selecting the font puts it into the command list, where it is looked for at the end.
  emf.record(kEmfSelect, {2});
  // Each point is one 32-bit value with x in the low half and y in the high half; the shape is the
  // same as in the WMF above.
  emf.record(91, {0, 0, 0, 0, 2, 8, 4, 4, (10 & 0xFFFF) | (10 << 16), 90 | (10 << 16), 90 | (90 << 16), 10 | (90 << 16),
                  30 | (30 << 16), 70 | (30 << 16), 70 | (70 << 16), 30 | (70 << 16)});  // POLYPOLYGON16
  // Kept in a variable because it is read twice and bytes() may be called only once.
  const std::vector<uint8_t> emfBytes = emf.bytes();
  for (const std::vector<uint8_t>& bytes : {wmf.bytes(), emfBytes}) {
    std::string error;
    const std::optional<Metafile> picture = MetafileReader::Read(bytes, &error);
    ASSERT_TRUE(picture.has_value()) << error;
    const QImage image = picture->toImage();
    EXPECT_EQ(image.pixel(20, 20), 0xFF000000u);
    EXPECT_EQ(image.pixel(50, 50), 0xFFFFFFFFu) << "the hole";
    EXPECT_EQ(image.pixel(95, 95), 0xFFFFFFFFu);
  }
  const std::optional<Metafile> withFont = MetafileReader::Read(emfBytes);
  ASSERT_TRUE(withFont.has_value());
  // No text is drawn, so the picture cannot reveal the font; its height is checked in the commands
  // instead.
  const auto largest = std::find_if(withFont->commands().begin(), withFont->commands().end(), [](const auto& c) {
    const auto* font = std::get_if<mfc::SetFont>(&c);
    return font != nullptr && font->font.height == 32767;
  });
  EXPECT_NE(largest, withFont->commands().end());
}

TEST_F(MetafileReaderTest, APictureStretchesIntoAnyRectangle) {
  RecordingCanvas rec(100, 50);
  rec.setBrushColor(clBlack);
  rec.fillRect(GdiRect{0, 0, 50, 50});
  for (const std::vector<uint8_t>& bytes : {rec.metafile().toWmf(), rec.metafile().toEmf()}) {
    const std::optional<Metafile> picture = MetafileReader::Read(bytes);
    ASSERT_TRUE(picture.has_value());
    for (const QRect& target : {QRect(0, 0, 300, 100), QRect(50, 10, 100, 50), QRect(20, 30, 60, 170)}) {
      QImage image = canvastest::WhiteImage(320, 220);
      {
        // The canvas is destroyed at the end of this block, so drawing is over before the image is
        // examined.
        QtCanvas c(image);
        // QRect::right() and bottom() name the last pixel inside, while GdiRect ends one past it,
        // hence the + 1.
        picture->play(c, GdiRect{target.left(), target.top(), target.right() + 1, target.bottom() + 1});
      }
      // The left half of the picture is black: the target at (50, 10) of 100 by 50 must have ink
      // 50 wide and 50 high at the same corner.
      EXPECT_EQ(InkBox(image), QRect(target.left(), target.top(), target.width() / 2, target.height()));
    }
  }
}

// A damage done to the bytes of a good file.
struct Damage {
  const char* name;
  std::function<void(Format, std::vector<uint8_t>&)> apply;
};

// The first record of a type in the file, or null.
const Record* FirstRecord(const std::vector<Record>& records, uint32_t type) {
  // The result points into the vector passed in, so callers keep that vector in a variable while
  // they use it.
  for (const Record& r : records) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

class MetafileReaderDamageTest : public metafiletest::PaintingFormatTest {};

TEST_P(MetafileReaderDamageTest, DamagedFilesGiveNoPicture) {
  const Format f = GetParam();
  const bool wmf = f == Format::Wmf;
  const std::vector<uint8_t> good = FileOf(f, RecordScene(!wmf));
  ASSERT_TRUE(MetafileReader::Read(good).has_value());
  // Each shorter length is tried, from an empty file to one lacking just its last byte, so every
  // field and record is cut somewhere.
  for (size_t n = 0; n < good.size(); ++n) {
    ASSERT_FALSE(MetafileReader::Read(std::span(good).first(n)).has_value()) << "cut at " << n;
  }
  const auto sizeOf = [wmf](std::vector<uint8_t>& b, const Record& r, uint32_t value) {
    // A WMF record begins with its size, while an EMF record has its type first and the size 4
    // bytes in.
    PutLe32(b, r.offset + (wmf ? 0 : 4), value);
  };
  // The undersized values lie below the smallest possible header: 2 words where WMF needs 3, and 4
  // bytes where EMF needs 8.
  const Damage damages[] = {
      {"record size beyond the file",
       [&](Format, std::vector<uint8_t>& b) { sizeOf(b, RecordsOf(f, b)[3], 0x7FFFFFF0u); }},
      {"record smaller than its header",
       [&](Format, std::vector<uint8_t>& b) { sizeOf(b, RecordsOf(f, b)[3], wmf ? 2 : 4); }},
      {"object index 999",
       [&](Format, std::vector<uint8_t>& b) {
         const std::vector<Record> records = RecordsOf(f, b);
         const Record* select = FirstRecord(records, wmf ? kWmfSelect : kEmfSelect);
         ASSERT_NE(select, nullptr);
         if (wmf) {
           // The index is the first parameter, right after the 6-byte WMF header, or after 8 bytes
           // in an EMF.
           PutLe16(b, select->offset + 6, 999);
         } else {
           PutLe32(b, select->offset + 8, 999);
         }
       }},
      {"point count beyond its record",
       [&](Format, std::vector<uint8_t>& b) {
         const std::vector<Record> records = RecordsOf(f, b);
         const Record* line = FirstRecord(records, wmf ? 0x0325 : 87);
         ASSERT_NE(line, nullptr);
         if (wmf) {
           PutLe16(b, line->offset + 6, static_cast<uint16_t>(line->u16(0) + 1000));
         } else {
           // In the EMF record 16 bytes of bounds come before the count; in the WMF record the
           // count is first.
           PutLe32(b, line->offset + 8 + 16, line->u32at(16) + 1000);
         }
       }},
  };
  for (const Damage& d : damages) {
    // Every damage starts from a fresh copy, so the damages cannot add up.
    std::vector<uint8_t> bad = good;
    d.apply(f, bad);
    std::string error;
    EXPECT_FALSE(MetafileReader::Read(bad, &error).has_value()) << d.name;
    EXPECT_FALSE(error.empty()) << d.name;
  }

  // At most a million records.
  const auto withRecords = [wmf](uint32_t count) {
    if (wmf) {
      WmfFileBuilder b(GdiRect{0, 0, 10, 10});
      // Starting at 1 leaves room for the end record: a count of 3 gives two of these and the end.
      for (uint32_t i = 1; i < count; ++i) b.record(kWmfSetMapMode, {8});
      return b.bytes();  // and META_EOF
    }
    EmfFileBuilder b(GdiRect{0, 0, 265, 265}, GdiSize{1920, 1080}, GdiSize{508, 286});
    // Starting at 2 because the header counts as a record too.
    for (uint32_t i = 2; i < count; ++i) b.record(19, {1});
    return b.bytes();  // the header, those and EMR_EOF
  };
  // The limit itself is accepted and one more is refused, which pins the boundary from both sides.
  EXPECT_TRUE(MetafileReader::Read(withRecords(MetafileReader::kMaxRecords)).has_value());
  EXPECT_FALSE(MetafileReader::Read(withRecords(MetafileReader::kMaxRecords + 1)).has_value());
}

INSTANTIATE_TEST_SUITE_P(Formats,
                         MetafileReaderDamageTest,
                         ::testing::Values(Format::Wmf, Format::Emf),
                         metafiletest::FormatTestName);

}  // namespace
}  // namespace platform
