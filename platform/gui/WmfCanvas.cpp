/*
 * Serialises drawing into the records of a placeable Windows metafile. The constructor sends both
 * headers, with the totals still zero, then the comment and the initial modes; after that the
 * write overrides turn each request into one or more records. A record is built in the shared
 * buffer record_ between begin() and end(), which fills in its size, tracks the largest one and
 * passes it to the sink. writeEnd() closes the stream and patches the totals into the header
 * already written.
 */
#include "WmfCanvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "TextCodec.h"
#include "WmfFormat.h"

namespace platform {

namespace {

// The 16-bit coordinates of the format: values beyond its range are clamped, never wrapped.
int16_t Wmf16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// The comment "<created-by>\0<description>\0\0" in Windows-1252.
std::string WmfCommentBytes(const std::string& createdBy, const std::string& description) {
  std::string s = Utf8ToWindows1252(createdBy);
  s.push_back('\0');
  s += Utf8ToWindows1252(description);
  s.push_back('\0');
  s.push_back('\0');
  return s;
}

// The points of a cubic Bézier chain, flattened into a polyline of at most one unit of deviation per step.
void WmfFlattenBezier(std::span<const GdiPoint> points, std::vector<GdiPoint>& out) {
  out.clear();
  out.push_back(points[0]);
  // The last point of one curve is the first of the next, so 7 points give curves starting at 0
  // and 3. The caller must pass at least one point.
  for (size_t i = 0; i + 3 < points.size(); i += 3) {
    const GdiPoint& a = points[i];
    const GdiPoint& b = points[i + 1];
    const GdiPoint& c = points[i + 2];
    const GdiPoint& d = points[i + 3];
    const double length =
        std::hypot(b.X - a.X, b.Y - a.Y) + std::hypot(c.X - b.X, c.Y - b.Y) + std::hypot(d.X - c.X, d.Y - c.Y);
    // One step per three units of the control polygon, which is never shorter than the curve: a
    // length of 30 gives 10 steps. Lengths above 768 stay at 256 steps.
    const int steps = static_cast<int>(std::clamp(std::ceil(length / 3.0), 1.0, 256.0));
    for (int k = 1; k <= steps; ++k) {
      // The last step has t exactly 1, so each curve ends on its own end point without rounding
      // drift.
      const double t = static_cast<double>(k) / steps;
      const double u = 1.0 - t;
      const double w0 = u * u * u;
      const double w1 = 3.0 * u * u * t;
      const double w2 = 3.0 * u * t * t;
      const double w3 = t * t * t;
      const GdiPoint p{static_cast<int32_t>(std::nearbyint(w0 * a.X + w1 * b.X + w2 * c.X + w3 * d.X)),
                       static_cast<int32_t>(std::nearbyint(w0 * a.Y + w1 * b.Y + w2 * c.Y + w3 * d.Y))};
      // Short steps often round to the same integer point; repeats are left out.
      if (!(p == out.back())) out.push_back(p);
    }
  }
  // A curve that collapsed to one point still needs two for a polyline.
  if (out.size() == 1) out.push_back(out[0]);
}

}  // namespace

WmfCanvas::WmfCanvas(const MetafileWriterOptions& options, TextMeasurer& measurer, MetafileSink& sink)
    : MetafileWriterCanvas(options, measurer, sink, 0) {
  LeBytes header;
  header.u32(wmf::kPlaceableKey);
  header.u16(0);
  header.i16(0);
  header.i16(0);
  header.i16(Wmf16(this->options().width));
  header.i16(Wmf16(this->options().height));
  header.u16(wmf::kPlaceableUnitsPerInch);
  header.u32(0);
  uint16_t checksum = 0;
  // XOR of the ten little-endian words written so far. It must be taken before the checksum itself
  // is appended.
  for (size_t i = 0; i < 20; i += 2) {
    checksum ^= static_cast<uint16_t>(header.data()[i] | (header.data()[i + 1] << 8));
  }
  header.u16(checksum);
  // META_HEADER; size, object count and largest record follow in writeEnd().
  header.u16(wmf::kMemoryMetafile);
  header.u16(wmf::kHeaderWords);
  header.u16(wmf::kVersion);
  header.u32(0);
  header.u16(0);
  header.u32(0);
  header.u16(0);
  sink_.append(header.data(), header.size());

  const std::string comment = WmfCommentBytes(this->options().createdBy, this->options().description);
  begin(wmf::META_ESCAPE);
  record_.u16(wmf::MFCOMMENT);
  // The byte count leaves out the padding: 9 bytes of comment are stored as 10, but the count
  // stays 9.
  record_.u16(static_cast<uint16_t>(comment.size()));
  record_.append(comment.data(), comment.size());
  record_.pad(2);
  end();
  beginDrawing();
  // writePolygonRecords() relies on this mode: with the alternate rule the inner edges of a split
  // polygon cancel out.
  simple(wmf::META_SETPOLYFILLMODE, {gdi::ALTERNATE});
  simple(wmf::META_SETSTRETCHBLTMODE, {gdi::COLORONCOLOR});
}

WmfCanvas::~WmfCanvas() = default;

// Clears record_, so records cannot be nested: anything that writes a record of its own has to run
// before begin() or after end().
void WmfCanvas::begin(uint16_t function) {
  record_.clear();
  record_.u32(0);
  record_.u16(function);
}

// Sizes are in 16-bit words and include the size and function fields, so one parameter gives 4
// words. The record must have an even number of bytes by now, which is why callers pad odd data.
void WmfCanvas::end() {
  const uint32_t words = static_cast<uint32_t>(record_.size() / 2);
  record_.setU32(0, words);
  maxRecordWords_ = std::max(maxRecordWords_, words);
  sink_.append(record_.data(), record_.size());
}

// Writes the parameters in the order given, unlike writeSimple(), which reverses them.
void WmfCanvas::simple(uint16_t function, std::initializer_list<int32_t> parameters) {
  begin(function);
  for (const int32_t p : parameters) record_.i16(Wmf16(p));
  end();
}

void WmfCanvas::writeSimple(SimpleRecord record, std::initializer_list<RecordValue> values) {
  // The function of each simple record, in the order of SimpleRecord.
  static constexpr uint16_t kFunctions[] = {
      wmf::META_SETMAPMODE,       wmf::META_SETWINDOWORG, wmf::META_SETWINDOWEXT, wmf::META_SELECTOBJECT,
      wmf::META_DELETEOBJECT,     wmf::META_SETROP2,      wmf::META_SETTEXTCOLOR, wmf::META_SETBKCOLOR,
      wmf::META_SETBKMODE,        wmf::META_SETTEXTALIGN, wmf::META_SAVEDC,       wmf::META_RESTOREDC,
      wmf::META_MOVETO,           wmf::META_LINETO,       wmf::META_RECTANGLE,    wmf::META_ELLIPSE,
      wmf::META_ROUNDRECT,        wmf::META_ARC,          wmf::META_CHORD,        wmf::META_SETPIXEL,
      wmf::META_INTERSECTCLIPRECT};
  // Catches a missing or extra entry, but not two entries in the wrong order.
  static_assert(std::size(kFunctions) == static_cast<size_t>(SimpleRecord::Clip) + 1);
  begin(kFunctions[static_cast<size_t>(record)]);
  // The format keeps a record's numbers last first, colours in 32 bits.
  for (auto v = std::rbegin(values); v != std::rend(values); ++v) {
    // Wide values skip the clamp, which would cut a colour to 32767.
    if (v->wide) {
      record_.u32(static_cast<uint32_t>(v->value));
    } else {
      record_.i16(Wmf16(v->value));
    }
  }
  end();
}

// The slot is not written, because the format has no field for it: a player puts the object into
// its lowest free slot, and later select and delete records depend on the same numbering.
void WmfCanvas::writeCreate(int32_t, const GdiObject& object) {
  switch (object.kind) {
    case ObjectKind::Pen:
      begin(wmf::META_CREATEPENINDIRECT);
      record_.u16(object.style);
      record_.i16(Wmf16(object.width));
      // The pen width is stored as a point, of which only x counts.
      record_.i16(0);
      record_.u32(static_cast<uint32_t>(object.color));
      break;
    case ObjectKind::Brush:
      begin(wmf::META_CREATEBRUSHINDIRECT);
      record_.u16(object.style);
      record_.u32(static_cast<uint32_t>(object.color));
      record_.u16(0);
      break;
    case ObjectKind::Font: {
      begin(wmf::META_CREATEFONTINDIRECT);
      record_.i16(Wmf16(-object.height));  // negative: the em height, not the cell height
      record_.i16(0);
      record_.i16(Wmf16(object.escapement));
      record_.i16(Wmf16(object.escapement));
      record_.i16(static_cast<int16_t>(object.bold ? gdi::FW_BOLD : gdi::FW_NORMAL));
      record_.u8(object.italic ? 1 : 0);
      record_.u8(object.underline ? 1 : 0);
      record_.u8(object.strikeOut ? 1 : 0);
      record_.u8(object.charset);
      record_.u32(0);  // precisions, quality, pitch and family: defaults
      // The field is always 32 bytes. Cutting the name at 31 keeps room for the closing NUL, even
      // for a name of 40 bytes.
      std::string face = Utf8ToWindows1252(object.face).substr(0, 31);
      face.resize(32, '\0');
      record_.append(face.data(), face.size());
      break;
    }
  }
  end();
}

// The count is a 16-bit field, so callers must split longer lists first. Three points make a
// record of 10 words: 3 for size and function, 1 for the count and 6 for the coordinates.
void WmfCanvas::writePolyRecord(uint16_t function, std::span<const GdiPoint> points) {
  begin(function);
  record_.u16(static_cast<uint16_t>(points.size()));
  uint8_t* out = record_.grow(points.size() * 4);
  for (const GdiPoint& p : points) {
    StoreLe16(out, static_cast<uint16_t>(Wmf16(p.X)));
    StoreLe16(out + 2, static_cast<uint16_t>(Wmf16(p.Y)));
    out += 4;
  }
  end();
}

// With 40000 points the first record takes points 0 to 32766 and the second starts at 32766 with
// 7234 points. Since the shared point is repeated, a follow-up record has at least two points.
void WmfCanvas::writeSplitPolyline(std::span<const GdiPoint> points) {
  size_t start = 0;
  while (true) {
    const size_t count = std::min<size_t>(points.size() - start, wmf::kMaxRecordPoints);
    writePolyRecord(wmf::META_POLYLINE, points.subspan(start, count));
    if (start + count >= points.size()) return;
    start += count - 1;  // the next record starts at this one's last point
  }
}

void WmfCanvas::writePolygonRecords(std::span<const GdiPoint> points) {
  if (points.size() <= wmf::kMaxRecordPoints) {
    writePolyRecord(wmf::META_POLYGON, points);
    return;
  }
  // Too long for one record.  The fill: rings from the first point through consecutive runs of the outline, in one
  // poly-polygon; under the alternate rule the shared chords cancel, so it fills exactly the polygon.  It is
  // drawn with the null pen, and the outline follows as polylines.
  std::vector<uint16_t> counts;
  std::vector<GdiPoint> rings;
  size_t start = 1;
  while (start < points.size() - 1) {
    // With the first point added, a ring has at most 32767 points. For 40000 points the rings
    // cover 1 to 32766 and 32766 to 39999, with counts 32767 and 7235.
    const size_t last = std::min(points.size() - 1, start + wmf::kMaxRecordPoints - 2);
    rings.push_back(points[0]);
    rings.insert(rings.end(), points.begin() + static_cast<ptrdiff_t>(start),
                 points.begin() + static_cast<ptrdiff_t>(last) + 1);
    counts.push_back(static_cast<uint16_t>(last - start + 2));
    start = last;
  }
  const PenSpec outline = pen();
  // With the real pen the chords between the rings would be drawn as visible lines.
  selectPen(PenSpec{clBlack, 0, PenStyle::Null, PenMode::Copy});
  begin(wmf::META_POLYPOLYGON);
  // The layout is the number of rings, then the size of each, then their points in the same order.
  record_.u16(static_cast<uint16_t>(counts.size()));
  for (const uint16_t n : counts) record_.u16(n);
  for (const GdiPoint& p : rings) {
    record_.i16(Wmf16(p.X));
    record_.i16(Wmf16(p.Y));
  }
  end();
  selectPen(outline);
  std::vector<GdiPoint> closed(points.begin(), points.end());
  // A polyline does not close itself as a polygon does, so the first point is repeated at the end.
  closed.push_back(points[0]);
  writeSplitPolyline(closed);
}

void WmfCanvas::writePoly(PolyKind kind, std::span<const GdiPoint> points) {
  switch (kind) {
    case PolyKind::Polyline:
      writeSplitPolyline(points);
      break;
    case PolyKind::Polygon:
      writePolygonRecords(points);
      break;
    case PolyKind::PolyBezier:
      // The format has no curve record.
      WmfFlattenBezier(points, curve_);
      writeSplitPolyline(curve_);
      break;
  }
}

void WmfCanvas::writeText(GdiPoint p, uint32_t options, const GdiRect& rect, std::string_view text) {
  std::string bytes = Utf8ToWindows1252(text);
  // The length field is a signed 16-bit number. Windows-1252 uses one byte per character, so the
  // cut cannot split one.
  if (bytes.size() > 32767) bytes.resize(32767);
  // No advance array: players then set the text in one piece with their font (libwmf draws an opaque text box
  // once per character when the array is there, so only the last character would show).
  begin(wmf::META_EXTTEXTOUT);
  record_.i16(Wmf16(p.Y));
  record_.i16(Wmf16(p.X));
  record_.i16(static_cast<int16_t>(bytes.size()));
  record_.u16(static_cast<uint16_t>(options));
  // The rectangle is present only with nonzero options, so a reader needs them to find where the
  // text starts. Its order is left, top, right, bottom, not reversed as in other records.
  if (options != 0) {
    record_.i16(Wmf16(rect.L));
    record_.i16(Wmf16(rect.T));
    record_.i16(Wmf16(rect.R));
    record_.i16(Wmf16(rect.B));
  }
  record_.append(bytes.data(), bytes.size());
  record_.pad(2);
  end();
}

void WmfCanvas::writeImage(
    int32_t width, int32_t height, const std::vector<uint32_t>& rgb, const GdiRect& dest, uint32_t rop) {
  begin(wmf::META_STRETCHDIB);
  record_.u32(rop);
  record_.u16(gdi::DIB_RGB_COLORS);
  // Source size and origin come first, then the target, each with height before width and y before
  // x. A target from (10, 20) to (110, 70) is stored as 50, 100, 20, 10.
  record_.i16(Wmf16(height));
  record_.i16(Wmf16(width));
  record_.i16(0);
  record_.i16(0);
  record_.i16(Wmf16(dest.B - dest.T));
  record_.i16(Wmf16(dest.R - dest.L));
  record_.i16(Wmf16(dest.T));
  record_.i16(Wmf16(dest.L));
  AppendDib24(record_, width, height, rgb);
  end();
}

void WmfCanvas::writeEnd() {
  // The end record goes out first so that the totals below include it.
  simple(wmf::META_EOF, {});
  const size_t words = (sink_.size() - wmf::kPlaceableBytes) / 2;
  LeBytes fields;
  fields.u32(static_cast<uint32_t>(words));
  fields.u16(static_cast<uint16_t>(std::min(peakSlots(), 65535)));
  fields.u32(maxRecordWords_);
  // The offset skips the placeable header and the type, header size and version words, 28 bytes in
  // all. The ten bytes written replace the zeros left there by the constructor.
  sink_.overwrite(wmf::kPlaceableBytes + 6, fields.data(), fields.size());
}

}  // namespace platform
