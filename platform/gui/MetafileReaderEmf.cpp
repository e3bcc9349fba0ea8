// The enhanced metafile half of MetafileReader (byte layout in EmfFormat.h).

#include <cmath>

#include "EmfFormat.h"
#include "MetafileReader.h"
#include "MetafileReaderParts.h"
#include "TextCodec.h"
#include "WmfFormat.h"

namespace platform::mfread {

namespace {

struct EmfRecord {
  uint32_t type = 0;
  std::span<const uint8_t> bytes;  // the whole record: offsets inside it count from its start
};

// The coordinates are read in separate statements because the cursor moves with each read and x is
// stored first.
GdiPoint EmfPoint(LeCursor& p) {
  const int32_t x = p.i32();
  const int32_t y = p.i32();
  return GdiPoint{x, y};
}

GdiRect EmfRect(LeCursor& p) {
  GdiRect r;
  r.L = p.i32();
  r.T = p.i32();
  r.R = p.i32();
  r.B = p.i32();
  return r;
}

// Points take 4 bytes in the 16-bit records and 8 in the others, so 40 bytes left allow 10 or 5.
// Dividing the bytes left avoids an overflow in count times size, and both limits are tested
// before the vector is allocated.
std::vector<GdiPoint> EmfPoints(LeCursor& p, uint64_t count, bool small, MetafileBuilder& builder) {
  const uint64_t size = small ? 4 : 8;
  if (count > p.left() / size) throw MetafileFormatError("points beyond the record");
  builder.countPoints(count);
  std::vector<GdiPoint> points(static_cast<size_t>(count));
  for (GdiPoint& q : points) {
    if (small) {
      q.X = p.i16();
      q.Y = p.i16();
    } else {
      q = EmfPoint(p);
    }
  }
  return points;
}

// Joins surrogate pairs into one code point: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
// 0x1F600. An odd byte at the end is dropped.
std::u32string EmfUtf16Text(std::span<const uint8_t> bytes) {
  std::u32string out;
  LeCursor c(bytes);
  while (c.left() >= 2) {
    const char32_t u = c.u16();
    if (u >= 0xD800 && u <= 0xDBFF && c.left() >= 2) {
      // Looks ahead with a second cursor, so that a unit which is no low surrogate stays unread
      // and is handled as a character of its own in the next round.
      LeCursor peek(c.rest());
      const char32_t low = peek.u16();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c.u16();
        out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        continue;
      }
    }
    out.push_back(u >= 0xD800 && u <= 0xDFFF ? U'\uFFFD' : u);  // an unpaired surrogate
  }
  return out;
}

// The part [offset, offset + size) of a record; throws when it does not lie inside.
std::span<const uint8_t> EmfPart(const EmfRecord& record, uint64_t offset, uint64_t size) {
  // The offset is tested first, so the subtraction cannot wrap; the size is then compared with
  // what is left instead of being added to the offset.
  if (offset > record.bytes.size() || size > record.bytes.size() - offset) {
    throw MetafileFormatError("data beyond the record");
  }
  return record.bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
}

// Takes the stock number with its flag bit already removed. A number not listed leaves the object
// empty, and selecting that changes nothing.
TableObject EmfStockObject(uint32_t index) {
  TableObject o;
  const auto brush = [&](TColor color, BrushStyle style) {
    o.kind = TableObject::Kind::Brush;
    o.brush = BrushSpec{color, style};
  };
  const auto pen = [&](TColor color, PenStyle style) {
    o.kind = TableObject::Kind::Pen;
    o.pen = PenSpec{color, 0, style, PenMode::Copy};
  };
  switch (index) {
    case 0:
      brush(clWhite, BrushStyle::Solid);
      break;
    case 1:
      brush(clSilver, BrushStyle::Solid);
      break;
    case 2:
      brush(clGray, BrushStyle::Solid);
      break;
    case 3:
      brush(RgbToColor(64, 64, 64), BrushStyle::Solid);
      break;
    case 4:
      brush(clBlack, BrushStyle::Solid);
      break;
    case 5:
      brush(clBlack, BrushStyle::Clear);
      break;
    case 6:
      pen(clWhite, PenStyle::Solid);
      break;
    case 7:
      pen(clBlack, PenStyle::Solid);
      break;
    case 8:
      pen(clBlack, PenStyle::Null);
      break;
    default:
      if (index >= 10 && index <= 17) {  // the stock fonts
        o.kind = TableObject::Kind::Font;
        // All stock fonts become one font of the default size; their different faces are not told
        // apart.
        o.font.height = FontEmFromFile(0);
      }
      break;
  }
  return o;
}

// Puts an object into the slot its create record names: inside the declared table and not the header's slot 0.
void EmfCreate(ObjectTable& table, uint32_t index, const TableObject& object) {
  // Slots are counted with the header's own at 0, so the first object a file can create is number
  // 1.
  if (index == 0) throw MetafileFormatError("object created into the header's slot");
  table.set(index, object);
}

// The fixed fields come through the cursor, but the string is found by its offset from the start
// of the record, since other data may lie between them.
void EmfText(const EmfRecord& record, LeCursor& p, MetafileBuilder& builder, bool wide) {
  p.skip(16 + 12);  // bounds, graphics mode, scales
  const GdiPoint at = EmfPoint(p);
  const uint32_t count = p.u32();
  const uint32_t offString = p.u32();
  const uint32_t options = p.u32();
  const GdiRect rect = EmfRect(p);
  if ((options & gdi::ETO_GLYPH_INDEX) != 0) return;  // glyph numbers of a font we do not have
  // The count is in characters, so wide text takes twice as many bytes. It is widened to 64 bits
  // before the multiplication, and EmfPart refuses a string that reaches past the record.
  const std::span<const uint8_t> text = EmfPart(record, offString, static_cast<uint64_t>(count) * (wide ? 2 : 1));
  const std::string utf8 =
      wide ? CodePointsToUtf8(EmfUtf16Text(text))
           : Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  // The rectangle means something only when it is filled or clips the text. Without either flag an
  // empty one is recorded, whatever the file holds there.
  const uint32_t kept = options & (ETO_OPAQUE | ETO_CLIPPED);
  builder.add(mfc::ExtTextOut{at, kept, kept != 0 ? rect : GdiRect{}, utf8});
}

// Header and pixels of the bitmap lie at their own offsets in the record. Offsets outside the
// record reject the file, while an unsupported bitmap is only left out.
void EmfImage(const EmfRecord& record, LeCursor& p, MetafileBuilder& builder) {
  p.skip(16);
  const int32_t xDest = p.i32();
  const int32_t yDest = p.i32();
  const int32_t xSrc = p.i32();
  const int32_t ySrc = p.i32();
  const int32_t cxSrc = p.i32();
  const int32_t cySrc = p.i32();
  const uint32_t offInfo = p.u32();
  const uint32_t infoBytes = p.u32();
  const uint32_t offBits = p.u32();
  const uint32_t bitsBytes = p.u32();
  const uint32_t usage = p.u32();
  const uint32_t rop = p.u32();
  const int32_t cxDest = p.i32();
  const int32_t cyDest = p.i32();
  const std::span<const uint8_t> info = EmfPart(record, offInfo, infoBytes);
  const std::span<const uint8_t> bits = EmfPart(record, offBits, bitsBytes);
  if (usage != gdi::DIB_RGB_COLORS || info.empty()) return;
  std::optional<RasterPicture> picture = DecodeDib(info, bits, builder);
  if (!picture) return;
  // The source's y counts from the picture's bottom row.
  const int64_t top = static_cast<int64_t>(picture->height) - ySrc - cySrc;
  // A top that does not fit in 32 bits becomes -1, which CropPicture answers by returning the
  // whole picture.
  const int32_t cropTop = top < INT32_MIN || top > INT32_MAX ? -1 : static_cast<int32_t>(top);
  // The far edges are added in 64 bits and the image is dropped if one does not fit. A negative
  // size gives an edge before the start, which MetafileBuilder::image puts in order.
  const int64_t right = static_cast<int64_t>(xDest) + cxDest;
  const int64_t bottom = static_cast<int64_t>(yDest) + cyDest;
  if (right < INT32_MIN || right > INT32_MAX || bottom < INT32_MIN || bottom > INT32_MAX) return;
  builder.image(CropPicture(std::move(*picture), xSrc, cropTop, cxSrc, cySrc),
                GdiRect{xDest, yDest, static_cast<int32_t>(right), static_cast<int32_t>(bottom)}, rop);
}

// Turns one record into commands or object table changes. Each case reads its fields in file order
// from the shared cursor, so the order of the reads matters even where a value is thrown away.
void EmfRecordToCommands(const EmfRecord& record, MetafileBuilder& builder, ObjectTable& table) {
  LeCursor p(record.bytes);
  // Steps over type and size, which the caller has read; the span includes them so that offsets in
  // the record count correctly.
  p.skip(8);
  switch (record.type) {
    case emf::EMR_POLYBEZIER:
    case emf::EMR_POLYGON:
    case emf::EMR_POLYLINE:
    case emf::EMR_POLYBEZIER16:
    case emf::EMR_POLYGON16:
    case emf::EMR_POLYLINE16: {
      // This and the subtraction below rely on the type numbers: each group runs Bezier, polygon,
      // polyline in a row, and the 16-bit group has the higher numbers. Kind is then 0, 1 or 2 in
      // both groups.
      const bool small = record.type >= emf::EMR_POLYBEZIER16;
      p.skip(16);
      std::vector<GdiPoint> points = EmfPoints(p, p.u32(), small, builder);
      const uint32_t kind = small ? record.type - emf::EMR_POLYBEZIER16 : record.type - emf::EMR_POLYBEZIER;
      if (kind == 0) {
        builder.add(mfc::PolyBezier{std::move(points)});
      } else if (points.size() >= 2) {
        if (kind == 1) {
          builder.add(mfc::Polygon{std::move(points)});
        } else {
          builder.add(mfc::Polyline{std::move(points)});
        }
      }
      break;
    }
    case emf::EMR_POLYPOLYLINE:
    case emf::EMR_POLYPOLYGON:
    case emf::EMR_POLYPOLYLINE16:
    case emf::EMR_POLYPOLYGON16: {
      const bool small = record.type == emf::EMR_POLYPOLYLINE16 || record.type == emf::EMR_POLYPOLYGON16;
      p.skip(16);
      const uint32_t rings = p.u32();
      const uint32_t total = p.u32();
      // Each ring has a 4-byte count, so this bounds the vector allocated next by the bytes that
      // are really there.
      if (rings > p.left() / 4) throw MetafileFormatError("ring counts beyond the record");
      std::vector<uint32_t> counts(rings);
      // Summed in 64 bits, so that large counts cannot wrap round to the declared total. The match
      // is what lets polyPoly cut the points into rings without checking again.
      uint64_t sum = 0;
      for (uint32_t& n : counts) sum += n = p.u32();
      if (sum != total) throw MetafileFormatError("ring counts do not add up");
      const bool closed = record.type == emf::EMR_POLYPOLYGON || record.type == emf::EMR_POLYPOLYGON16;
      builder.polyPoly(EmfPoints(p, total, small, builder), counts, closed);
      break;
    }
    case emf::EMR_SETWINDOWEXTEX: {
      const GdiPoint e = EmfPoint(p);
      builder.setWindowExt(GdiSize{e.X, e.Y});
      break;
    }
    case emf::EMR_SETWINDOWORGEX:
      builder.setWindowOrg(EmfPoint(p));
      break;
    case emf::EMR_SETVIEWPORTEXTEX: {
      const GdiPoint e = EmfPoint(p);
      builder.setViewportExt(GdiSize{e.X, e.Y});
      break;
    }
    case emf::EMR_SETVIEWPORTORGEX:
      builder.setViewportOrg(EmfPoint(p));
      break;
    case emf::EMR_SETPIXELV: {
      const GdiPoint at = EmfPoint(p);
      builder.add(mfc::SetPixel{at, ColorFromRef(p.u32())});
      break;
    }
    case emf::EMR_SETMAPMODE:
      builder.setMapMode(p.u32());
      break;
    case emf::EMR_SETBKMODE:
      builder.setBkMode(p.u32());
      break;
    case emf::EMR_SETROP2:
      builder.setRop2(p.u32());
      break;
    case emf::EMR_SETTEXTALIGN:
      builder.setTextAlign(p.u32());
      break;
    case emf::EMR_SETTEXTCOLOR:
      builder.setTextColor(p.u32());
      break;
    case emf::EMR_SETBKCOLOR:
      builder.setBkColor(p.u32());
      break;
    case emf::EMR_MOVETOEX:
      builder.add(mfc::MoveTo{EmfPoint(p)});
      break;
    case emf::EMR_LINETO:
      builder.add(mfc::LineTo{EmfPoint(p)});
      break;
    case emf::EMR_INTERSECTCLIPRECT:
      builder.add(mfc::IntersectClip{EmfRect(p)});
      break;
    case emf::EMR_SAVEDC:
      builder.saveDC();
      break;
    case emf::EMR_RESTOREDC:
      builder.restoreDC(p.i32());
      break;
    case emf::EMR_SELECTOBJECT: {
      const uint32_t index = p.u32();
      // The flag bit marks a built-in object, which needs no create record. Other numbers go to
      // the table, where a free slot selects nothing and a number beyond the table throws.
      if ((index & emf::kStockObject) != 0) {
        builder.selectObject(EmfStockObject(index & ~emf::kStockObject));
      } else {
        builder.selectObject(table.at(index));
      }
      break;
    }
    case emf::EMR_DELETEOBJECT: {
      const uint32_t index = p.u32();
      // Stock objects cannot be deleted. Freeing a slot does not disturb drawing with that object,
      // because the builder copied it when it was selected.
      if ((index & emf::kStockObject) == 0) table.set(index, TableObject{});
      break;
    }
    case emf::EMR_CREATEPEN: {
      const uint32_t index = p.u32();
      const uint32_t style = p.u32();
      const int32_t width = p.i32();
      // The width is stored as a point; its y is read only to reach the colour.
      p.i32();
      TableObject pen;
      pen.kind = TableObject::Kind::Pen;
      // The mode given here is not what gets drawn with: selectObject replaces it with the current
      // one when the pen is selected.
      pen.pen = PenSpec{ColorFromRef(p.u32()), std::max(width, 0), PenStyleFromFile(style), PenMode::Copy};
      EmfCreate(table, index, pen);
      break;
    }
    case emf::EMR_EXTCREATEPEN: {
      const uint32_t index = p.u32();
      p.skip(16);  // the pattern's bitmap
      const uint32_t style = p.u32();
      const uint32_t width = p.u32();
      const uint32_t brushStyle = p.u32();
      const TColor color = ColorFromRef(p.u32());
      TableObject pen;
      pen.kind = TableObject::Kind::Pen;
      // The width is unsigned in this record and is limited before the cast, so 0xFFFFFFFF becomes
      // 32767 and not a negative number. A pen whose brush is null draws no line.
      pen.pen = PenSpec{color, static_cast<int32_t>(std::min<uint32_t>(width, 32767)),
                        brushStyle == gdi::BS_NULL ? PenStyle::Null : PenStyleFromFile(style), PenMode::Copy};
      EmfCreate(table, index, pen);
      break;
    }
    case emf::EMR_CREATEBRUSHINDIRECT: {
      const uint32_t index = p.u32();
      const uint32_t style = p.u32();
      TableObject brush;
      brush.kind = TableObject::Kind::Brush;
      brush.brush = BrushFromFile(style, p.u32());
      EmfCreate(table, index, brush);
      break;
    }
    case emf::EMR_CREATEMONOBRUSH:
    case emf::EMR_CREATEDIBPATTERNBRUSHPT: {
      TableObject brush;
      brush.kind = TableObject::Kind::Brush;
      // Style 3 leads BrushFromFile to the solid grey that stands in for patterns, and the colour
      // passed is not looked at. The bitmap in the record is not read.
      brush.brush = BrushFromFile(3, 0);
      EmfCreate(table, p.u32(), brush);
      break;
    }
    case emf::EMR_CREATEPALETTE: {
      // A palette is stored although nothing is drawn with it, so its slot counts as used and
      // selecting it has no effect.
      TableObject palette;
      palette.kind = TableObject::Kind::Other;
      EmfCreate(table, p.u32(), palette);
      break;
    }
    case emf::EMR_EXTCREATEFONTINDIRECTW: {
      const uint32_t index = p.u32();
      TableObject font;
      font.kind = TableObject::Kind::Font;
      font.font.height = FontEmFromFile(p.i32());
      p.i32();  // width
      font.font.escapement = p.i32();
      p.i32();  // orientation
      // Weights from 600 up are bold: the usual 700 is, the normal 400 is not.
      font.font.bold = p.i32() >= 600;
      font.font.italic = p.u8() != 0;
      font.font.underline = p.u8() != 0;
      font.font.strikeOut = p.u8() != 0;
      font.font.charset = p.u8();
      // Steps over the precision, quality and pitch bytes to the face name.
      p.skip(4);
      std::u32string face = EmfUtf16Text(p.bytes(emf::kFaceUnits * 2));
      // The name field has a fixed length and is cut at the first NUL. A name that fills the field
      // has none, and min then keeps it whole.
      face.resize(std::min(face.find(U'\0'), face.size()));
      font.font.face = CodePointsToUtf8(face);
      EmfCreate(table, index, font);
      break;
    }
    case emf::EMR_ELLIPSE:
      builder.add(mfc::Ellipse{EmfRect(p)});
      break;
    case emf::EMR_RECTANGLE:
      builder.add(mfc::Rectangle{EmfRect(p)});
      break;
    case emf::EMR_ROUNDRECT: {
      const GdiRect box = EmfRect(p);
      // The corner width is read by itself first, since the height follows it in the record.
      const int32_t w = p.i32();
      builder.add(mfc::RoundRect{box, w, p.i32()});
      break;
    }
    case emf::EMR_ARC:
    case emf::EMR_CHORD: {
      const GdiRect box = EmfRect(p);
      const GdiPoint start = EmfPoint(p);
      const GdiPoint end = EmfPoint(p);
      if (record.type == emf::EMR_ARC) {
        builder.add(mfc::Arc{box, start, end});
      } else {
        builder.add(mfc::Chord{box, start, end});
      }
      break;
    }
    case emf::EMR_EXTTEXTOUTW:
    case emf::EMR_EXTTEXTOUTA:
      EmfText(record, p, builder, record.type == emf::EMR_EXTTEXTOUTW);
      break;
    case emf::EMR_STRETCHDIBITS:
      EmfImage(record, p, builder);
      break;
    default:
      break;  // comments and records not played
  }
}

// The resolution of the file's reference device along one axis, from its size in pixels and millimetres; within
// 1 % of 96 dpi it is the 96-dpi screen (the writers' fixed reference is 95.9 dpi tall).
double EmfDeviceDpi(int32_t pixels, int32_t millimetres) {
  // A device without a usable size counts as a 96-dpi screen, which also keeps the division from
  // meeting zero.
  if (pixels <= 0 || millimetres <= 0) return 96.0;
  const double dpi = pixels * 25.4 / millimetres;
  // 1080 pixels on 286 mm are about 95.9 dpi and count as 96; 1200 pixels on 254 mm are 120 dpi
  // and stay so.
  return std::abs(dpi / 96.0 - 1.0) < 0.01 ? 96.0 : dpi;
}

int32_t EmfRound(double v) {
  // The limit lies below the largest int32, so the cast is always defined. The negated test
  // refuses NaN as well.
  if (!(std::abs(v) < 2.0e9)) throw MetafileFormatError("frame out of range");
  return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

// Works in three steps: the header gives the picture's size and the device rectangle, the
// description gives the comment pair, and the loop then plays the records up to the end record.
// Damage is reported by throwing MetafileFormatError, which MetafileReader::Read catches.
Metafile ReadEmfFile(std::span<const uint8_t> bytes) {
  LeCursor h(bytes);
  h.u32();
  const uint32_t headerBytes = h.u32();
  // The size is checked against the bytes and for whole 4-byte units because the record loop
  // starts right after the header.
  if (headerBytes < emf::kMinHeaderBytes || headerBytes > bytes.size() || headerBytes % 4 != 0) {
    throw MetafileFormatError("header record of a wrong size");
  }
  const GdiRect bounds = EmfRect(h);
  const GdiRect frame = EmfRect(h);
  h.skip(8);  // signature, version
  const uint32_t totalBytes = h.u32();
  h.u32();  // records: counted as they come
  const uint16_t handles = h.u16();
  h.u16();
  const uint32_t descriptionUnits = h.u32();
  const uint32_t descriptionOffset = h.u32();
  h.u32();
  const int32_t devicePixelsX = h.i32();
  const int32_t devicePixelsY = h.i32();
  const int32_t deviceMmX = h.i32();
  const int32_t deviceMmY = h.i32();
  // Bytes after the declared total are ignored. From here on only data is used, so no record can
  // reach past that total.
  if (totalBytes < headerBytes || totalBytes > bytes.size()) throw MetafileFormatError("the file is cut short");
  const std::span<const uint8_t> data = bytes.first(totalBytes);

  const double dpiX = EmfDeviceDpi(devicePixelsX, deviceMmX);
  const double dpiY = EmfDeviceDpi(devicePixelsY, deviceMmY);
  // The picture: the frame in 0.01 mm (or, without one, the bounds in device pixels), at 96 dpi; the device
  // rectangle that the player maps onto it.
  int32_t width = 0;
  int32_t height = 0;
  GdiRect device;
  if (frame.R > frame.L && frame.B > frame.T) {
    const double fw = static_cast<double>(frame.R) - frame.L;
    const double fh = static_cast<double>(frame.B) - frame.T;
    // A frame of 2540 units is 25.4 mm, one inch, and gives 96 pixels. On a 120-dpi reference
    // device the same frame covers 120 device pixels, so size and device rectangle differ.
    width = PictureSide(fw * 96.0 / 2540.0);
    height = PictureSide(fh * 96.0 / 2540.0);
    device = GdiRect{EmfRound(frame.L * dpiX / 2540.0), EmfRound(frame.T * dpiY / 2540.0),
                     EmfRound(frame.R * dpiX / 2540.0), EmfRound(frame.B * dpiY / 2540.0)};
  } else if (bounds.R >= bounds.L && bounds.B >= bounds.T) {
    // The bounds include their last pixel, hence the added 1: 0 to 99 are 100 pixels. Doubles keep
    // the difference of two extreme coordinates from overflowing.
    const double bw = static_cast<double>(bounds.R) - bounds.L + 1.0;
    const double bh = static_cast<double>(bounds.B) - bounds.T + 1.0;
    width = PictureSide(bw * 96.0 / dpiX);
    height = PictureSide(bh * 96.0 / dpiY);
    device = GdiRect{bounds.L, bounds.T, EmfRound(bounds.R + 1.0), EmfRound(bounds.B + 1.0)};
  } else {
    throw MetafileFormatError("picture without a frame");
  }

  MetafileBuilder builder(width, height, true);
  const GdiRect picture{0, 0, width, height};
  // Added before any record is played, so that the mapping from device to picture covers all the
  // drawing. It is left out when both rectangles are equal.
  if (!(device == picture) && !device.isEmpty()) builder.add(mfc::EnterPictureFrame{device, picture});
  // The description must lie inside the header record and after its fixed fields. Halving the room
  // left, instead of doubling the unit count, keeps a huge count from wrapping; after the test the
  // doubled value below is in range.
  if (descriptionUnits != 0 && descriptionOffset >= emf::kMinHeaderBytes && descriptionOffset <= headerBytes &&
      descriptionUnits <= (headerBytes - descriptionOffset) / 2) {
    const auto parts = CommentParts(EmfUtf16Text(data.subspan(descriptionOffset, descriptionUnits * 2u)));
    if (parts) builder.setComments(*parts);
  }

  // The table takes its size from the header's handle count, so a record that names a higher
  // object makes the file invalid.
  ObjectTable table(handles);
  builder.countRecord();  // the header is the file's first record
  LeCursor c(data);
  c.seek(headerBytes);
  while (true) {
    // Type and size need 8 bytes. Running out of them before the end record means that the file
    // was cut off.
    if (c.left() < emf::kMinRecordBytes) throw MetafileFormatError("the file ends before its end record");
    const size_t start = c.position();
    const uint32_t type = c.u32();
    const uint32_t size = c.u32();
    // The minimum makes every round move forward and keeps size - 8 from wrapping.
    if (size < emf::kMinRecordBytes || size % 4 != 0) throw MetafileFormatError("record of a wrong size");
    if (size - 8 > c.left()) throw MetafileFormatError("record longer than the file");
    // The loop's cursor passes the whole record before it is played, so the next record starts in
    // the right place however little of this one is read.
    c.skip(size - 8);
    builder.countRecord();
    // The end record is counted like the others but not played, and anything after it is left
    // unread.
    if (type == emf::EMR_EOF) break;
    EmfRecordToCommands(EmfRecord{type, data.subspan(start, size)}, builder, table);
  }
  return builder.take();
}

}  // namespace platform::mfread
