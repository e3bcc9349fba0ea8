/*
 * Writes drawing operations as a stream of EMF records. The constructor emits the header with its
 * totals left at zero, then the set-up records; the write methods turn one operation each into a
 * record, and writeEnd closes the stream and fills in the totals. A record is built in the shared
 * buffer record_ between begin and end, so two records cannot be under construction at once. end
 * appends the bytes to sink_ and keeps the count that the header needs.
 */
#include "EmfCanvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "EmfFormat.h"
#include "TextCodec.h"
#include "WmfFormat.h"

namespace platform {

namespace {

// UTF-16 units of UTF-8 text, and for each code point the index of its first unit.
std::u16string EmfUtf16(std::string_view utf8) {
  std::u16string out;
  for (const char32_t c : Utf8ToCodePoints(utf8)) {
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // Code points above 0xFFFF become a surrogate pair, ten bits in each half: U+1F600 leaves
      // 0xF600, which gives 0xD83D and 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

void EmfPutUtf16(LeBytes& bytes, std::u16string_view units) {
  for (const char16_t u : units) bytes.u16(static_cast<uint16_t>(u));
}

// A single coordinate outside the signed 16-bit range, such as 32768, makes the whole record use
// the 32-bit form.
bool EmfFits16(std::span<const GdiPoint> points) {
  return std::all_of(points.begin(), points.end(),
                     [](const GdiPoint& p) { return p.X >= -32768 && p.X <= 32767 && p.Y >= -32768 && p.Y <= 32767; });
}

}  // namespace

EmfCanvas::EmfCanvas(const MetafileWriterOptions& options, TextMeasurer& measurer, MetafileSink& sink)
    : MetafileWriterCanvas(options, measurer, sink, 1) {
  // The constructor's parameter hides the options() method, hence this->.
  const int32_t w = this->options().width;
  const int32_t h = this->options().height;
  // Two zero-terminated strings and a closing zero: "A" and "B" give A, 0, B, 0, 0, and the count
  // in the header, 5 here, includes the zeros.
  std::u16string description = EmfUtf16(this->options().createdBy);
  description.push_back(u'\0');
  description += EmfUtf16(this->options().description);
  description.push_back(u'\0');
  description.push_back(u'\0');

  begin(emf::EMR_HEADER);
  // The bounds are inclusive, so a width of 100 ends at 99. The frame after it is the full size
  // scaled to frame units.
  rect(GdiRect{0, 0, w - 1, h - 1});
  rect(GdiRect{0, 0, static_cast<int32_t>(std::nearbyint(w * emf::kFrameUnitsPerPixel)),
               static_cast<int32_t>(std::nearbyint(h * emf::kFrameUnitsPerPixel))});
  record_.u32(emf::kSignature);
  record_.u32(emf::kVersion);
  // These fields start at byte 48: 8 for type and size, 32 for the two rectangles, 8 for signature
  // and version. writeEnd patches that offset, so a field added above would have to move it.
  record_.u32(0);  // bytes, records and handles follow in writeEnd()
  record_.u32(0);
  record_.u16(0);
  record_.u16(0);
  record_.u32(static_cast<uint32_t>(description.size()));
  // The offset of the description, which must directly follow the last fixed field.
  record_.u32(emf::kHeaderBytes);
  record_.u32(0);
  record_.i32(emf::kDevicePixelsX);
  record_.i32(emf::kDevicePixelsY);
  record_.i32(emf::kDeviceMillimetersX);
  record_.i32(emf::kDeviceMillimetersY);
  record_.u32(0);
  record_.u32(0);
  record_.u32(0);
  record_.i32(emf::kDeviceMillimetersX * 1000);
  record_.i32(emf::kDeviceMillimetersY * 1000);
  EmfPutUtf16(record_, description);
  end();

  beginDrawing();
  simple(emf::EMR_SETVIEWPORTORGEX, {0, 0});
  simple(emf::EMR_SETVIEWPORTEXTEX, {w, h});
  simple(emf::EMR_SETPOLYFILLMODE, {gdi::ALTERNATE});
  simple(emf::EMR_SETSTRETCHBLTMODE, {gdi::COLORONCOLOR});
}

EmfCanvas::~EmfCanvas() = default;

void EmfCanvas::begin(uint32_t type) {
  record_.clear();
  record_.u32(type);
  // Placeholder for the record size at byte 4, set by end().
  record_.u32(0);
}

void EmfCanvas::end() {
  // EMF record sizes are multiples of 4, and the size field counts the padding: 118 bytes go out
  // as 120. Padding must therefore come before the size is stored.
  record_.pad(4);
  record_.setU32(4, static_cast<uint32_t>(record_.size()));
  sink_.append(record_.data(), record_.size());
  ++records_;
}

void EmfCanvas::simple(uint32_t type, std::initializer_list<int32_t> parameters) {
  begin(type);
  for (const int32_t p : parameters) record_.i32(p);
  end();
}

void EmfCanvas::rect(const GdiRect& r) {
  record_.i32(r.L);
  record_.i32(r.T);
  record_.i32(r.R);
  record_.i32(r.B);
}

void EmfCanvas::writeSimple(SimpleRecord record, std::initializer_list<RecordValue> values) {
  // The type of each simple record, in the order of SimpleRecord.
  static constexpr uint32_t kTypes[] = {emf::EMR_SETMAPMODE,   emf::EMR_SETWINDOWORGEX, emf::EMR_SETWINDOWEXTEX,
                                        emf::EMR_SELECTOBJECT, emf::EMR_DELETEOBJECT,   emf::EMR_SETROP2,
                                        emf::EMR_SETTEXTCOLOR, emf::EMR_SETBKCOLOR,     emf::EMR_SETBKMODE,
                                        emf::EMR_SETTEXTALIGN, emf::EMR_SAVEDC,         emf::EMR_RESTOREDC,
                                        emf::EMR_MOVETOEX,     emf::EMR_LINETO,         emf::EMR_RECTANGLE,
                                        emf::EMR_ELLIPSE,      emf::EMR_ROUNDRECT,      emf::EMR_ARC,
                                        emf::EMR_CHORD,        emf::EMR_SETPIXELV,      emf::EMR_INTERSECTCLIPRECT};
  // Catches an enumerator added before Clip without a table entry, but not two entries in the
  // wrong order.
  static_assert(std::size(kTypes) == static_cast<size_t>(SimpleRecord::Clip) + 1);
  // Every number, colours too, in 32 bits and in the order given.
  begin(kTypes[static_cast<size_t>(record)]);
  for (const RecordValue& v : values) record_.i32(v.value);
  end();
}

void EmfCanvas::writeCreate(int32_t slot, const GdiObject& object) {
  switch (object.kind) {
    case ObjectKind::Pen:
      // The pen width is stored as a point of which only x counts, hence the 0 after it.
      simple(emf::EMR_CREATEPEN, {slot, object.style, object.width, 0, object.color});
      return;
    case ObjectKind::Brush:
      simple(emf::EMR_CREATEBRUSHINDIRECT, {slot, object.style, object.color, 0});
      return;
    case ObjectKind::Font: {
      begin(emf::EMR_EXTCREATEFONTINDIRECTW);
      record_.i32(slot);
      record_.i32(-object.height);  // negative: the em height, not the cell height
      record_.i32(0);
      // Written twice, as escapement and as orientation, so the glyphs turn together with the
      // baseline.
      record_.i32(object.escapement);
      record_.i32(object.escapement);
      record_.i32(object.bold ? gdi::FW_BOLD : gdi::FW_NORMAL);
      record_.u8(object.italic ? 1 : 0);
      record_.u8(object.underline ? 1 : 0);
      record_.u8(object.strikeOut ? 1 : 0);
      record_.u8(object.charset);
      record_.u32(0);  // precisions, quality, pitch and family: defaults
      // Cut to one unit less than the field, so the fill that follows leaves at least one
      // terminating zero.
      std::u16string face = EmfUtf16(object.face).substr(0, emf::kFaceUnits - 1);
      face.resize(emf::kFaceUnits, u'\0');
      EmfPutUtf16(record_, face);
      end();
      return;
    }
  }
}

void EmfCanvas::writePoly(PolyKind kind, std::span<const GdiPoint> points) {
  const bool small = EmfFits16(points);
  uint32_t type = 0;
  switch (kind) {
    case PolyKind::Polyline:
      type = small ? emf::EMR_POLYLINE16 : emf::EMR_POLYLINE;
      break;
    case PolyKind::Polygon:
      type = small ? emf::EMR_POLYGON16 : emf::EMR_POLYGON;
      break;
    case PolyKind::PolyBezier:
      type = small ? emf::EMR_POLYBEZIER16 : emf::EMR_POLYBEZIER;
      break;
  }
  // Needs at least one point. Starting from the first point rather than from zero keeps the origin
  // out of the box: (5,7) and (9,3) give 5, 3, 9, 7.
  GdiRect bounds{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const GdiPoint& p : points) {
    bounds.L = std::min(bounds.L, p.X);
    bounds.T = std::min(bounds.T, p.Y);
    bounds.R = std::max(bounds.R, p.X);
    bounds.B = std::max(bounds.B, p.Y);
  }
  begin(type);
  rect(bounds);
  record_.u32(static_cast<uint32_t>(points.size()));
  // Room for all points is made at once: 4 bytes a point in the small form, 8 in the large one.
  uint8_t* out = record_.grow(points.size() * (small ? 4 : 8));
  for (const GdiPoint& p : points) {
    if (small) {
      StoreLe16(out, static_cast<uint16_t>(p.X));
      StoreLe16(out + 2, static_cast<uint16_t>(p.Y));
      out += 4;
    } else {
      for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(static_cast<uint32_t>(p.X) >> (8 * i));
        out[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(p.Y) >> (8 * i));
      }
      out += 8;
    }
  }
  end();
}

void EmfCanvas::writeText(GdiPoint p, uint32_t options, const GdiRect& rect, std::string_view text) {
  const std::u16string units = EmfUtf16(text);
  const std::vector<int32_t> advances = textAdvances(text);
  // One advance per unit: the second unit of a pair advances by nothing.
  std::vector<int32_t> dx;
  dx.reserve(units.size());
  size_t next = 0;
  for (const char16_t u : units) {
    const bool trailing = u >= 0xDC00 && u <= 0xDFFF;
    // For a letter, a surrogate pair and a letter with advances 7, 12 and 8, dx becomes 7, 12, 0,
    // 8. Units beyond the end of advances get 0.
    dx.push_back(trailing || next >= advances.size() ? 0 : advances[next]);
    if (!trailing) ++next;
  }
  // The size of the fixed part: 8 + 16 bounds + 12 mode and scales + 8 position + 12 count, offset
  // and options + 16 rectangle + 4 for the offset of the advances.
  constexpr uint32_t kStringOffset = 76;
  // Must agree with the pad(4) after the string, because the advances start there: 3 units take 6
  // bytes, rounded up to 8, which puts them at 84.
  const uint32_t stringBytes = (static_cast<uint32_t>(units.size()) * 2u + 3u) & ~3u;
  begin(emf::EMR_EXTTEXTOUTW);
  this->rect(GdiRect{0, 0, -1, -1});  // bounds not computed
  record_.u32(emf::GM_COMPATIBLE);
  record_.u32(0);  // exScale, eyScale: unused in the compatible graphics mode
  record_.u32(0);
  record_.i32(p.X);
  record_.i32(p.Y);
  record_.u32(static_cast<uint32_t>(units.size()));
  record_.u32(kStringOffset);
  record_.u32(options);
  // Without options the caller's rectangle is ignored and zeros are stored.
  this->rect(options != 0 ? rect : GdiRect{});
  record_.u32(kStringOffset + stringBytes);
  EmfPutUtf16(record_, units);
  record_.pad(4);
  for (const int32_t d : dx) record_.i32(d);
  end();
}

void EmfCanvas::writeImage(
    int32_t width, int32_t height, const std::vector<uint32_t>& rgb, const GdiRect& dest, uint32_t rop) {
  // The fixed fields fill 80 bytes; the bitmap header follows at once and the pixels come after
  // it.
  constexpr uint32_t kInfoOffset = 80;
  const uint32_t bits = Dib24PixelBytes(width, height);
  begin(emf::EMR_STRETCHDIBITS);
  // dest may be mirrored, but bounds must be ordered and inclusive. L = 50 and R = 10 give bounds
  // 10 to 49, while the signed width written below stays -40 and keeps the mirroring.
  rect(GdiRect{std::min(dest.L, dest.R), std::min(dest.T, dest.B), std::max(dest.L, dest.R) - 1,
               std::max(dest.T, dest.B) - 1});
  record_.i32(dest.L);
  record_.i32(dest.T);
  record_.i32(0);
  record_.i32(0);
  record_.i32(width);
  record_.i32(height);
  record_.u32(kInfoOffset);
  record_.u32(gdi::BITMAPINFOHEADER_SIZE);
  record_.u32(kInfoOffset + gdi::BITMAPINFOHEADER_SIZE);
  record_.u32(bits);
  record_.u32(gdi::DIB_RGB_COLORS);
  record_.u32(rop);
  record_.i32(dest.R - dest.L);
  record_.i32(dest.B - dest.T);
  AppendDib24(record_, width, height, rgb);
  end();
}

void EmfCanvas::writeEnd() {
  // No palette entries. The last number repeats the record's own size, 8 + 3 * 4 = 20 bytes.
  simple(emf::EMR_EOF, {0, 16, static_cast<int32_t>(emf::kEofBytes)});
  LeBytes totals;
  // Taken after the EOF record is appended, so both the byte and the record totals include it.
  totals.u32(static_cast<uint32_t>(sink_.size()));
  totals.u32(records_);
  // The handle count is a 16-bit field, so it is capped at 65535 instead of wrapping round.
  totals.u16(static_cast<uint16_t>(std::min(peakSlots() + 1, 65535)));  // with the header's slot 0
  sink_.overwrite(48, totals.data(), totals.size());
}

}  // namespace platform
