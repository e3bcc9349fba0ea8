// The Windows metafile half of MetafileReader (byte layout in WmfFormat.h).

#include <cmath>

#include "MetafileReader.h"
#include "MetafileReaderParts.h"
#include "TextCodec.h"
#include "WmfFormat.h"

namespace platform::mfread {

namespace {

// The parameters are a view into the file's bytes, so a record must not outlive that buffer. The
// word count includes the three words of size and function: a record of 5 words has 4 bytes of
// parameters.
struct WmfRecord {
  uint16_t function = 0;
  std::span<const uint8_t> parameters;
  uint32_t words = 0;
};

// Calls onRecord for every record from `start` up to and including META_EOF; throws for a record of fewer than
// three words or one longer than the bytes left, and for a file that ends without META_EOF.
template <typename F>
void WalkWmfRecords(std::span<const uint8_t> bytes, size_t start, F&& onRecord) {
  LeCursor c(bytes);
  c.seek(start);
  while (true) {
    // Six bytes hold the size (4) and the function (2), which every record has, so fewer bytes
    // cannot start another one.
    if (c.left() < 6) throw MetafileFormatError("the file ends before its end record");
    const uint32_t words = c.u32();
    const uint16_t function = c.u16();
    if (words < wmf::kMinRecordWords) throw MetafileFormatError("record of fewer than three words");
    // The check above keeps words - 3 from wrapping. Halving the bytes left, instead of doubling
    // the word count, keeps a huge count from overflowing before it is compared.
    if (words - 3u > (c.left() / 2)) throw MetafileFormatError("record longer than the file");
    const std::span<const uint8_t> parameters = c.bytes((static_cast<size_t>(words) - 3) * 2);
    onRecord(WmfRecord{function, parameters, words});
    if (function == wmf::META_EOF) return;
  }
}

GdiPoint WmfPoint(LeCursor& p) {  // stored y first
  const int16_t y = p.i16();
  const int16_t x = p.i16();
  return GdiPoint{x, y};
}

GdiRect WmfRect(LeCursor& p) {  // stored bottom, right, top, left
  const int16_t b = p.i16();
  const int16_t r = p.i16();
  const int16_t t = p.i16();
  const int16_t l = p.i16();
  return GdiRect{l, t, r, b};
}

// The bytes are checked and the points counted before the vector is allocated, so a false count
// fails without taking memory. Points in these lists are stored x first, unlike the single ones
// that WmfPoint reads.
std::vector<GdiPoint> WmfPoints(LeCursor& p, uint32_t count, MetafileBuilder& builder) {
  p.need(static_cast<size_t>(count) * 4);
  builder.countPoints(count);
  std::vector<GdiPoint> points(count);
  for (GdiPoint& q : points) {
    q.X = p.i16();
    q.Y = p.i16();
  }
  return points;
}

// The bytes are converted as Windows-1252 whatever charset the selected font names.
std::string WmfText(std::span<const uint8_t> bytes) {
  return Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TableObject WmfPenObject(LeCursor& p) {
  TableObject o;
  o.kind = TableObject::Kind::Pen;
  const uint16_t style = p.u16();
  const int16_t width = p.i16();
  // The width is stored as a point of which only x counts; y must still be read so that the colour
  // comes from its own bytes.
  p.i16();
  o.pen.color = ColorFromRef(p.u32());
  o.pen.style = PenStyleFromFile(style);
  // A negative width becomes 0.
  o.pen.width = std::max<int32_t>(width, 0);
  return o;
}

TableObject WmfFontObject(LeCursor& p) {
  TableObject o;
  o.kind = TableObject::Kind::Font;
  o.font.height = FontEmFromFile(p.i16());
  p.i16();  // width
  o.font.escapement = p.i16();
  p.i16();  // orientation
  // The field is a weight, so 400 (normal) gives false and 700 (bold) gives true.
  o.font.bold = p.i16() >= 600;
  o.font.italic = p.u8() != 0;
  o.font.underline = p.u8() != 0;
  o.font.strikeOut = p.u8() != 0;
  o.font.charset = p.u8();
  // Four one-byte fields (output precision, clip precision, quality, pitch and family) stand
  // between the charset and the face name.
  p.skip(4);
  // The face name takes up to 32 bytes but may be cut short by the end of the record, and it ends
  // at its first zero byte if there is one.
  const std::span<const uint8_t> face = p.rest().first(std::min<size_t>(p.left(), 32));
  size_t length = 0;
  while (length < face.size() && face[length] != 0) ++length;
  o.font.face = WmfText(face.first(length));
  return o;
}

// A picture record's DIB: decoded, cropped to its source part and placed.
struct WmfBlit {
  uint32_t rop = 0;
  int16_t srcH = 0;
  int16_t srcW = 0;
  int16_t ySrc = 0;
  int16_t xSrc = 0;
  int16_t destH = 0;
  int16_t destW = 0;
  int16_t yDst = 0;
  int16_t xDst = 0;
};

// The fields of a picture record from its raster operation to its destination, in the stored order.
WmfBlit WmfBlitFields(LeCursor& p, bool withUsage, uint16_t* usage) {
  WmfBlit b;
  b.rop = p.u32();
  // Only the form with a usage word touches the pointer, so the caller may pass null when
  // withUsage is false.
  if (withUsage) *usage = p.u16();
  b.srcH = p.i16();
  b.srcW = p.i16();
  b.ySrc = p.i16();
  b.xSrc = p.i16();
  b.destH = p.i16();
  b.destW = p.i16();
  b.yDst = p.i16();
  b.xDst = p.i16();
  return b;
}

// A picture record's DIB: decoded, cropped to its source part and placed.
void WmfImage(MetafileBuilder& builder, const WmfBlit& b, std::span<const uint8_t> dib) {
  std::optional<RasterPicture> picture = DecodePackedDib(dib, builder);
  // A DIB of a form that is not read drops this one picture, and the rest of the file is still
  // played.
  if (!picture) return;
  // The source's y counts from the picture's bottom row.
  const int32_t top = picture->height - b.ySrc - b.srcH;
  // In a picture 100 rows high, ySrc 10 and srcH 30 give top 60, so rows 60 to 89 are taken. The
  // height is read before the picture is moved away. The destination sums are made in int, where
  // two int16 values cannot overflow.
  builder.image(CropPicture(std::move(*picture), b.xSrc, top, b.srcW, b.srcH),
                GdiRect{b.xDst, b.yDst, b.xDst + b.destW, b.yDst + b.destH}, b.rop);
}

// State records change the builder, object records change the table, and drawing records append
// commands that take effect under the state set so far, so records must arrive in file order.
// Parameters are mostly stored in the reverse order of the GDI call, which is why the reads below
// often start with the last argument.
void WmfRecordToCommands(const WmfRecord& record, MetafileBuilder& builder, ObjectTable& table) {
  LeCursor p(record.parameters);
  switch (record.function) {
    case wmf::META_SETBKCOLOR:
      builder.setBkColor(p.u32());
      break;
    case wmf::META_SETBKMODE:
      builder.setBkMode(p.u16());
      break;
    case wmf::META_SETROP2:
      builder.setRop2(p.u16());
      break;
    case wmf::META_SETTEXTCOLOR:
      builder.setTextColor(p.u32());
      break;
    case wmf::META_SETTEXTALIGN:
      builder.setTextAlign(p.u16());
      break;
    case wmf::META_SETWINDOWORG:
      builder.setWindowOrg(WmfPoint(p));
      break;
    case wmf::META_OFFSETWINDOWORG:
      builder.offsetWindowOrg(WmfPoint(p));
      break;
    case wmf::META_SETWINDOWEXT: {
      // The extent is stored height first, the same order as a point, so X is the width and Y the
      // height.
      const GdiPoint e = WmfPoint(p);
      builder.setWindowExt(GdiSize{e.X, e.Y});
      break;
    }
    case wmf::META_LINETO:
      builder.add(mfc::LineTo{WmfPoint(p)});
      break;
    case wmf::META_MOVETO:
      builder.add(mfc::MoveTo{WmfPoint(p)});
      break;
    case wmf::META_INTERSECTCLIPRECT:
      builder.add(mfc::IntersectClip{WmfRect(p)});
      break;
    case wmf::META_ARC:
    case wmf::META_CHORD: {
      // The end point is stored before the start point, and the box comes last.
      const GdiPoint end = WmfPoint(p);
      const GdiPoint start = WmfPoint(p);
      const GdiRect box = WmfRect(p);
      if (record.function == wmf::META_ARC) {
        builder.add(mfc::Arc{box, start, end});
      } else {
        builder.add(mfc::Chord{box, start, end});
      }
      break;
    }
    case wmf::META_ELLIPSE:
      builder.add(mfc::Ellipse{WmfRect(p)});
      break;
    case wmf::META_RECTANGLE:
      builder.add(mfc::Rectangle{WmfRect(p)});
      break;
    case wmf::META_ROUNDRECT: {
      // The corner size precedes the box in the record, height first, so both are read before
      // WmfRect.
      const int16_t h = p.i16();
      const int16_t w = p.i16();
      builder.add(mfc::RoundRect{WmfRect(p), w, h});
      break;
    }
    case wmf::META_SAVEDC:
      builder.saveDC();
      break;
    case wmf::META_RESTOREDC:
      builder.restoreDC(p.i16());
      break;
    case wmf::META_SETPIXEL: {
      const TColor color = ColorFromRef(p.u32());
      builder.add(mfc::SetPixel{WmfPoint(p), color});
      break;
    }
    case wmf::META_POLYGON:
    case wmf::META_POLYLINE: {
      std::vector<GdiPoint> points = WmfPoints(p, p.u16(), builder);
      // One point or none draws nothing, though the points have already counted towards the file's
      // limit.
      if (points.size() < 2) break;
      if (record.function == wmf::META_POLYGON) {
        builder.add(mfc::Polygon{std::move(points)});
      } else {
        builder.add(mfc::Polyline{std::move(points)});
      }
      break;
    }
    case wmf::META_POLYPOLYGON: {
      const uint16_t rings = p.u16();
      // The room for the ring lengths is checked before the vector for them is allocated.
      p.need(static_cast<size_t>(rings) * 2);
      std::vector<uint32_t> counts(rings);
      uint64_t total = 0;
      // Each length is stored and added in one step. At most 65535 rings of 65535 points give
      // 4294836225, which still fits the uint32_t that the total is cast to below.
      for (uint32_t& n : counts) total += n = p.u16();
      if (total > p.left() / 4) throw MetafileFormatError("points beyond the record");
      builder.polyPoly(WmfPoints(p, static_cast<uint32_t>(total), builder), counts, true);
      break;
    }
    case wmf::META_SELECTOBJECT:
      builder.selectObject(table.at(p.u16()));
      break;
    case wmf::META_DELETEOBJECT:
      // An empty object frees the slot, and the next created object takes it if it is then the
      // lowest free one.
      table.set(p.u16(), TableObject{});
      break;
    case wmf::META_CREATEPENINDIRECT:
      table.addToLowestFree(WmfPenObject(p));
      break;
    case wmf::META_CREATEBRUSHINDIRECT: {
      TableObject o;
      o.kind = TableObject::Kind::Brush;
      // The style is read in its own statement because the order in which function arguments are
      // evaluated is unspecified; two reads within one call could swap the fields.
      const uint16_t style = p.u16();
      o.brush = BrushFromFile(style, p.u32());
      table.addToLowestFree(o);
      break;
    }
    case wmf::META_CREATEFONTINDIRECT:
      table.addToLowestFree(WmfFontObject(p));
      break;
    case wmf::META_CREATEPATTERNBRUSH:
    case wmf::META_DIBCREATEPATTERNBRUSH: {
      TableObject o;
      o.kind = TableObject::Kind::Brush;
      // The pattern's bitmap is not read, but the brush must still enter the table, or the objects
      // created after it would land in the wrong slots.
      o.brush = BrushFromFile(3, 0);
      table.addToLowestFree(o);
      break;
    }
    case wmf::META_CREATEPALETTE:
    case wmf::META_CREATEREGION: {
      TableObject o;
      o.kind = TableObject::Kind::Other;
      table.addToLowestFree(o);  // takes a slot, so later indices stay right
      break;
    }
    case wmf::META_TEXTOUT: {
      const int16_t length = p.i16();
      if (length < 0) throw MetafileFormatError("negative text length");
      const std::span<const uint8_t> text = p.bytes(static_cast<size_t>(length));
      // Strings are padded to whole words: a text of 5 bytes is followed by one filler byte, which
      // must be passed before the point is read.
      p.skip(static_cast<size_t>(length) % 2);
      const GdiPoint at = WmfPoint(p);
      builder.add(mfc::ExtTextOut{at, 0, GdiRect{}, WmfText(text)});
      break;
    }
    case wmf::META_EXTTEXTOUT: {
      const GdiPoint at = WmfPoint(p);
      const int16_t length = p.i16();
      const uint16_t options = p.u16();
      if (length < 0) throw MetafileFormatError("negative text length");
      GdiRect rect;
      // The rectangle is present only when one of these options is set; reading it otherwise would
      // eat the start of the text. It is stored left, top, right, bottom, so WmfRect does not fit
      // here.
      if ((options & (ETO_OPAQUE | ETO_CLIPPED)) != 0) {
        rect.L = p.i16();
        rect.T = p.i16();
        rect.R = p.i16();
        rect.B = p.i16();
      }
      // Character spacings that may follow the string are not read.
      const std::span<const uint8_t> text = p.bytes(static_cast<size_t>(length));
      builder.add(mfc::ExtTextOut{at, options & (ETO_OPAQUE | ETO_CLIPPED), rect, WmfText(text)});
      break;
    }
    case wmf::META_ESCAPE: {
      const uint16_t function = p.u16();
      const uint16_t count = p.u16();
      const std::span<const uint8_t> data = p.bytes(count);
      if (function != wmf::MFCOMMENT) break;
      if (const auto parts = CommentParts(Utf8ToCodePoints(WmfText(data)))) builder.setComments(*parts);
      break;
    }
    case wmf::META_STRETCHDIB: {
      uint16_t usage = 0;
      const WmfBlit b = WmfBlitFields(p, true, &usage);
      if (usage == gdi::DIB_RGB_COLORS) WmfImage(builder, b, p.rest());  // palette indices are not read
      break;
    }
    case wmf::META_DIBSTRETCHBLT: {
      if (record.parameters.size() <= 20) break;  // the form without a picture
      const WmfBlit b = WmfBlitFields(p, false, nullptr);
      WmfImage(builder, b, p.rest());
      break;
    }
    default:
      break;  // the player's own viewport stands; other records are not played
  }
}

}  // namespace

// Settles the picture's size first, from the bounding box of a placeable file or from the first
// usable window extent of a plain one, and only then plays the records into a builder of that
// size. A plain file's records are therefore walked twice.
Metafile ReadWmfFile(std::span<const uint8_t> bytes, bool placeable) {
  LeCursor c(bytes);
  GdiPoint org;
  GdiSize ext;
  int32_t width = 0;
  int32_t height = 0;
  if (placeable) {
    c.skip(6);
    const int16_t l = c.i16();
    const int16_t t = c.i16();
    const int16_t r = c.i16();
    const int16_t b = c.i16();
    const uint16_t unitsPerInch = c.u16();
    c.skip(6);
    // These cases would divide by zero below or give a window without area.
    if (unitsPerInch == 0 || l == r || t == b) throw MetafileFormatError("empty bounding box");
    org = {l, t};
    ext = {r - l, b - t};
    // The box is in file units, converted at 96 pixels per inch: 2880 units at 1440 per inch make
    // 192 pixels.
    width = PictureSide((r - l) * 96.0 / unitsPerInch);
    height = PictureSide((b - t) * 96.0 / unitsPerInch);
  }
  const size_t headerStart = c.position();
  c.u16();
  if (c.u16() != wmf::kHeaderWords) throw MetafileFormatError("not a metafile header");
  c.skip(4);
  c.skip(8);  // file size and largest record: not trusted, the records are checked themselves
  // The object count is at byte 10 of the header, behind type, header size, version and file size
  // (2 + 2 + 2 + 4). It has its own cursor because c has already gone past it.
  LeCursor objects(bytes);
  objects.seek(headerStart + 10);
  ObjectTable table(objects.u16());
  const size_t first = headerStart + static_cast<size_t>(wmf::kHeaderWords) * 2;
  if (!placeable) {
    // A plain file's picture is its first window.
    WalkWmfRecords(bytes, first, [&](const WmfRecord& record) {
      // PictureSide gives at least 1, so a width other than 0 means that the window has been found
      // and later extents are ignored.
      if (width != 0 || record.function != wmf::META_SETWINDOWEXT || record.parameters.size() < 4) return;
      LeCursor p(record.parameters);
      const GdiPoint e = WmfPoint(p);
      if (e.X == 0 || e.Y == 0) return;
      ext = {e.X, e.Y};
      width = PictureSide(e.X);
      height = PictureSide(e.Y);
    });
    if (width == 0) throw MetafileFormatError("a plain metafile without a window extent");
  }
  MetafileBuilder builder(width, height, false);
  // The player maps the window (the bounding box until the file sets its own) onto the picture.
  builder.setViewportExt(GdiSize{width, height});
  builder.setWindowExt(ext);
  builder.setMapMode(gdi::MM_ANISOTROPIC);
  builder.setWindowOrg(org);
  // The record is counted before it is played, so the limit stops a file before the work of the
  // record that exceeds it.
  WalkWmfRecords(bytes, first, [&](const WmfRecord& record) {
    builder.countRecord();
    WmfRecordToCommands(record, builder, table);
  });
  return builder.take();
}

}  // namespace platform::mfread
